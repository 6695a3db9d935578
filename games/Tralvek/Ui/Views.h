/*
 * Declares the views of the drink game and the state they keep between calls. They share one life
 * cycle: SetTemplateFields stores the pointers from the template, InjectMembers fetches the logic
 * and services, BuildView fills the view with data, and the widgets' CustomTerminate drops
 * callbacks and lists. Scene objects are held through Engine::Ref and tested before use, while the
 * logic is shared. The widgets report upward through callbacks, and the screen joins them to the
 * logic.
 */
#pragma once
// The drink game's views: the recipe chooser, the game screen with its baskets, pour button,
// reaction face and hints, and the win dialog.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "games/Tralvek/Logic/Logic.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/views/WidgetGameBase.h"
#include "shell/ui/widgets/WidgetEmpty.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Tralvek::Localizations {

// Texts of the four hints. The keys count from one while the screen's stages count from zero, so
// GetStage1 belongs to stage 0 and GetStage4 to stage 3.
class GameLocalizationManager {
public:
    static constexpr const char* LabelStage1 = "Stage1";
    static constexpr const char* LabelStage2 = "Stage2";
    static constexpr const char* LabelStage3 = "Stage3";
    static constexpr const char* LabelStage4 = "Stage4";

    static std::string GetStage1(const ::Localizations::Runtime::LocalizationManager& manager) { return manager.GetValue(LabelStage1); }
    static std::string GetStage2(const ::Localizations::Runtime::LocalizationManager& manager) { return manager.GetValue(LabelStage2); }
    static std::string GetStage3(const ::Localizations::Runtime::LocalizationManager& manager) { return manager.GetValue(LabelStage3); }
    static std::string GetStage4(const ::Localizations::Runtime::LocalizationManager& manager) { return manager.GetValue(LabelStage4); }
};

} // namespace Games::Tralvek::Localizations

namespace Games::Tralvek::Ui::Widgets {

// One basket. It does not know its own index or the logic; the callback from the rotator carries
// both.
class WidgetIngredient : public App::Runtime::Ui::WidgetGameBase {
public:
    // Any of these may be null; the matching part of the basket is then left out.
    void SetTemplateFields(Engine::Ui::Button* button, Engine::Ui::Image* imageColor, Engine::Ui::Image* imageSelected,
                           Engine::Ui::Text* labelIngredientName) {
        _button = button;
        _imageColor = imageColor;
        _imageSelected = imageSelected;
        _labelIngredientName = labelIngredientName;
    }

    // A liquid shows its colour and name, the other kinds their picture; any other record fails
    // with ArgumentOutOfRangeException for "ingredientDef".
    void BuildView(const Definitions::IngredientDef& ingredientDef, std::function<void()> onClick);
    // Changes the mark and nothing else. It does not call the logic, so answering a switch event
    // with it can't raise another one.
    void SetSelected(bool selected);
    void CustomTerminate() override;

    Engine::Ui::Image* ImageColor() const { return _imageColor.Get(); }
    Engine::Ui::Image* ImageSelected() const { return _imageSelected.Get(); }
    Engine::Ui::Text* LabelIngredientName() const { return _labelIngredientName.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleClick();

    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    Engine::Ref<Engine::Ui::Button> _button;
    Engine::Ref<Engine::Ui::Image> _imageColor;
    Engine::Ref<Engine::Ui::Image> _imageSelected;
    Engine::Ref<Engine::Ui::Text> _labelIngredientName;
    // Empty until BuildView and after CustomTerminate.
    std::function<void()> _onClick;
};

// The row of baskets for one step of the recipe. The screen keeps a single rotator and takes it
// through removal, attachment and BuildView again at each change of step.
class WidgetIngredientsRotator : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::SceneObject* containerBaskets) { _containerBaskets = containerBaskets; }

    // The rotator must be attached to a view first. Throws KeyNotFoundException when the step
    // names an ingredient the definitions don't have.
    void BuildView(const Definitions::TralvekStepDef& stepDef);
    void CustomTerminate() override;

    // In the order of the step's ingredients. An entry may have become null, so test it before
    // use.
    const std::vector<Engine::Ref<WidgetIngredient>>& Baskets() const { return _widgetIngredients; }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleIngredientSwitched(std::int32_t index);

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Logic::IngredientsLogic> _ingredientsLogic;
    Engine::Ref<Engine::SceneObject> _containerBaskets;
    // The place in this list is the ingredient index used by the switch event; don't sort it or
    // remove single entries.
    std::vector<Engine::Ref<WidgetIngredient>> _widgetIngredients;
};

