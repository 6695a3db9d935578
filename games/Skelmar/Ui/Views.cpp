/*
 * Runs the deck from dealing to the win dialog. The screen makes one card per operation of the
 * current level, and the activated card turns its sideways position each frame into a tilt, a
 * status and the light on the two answers. The swipe events of RoffleMoveLogic come back to the
 * screen, which judges the card at _cardNumber and moves on to the next. After the last card the
 * win dialog opens, and its Continue action changes the level and deals again on the same screen.
 * _cardNumber and _levelsData are the state these steps share, so a deck must be generated before
 * a card is asked for.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/helpers/EnumerableExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "engine/ui/Sprite.h"
#include "games/Skelmar/SkelmarModule.h"
#include "shell/ui/UiLayers.h"

namespace Games::Skelmar {

using App::Runtime::DependencyInjection::DependencyScope;
using App::Runtime::Ui::Widgets::Button::ButtonConfig;

namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// |x| / distance limited to 0..1; a distance of zero or less is reached at once.
float Reach(float x, std::int32_t distance) {
    if (distance <= 0) return 1.0f;
    // The sign of x is dropped, so both sides measure alike: x = -50 with distance 200 gives 0.25,
    // and x = -300 gives exactly 1.
    return Clamp01(std::fabs(x) / static_cast<float>(distance));
}

// "{0}" and "{1}" of a localized text replaced by the values; other braces stay as they are.
std::string FormatPositional(std::string text, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string marker = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted value, so a value that contains its own marker
        // cannot loop forever.
        for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + values[i].size()))
            text.replace(at, marker.size(), values[i]);
    }
    return text;
}

} // namespace

namespace Ui::Widgets {

void WidgetCard::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    // Needed before Activate, because the per-frame reading takes its swipe distances from here.
    _definitionsHolder = injector.Resolve<Definitions::DefinitionsHolder>();
}

// Only stores the action; nothing calls it until the card is activated. A card without a label is
// still built.
void WidgetCard::BuildView(const Definitions::LevelOperationDef& levelOperationDef, ConfirmAction updateLeftRightButton) {
    _updateLeftRightButton = std::move(updateLeftRightButton);
    std::string text = std::to_string(levelOperationDef.OperatorA) + Definitions::OperatorSign(levelOperationDef.Operator) +
                       std::to_string(levelOperationDef.OperatorB);
    if (auto* label = _labelExpression.Get()) label->SetText(std::move(text));
}

// Each call launches one more per-frame reading, so GetNextCard calls it once for each card, when
// that card becomes the current one.
void WidgetCard::Activate() {
    _isActivated = true;
    Engine::Deref(GetTaskAggregator(), "The card is not initialized").LaunchEachFrame([this] { UpdateYesNoTransparency(); });
}

void WidgetCard::UpdateYesNoTransparency() {
    auto& swipe = _definitionsHolder->Swipe;
    auto& transform = GetTransform();
    const float x = transform.LocalPosition().x;
    // Tilt and confirm power have separate distances, so one can be full while the other is still
    // growing.
    const float tilt = Reach(x, swipe.SwipeRotationDistance);
    const float power = Reach(x, swipe.SwipeConfirmDistance);
    float left = 0.0f;
    float right = 0.0f;
    if (x < 0.0f) {
        // The angle takes the sign of x: at x = -50, with a rotation distance of 100 and a maximum
        // of 20, tilt is 0.5 and the z angle -10.
        transform.SetLocalEulerAngles({0.0f, 0.0f, -(tilt * swipe.SwipeMaxRotation)});
        // The exact comparison works because Reach clamps to 1.0f at and beyond the confirm
        // distance; anything short of it stays Stay.
        _status = power == 1.0f ? CardStatus::SwipeLeft : CardStatus::Stay;
        left = power;
    } else if (x > 0.0f) {
        transform.SetLocalEulerAngles({0.0f, 0.0f, tilt * swipe.SwipeMaxRotation});
        _status = power == 1.0f ? CardStatus::SwipeRight : CardStatus::Stay;
        right = power;
    } else {
        _status = CardStatus::Stay;
    }
    // Both powers are sent every frame, the far side as zero, so a light goes out again when the
    // card is moved back or across.
    if (_updateLeftRightButton) _updateLeftRightButton(left, right);
}

void WidgetAnswer::BuildView(std::int32_t answer) {
    // The same two answer widgets serve every card, so the light left by the last swipe is cleared
    // here.
    if (auto* image = _imageConfirm.Get()) image->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    if (auto* label = _labelAnswer.Get()) label->SetText(std::to_string(answer));
}

void WidgetAnswer::UpdateConfirmPower(float power) {
    if (auto* image = _imageConfirm.Get()) image->SetColor({1.0f, 1.0f, 1.0f, power});
}

} // namespace Ui::Widgets

namespace Ui::Dialogs {

void DialogSkelmarWin::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _definitionsHolder = injector.Resolve<Definitions::DefinitionsHolder>();
    _analytics = injector.Resolve<Analytics::AnalyticsEventManager>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
}

// Runs while the finished level is still the current one, since the level changes only in the
// continue action. The analytics event and the card total below rely on that.
void DialogSkelmarWin::BuildView(std::int32_t rightAnswers, std::function<void()> onContinue) {
    using Localizations::GameLocalizationManager;
    auto& uiManager = Engine::Deref(GetUiManager(), "The win dialog is not initialized");
    auto& progress = *_userStateController->Progress();
    _onContinue = std::move(onContinue);

    _feedbackLogic->NotifyDialogWinShow();
    _analytics->SendCompleteLevel(progress.Level(), progress.VirtualLevel());

    auto& button = Engine::Deref(_widgetButtonContinue.Get(), "The win dialog has no Continue button");
    // The button comes with the dialog's template instead of being created here, so it is first
    // added as an inner view and then built.
    uiManager.AddInnerView(this, &button);
    button.BuildView(ButtonConfig::Create()
                         .SetLabel(GameLocalizationManager::GetDialogWinButtonContinue(*_localizationManager))
                         .SetActiveClick([this] { HandleContinue(); }));

    // Without any win picture the dialog shows none.
    auto dialogWin = Core::Runtime::Helpers::GetRandomElement(_definitionsHolder->Dialogs.Dialogs);
    if (auto* face = _imageFace.Get()) {
        if (dialogWin.Image.empty()) {
            face->GetSceneObject().SetActive(false);
        } else {
            face->SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(dialogWin.Image));
        }
    }

    const auto cards = static_cast<std::int32_t>(progress.LevelDef()->Operations.size());
    if (auto* label = _labelRightAnswers.Get()) {
        // The order of the values is fixed by the text: {0} is the right answers and {1} the
        // cards, so "{0}/{1}" with 4 and 10 reads "4/10".
        label->SetText(FormatPositional(GameLocalizationManager::GetDialogWinRightAnswers(*_localizationManager),
                                        {std::to_string(rightAnswers), std::to_string(cards)}));
    }
    if (auto* animator = _animator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(ShowSequence));
}

void DialogSkelmarWin::HandleContinue() {
    // Once: the dialog closes inside the action, and a second press must not deal twice.
    if (_continued) return;
    _continued = true;
    _feedbackLogic->NotifyButtonClicked();
    auto& progress = *_userStateController->Progress();
    // Sent before the action runs, because the action changes the level and the event belongs to
    // the finished one.
    _analytics->SendClickContinue(progress.Level(), progress.VirtualLevel());
    // Kept last: the action closes this dialog, so no member should be used after it.
    if (_onContinue) _onContinue();
}

} // namespace Ui::Dialogs

namespace Ui::Screen {

void ScreenSkelmar::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _definitionsHolder = injector.Resolve<Definitions::DefinitionsHolder>();
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _commandExecutor = injector.Resolve<UserState::CommandExecutor>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
    _roffleMoveLogic = injector.Resolve<Logic::RoffleMoveLogic>();
}

void ScreenSkelmar::BuildView() {
    using Handler = Core::Runtime::Events::GameEvent<>::Handler;
    auto& aggregator = Engine::Deref(GetSubscribeAggregator(), "The screen is not initialized");
    // Subscribed once here. Later decks are dealt by ContinueToNextLevel without another
    // BuildView, so a swipe is not judged twice.
    aggregator.ListenGameEvent(_roffleMoveLogic->OnSwipeLeft(), Handler(this, &ScreenSkelmar::HandleSwipeLeft));
    aggregator.ListenGameEvent(_roffleMoveLogic->OnSwipeRight(), Handler(this, &ScreenSkelmar::HandleSwipeRight));
    // -1 means that no card has been dealt yet; GetNextCard then has no previous card to remove.
    _cardNumber = -1;
    GenerateCards();
    GetNextCard();
}

// The events carry no card: the one judged is whatever _cardNumber points at when they are raised.
void ScreenSkelmar::HandleSwipeLeft() { CheckAndContinue(true); }
void ScreenSkelmar::HandleSwipeRight() { CheckAndContinue(false); }

void ScreenSkelmar::UpdateLeftRightButton(float leftPower, float rightPower) {
    if (auto* left = _widgetAnswerLeft.Get()) left->UpdateConfirmPower(leftPower);
    if (auto* right = _widgetAnswerRight.Get()) right->UpdateConfirmPower(rightPower);
}

// Null before the first card, and also once the last one is judged: the index then stays on the
// last slot, but its card reference has been cleared.
Widgets::WidgetCard* ScreenSkelmar::CurrentCard() const {
    if (_cardNumber < 0 || static_cast<std::size_t>(_cardNumber) >= _levelsData.size()) return nullptr;
    return _levelsData[static_cast<std::size_t>(_cardNumber)].Card.Get();
}

void ScreenSkelmar::GenerateCards() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& pivot = Engine::Deref(_pivotCard.Get(), "The screen has no card pivot");
    auto level = _userStateController->Progress()->LevelDef();
    const auto& operations = level->Operations;
    // Sized up front, so that the backward loop can fill the slots by index and _levelsData keeps
    // the order of play.
    _levelsData.assign(operations.size(), LevelData{});
    // The first operation's card is made last, so it lies on top of the pile.
    for (std::size_t i = operations.size(); i-- > 0;) {
        auto* card = uiManager.CreateInnerView<Widgets::WidgetCard>(this, WidgetCardName, pivot.GetTransform());
        auto& made = Engine::Deref(card, "The card template has no card");
        made.BuildView(operations[i], [this](float left, float right) { UpdateLeftRightButton(left, right); });
        // The slot keeps its own copy of the operation, which is used later for the answers and
        // for judging.
        _levelsData[i] = {operations[i], &made};
        // The whole pile starts hidden; GetNextCard shows the current card and the one under it.
        made.GetSceneObject().SetActive(false);
    }
}

// Clears away the judged card, then either opens the win dialog or deals the next card with its
// answers. The index moves only when there is a card to deal.
void ScreenSkelmar::GetNextCard() {
    auto& left = Engine::Deref(_widgetAnswerLeft.Get(), "The screen has no left answer");
    auto& right = Engine::Deref(_widgetAnswerRight.Get(), "The screen has no right answer");
    if (_cardNumber != -1) {
        auto& slot = _levelsData.at(static_cast<std::size_t>(_cardNumber));
        if (auto* card = slot.Card.Get()) RemoveInnerView(card);
        slot.Card = nullptr;
        // The answers are removed with the old card and added again for the next one; the check
        // skips an answer that is not initialized.
        if (left.IsInitialized()) RemoveInnerView(&left);
        if (right.IsInitialized()) RemoveInnerView(&right);
    }
    const auto count = static_cast<std::int32_t>(_levelsData.size());
    // With 5 cards the deck ends when the index is 4. An empty deck ends at once, as 0 equals -1 +
    // 1.
    if (count == _cardNumber + 1) {
        auto* dialog = GetUiManager()->CreateDialog<Dialogs::DialogSkelmarWin>(DialogWinName, App::Runtime::Ui::Options::Popup);
        // The action holds the dialog through a Ref rather than a raw pointer, and
        // ContinueToNextLevel checks the result for null before closing it.
        Engine::Ref<Dialogs::DialogSkelmarWin> self(dialog);
        Engine::Deref(dialog, "The win dialog was not created").BuildView(_correctAnswers, [this, self] {
            ContinueToNextLevel(self.Get());
        });
        return;
    }
    ++_cardNumber;
    auto& current = _levelsData[static_cast<std::size_t>(_cardNumber)];
    GetUiManager()->AddInnerView(this, &left);
    GetUiManager()->AddInnerView(this, &right);
    const std::int32_t correct = current.Operation.CorrectAnswer();
    const std::int32_t incorrect = current.Operation.IncorrectAnswer;
    // With a correct answer of 7 and an incorrect one of 8, CorrectAnswerInLeft puts 7 on the left
    // and 8 on the right; otherwise they change places.
    left.BuildView(current.Operation.CorrectAnswerInLeft ? correct : incorrect);
    right.BuildView(current.Operation.CorrectAnswerInLeft ? incorrect : correct);
    if (auto* card = current.Card.Get()) {
        card->GetSceneObject().SetActive(true);
        card->Activate();
    }
    // The next card is shown but not activated: it can be seen under the current one, yet it sends
    // no confirm powers that would disturb the lights.
    if (static_cast<std::size_t>(_cardNumber) + 1 < _levelsData.size()) {
        if (auto* next = _levelsData[static_cast<std::size_t>(_cardNumber) + 1].Card.Get()) next->GetSceneObject().SetActive(true);
    }
    if (auto* label = _labelCount.Get()) label->SetText(std::to_string(_cardNumber + 1) + "/" + std::to_string(count));
}

void ScreenSkelmar::CheckAndContinue(bool left) {
    if (_cardNumber < 0 || static_cast<std::size_t>(_cardNumber) >= _levelsData.size()) return;
    const auto& operation = _levelsData[static_cast<std::size_t>(_cardNumber)].Operation;
    // A swipe to the right is correct when the flag is false, so one comparison covers both sides.
    if (operation.CorrectAnswerInLeft == left) {
        // Counted before GetNextCard, which passes the total to the win dialog after the last
        // card.
        ++_correctAnswers;
        _feedbackLogic->NotifyMatchSuccess();
    } else {
        _feedbackLogic->NotifyMatchWrong();
    }
    GetNextCard();
}

void ScreenSkelmar::ContinueToNextLevel(Dialogs::DialogSkelmarWin* dialog) {
    // The command comes first, because GenerateCards reads the level from the progress.
    _commandExecutor->ExecuteChangeLevelCommand();
    _correctAnswers = 0;
    _cardNumber = -1;
    GenerateCards();
    GetNextCard();
    // Closed last, when the new deck is already dealt: the action running now is stored in this
    // dialog.
    if (dialog) GetUiManager()->CloseView(dialog);
}

} // namespace Ui::Screen

namespace Load {

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenSkelmar>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    // A confirmed policy ends the task here, with the screen alone.
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogSkelmarPrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                    App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView(ModuleTraits::PrivacyDialogCloseAction());
}

} // namespace Load

} // namespace Games::Skelmar
