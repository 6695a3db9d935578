/*
 * Builds the drink game's views from the definitions and ties them to the logic. The chooser
 * stores the picked level in ProgressLogic, and the screen then reads its recipe from there and
 * fills the baskets for the first step. A basket click goes to IngredientsLogic, whose switch
 * event comes back to move the selection mark and the hint; holding the pour button opens and
 * closes the pour. A step change rebuilds the baskets or brings up the win dialog. Injection must
 * come before BuildView, since the views use the injected services without checking them.
 */
#include "games/Tralvek/Ui/Views.h"

#include <string>

#include "core/helpers/EnumerableExtensions.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "games/Tralvek/Logic/Ingredients.h"
#include "shell/ui/UiLayers.h"
#include "shell/ui/widgets/button/WidgetButton.h"

namespace Games::Tralvek::Ui {

namespace Widgets {

// ---- WidgetIngredient ------------------------------------------------------------------------

void WidgetIngredient::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    // BuildView loads the pictures through this.
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

// The look is chosen by the runtime type of the record: the casts are tried in turn and the first
// that fits wins, so a new kind derived from one of these would be drawn as its base unless it is
// tested earlier. Image, label and button may each be missing from the template; that part is then
// skipped.
void WidgetIngredient::BuildView(const Definitions::IngredientDef& ingredientDef, std::function<void()> onClick) {
    namespace D = Definitions::Ingredient;
    auto* image = _imageColor.Get();
    auto* label = _labelIngredientName.Get();
    auto showSprite = [&](const std::string& sprite) {
        if (image) {
            image->SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(sprite));
            // White replaces whatever colour the image had before, so no earlier tint is left on
            // the picture.
            image->SetColor(Engine::Color::White());
        }
        // The picture stands for the name, so the template's placeholder text must not show beside
        // it.
        if (label) label->SetText("");
    };
    if (const auto* liquid = dynamic_cast<const D::LiquidIngredientDef*>(&ingredientDef)) {
        if (image) image->SetColor(Definitions::ParseHtmlColor(liquid->SpriteColor));
        if (label) label->SetText(liquid->Name);
    } else if (const auto* bulk = dynamic_cast<const D::BulkProductIngredientDef*>(&ingredientDef)) {
        showSprite(bulk->Sprite);
    } else if (const auto* cream = dynamic_cast<const D::CreamSplineIngredientDef*>(&ingredientDef)) {
        showSprite(cream->Sprite);
    } else if (const auto* animation = dynamic_cast<const D::AnimationIngredientDef*>(&ingredientDef)) {
        showSprite(animation->Sprite);
    } else {
        // Thrown before the click is wired, so a basket of an unknown kind never reacts.
        throw Engine::ArgumentOutOfRangeException("ingredientDef", "Not an ingredient kind the drink game knows");
    }
    _onClick = std::move(onClick);
    if (auto* button = _button.Get())
        Engine::Deref(GetSubscribeAggregator(), "The basket is not initialized").ListenClick(button, {this, &WidgetIngredient::HandleClick});
    // The mark stays off until the rotator hears of a switch; a click alone does not set it.
    SetSelected(false);
}

void WidgetIngredient::HandleClick() {
    // Empty when no callback was given and again after CustomTerminate, so a late click does
    // nothing.
    if (_onClick) _onClick();
}

void WidgetIngredient::SetSelected(bool selected) {
    if (auto* mark = _imageSelected.Get()) mark->GetSceneObject().SetActive(selected);
}

void WidgetIngredient::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    // The rotator's callback holds a shared pointer to the logic; dropping it here ends that
    // share.
    _onClick = nullptr;
}

// ---- WidgetIngredientsRotator ----------------------------------------------------------------

void WidgetIngredientsRotator::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _ingredientsLogic = injector.Resolve<Logic::IngredientsLogic>();
}

