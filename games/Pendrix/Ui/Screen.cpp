/*
 * Connects the level screen to the game logic. Clicks go to handlers that call the logic, and the
 * logic answers with events for placed and removed items, on which the screen asks for the state
 * again and decides which of the OK and back buttons shows. No copy of that state is kept; instead
 * the active flags of the two buttons double as guards for presses. SetTemplateFields and
 * InjectMembers must come before BuildView.
 */
#include "games/Pendrix/Ui/Screen.h"

#include "core/helpers/EnumerableExtensions.h"
#include "core/systemstate/GameRestarter.h"
#include "core/ui/UiManager.h"
#include "games/Pendrix/Ui/Dialogs.h"

namespace Games::Pendrix::Ui::Screen {

// The sprite list is copied, so the caller's Parts may be a temporary; the sprites themselves are
// shared.
void ScreenPendrix::SetTemplateFields(const Parts& parts) {
    _animations = parts.Animations;
    _widgetCurrency = parts.WidgetCurrency;
    _buttonRestart = parts.ButtonRestart;
    _buttonSkipLevel = parts.ButtonSkipLevel;
    _buttonNoAds = parts.ButtonNoAds;
    _buttonOk = parts.ButtonOk;
    _buttonBack = parts.ButtonBack;
    _widgetBasketsRotator = parts.WidgetBasketsRotator;
    _imageImpression = parts.ImageImpression;
    _impressionSprites = parts.ImpressionSprites;
}

void ScreenPendrix::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _levelChangingLogic = injector.Resolve<Logic::LevelChangingLogic>();
    _itemPlacingLogic = injector.Resolve<Logic::PlaceItem::ItemPlacingLogic>();
    _stepBackLogic = injector.Resolve<Logic::StepBackLogic>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
}

// The coin counter and the basket strip are required, and each is registered as an inner view
// before it is built. The strip creates no baskets at this point: it only subscribes and fills its
// row when a level change is announced.
void ScreenPendrix::BuildView() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto* subscriptions = GetSubscribeAggregator();
    subscriptions->ListenClick(_buttonRestart.Get(), {this, &ScreenPendrix::HandleRestart});
    subscriptions->ListenClick(_buttonSkipLevel.Get(), {this, &ScreenPendrix::HandleNotReady});
    subscriptions->ListenClick(_buttonNoAds.Get(), {this, &ScreenPendrix::HandleNotReady});

    auto& currency = Engine::Deref(_widgetCurrency.Get(), "The screen has no coin counter");
    uiManager.AddInnerView(this, &currency);
    currency.BuildViewAsCounter();
    auto& strip = Engine::Deref(_widgetBasketsRotator.Get(), "The screen has no basket strip");
    uiManager.AddInnerView(this, &strip);
    strip.BuildView();

    subscriptions->ListenClick(_buttonOk.Get(), {this, &ScreenPendrix::HandleContinueToNextLevel});
    subscriptions->ListenClick(_buttonBack.Get(), {this, &ScreenPendrix::HandleStepBack});
    subscriptions->ListenGameEvent(_itemPlacingLogic->OnItemPlaced(), {this, &ScreenPendrix::HandleItemPlaced});
    // A removed item needs no more than fresh buttons, while a placed one may also complete the
    // level and has its own handler.
    subscriptions->ListenGameEvent(_itemPlacingLogic->OnItemRemoved(), {this, &ScreenPendrix::UpdateButtons});

    // No item event has come yet, so neither button has a meaning; UpdateButtons brings one back
    // after the first event.
    if (auto* ok = _buttonOk.Get()) ok->GetSceneObject().SetActive(false);
    if (auto* back = _buttonBack.Get()) back->GetSceneObject().SetActive(false);
    if (auto* impression = _imageImpression.Get()) impression->GetSceneObject().SetActive(false);
}

// Goes to the restarter of the whole game and not to the level logic, with the reason marked as
// the user's wish.
void ScreenPendrix::HandleRestart() {
    Core::Runtime::SystemState::GameRestarter::Restart(Core::Runtime::SystemState::GameRestartReason::User);
}

void ScreenPendrix::HandleNotReady() {
    _feedbackLogic->NotifyButtonClicked();
    MiniDialogsRouter::ShowFunctionalityNotReady(*GetUiManager(), *_localizationManager);
}

void ScreenPendrix::HandleContinueToNextLevel() {
    auto* ok = _buttonOk.Get();
    // A press that reaches a hidden button (a second click in the frame of the first) starts no
    // second transition.
    if (!ok || !ok->GetSceneObject().ActiveSelf()) return;
    // Hidden before the transition starts, as this flag is what the check above relies on.
    ok->GetSceneObject().SetActive(false);
    // Moves on to the next level while there is one to change to, and otherwise to the next stage.
    if (_levelChangingLogic->CanChangeLevel()) _levelChangingLogic->ChangeLevel();
    else _levelChangingLogic->ChangeStage();
    _feedbackLogic->NotifyButtonClicked();
}

// Both conditions are checked again here because the call also comes from the system back press. A
// completed level can no longer be undone, even if a step is still stored.
void ScreenPendrix::HandleStepBack() {
    if (!_stepBackLogic->CanStepBack() || _itemPlacingLogic->IsLevelCompleted()) return;
    _itemPlacingLogic->MakeStepBack();
    _feedbackLogic->NotifyButtonClicked();
}

// False leaves the press to the caller. True means that it was consumed, which holds whenever the
// back button shows, even if HandleStepBack then declines.
bool ScreenPendrix::NotifyBackPressed() {
    auto* back = _buttonBack.Get();
    if (!back || !back->GetSceneObject().ActiveSelf()) return false;
    HandleStepBack();
    return true;
}

void ScreenPendrix::HandleItemPlaced() {
    if (_itemPlacingLogic->IsLevelCompleted()) {
        if (auto* impression = _imageImpression.Get()) {
            impression->GetSceneObject().SetActive(true);
            // A null pick leaves the image with the sprite it already has.
            if (auto sprite = Core::Runtime::Helpers::GetRandomElement(_impressionSprites)) impression->SetSprite(sprite);
        }
        if (auto* animations = _animations.Get()) animations->BuildSequence(static_cast<const Engine::Object*>(this));
        _feedbackLogic->NotifyImpressionShown();
    }
    // Runs for each placed item, completed level or not: the first placement can bring up the back
    // button, the last one swaps it for OK.
    UpdateButtons();
}

// Hides both buttons first and then shows at most one, so they never appear together. A completed
// level gives OK, an open level with a step to undo gives back, and an untouched level gives
// neither.
void ScreenPendrix::UpdateButtons() {
    auto* ok = _buttonOk.Get();
    auto* back = _buttonBack.Get();
    if (ok) ok->GetSceneObject().SetActive(false);
    if (back) back->GetSceneObject().SetActive(false);
    if (_itemPlacingLogic->IsLevelCompleted()) {
        if (ok) ok->GetSceneObject().SetActive(true);
    } else if (_stepBackLogic->CanStepBack()) {
        if (back) back->GetSceneObject().SetActive(true);
    }
}

// Null without a strip or while its row is empty. The soft tutorial calls this to place its hand
// and tests for null.
Engine::Transform* ScreenPendrix::GetTargetForTutorialSelectBasket() const {
    auto* strip = _widgetBasketsRotator.Get();
    return strip ? strip->GetTargetForTutorialSelectBasket() : nullptr;
}

} // namespace Games::Pendrix::Ui::Screen