// The pour button: held down, it pours.
class WidgetIngredientOpen : public App::Runtime::Ui::WidgetGameBase,
                             public Engine::Ui::IPointerDownHandler,
                             public Engine::Ui::IPointerUpHandler {
public:
    // Takes one callback for the press and one for the release; the button itself knows nothing of
    // pouring.
    void BuildView(std::function<void()> onPointerDown, std::function<void()> onPointerUp);
    void OnPointerDown(const Engine::Ui::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::Ui::PointerEventData& eventData) override;
    void CustomTerminate() override;

private:
    std::function<void()> _onPointerDown;
    std::function<void()> _onPointerUp;
};

// Shows one face at a time, picked from the recipe's list at each press of the pour button.
class WidgetReactions : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::SceneObject* pivotFace, NodwickAnimations::NodwickAnimator* animator) {
        _pivotFace = pivotFace;
        _nodwickAnimator = animator;
    }

    // Stores the names without showing a face. The list is taken by value, so clearing it at
    // teardown leaves the recipe untouched.
    void BuildView(std::vector<std::string> reactions) { _reactions = std::move(reactions); }
    // A new random face in place of the last; with no faces to draw from, none.
    void ShowReaction();
    void CustomTerminate() override;

    // Null before the first reaction and whenever the last draw gave no face.
    App::Runtime::Ui::Widgets::WidgetEmpty* Face() const { return _widgetFace.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    Engine::Ref<Engine::SceneObject> _pivotFace;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _nodwickAnimator;
    std::vector<std::string> _reactions;
    // Kept so the next reaction can remove this face before it adds its own.
    Engine::Ref<App::Runtime::Ui::Widgets::WidgetEmpty> _widgetFace;
};

} // namespace Games::Tralvek::Ui::Widgets

namespace Games::Tralvek::Ui::Screen {

// The game screen, which joins the widgets to the logic. It holds no game progress itself: step
// and recipe come from ProgressLogic, and the one state of its own is the hint stage.
class ScreenTralvek : public App::Runtime::Ui::ScreenBase {
public:
    // Named members, because the two hint boxes share one type and their labels another, and a
    // long argument list would let them be swapped unnoticed. The rotator, the reactions and the
    // pour button must be set before BuildView; the rest may stay null.
    struct Fields {
        Engine::Ui::Image* ImageExample = nullptr;
        Widgets::WidgetIngredientsRotator* WidgetIngredientsRotator = nullptr;
        Engine::SceneObject* GoHintType1 = nullptr;
        Engine::Ui::Text* LabelHintType1 = nullptr;
        Engine::SceneObject* GoHintType2 = nullptr;
        Engine::Ui::Text* LabelHintType2 = nullptr;
        Widgets::WidgetReactions* WidgetReactions = nullptr;
        Widgets::WidgetIngredientOpen* WidgetIngredientOpen = nullptr;
    };
    void SetTemplateFields(const Fields& fields) {
        _imageExample = fields.ImageExample;
        _widgetIngredientsRotator = fields.WidgetIngredientsRotator;
        _goHintType1 = fields.GoHintType1;
        _labelHintType1 = fields.LabelHintType1;
        _goHintType2 = fields.GoHintType2;
        _labelHintType2 = fields.LabelHintType2;
        _widgetReactions = fields.WidgetReactions;
        _widgetIngredientOpen = fields.WidgetIngredientOpen;
    }

    // Call it after a level is chosen. Throws InvalidOperationException for a recipe without
    // steps.
    void BuildView();
    // Stages 0 to 3 have a hint; any other number just hides both boxes.
    void ShowHint(std::int32_t stage);
    void HideHint();