// Makes one basket per entry of the step, in the step's order. The number a basket reports is its
// position in the step, not in the dictionary: for the entries A, B, A there are three baskets
// with the indexes 0, 1 and 2, and both A baskets share one definition.
void WidgetIngredientsRotator::BuildView(const Definitions::TralvekStepDef& stepDef) {
    auto& uiManager = Engine::Deref(GetUiManager(), "The baskets are not initialized");
    auto& container = Engine::Deref(_containerBaskets.Get(), "The baskets have no container");
    const auto& ingredients = _defs->Ingredients.Ingredients;
    for (std::size_t i = 0; i < stepDef.Ingredients.size(); ++i) {
        const auto& name = stepDef.Ingredients[i];
        auto found = ingredients.find(name);
        // A name with an empty record counts as missing too, as the record is dereferenced below.
        if (found == ingredients.end() || !found->second)
            throw Engine::KeyNotFoundException("The given key '" + name + "' was not present in the dictionary.");
        // Created as an inner view of the rotator and placed under the container, so the rotator
        // is its parent view and the container its place in the scene.
        auto* basket = uiManager.CreateInnerView<WidgetIngredient>(this, Generated::ResourceMap::WidgetIngredient, container.GetTransform());
        auto& created = Engine::Deref(basket, "A basket was not created");
        // Named after its ingredient, so a tester (and a script) can tell the baskets apart.
        created.GetSceneObject().SetName(name);
        // Copied into a local so the callback holds the logic itself and needs no pointer to this
        // rotator.
        auto logic = _ingredientsLogic;
        const auto index = static_cast<std::int32_t>(i);
        created.BuildView(*found->second, [logic, index] { logic->SwitchIngredient(index); });
        // Added in loop order, so the place in the list equals the index given to the callback.
        // HandleIngredientSwitched relies on that.
        _widgetIngredients.emplace_back(basket);
    }
    Engine::Deref(GetSubscribeAggregator(), "The baskets are not initialized")
        .ListenGameEvent(_ingredientsLogic->OnIngredientSwitched,
                         Core::Runtime::Events::GameEvent<std::int32_t>::Handler(this, &WidgetIngredientsRotator::HandleIngredientSwitched));
}

// Sets all the marks in one pass, which also clears the old one: with three baskets and index 1
// they become off, on, off. An index that fits no basket, such as -1, turns them all off.
void WidgetIngredientsRotator::HandleIngredientSwitched(std::int32_t index) {
    for (std::size_t k = 0; k < _widgetIngredients.size(); ++k) {
        if (auto* basket = _widgetIngredients[k].Get()) basket->SetSelected(static_cast<std::int32_t>(k) == index);
    }
}

void WidgetIngredientsRotator::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    // The screen uses the same rotator again for the next step, so the list must start empty. With
    // three old entries left in it, the new basket 0 would sit at place 3 and its mark would
    // answer to the wrong index.
    _widgetIngredients.clear();
}

// ---- WidgetIngredientOpen --------------------------------------------------------------------

void WidgetIngredientOpen::BuildView(std::function<void()> onPointerDown, std::function<void()> onPointerUp) {
    _onPointerDown = std::move(onPointerDown);
    _onPointerUp = std::move(onPointerUp);
}

void WidgetIngredientOpen::OnPointerDown(const Engine::Ui::PointerEventData&) {
    // Either callback may be empty, before BuildView or after CustomTerminate; the event is then
    // ignored.
    if (_onPointerDown) _onPointerDown();
}

void WidgetIngredientOpen::OnPointerUp(const Engine::Ui::PointerEventData&) {
    if (_onPointerUp) _onPointerUp();
}

void WidgetIngredientOpen::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    // The press callback given by the screen holds a plain pointer to that screen, so it must not
    // outlive the teardown.
    _onPointerDown = nullptr;
    _onPointerUp = nullptr;
}

// ---- WidgetReactions -------------------------------------------------------------------------

void WidgetReactions::InjectMembers(Engine::Di::Injector& injector) { WidgetGameBase::InjectMembers(injector); }

// The old face goes before the new one is drawn by lot, so two never stand on the pivot together,
// and an empty key leaves it bare. The draw is not told which face was last, so the same one can
// come up twice running.
void WidgetReactions::ShowReaction() {
    if (auto* face = _widgetFace.Get()) RemoveInnerView(face);
    _widgetFace = nullptr;
    const std::string key = Core::Runtime::Helpers::GetRandomElement(_reactions);
    if (key.empty()) return;
    auto& uiManager = Engine::Deref(GetUiManager(), "The reactions are not initialized");
    auto& pivot = Engine::Deref(_pivotFace.Get(), "The reactions have no pivot");
    _widgetFace = uiManager.CreateInnerView<App::Runtime::Ui::Widgets::WidgetEmpty>(this, key, pivot.GetTransform());
    // Started after the new face is in place; without an animator the face simply appears.
    if (auto* animator = _nodwickAnimator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this));
}

