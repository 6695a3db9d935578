/*
 * Builds Jorrin's views and turns clicks, keys and touches into calls on the game's logic. In each
 * view InjectMembers resolves the services that BuildView and the handlers then use without a
 * test, so it has to run first. Picking a colour goes from a WidgetColor through the rotator to
 * BallThrowingLogic, while the screen polls completion once a frame to update its label and
 * buttons. The dialogs end in reports: the soft tutorial after the first touch, the win dialog
 * when Continue is pressed.
 */
#include <string>
#include <utility>

#include "core/helpers/EnumerableExtensions.h"
#include "engine/base/Exceptions.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tasks/Scheduler.h"
#include "engine/ui/Sprite.h"
#include "games/Jorrin/JorrinModule.h"
#include "shell/ui/widgets/WidgetEmpty.h"

namespace Games::Jorrin::Ui {

using App::Runtime::Ui::Widgets::Button::ButtonConfig;
using Engine::Tasks::CancellationToken;
using Engine::Tasks::LoopPhase;

namespace Widgets {

void WidgetColor::BuildView(std::shared_ptr<const Engine::Ui::Sprite> sprite, std::function<void()> onItemClicked) {
    // A missing image is skipped, but the callback is still stored, so the button reacts to clicks
    // without a picture.
    if (auto* image = _imageColor.Get()) image->SetSprite(std::move(sprite));
    _onItemClicked = std::move(onItemClicked);
}

void WidgetColor::SetSelected(bool selected) {
    const float scale = selected ? SelectedScale : 1.0f;
    if (auto* container = _container.Get()) container->GetTransform().SetLocalScale(glm::vec3(scale));
}

bool WidgetColor::IsSelected() const {
    auto* container = _container.Get();
    // The exact float comparison relies on SetSelected writing this same constant. Any other scale
    // on the container, even 1.49, reads as not selected.
    return container && container->GetTransform().LocalScale().x == SelectedScale;
}

void WidgetColor::OnPointerClick(const Engine::Ui::PointerEventData&) {
    if (_onItemClicked) _onItemClicked();
}

void WidgetColor::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    // The callback set by the rotator holds a raw pointer to it. Once it is dropped, a late click
    // finds an empty function and does nothing.
    _onItemClicked = nullptr;
}

void WidgetColorsRotator::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _ballThrowingLogic = injector.Resolve<Logic::BallThrowingLogic>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _levelChangingLogic = injector.Resolve<Logic::LevelChangingLogic>();
}

void WidgetColorsRotator::BuildView() {
    // The event covers later level changes; the level that is already current is handled by the
    // direct call at the end.
    GetSubscribeAggregator()->ListenGameEvent(_levelChangingLogic->OnLevelChanged(), {this, &WidgetColorsRotator::HandleBuildColors});
    // The buttons show the colour pieces drop in, also after a restart selects the first again.
    GetSubscribeAggregator()->ListenGameEvent(_ballThrowingLogic->OnColorSelected(), {this, &WidgetColorsRotator::Select});
    HandleBuildColors();
}

WidgetColor* WidgetColorsRotator::Find(const std::string& colorId) const {
    // Null has two meanings here: no entry has the key, or the entry's widget no longer exists.
    for (const auto& [key, widget] : _widgetColors)
        if (key == colorId) return widget.Get();
    return nullptr;
}

void WidgetColorsRotator::HandleBuildColors() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The colour buttons are not initialized");
    // The old buttons leave the view tree before the list is cleared, because the list is what
    // leads to them. Entries whose widget is already gone are skipped.
    for (auto& [key, widget] : _widgetColors)
        if (auto* alive = widget.Get()) RemoveInnerView(alive);
    _widgetColors.clear();
    auto level = _userStateController->Progress()->LevelDef();
    auto& container = Engine::Deref(_containerBaskets.Get(), "The colour buttons have no container");
    for (const auto& colorId : level->Colors) {
        // A colour named twice gets one button, at its first place: red, blue, red makes two
        // buttons, red then blue.
        if (Find(colorId)) continue;
        auto sprite = _resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(_defs->Color(colorId).Sprite);
        auto* widget = uiManager.CreateInnerView<WidgetColor>(this, WidgetColorName, container.GetTransform());
        // Named after its colour, so a tester (or a script) can tell the buttons apart.
        widget->GetSceneObject().SetName(std::string(WidgetColorName) + colorId);
        // The key is captured by value because the click comes long after this loop, whose colorId
        // merely refers to the level's list.
        widget->BuildView(std::move(sprite), [this, colorId] { HandleColorClicked(colorId); });
        _widgetColors.emplace_back(colorId, widget);
    }
    // Runs after the loop because Select can mark only buttons already in the list. A level
    // without colours ends with no buttons and no selection.
    if (!level->Colors.empty()) Select(level->Colors.front());
}

