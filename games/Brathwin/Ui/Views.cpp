/*
 * Fills the game's screen and its two dialogs. The screen attaches one optional widget; the
 * tutorial dialog runs a coroutine that waits for pouring to begin, shows a hand until a finger
 * touches, then records completion. The win dialog shows a random face and picture, and its button
 * returns control through the callback given to BuildView. In both dialogs InjectMembers has to
 * run before BuildView, which uses the resolved collaborators without checking them.
 */
#include <string>
#include <utility>

#include "core/helpers/EnumerableExtensions.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tasks/Scheduler.h"
#include "engine/ui/Sprite.h"
#include "games/Brathwin/BrathwinModule.h"
#include "shell/ui/widgets/WidgetEmpty.h"

namespace Games::Brathwin::Ui {

using App::Runtime::Ui::Widgets::Button::ButtonConfig;
using Engine::Tasks::CancellationToken;
using Engine::Tasks::LoopPhase;

namespace Screen {

// A screen without the widget stays empty and is not an error, whereas a missing UI manager fails
// once there is a widget to attach.
void ScreenBrathwin::BuildView() {
    auto* smiles = _widgetSmiles.Get();
    if (!smiles) return;
    Engine::Deref(GetUiManager(), "The screen is not initialized").AddInnerView(this, smiles);
    smiles->BuildView();
}

} // namespace Screen

namespace Dialogs {

void DialogBrathwinSoftTutorial::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _commandExecutor = injector.Resolve<UserState::CommandExecutor>();
    _switchingLogic = injector.Resolve<Logic::SwitchingLogic>();
}

void DialogBrathwinSoftTutorial::BuildView() {
    // Hiding comes before the completion check, so the hand is off both for a player who has
    // finished the tutorial and during the wait for pouring.
    HideTutorial();
    if (_userStateController->Tutorial()->IsTutorialCompleted()) return;
    GetTaskAggregator()->LaunchTask([this](const CancellationToken& token) { return ShowTutorialAsync(token); });
}

void DialogBrathwinSoftTutorial::ShowTutorial() {
    if (auto* hand = _imageHand.Get()) hand->GetSceneObject().SetActive(true);
}

void DialogBrathwinSoftTutorial::HideTutorial() {
    if (auto* hand = _imageHand.Get()) hand->GetSceneObject().SetActive(false);
}

bool DialogBrathwinSoftTutorial::IsHandShown() const {
    auto* hand = _imageHand.Get();
    return hand && hand->GetSceneObject().ActiveSelf();
}

// The token is taken by value so that the coroutine keeps its own copy across suspensions; a
// reference to the launching lambda's parameter could dangle after the first wait.
Engine::Tasks::Task DialogBrathwinSoftTutorial::ShowTutorialAsync(CancellationToken token) {
    // The mode is tested before waiting, so a dialog built while pouring is already under way goes
    // straight on to the delay.
    while (_switchingLogic->CurrentMode() != Logic::Mode::Spilling) {
        Engine::Tasks::Wait frame = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
        co_await frame;
    }
    {
        Engine::Tasks::Wait delay = Engine::Tasks::WaitSeconds(ShowDelaySeconds, Engine::Tasks::DelayTime::Scaled, token);
        co_await delay;
    }
    ShowTutorial();
    auto& touch = Engine::World::Current().Touch();
    // A finger already down when the hand appears skips this loop, and the hand is hidden again
    // without a frame passing.
    while (touch.Fingers().empty()) {
        Engine::Tasks::Wait frame = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
        co_await frame;
    }
    HideTutorial();
    // Completion is reported after the touch, not when the hand appears, so merely seeing the hint
    // does not count.
    _analyticsEventManager->SendCompleteTutorial();
    _commandExecutor->ExecuteCompleteTutorialCommand();
}

void DialogBrathwinWin::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

void DialogBrathwinWin::BuildView(std::function<void()> onContinue, std::int32_t level, std::int32_t virtualLevel) {
    auto& uiManager = Engine::Deref(GetUiManager(), "The win dialog is not initialized");
    // HandleContinue reads these three values later, so they are stored before the button that
    // calls it is set up.
    _onContinue = std::move(onContinue);
    _level = level;
    _virtualLevel = virtualLevel;

    auto& button = Engine::Deref(_widgetButtonContinue.Get(), "The win dialog has no continue button");
    uiManager.AddInnerView(this, &button);
    auto label = Localizations::GameLocalizationManager::GetDialogWinButtonContinue(*_localizationManager);
    button.BuildView(ButtonConfig::Create().SetLabel(label).SetActiveClick([this] { HandleContinue(); }));

    const auto& pairs = _defs->DialogWins.DialogWins;
    // An empty list has no element to pick, so it is refused before the random choice.
    if (pairs.empty()) throw Engine::InvalidOperationException("DialogWins has no pair of face and picture to show");
    // Face and picture come from the same entry: if the second pair is drawn, both its
    // FaceObjectTemplate and its WinImage are used, never a mix of two pairs.
    const auto pair = Core::Runtime::Helpers::GetRandomElement(pairs);
    auto& pivot = Engine::Deref(_pivotFace.Get(), "The win dialog has no place for the face");
    uiManager.CreateInnerView<App::Runtime::Ui::Widgets::WidgetEmpty>(this, pair.FaceObjectTemplate, pivot.GetTransform());
    // The picture and the animator are optional and skipped when absent, unlike the button and the
    // face pivot, without which the dialog fails.
    if (auto* image = _imageWin.Get()) image->SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(pair.WinImage));

    if (auto* animator = _animator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(ShowSequence));
    // Comes last, so a dialog that failed to build does not announce a win.
    _feedbackLogic->NotifyWinShown();
}

void DialogBrathwinWin::HandleContinue() {
    // Once: the close takes effect at once, but a press queued in the same frame must not
    // send the event or continue the level a second time.
    if (_continued) return;
    // Set before the callback runs, so a press arriving from inside it also returns early.
    _continued = true;
    _analyticsEventManager->SendClickContinue(_level, _virtualLevel);
    _feedbackLogic->NotifyButtonClicked();
    // The callback runs while the dialog is still open. Closing is the final step, so no member is
    // read after it.
    if (_onContinue) _onContinue();
    if (auto* uiManager = GetUiManager()) uiManager->CloseView(this);
}

} // namespace Dialogs

} // namespace Games::Brathwin::Ui
