/*
 * Builds the module's dialogs and drives them until they close. A BuildView here needs the
 * injected services and the template parts in place, because it uses both at once. The win dialog
 * then waits for Continue, runs the caller's action and closes itself through an asynchronous
 * hide. The soft tutorial works differently: a looping task shows and hides the hand, the finger
 * handler feeds it through _lastTouch, and a placed item cancels it.
 */
#include "games/Pendrix/Ui/Dialogs.h"

#include <optional>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/tasks/Scheduler.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "games/Pendrix/Localizations.h"
#include "games/Pendrix/Ui/Screen.h"
#include "shell/errors/DialogSystemError.h"
#include "shell/load/UniversalLocalizationManager.h"
#include "shell/ui/UiLayers.h"

namespace Games::Pendrix::Ui {

using App::Runtime::Localizations::UniversalLocalizationManager;
using App::Runtime::Ui::Widgets::Button::ButtonConfig;
using Engine::Tasks::CancellationToken;
using Engine::Tasks::LoopPhase;
using Localizations::GameLocalizationManager;

// Static and without state, so any view that holds the two managers can call it. The texts are
// resolved before the dialog is created and handed over ready-made.
void MiniDialogsRouter::ShowFunctionalityNotReady(Core::Runtime::Ui::UiManager& uiManager,
                                                 ::Localizations::Runtime::LocalizationManager& localizationManager) {
    using App::Runtime::Ui::Dialogs::System::DialogSystemError;
    auto title = UniversalLocalizationManager::GetSystemFunctionalityNotReadyTitle(localizationManager);
    auto message = UniversalLocalizationManager::GetSystemFunctionalityNotReadyDesc(localizationManager);
    auto button = UniversalLocalizationManager::GetSystemButtonContinue(localizationManager);
    auto* dialog = uiManager.CreateDialog<DialogSystemError>("DialogSystemError", App::Runtime::Ui::Options::PopupError);
    // The button callback outlives this call, so it holds a Ref and asks it again at the press; a
    // notice that is already gone then closes nothing. The manager is captured as a plain pointer
    // and must outlive the notice.
    Engine::Ref<DialogSystemError> self(dialog);
    auto* manager = &uiManager;
    dialog->BuildView(title, message, button, [self, manager] {
        if (auto* alive = self.Get()) manager->CloseView(alive);
    });
}

} // namespace Games::Pendrix::Ui

namespace Games::Pendrix::Ui::Dialogs {

// Has to run before BuildView, which dereferences all three services without testing them.
void DialogWin::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
}

// The counter and the Continue button are required and go through Deref with a message; title,
// multiply button and animator are optional and are skipped when absent. Each inner widget is
// registered with the UI manager before its own BuildView is called.
void DialogWin::BuildView(std::function<void()> onContinue, std::int32_t reward, std::int32_t stage, std::int32_t virtualStage) {
    auto& uiManager = Engine::Deref(GetUiManager(), "The win dialog is not initialized");
    _onContinue = std::move(onContinue);
    _stage = stage;
    _virtualStage = virtualStage;
    if (auto* title = _labelTitle.Get()) title->SetText(GameLocalizationManager::GetDialogWinTitle(*_localizationManager));

    auto& currency = Engine::Deref(_widgetCurrency.Get(), "The win dialog has no reward counter");
    uiManager.AddInnerView(this, &currency);
    currency.BuildViewAsReward(reward);

    // A template can leave this button out or switch it off; in both cases it is neither
    // registered nor given a click handler.
    if (auto* multiply = _widgetButtonRewardMultiply.Get(); multiply && multiply->GetSceneObject().ActiveSelf()) {
        uiManager.AddInnerView(this, multiply);
        auto label = GameLocalizationManager::GetDialogWinRewardMultiply(*_localizationManager);
        multiply->BuildView(ButtonConfig::Create().SetLabel(label).SetActiveClick([this] {
            _feedbackLogic->NotifyButtonClicked();
            MiniDialogsRouter::ShowFunctionalityNotReady(*GetUiManager(), *_localizationManager);
        }));
    }

    auto& continueButton = Engine::Deref(_widgetButtonContinue.Get(), "The win dialog has no continue button");
    uiManager.AddInnerView(this, &continueButton);
    auto label = GameLocalizationManager::GetDialogWinButtonContinue(*_localizationManager);
    continueButton.BuildView(ButtonConfig::Create().SetLabel(label).SetActiveClick([this] { HandleContinue(); }));

    if (auto* animator = _animator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(ShowSequence));
    _feedbackLogic->NotifyWinShown();
}