void WidgetReactions::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    _reactions.clear();
    _widgetFace = nullptr;
}

} // namespace Widgets

// ---- ScreenTralvek ---------------------------------------------------------------------------

namespace Screen {

void ScreenTralvek::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _ingredientsLogic = injector.Resolve<Logic::IngredientsLogic>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _progressLogic = injector.Resolve<Logic::ProgressLogic>();
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
}

// Asked of the logic on each use rather than stored, so it follows the level set in the chooser.
const Definitions::TralvekDef& ScreenTralvek::Recipe() const { return _progressLogic->Recipe(); }

// Needs a level already chosen. Baskets, reactions and the pour button are required, while the
// example picture and the hints may be missing.
void ScreenTralvek::BuildView() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "The screen is not initialized");
    const auto& recipe = Recipe();
    // Checked up front because front() on an empty list is undefined behaviour.
    if (recipe.Steps.empty()) throw Engine::InvalidOperationException("Recipe " + std::to_string(_progressLogic->Level) + " has no steps");

    auto& rotator = Engine::Deref(_widgetIngredientsRotator.Get(), "The screen has no baskets");
    // The rotator has to be attached before it is built: its BuildView needs the UI manager, the
    // subscriptions and the injected logic. The same order holds for the reactions below.
    uiManager.AddInnerView(this, &rotator);
    rotator.BuildView(recipe.Steps.front());
    ShowHint(0);

    subscriptions.ListenGameEvent(_progressLogic->OnStepChanged,
                                  Core::Runtime::Events::GameEvent<std::int32_t, bool>::Handler(this, &ScreenTralvek::HandleStepChanged));
    // The rotator listens to the same event for its marks; the screen listens just to move the
    // hint on.
    subscriptions.ListenGameEvent(_ingredientsLogic->OnIngredientSwitched,
                                  Core::Runtime::Events::GameEvent<std::int32_t>::Handler(this, &ScreenTralvek::HandleIngredientSwitched));

    auto& reactions = Engine::Deref(_widgetReactions.Get(), "The screen has no reactions");
    uiManager.AddInnerView(this, &reactions);
    reactions.BuildView(recipe.Reactions);

    auto& pour = Engine::Deref(_widgetIngredientOpen.Get(), "The screen has no pour button");
    uiManager.AddInnerView(this, &pour);
    auto ingredients = _ingredientsLogic;
    // Held as a checked reference, since the reactions widget may be gone by the time the button
    // is pressed.
    Engine::Ref<Widgets::WidgetReactions> reactionsRef(&reactions);
    pour.BuildView(
        [this, ingredients, reactionsRef] {
            // A press hides the hint, starts the pour and shows a new face, in that order; the
            // release does no more than close the pour.
            HideHint();
            ingredients->Open();
            if (auto* alive = reactionsRef.Get()) alive->ShowReaction();
        },
        [ingredients] { ingredients->Close(); });

    if (auto* image = _imageExample.Get()) image->SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(recipe.SpriteExample));
}

// Runs when the logic moves to another step. The old baskets are removed in both cases; on the
// last change the win dialog follows and the step number is not used.
void ScreenTralvek::HandleStepChanged(std::int32_t step, bool last) {
    auto* rotator = _widgetIngredientsRotator.Get();
    // A rotator that is not initialized is not attached, so there is nothing to remove.
    if (rotator && rotator->IsInitialized()) RemoveInnerView(rotator);
    if (last) {
        auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
        auto* dialog = uiManager.CreateDialog<Dialogs::DialogTralvekWin>(Generated::ResourceMap::DialogTralvekWin,
                                                                         App::Runtime::Ui::Options::Popup);
        Engine::Deref(dialog, "The win dialog was not created").BuildView();
        return;
    }
    if (!rotator) return;
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    uiManager.AddInnerView(this, rotator);
    // at() checks the range: a step past the end throws, and a negative one turns into a huge
    // unsigned number and throws as well.
    rotator->BuildView(Recipe().Steps.at(static_cast<std::size_t>(step)));
    // Each step has two hint stages, before and after an ingredient is picked: step 0 starts at
    // stage 0, step 1 at stage 2. Step 2 gives 4, which has no hint, so both boxes stay hidden.
    ShowHint(step * 2);
}

