/*
 * Connects the game's screen to the turn logic, fills the win dialog and opens the views while the
 * game loads. InjectMembers has to run before BuildView in both views, because BuildView works on
 * the services resolved there. The loading task opens the screen first and then the privacy
 * dialog, if the player still has to confirm the policy.
 */
#include "games/Marrowby/MarrowbyModule.h"

#include <string>
#include <utility>

#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "shell/load/UniversalLocalizationManager.h"
#include "shell/ui/UiLayers.h"

namespace Games::Marrowby {

using App::Runtime::DependencyInjection::DependencyScope;
using App::Runtime::Localizations::UniversalLocalizationManager;

namespace Ui::Screen {

void ScreenMarrowby::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _wavesLogic = injector.Resolve<Logic::WavesLogic>();
}

void ScreenMarrowby::BuildView() {
    // Both lookups come before the subscription, so a screen that lacks its aggregator or its turn
    // logic stops with a message that names the missing part.
    auto& aggregator = Engine::Deref(GetSubscribeAggregator(), "The screen is not initialized");
    auto& waves = Engine::Deref(_wavesLogic.get(), "The screen has no turn driver");
    // The handler is bound to this screen by a plain pointer, so the subscription must not outlive
    // it. That is why it goes through the screen's own aggregator.
    aggregator.ListenGameEvent(waves.OnWaveChanged, Core::Runtime::Events::GameEvent<std::int32_t>::Handler(this, &ScreenMarrowby::HandleWaveChanged));
}

// The labels keep what the template gives them.
void ScreenMarrowby::HandleWaveChanged(std::int32_t waveIndex) { _lastWaveIndex = waveIndex; }

} // namespace Ui::Screen

namespace Ui::Dialogs {

void DialogMarrowbyWin::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _analytics = injector.Resolve<Analytics::AnalyticsEventManager>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
}

void DialogMarrowbyWin::BuildView(std::int32_t marrowbysLeft, std::function<void()> onContinue) {
    auto& progress = *_userStateController->Progress();
    auto& button = Engine::Deref(_widgetButtonContinue.Get(), "The win dialog has no Continue button");
    auto& uiManager = Engine::Deref(GetUiManager(), "The win dialog is not initialized");
    std::string continueLabel = UniversalLocalizationManager::GetSystemButtonContinue(*_localizationManager);
    // Kept in a member because the click comes long after this method has returned.
    _onContinue = std::move(onContinue);

    // Sent on every build, so building the dialog twice for one win reports the level twice.
    _analytics->SendCompleteLevel(progress.Level(), progress.VirtualLevel());
    uiManager.AddInnerView(this, &button);
    button.BuildView(App::Runtime::Ui::Widgets::Button::ButtonConfig::Create().SetLabel(continueLabel).SetActiveClick([this] {
        HandleContinue();
    }));
    // Label and animator are optional: a template without them still gives a dialog whose button
    // works. With 3 left the label reads "Marrowbys Left: 3".
    if (auto* label = _labelMarrowbysLeft.Get()) label->SetText("Marrowbys Left: " + std::to_string(marrowbysLeft));
    if (auto* animator = _animator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(ShowAnimation));
}

void DialogMarrowbyWin::HandleContinue() {
    _feedbackLogic->NotifyButtonClicked();
    auto& progress = *_userStateController->Progress();
    // Level numbers are read and sent before the callback runs, so they are still those of the
    // finished level even if the callback moves progress on.
    _analytics->SendClickContinue(progress.Level(), progress.VirtualLevel());
    // Calling an empty std::function would throw, hence the test.
    if (_onContinue) _onContinue();
}

} // namespace Ui::Dialogs

namespace Load {

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenMarrowby>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    // The screen is built before the policy check, so it is there whether or not the dialog
    // follows.
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogMarrowbyPrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                       App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView(ModuleTraits::PrivacyDialogCloseAction());
}

} // namespace Load

} // namespace Games::Marrowby
