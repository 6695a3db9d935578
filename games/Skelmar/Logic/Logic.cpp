/*
 * Holds Skelmar's rules and reactions: the arithmetic of a card, the generated level, the sounds
 * and the dragging of cards. RoffleMoveLogic follows one finger at a time: down picks up a card,
 * updates move it, and up reads the card's status to send it home or fly it out. The swipe
 * callbacks are invoked when the flight ends, not at the release. Initialize has to run before
 * fingers are handled or sounds are heard.
 */
#include <cmath>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Raycaster.h"
#include "games/Skelmar/SkelmarModule.h"

namespace Games::Skelmar {

using App::Runtime::DependencyInjection::DependencyScope;

namespace Definitions {

std::int32_t LevelOperationDef::CorrectAnswer() const {
    // Unsigned arithmetic wraps where signed overflow would be undefined; the conversion back is
    // two's complement.
    const auto a = static_cast<std::uint32_t>(OperatorA);
    // For 3 minus 5 the unsigned difference is 4294967294, which converts back to -2.
    const auto b = static_cast<std::uint32_t>(OperatorB);
    // There is no default case, so compilers can warn when an enumerator is added but not handled;
    // a stored number outside the enum falls through to the throw.
    switch (Operator) {
    case OperatorType::Plus: return static_cast<std::int32_t>(a + b);
    case OperatorType::Minus: return static_cast<std::int32_t>(a - b);
    case OperatorType::Multiply: return static_cast<std::int32_t>(a * b);
    }
    throw Engine::ArgumentOutOfRangeException("Operator", "Unknown operator " + std::to_string(static_cast<std::int32_t>(Operator)));
}

std::string OperatorSign(OperatorType type) {
    switch (type) {
    case OperatorType::Plus: return "+";
    case OperatorType::Minus: return "-";
    case OperatorType::Multiply: return "*";
    }
    throw Engine::ArgumentOutOfRangeException("Operator", "Unknown operator " + std::to_string(static_cast<std::int32_t>(type)));
}

} // namespace Definitions

namespace UserState::Controller {

void VirtualLevelController::GenerateVirtualLevel() {
    // The check must come first, since front() on an empty vector is undefined.
    if (!_defs || _defs->Levels.Levels.empty())
        throw Engine::InvalidOperationException("Skelmar has no authored level to repeat as a generated level");
    auto level = std::make_shared<Definitions::LevelDef>();
    // The operations are copied into a new level, so changes to the generated level never reach
    // the authored one.
    level->Operations = _defs->Levels.Levels.front().Operations;
    _virtualLevelState->Level = std::move(level);
}

} // namespace UserState::Controller

namespace Logic {

using Engine::Assets::AudioClip;

void FeedbackLogic::Initialize() {
    _buttonClick = _resourceManager->LoadResourcePreloaded<AudioClip>(ButtonClickName);
    _dialogWinShow = _resourceManager->LoadResourcePreloaded<AudioClip>(DialogWinShowName);
    _matchSuccess = _resourceManager->LoadResourcePreloaded<AudioClip>(MatchSuccessName);
    _matchWrong = _resourceManager->LoadResourcePreloaded<AudioClip>(MatchWrongName);
}

// A clip that is not set is skipped, so a notification before Initialize stays silent instead of
// failing.
void FeedbackLogic::Play(const std::shared_ptr<const AudioClip>& clip) {
    if (clip) _soundManager->PlayAndForget(clip, 1.0f, 1.0f);
}

void FeedbackLogic::NotifyButtonClicked() { Play(_buttonClick); }
void FeedbackLogic::NotifyDialogWinShow() { Play(_dialogWinShow); }
void FeedbackLogic::NotifyMatchSuccess() { Play(_matchSuccess); }
void FeedbackLogic::NotifyMatchWrong() { Play(_matchWrong); }

// Dependencies are resolved during construction, so the game scope must already offer both types
// by then.
RoffleMoveLogic::RoffleMoveLogic() { DependencyScope::Game().Inject(*this); }

void RoffleMoveLogic::Inject(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _definitionsHolder = injector.Resolve<Definitions::DefinitionsHolder>();
}

void RoffleMoveLogic::Initialize() {
    _subscribeAggregator->ListenFingerDown(SubscribeAggregator::FingerHandler(this, &RoffleMoveLogic::HandleFingerDown));
    _subscribeAggregator->ListenFingerUpdate(SubscribeAggregator::FingerHandler(this, &RoffleMoveLogic::HandleFingerUpdate));
    _subscribeAggregator->ListenFingerUp(SubscribeAggregator::FingerHandler(this, &RoffleMoveLogic::HandleFingerUp));
}

void RoffleMoveLogic::Terminate() { _subscribeAggregator->ClearSubscriptions(); }

// The screen point is taken as a world point at depth 0 and converted to the space local positions
// are measured in. Under a parent scaled by 2, a drag of 100 pixels moves the card 50 units.
glm::vec3 RoffleMoveLogic::ToParentSpace(const Ui::Widgets::WidgetCard& card, glm::vec2 screenPoint) const {
    glm::vec3 world{screenPoint.x, screenPoint.y, 0.0f};
    auto* parent = card.GetTransform().Parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

void RoffleMoveLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    // The first finger keeps the card; others are ignored until it lifts.
    if (_fingerIndex != NoFinger) return;
    auto hits = Engine::Ui::GraphicRaycaster::RaycastAll(finger.ScreenPosition);
    if (hits.empty() || !hits.front().Object) return;
    auto* card = hits.front().Object->GetComponent<Ui::Widgets::WidgetCard>();
    if (!card || !card->IsActivated()) return;
    // A card on its way back or out stops where it is.
    Engine::Tweening::Kill(static_cast<const Engine::Object*>(card));
    _widgetCard = card;
    _fingerIndex = finger.Index;
    // Read after the tween is killed, so it is the spot where the card really stopped.
    _initialPos = card->GetTransform().LocalPosition();
    _localInitialPos = ToParentSpace(*card, finger.ScreenPosition);
}

void RoffleMoveLogic::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    if (finger.Index != _fingerIndex) return;
    auto* card = _widgetCard.Get();
    // The card can be destroyed during a drag; the finger stays claimed until it lifts.
    if (!card) return;
    glm::vec3 point = ToParentSpace(*card, finger.ScreenPosition);
    // Computed from the starting points, not step by step, so errors do not add up and the card
    // does not jump to the finger. Starting at (0, 0), with the finger going from (50, 20) to
    // (170, 10), it lands at (120, -10).
    card->GetTransform().SetLocalPosition(_initialPos + (point - _localInitialPos));
}

void RoffleMoveLogic::HandleFingerUp(const Engine::Input::Finger& finger) {
    if (finger.Index != _fingerIndex) return;
    // Released before the card is checked, or a card destroyed during the drag would block every
    // later touch.
    _fingerIndex = NoFinger;
    auto* card = _widgetCard.Get();
    if (!card) return;
    switch (card->Status()) {
    case Ui::Widgets::CardStatus::SwipeRight: SwipeRight(*card); break;
    case Ui::Widgets::CardStatus::SwipeLeft: SwipeLeft(*card); break;
    default:
        // The tween's id is the card as an Engine::Object pointer, the same cast HandleFingerDown
        // uses to kill it. FlyOut tags its tween likewise.
        Engine::Tweening::DoLocalMove(card->GetTransform(), glm::vec3(0.0f), ReturnSeconds)
            .SetEase(Engine::Tweening::Ease::OutQuad)
            .SetId(static_cast<const Engine::Object*>(card));
        break;
    }
}

// The flight also levels the card to height 0, wherever it was released.
void RoffleMoveLogic::FlyOut(Ui::Widgets::WidgetCard& card, float x, bool left) {
    Engine::Tweening::DoLocalMove(card.GetTransform(), glm::vec3(x, 0.0f, 0.0f), SwipeOutSeconds)
        .SetEase(Engine::Tweening::Ease::OutQuad)
        .SetId(static_cast<const Engine::Object*>(&card))
        .OnComplete([this, left, alive = std::weak_ptr<const bool>(_life)] {
            // The tween can outlive this object. The weak pointer is tested before any member is
            // touched.
            if (alive.expired()) return;
            if (left) _onSwipeLeft.Invoke();
            else _onSwipeRight.Invoke();
        });
}

void RoffleMoveLogic::SwipeLeft(Ui::Widgets::WidgetCard& card) {
    // Left is the negative side: a distance of 900 sends the card to x -900, and SwipeRight to
    // 900.
    FlyOut(card, -static_cast<float>(_definitionsHolder->Swipe.SwipeOutDistance), true);
}

void RoffleMoveLogic::SwipeRight(Ui::Widgets::WidgetCard& card) {
    FlyOut(card, static_cast<float>(_definitionsHolder->Swipe.SwipeOutDistance), false);
}

} // namespace Logic

} // namespace Games::Skelmar