void DialogWin::HandleContinue() {
    // Once: a second press while "Hide" plays would send the event and run the action again.
    if (_continued) return;
    _continued = true;
    // The event goes out first, with the stage numbers kept from BuildView, and the caller's
    // action runs before the hide starts, so the next step does not wait for the animation.
    _analyticsEventManager->SendClickContinue(_stage, _virtualStage);
    _feedbackLogic->NotifyButtonClicked();
    if (_onContinue) _onContinue();
    // The lambda is no coroutine itself: it only starts HideAsync, whose frame keeps its own copy
    // of the token, so nothing refers back to the lambda after it returns.
    GetTaskAggregator()->LaunchTask([this](const CancellationToken& token) { return HideAsync(token); });
}

// The token is taken by value because a coroutine resumes after its caller's arguments may be
// gone. Without an animator nothing is awaited and the view closes straight away.
Engine::Tasks::Task DialogWin::HideAsync(CancellationToken token) {
    if (auto* animator = _animator.Get()) {
        // The sequence and its task are locals of the coroutine, so they stay alive while it is
        // suspended in co_await.
        auto sequence = animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(HideSequence));
        Engine::Tasks::Task hiding = sequence.AwaitCompletion(token);
        co_await hiding;
    }
    // Last step, after the wait: closing the view earlier would cut off the hide animation.
    GetUiManager()->CloseView(this);
}

void DialogSoftTutorial::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
    _itemPlacingLogic = injector.Resolve<Logic::PlaceItem::ItemPlacingLogic>();
    _userState = injector.Resolve<UserState::Controller::UserStateController>();
    _sceneProvider = injector.Resolve<SceneProvider::PendrixSceneProvider>();
}

bool DialogSoftTutorial::IsHandShown() const {
    auto* hand = _widgetTutorialHand.Get();
    return hand && hand->GetSceneObject().ActiveSelf();
}

// The hand is built and hidden before the completion check, so a player who has finished the
// tutorial gets neither hand, listeners nor task.
void DialogSoftTutorial::BuildView() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The soft tutorial is not initialized");
    auto& hand = Engine::Deref(_widgetTutorialHand.Get(), "The soft tutorial has no hand");
    uiManager.AddInnerView(this, &hand);
    hand.BuildView();
    HideTutorial();
    if (_userState->Tutorial()->IsSelectAndPlaceTutorialCompleted()) return;
    // Idle time counts from the build. With the default 0, a dialog built 40 seconds into the
    // session would already look idle for 40 seconds.
    _lastTouch = Engine::Time::TimeSinceStart();
    auto* subscriptions = GetSubscribeAggregator();
    subscriptions->ListenFingerUpdate({this, &DialogSoftTutorial::HandleFingerUpdate});
    subscriptions->ListenGameEvent(_itemPlacingLogic->OnItemPlaced(), {this, &DialogSoftTutorial::HandleItemPlaced});
    GetTaskAggregator()->LaunchTask([this](const CancellationToken& token) { return TryToShowAsync(token); });
}

// Each finger update moves the mark forward, so a finger that keeps reporting holds the hint back.
void DialogSoftTutorial::HandleFingerUpdate(const Engine::Input::Finger&) { _lastTouch = Engine::Time::TimeSinceStart(); }