void WidgetColorsRotator::Select(const std::string& colorId) {
    // Goes through the whole list, so the former selection shrinks back in the same pass. A key
    // that matches no button leaves all of them unselected.
    for (auto& [key, widget] : _widgetColors)
        if (auto* alive = widget.Get()) alive->SetSelected(key == colorId);
}

void WidgetColorsRotator::HandleColorClicked(const std::string& colorId) {
    _ballThrowingLogic->NotifyBasketClicked(colorId);
    // Selecting again after the logic's own event is harmless, since Select just writes the same
    // scales.
    Select(colorId);
}

void WidgetColorsRotator::CustomTerminate() {
    _widgetColors.clear();
    WidgetGameBase::CustomTerminate();
}

} // namespace Widgets

namespace Screen {

void ScreenJorrin::SetTemplateFields(const Parts& parts) {
    _canvasGroup = parts.CanvasGroup;
    _widgetColorsRotator = parts.WidgetColorsRotator;
    _labelPercentCompletion = parts.LabelPercentCompletion;
    _buttonRestart = parts.ButtonRestart;
    _buttonComplete = parts.ButtonComplete;
}

void ScreenJorrin::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _levelChangingLogic = injector.Resolve<Logic::LevelChangingLogic>();
    _levelCompletionCheckLogic = injector.Resolve<Logic::LevelCompletionCheckLogic>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
    _ballThrowingLogic = injector.Resolve<Logic::BallThrowingLogic>();
}

void ScreenJorrin::BuildView() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& colors = Engine::Deref(_widgetColorsRotator.Get(), "The screen has no colour buttons");
    // The rotator comes with the screen's template instead of being created here. Its BuildView
    // uses its services and UI manager at once, so it has to be added as an inner view before that
    // call.
    uiManager.AddInnerView(this, &colors);
    colors.BuildView();
    GetTaskAggregator()->LaunchEachFrame([this] { HandleUpdateCompletionEachFrame(); });
    // Both buttons start hidden, and the per-frame update decides when they appear.
    SetShown(_buttonRestart.Get(), false);
    SetShown(_buttonComplete.Get(), false);
    auto* subscriptions = GetSubscribeAggregator();
    subscriptions->ListenClick(_buttonRestart.Get(), {this, &ScreenJorrin::HandleButtonRestartClick});
    subscriptions->ListenClick(_buttonComplete.Get(), {this, &ScreenJorrin::HandleButtonCompleteClick});
}

bool ScreenJorrin::IsShown(const Engine::Ui::Button* button) { return button && button->GetSceneObject().ActiveSelf(); }

void ScreenJorrin::SetShown(Engine::Ui::Button* button, bool shown) {
    if (button) button->GetSceneObject().SetActive(shown);
}

void ScreenJorrin::HandleUpdateCompletionEachFrame() {
    const std::int32_t percent = _levelCompletionCheckLogic->LevelCompletionPercent();
    if (auto* label = _labelPercentCompletion.Get()) label->SetText(std::to_string(percent) + "%");
    // Restart appears with the first spawned piece and goes away when the count is back at zero.
    SetShown(_buttonRestart.Get(), _ballThrowingLogic->JorrinSpawned() > 0);
    // The threshold itself counts: if it were 80, Complete would be hidden at 79 and shown at 80.
    SetShown(_buttonComplete.Get(), percent >= _defs->Game.CompletionPercentForNextLevel);

    const auto& keyboard = Engine::Input::CurrentKeyboard();
    // The keys are read after the visibility is set, so a key works just when its button is shown
    // in this very frame.
    if (keyboard.GetKeyDown(Engine::Input::KeyCode::A) && IsShown(_buttonRestart.Get())) HandleButtonRestartClick();
    if (keyboard.GetKeyDown(Engine::Input::KeyCode::Z) && IsShown(_buttonComplete.Get())) HandleButtonCompleteClick();
}

void ScreenJorrin::HandleButtonRestartClick() {
    _feedbackLogic->NotifyButtonClicked();
    _levelChangingLogic->RestartLevel();
}

void ScreenJorrin::HandleButtonCompleteClick() {
    _feedbackLogic->NotifyButtonClicked();
    _levelChangingLogic->ChangeLevel();
}

void ScreenJorrin::Hide() {
    // Only the alpha changes. The screen's object stays active and the per-frame update is not
    // stopped here.
    if (auto* group = _canvasGroup.Get()) group->SetAlpha(0.0f);
}

void ScreenJorrin::Show() {
    if (auto* group = _canvasGroup.Get()) group->SetAlpha(1.0f);
}

} // namespace Screen