    // The stage last asked for, which does not tell whether its hint is still visible.
    std::int32_t HintStage() const { return _hintStage; }
    Widgets::WidgetIngredientsRotator* Rotator() const { return _widgetIngredientsRotator.Get(); }
    Widgets::WidgetReactions* Reactions() const { return _widgetReactions.Get(); }
    Widgets::WidgetIngredientOpen* PourButton() const { return _widgetIngredientOpen.Get(); }
    Engine::SceneObject* HintType1() const { return _goHintType1.Get(); }
    Engine::SceneObject* HintType2() const { return _goHintType2.Get(); }
    Engine::Ui::Text* LabelHintType1() const { return _labelHintType1.Get(); }
    Engine::Ui::Text* LabelHintType2() const { return _labelHintType2.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    // When last is true the recipe is done and step is not read; otherwise step is the index of
    // the step to build, from zero.
    void HandleStepChanged(std::int32_t step, bool last);
    // The index is ignored: that a pick was made is enough to move the hint on.
    void HandleIngredientSwitched(std::int32_t index);
    // Returns a reference into data owned elsewhere, so use it at once rather than keep it.
    const Definitions::TralvekDef& Recipe() const;

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Logic::IngredientsLogic> _ingredientsLogic;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Logic::ProgressLogic> _progressLogic;
    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    Engine::Ref<Engine::Ui::Image> _imageExample;
    Engine::Ref<Widgets::WidgetIngredientsRotator> _widgetIngredientsRotator;
    Engine::Ref<Engine::SceneObject> _goHintType1;
    Engine::Ref<Engine::Ui::Text> _labelHintType1;
    Engine::Ref<Engine::SceneObject> _goHintType2;
    Engine::Ref<Engine::Ui::Text> _labelHintType2;
    Engine::Ref<Widgets::WidgetReactions> _widgetReactions;
    Engine::Ref<Widgets::WidgetIngredientOpen> _widgetIngredientOpen;
    // Even while waiting for a pick, odd after it.
    std::int32_t _hintStage = 0;
};

} // namespace Games::Tralvek::Ui::Screen

namespace Games::Tralvek::Ui::Dialogs {

// Shown at every launch; choosing is the only way on, so back and a tap beside it are taken as
// handled and it stays open.
class DialogTralvekSelector : public App::Runtime::Ui::DialogBase {
public:
    // Parent of the recipe buttons; BuildView needs it.
    void SetTemplateFields(Engine::SceneObject* containerButtons) { _containerButtons = containerButtons; }
    // onClose runs after the level is stored and the dialog is told to close. It may be empty.
    void BuildView(std::function<void()> onClose);
    bool NotifyBackPressed() override { return true; }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Logic::ProgressLogic> _progressLogic;
    Engine::Ref<Engine::SceneObject> _containerButtons;
};

// Closes the recipe with a face, a picture and an animation. The screen opens it as a popup once
// the last step is done.
class DialogTralvekWin : public App::Runtime::Ui::DialogBase {
public:
    // Must match the name of a sequence on the template's animator.
    static constexpr const char* ShowSequence = "Show";

    // Each of the three may be null, and its part of the dialog is then skipped.
    void SetTemplateFields(NodwickAnimations::NodwickAnimator* animator, Engine::SceneObject* pivotFace, Engine::Ui::Image* imageWin) {
        _animator = animator;
        _pivotFace = pivotFace;
        _imageWin = imageWin;
    }
    // A random face and picture; with no pictures defined, none.
    void BuildView();
    // Back is reported as handled without closing anything, as in the chooser.
    bool NotifyBackPressed() override { return true; }

    Engine::Ui::Image* ImageWin() const { return _imageWin.Get(); }
    Engine::SceneObject* PivotFace() const { return _pivotFace.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _animator;
    Engine::Ref<Engine::SceneObject> _pivotFace;
    Engine::Ref<Engine::Ui::Image> _imageWin;
};

} // namespace Games::Tralvek::Ui::Dialogs

// The name strings are written out by hand, so renaming or moving a class means changing its line
// here too.
GAMEHOST_TYPE_NAME(Games::Tralvek::Ui::Widgets::WidgetIngredient, "Games.Tralvek.Ui.Widgets.WidgetIngredient", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Ui::Widgets::WidgetIngredientsRotator, "Games.Tralvek.Ui.Widgets.WidgetIngredientsRotator", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Ui::Widgets::WidgetIngredientOpen, "Games.Tralvek.Ui.Widgets.WidgetIngredientOpen", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Ui::Widgets::WidgetReactions, "Games.Tralvek.Ui.Widgets.WidgetReactions", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Ui::Screen::ScreenTralvek, "Games.Tralvek.Ui.Screen.ScreenTralvek", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Ui::Dialogs::DialogTralvekSelector, "Games.Tralvek.Ui.Dialogs.DialogTralvekSelector", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Ui::Dialogs::DialogTralvekWin, "Games.Tralvek.Ui.Dialogs.DialogTralvekWin", "Tralvek");
