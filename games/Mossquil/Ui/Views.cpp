/*
 * Connects the game's logic to what the player sees. The screen is event-driven for the tank sign
 * and the upgrade button, but reads the cash amount every frame. A click on the upgrade button
 * goes back to the upgrade logic, which in turn reports through events whether the button should
 * show. The level list builds one button per level and returns the chosen index through a
 * callback.
 */
#include "games/Mossquil/Ui/Views.h"

#include <string>

#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Sprite.h"
#include "games/Mossquil/Logic/Logic.h"
#include "shell/ui/widgets/button/WidgetButton.h"

namespace Games::Mossquil::Ui {

namespace Screen {

void ScreenMossquil::SetTemplateFields(const Fields& fields) {
    _nodwickAnimator = fields.Animator;
    // The rect is kept through its scene object, and RectCash finds the rect again from it. A null
    // field is tested first because taking the object dereferences it.
    _rectCash = fields.RectCash ? &fields.RectCash->GetSceneObject() : nullptr;
    _labelCash = fields.LabelCash;
    _imageTankAtMaxCapacity = fields.ImageTankAtMaxCapacity;
    _buttonUpgrade = fields.ButtonUpgrade;
    _imageUpgrade = fields.ImageUpgrade;
}

Engine::Ui::RectTransform* ScreenMossquil::RectCash() const {
    auto* object = _rectCash.Get();
    return object ? &Engine::Ui::RectOf(*object) : nullptr;
}

// The base class injects its own members first. BuildView uses the pointers set here without
// checking them, so injection must come before it.
void ScreenMossquil::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _characterSuckerLogic = injector.Resolve<Logic::CharacterSuckerLogic>();
    _characterUpgradeLogic = injector.Resolve<Logic::CharacterUpgradeLogic>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _cashLogic = injector.Resolve<Logic::CashLogic>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
}

// Needs an initialized screen, as both aggregators come from the base, and template fields that
// are already set. Each call subscribes again and starts another frame task, so it belongs once in
// a screen's life.
void ScreenMossquil::BuildView() {
    auto& tasks = Engine::Deref(GetTaskAggregator(), "The screen is not initialized");
    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "The screen is not initialized");
    // The sign starts hidden and from then on follows the tank event alone.
    if (auto* image = _imageTankAtMaxCapacity.Get()) image->GetSceneObject().SetActive(false);
    subscriptions.ListenGameEvent(_characterSuckerLogic->OnTankOnMaxCapacity,
                                  Core::Runtime::Events::GameEvent<bool>::Handler(this, &ScreenMossquil::HandleTankOnMaxCapacity));
    subscriptions.ListenGameEvent(
        _characterUpgradeLogic->OnCharacterUpgradePossibilityOpen,
        Core::Runtime::Events::GameEvent<const Definitions::CharacterDef&>::Handler(this, &ScreenMossquil::HandleUpgradePossibilityOpen));
    subscriptions.ListenGameEvent(_characterUpgradeLogic->OnCharacterUpgradePossibilityClosed,
                                  Core::Runtime::Events::GameEvent<>::Handler(this, &ScreenMossquil::HandleUpgradePossibilityClosed));
    subscriptions.ListenClick(_buttonUpgrade.Get(), Engine::Delegate<void()>(this, &ScreenMossquil::HandleUpgradeClicked));
    // Reading the amount every frame means that the cash logic need not announce its changes to
    // this screen.
    tasks.LaunchEachFrame([this] { UpdateCashLabel(); });
}

void ScreenMossquil::UpdateCashLabel() {
    if (auto* label = _labelCash.Get()) label->SetText(std::to_string(_cashLogic->Cash));
}

void ScreenMossquil::HandleTankOnMaxCapacity(bool full) {
    if (auto* image = _imageTankAtMaxCapacity.Get()) image->GetSceneObject().SetActive(full);
    // The running sequence is stopped before a new one is built, otherwise each tank event would
    // add another looping one. Kill and BuildSequence use the same cast of this, so that both name
    // the same target.
    Engine::Tweening::Kill(static_cast<const Engine::Object*>(this));
    if (auto* animator = _nodwickAnimator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this)).SetLoops(-1);
}

// The current level picks the skin and the next vehicle supplies the sprites. With three sprites,
// indexes 0 to 2 set a picture, while 3 or -1 only logs a warning. The button is shown in both
// cases, so a wrong index never blocks the upgrade.
void ScreenMossquil::HandleUpgradePossibilityOpen(const Definitions::CharacterDef& next) {
    auto level = _userStateController->Progress()->LevelDef();
    // Without a level definition the first skin is used.
    const std::int32_t index = level ? level->ButtonSkinIndex : 0;
    const auto& sprites = next.UpgradeButtonSprites;
    if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) {
        Engine::EngineLog::Warning("The level's ButtonSkinIndex " + std::to_string(index) + " is past the " + std::to_string(sprites.size()) +
                                   " upgrade button sprites of the next vehicle; the button keeps its picture");
    } else if (auto* image = _imageUpgrade.Get()) {
        image->SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(sprites[static_cast<std::size_t>(index)]));
    }
    if (auto* button = _buttonUpgrade.Get()) button->GetSceneObject().SetActive(true);
}

void ScreenMossquil::HandleUpgradePossibilityClosed() {
    if (auto* button = _buttonUpgrade.Get()) button->GetSceneObject().SetActive(false);
}

// Leaves the button as it is; in this class only the closed event hides it.
void ScreenMossquil::HandleUpgradeClicked() { _characterUpgradeLogic->CreateNextCharacter(); }

} // namespace Screen

namespace Dialogs {

// Buttons are added and none removed, so a second call on the same dialog would list the levels
// twice.
void DialogMossquilLevelSelector::BuildView(const Definitions::DefinitionsHolder& defs, std::function<void(std::int32_t)> onClose) {
    using App::Runtime::Ui::Widgets::Button::ButtonConfig;
    using App::Runtime::Ui::Widgets::Button::WidgetButton;
    auto& uiManager = Engine::Deref(GetUiManager(), "The level list is not initialized");
    auto& container = Engine::Deref(_containerButtons.Get(), "The level list has no container");
    const auto& levels = defs.Levels.Levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        auto* button = uiManager.CreateInnerView<WidgetButton>(this, "WidgetButton", container.GetTransform());
        // Each click handler captures its own copy of the index, so it does not depend on the loop
        // variable.
        auto index = static_cast<std::int32_t>(i);
        Engine::Deref(button, "A level button was not created")
            .BuildView(ButtonConfig::Create()
                           .SetLabel(std::to_string(i) + ": " + levels[i].DebugName.value_or(""))
                           .SetActiveClick([this, index, onClose] {
                               // The dialog is closed before the callback gets the index. An empty
                               // callback is allowed, and the click then only closes.
                               HandleCloseClicked();
                               if (onClose) onClose(index);
                           }));
    }
}

} // namespace Dialogs

} // namespace Games::Mossquil::Ui