namespace Dialogs {

void DialogJorrinSoftTutorial::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _commandExecutor = injector.Resolve<UserState::CommandExecutor>();
}

void DialogJorrinSoftTutorial::BuildView() {
    auto& hand = Engine::Deref(_widgetTutorialHand.Get(), "The soft tutorial has no hand");
    Engine::Deref(GetUiManager(), "The soft tutorial is not initialized").AddInnerView(this, &hand);
    hand.BuildView();
    // Hidden before the completion check, so a player who has finished the tutorial does not see
    // the hand either.
    HideTutorial();
    if (_userStateController->Tutorial()->IsTutorialCompleted()) return;
    GetTaskAggregator()->LaunchTask([this](const CancellationToken& token) { return ShowTutorialAsync(token); });
}

void DialogJorrinSoftTutorial::ShowTutorial() {
    auto* hand = _widgetTutorialHand.Get();
    if (!hand) return;
    // The object is activated before its animation is started, so the animation plays on an active
    // hand.
    hand->GetSceneObject().SetActive(true);
    hand->PlayAnimation();
}

void DialogJorrinSoftTutorial::HideTutorial() {
    if (auto* hand = _widgetTutorialHand.Get()) hand->GetSceneObject().SetActive(false);
}

bool DialogJorrinSoftTutorial::IsHandShown() const {
    auto* hand = _widgetTutorialHand.Get();
    return hand && hand->GetSceneObject().ActiveSelf();
}

// The token is taken by value so that the coroutine keeps its own copy across the waits; a
// reference could outlive what it refers to.
Engine::Tasks::Task DialogJorrinSoftTutorial::ShowTutorialAsync(CancellationToken token) {
    {
        Engine::Tasks::Wait delay = Engine::Tasks::WaitSeconds(ShowDelaySeconds, Engine::Tasks::DelayTime::Scaled, token);
        co_await delay;
    }
    ShowTutorial();
    auto& touch = Engine::World::Current().Touch();
    // If a finger is already down when the delay ends, the loop is skipped: the hand is shown and
    // hidden in one go, and the tutorial still counts as completed.
    while (touch.Fingers().empty()) {
        Engine::Tasks::Wait frame = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
        co_await frame;
    }
    HideTutorial();
    _analyticsEventManager->SendCompleteTutorial();
    _commandExecutor->ExecuteCompleteTutorialCommand();
}

void DialogJorrinWin::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

void DialogJorrinWin::BuildView(std::function<void()> onContinue, std::int32_t level, std::int32_t virtualLevel) {
    auto& uiManager = Engine::Deref(GetUiManager(), "The win dialog is not initialized");
    // The callback and both level values are stored before the button is wired, because
    // HandleContinue reads them.
    _onContinue = std::move(onContinue);
    _level = level;
    _virtualLevel = virtualLevel;

    auto& button = Engine::Deref(_widgetButtonContinue.Get(), "The win dialog has no continue button");
    uiManager.AddInnerView(this, &button);
    auto label = Localizations::GameLocalizationManager::GetDialogWinButtonContinue(*_localizationManager);
    button.BuildView(ButtonConfig::Create().SetLabel(label).SetActiveClick([this] { HandleContinue(); }));

    const auto& pairs = _defs->DialogWins.DialogWins;
    if (pairs.empty()) throw Engine::InvalidOperationException("DialogWins has no pair of face and picture to show");
    // One draw supplies both the face and the picture, so they belong together. The empty list is
    // ruled out above, as there would be nothing to draw from.
    const auto pair = Core::Runtime::Helpers::GetRandomElement(pairs);
    auto& pivot = Engine::Deref(_pivotFace.Get(), "The win dialog has no place for the face");
    uiManager.CreateInnerView<App::Runtime::Ui::Widgets::WidgetEmpty>(this, pair.FaceObjectTemplate, pivot.GetTransform());
    if (auto* image = _imageWin.Get()) image->SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(pair.WinImage));

    if (auto* animator = _animator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(ShowSequence));
    _feedbackLogic->NotifyWinShown();
}

void DialogJorrinWin::HandleContinue() {
    // Once: a press queued in the same frame as the first must not continue a second time.
    if (_continued) return;
    // Set before the calls below, so a press that arrives while they run is stopped too. It is not
    // reset in BuildView, so one dialog object continues once.
    _continued = true;
    _analyticsEventManager->SendClickContinue(_level, _virtualLevel);
    _feedbackLogic->NotifyButtonClicked();
    // The callback runs while the dialog is still open; the UI manager is fetched afterwards and
    // tested before the dialog is closed.
    if (_onContinue) _onContinue();
    if (auto* uiManager = GetUiManager()) uiManager->CloseView(this);
}

} // namespace Dialogs

} // namespace Games::Jorrin::Ui