// The first placed item ends the tutorial. Clearing the subscriptions keeps later placements from
// sending the event again, and cancelling the aggregator stops TryToShowAsync, whose loop has no
// exit of its own. The hand is hidden last, as it may be showing at that moment.
void DialogSoftTutorial::HandleItemPlaced() {
    _analyticsEventManager->SendCompleteTutorial();
    GetSubscribeAggregator()->ClearSubscriptions();
    GetTaskAggregator()->Cancel();
    HideTutorial();
}

// One round is: wait a second, wait until the player is idle, show the hand, wait for a touch,
// hide it. If the last touch was at 10.0, a check at 10.9 keeps waiting and one at 11.1 lets the
// hand appear.
Engine::Tasks::Task DialogSoftTutorial::TryToShowAsync(CancellationToken token) {
    while (true) {
        {
            auto wait = Engine::Tasks::WaitSeconds(1.0, Engine::Tasks::DelayTime::Scaled, token);
            co_await wait;
        }
        while (!(Engine::Time::TimeSinceStart() - _lastTouch > IdleSeconds)) {
            auto wait = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
            co_await wait;
        }
        // Chosen anew in each round, so a player who picked a basket since the last hint is now
        // pointed to a slot.
        if (!IsItemSelected()) ShowTutorialForBasket();
        else ShowTutorialForSlot();
        auto& touch = Engine::World::Current().Touch();
        // Waits for a touch even if the call above found nothing to point at; the next attempt
        // then follows that touch.
        while (touch.Fingers().empty()) {
            auto wait = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
            co_await wait;
        }
        HideTutorial();
    }
}

void DialogSoftTutorial::ShowTutorialForBasket() {
    // The cast yields null when the top view of the layer is some other screen, and the hand then
    // stays hidden.
    auto* screen = dynamic_cast<Screen::ScreenPendrix*>(GetUiManager()->GetTopView(App::Runtime::Ui::UiLayers::Screen));
    auto* target = screen ? screen->GetTargetForTutorialSelectBasket() : nullptr;
    auto* hand = _widgetTutorialHand.Get();
    if (!target || !hand) return;
    hand->GetSceneObject().SetActive(true);
    // The target is a UI element, so its position is used directly, without the camera projection
    // that a slot needs.
    hand->GetTransform().SetPosition(target->Position());
    hand->PlayAnimation();
}

void DialogSoftTutorial::ShowTutorialForSlot() {
    auto slot = _itemPlacingLogic->GetFirstSlotWorldPosition();
    auto* camera = _sceneProvider->Camera();
    auto* hand = _widgetTutorialHand.Get();
    if (!slot || !camera || !hand) return;
    // A slot lies in the 3D scene: its world position becomes a screen point through the scene
    // camera, then a point local to this dialog's rectangle. The hand is expected to sit in that
    // same space, since the result is set as its local position.
    glm::vec3 screenPoint = camera->WorldToScreenPoint(*slot, Engine::Ui::CanvasScreen::Size());
    glm::vec2 local{0.0f};
    if (!Engine::Ui::ScreenPointToLocalPointInRectangle(Engine::Ui::RectOf(GetSceneObject()), {screenPoint.x, screenPoint.y}, local))
        return;
    // Reached after all conversions succeeded, so a failed one leaves the hand as it was and not
    // at a stale place.
    hand->GetSceneObject().SetActive(true);
    hand->GetTransform().SetLocalPosition({local.x, local.y, 0.0f});
    hand->PlayAnimation();
}

void DialogSoftTutorial::HideTutorial() {
    if (auto* hand = _widgetTutorialHand.Get()) hand->GetSceneObject().SetActive(false);
}

// The two services stand behind the confirmation overrides in the header, which dereference them
// untested.
void DialogPrivacyPolicy::InjectMembers(Engine::Di::Injector& injector) {
    PrivacyPolicyDialogBase::InjectMembers(injector);
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
    _commandExecutor = injector.Resolve<UserState::CommandExecutor>();
}

} // namespace Games::Pendrix::Ui::Dialogs