void ScreenTralvek::HandleIngredientSwitched(std::int32_t) {
    // Only the even stages wait for a pick: 0 moves to 1 and 2 to 3. At other stages a further
    // switch changes nothing, so a hint hidden by pouring does not return.
    if (_hintStage == 0 || _hintStage == 2) ShowHint(_hintStage + 1);
}

// Leaves _hintStage as it is. If the player pours at stage 0 without picking, the next pick still
// brings up stage 1.
void ScreenTralvek::HideHint() {
    if (auto* hint = _goHintType1.Get()) hint->SetActive(false);
    if (auto* hint = _goHintType2.Get()) hint->SetActive(false);
}

// Hiding both boxes first keeps at most one visible. The stage is stored even when it has no hint,
// so a later pick is judged by the new stage and not by the last one shown.
void ScreenTralvek::ShowHint(std::int32_t stage) {
    HideHint();
    _hintStage = stage;
    using L = Localizations::GameLocalizationManager;
    Engine::SceneObject* box = nullptr;
    Engine::Ui::Text* label = nullptr;
    std::string text;
    switch (stage) {
    // Even stages use the first box and odd ones the second; the text keys count from one, so
    // stage 0 takes the text Stage1.
    case 0: box = _goHintType1.Get(), label = _labelHintType1.Get(), text = L::GetStage1(*_localizationManager); break;
    case 1: box = _goHintType2.Get(), label = _labelHintType2.Get(), text = L::GetStage2(*_localizationManager); break;
    case 2: box = _goHintType1.Get(), label = _labelHintType1.Get(), text = L::GetStage3(*_localizationManager); break;
    case 3: box = _goHintType2.Get(), label = _labelHintType2.Get(), text = L::GetStage4(*_localizationManager); break;
    default: return;
    }
    if (box) box->SetActive(true);
    if (label) label->SetText(text);
}

} // namespace Screen

// ---- dialogs ---------------------------------------------------------------------------------

namespace Dialogs {

void DialogTralvekSelector::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _progressLogic = injector.Resolve<Logic::ProgressLogic>();
}

// Makes one button per recipe, labelled with its index from zero, so the first reads 0. That index
// is also the level handed to the logic.
void DialogTralvekSelector::BuildView(std::function<void()> onClose) {
    using App::Runtime::Ui::Widgets::Button::ButtonConfig;
    using App::Runtime::Ui::Widgets::Button::WidgetButton;
    auto& uiManager = Engine::Deref(GetUiManager(), "The recipe chooser is not initialized");
    auto& container = Engine::Deref(_containerButtons.Get(), "The recipe chooser has no container");
    const auto count = _defs->Tralveks.Tralveks.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto* button = uiManager.CreateInnerView<WidgetButton>(this, "WidgetButton", container.GetTransform());
        const auto index = static_cast<std::int32_t>(i);
        auto progress = _progressLogic;
        Engine::Deref(button, "A recipe button was not created")
            .BuildView(ButtonConfig::Create().SetLabel(std::to_string(i)).SetActiveClick([this, progress, index, onClose] {
                // The level has to be set before onClose runs, because the game screen it leads to
                // reads its recipe from the logic as it is built.
                progress->SetLevel(index);
                HandleCloseClicked();
                if (onClose) onClose();
            }));
    }
}

void DialogTralvekWin::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

void DialogTralvekWin::BuildView() {
    const auto& wins = _defs->DialogWins.DialogWins;
    if (!wins.empty()) {
        // Face and picture are taken from the same record, so they stay a pair.
        const auto& win = wins[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(wins.size())))];
        auto& uiManager = Engine::Deref(GetUiManager(), "The win dialog is not initialized");
        if (auto* pivot = _pivotFace.Get())
            uiManager.CreateInnerView<App::Runtime::Ui::Widgets::WidgetEmpty>(this, win.FaceObjectTemplate, pivot->GetTransform());
        if (auto* image = _imageWin.Get()) image->SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(win.WinImage));
    }
    // Outside the check above, so the dialog still plays its opening when no wins are defined.
    if (auto* animator = _animator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(ShowSequence));
}

} // namespace Dialogs

} // namespace Games::Tralvek::Ui
