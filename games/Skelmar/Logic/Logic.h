#pragma once
// Skelmar's managers: the sounds of the moments of play, and the finger that grabs, drags and
// throws the current card. The generated levels replay the first authored deck.
#include <cstdint>
#include <limits>
#include <memory>

#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/scene/Ref.h"
#include "games/Skelmar/Definitions/Definitions.h"
#include "games/skeleton/Skeleton/Logic.h"
#include "games/skeleton/Skeleton/UserState.h"

namespace Games::Skelmar {
struct ModuleTraits;
}
namespace Games::Skelmar::Ui::Widgets {
class WidgetCard;
}

namespace Games::Skelmar::UserState::Controller {

// Every generated level is a copy of the first authored deck, kept whole in the stored record.
class VirtualLevelController : public Skeleton::UserState::VirtualLevelController<ModuleTraits> {
public:
    using Skeleton::UserState::VirtualLevelController<ModuleTraits>::VirtualLevelController;

    // Fails with InvalidOperationException when there is no authored level to copy; the
    // executor then puts the record back as it was.
    void GenerateVirtualLevel();
};

} // namespace Games::Skelmar::UserState::Controller

namespace Games::Skelmar::Logic {

class FeedbackLogic : public Skeleton::Logic::SoundLogicBase {
public:
    static constexpr const char* ButtonClickName = "ButtonClick";
    static constexpr const char* DialogWinShowName = "DialogWinShow";
    static constexpr const char* MatchSuccessName = "MatchSuccess";
    static constexpr const char* MatchWrongName = "MatchWrong";

    // Fetches the four preloaded clips; a missing one fails here.
    void Initialize() override;

    void NotifyButtonClicked();
    void NotifyDialogWinShow();
    void NotifyMatchSuccess();
    void NotifyMatchWrong();

private:
    void Play(const std::shared_ptr<const Engine::Assets::AudioClip>& clip);

    std::shared_ptr<const Engine::Assets::AudioClip> _buttonClick;
    std::shared_ptr<const Engine::Assets::AudioClip> _dialogWinShow;
    std::shared_ptr<const Engine::Assets::AudioClip> _matchSuccess;
    std::shared_ptr<const Engine::Assets::AudioClip> _matchWrong;
};

class MusicLogic : public Skeleton::Logic::MusicLogicBase {};

// One finger at a time holds the current card: it follows the finger keeping the grab offset,
// and on release flies out to the side it was swiped to (then OnSwipeLeft / OnSwipeRight) or
// goes back to the middle.
class RoffleMoveLogic : public Core::Runtime::Initializables::IInitializable {
public:
    using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
    static constexpr std::int32_t NoFinger = std::numeric_limits<std::int32_t>::max();
    static constexpr float SwipeOutSeconds = 0.4f;
    static constexpr float ReturnSeconds = 1.0f;

    // Takes its collaborators from DependencyScope::Game.
    RoffleMoveLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override;

    void HandleFingerDown(const Engine::Input::Finger& finger);
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleFingerUp(const Engine::Input::Finger& finger);

    void SwipeLeft(Ui::Widgets::WidgetCard& card);
    void SwipeRight(Ui::Widgets::WidgetCard& card);

    Core::Runtime::Events::GameEvent<>& OnSwipeLeft() { return _onSwipeLeft; }
    Core::Runtime::Events::GameEvent<>& OnSwipeRight() { return _onSwipeRight; }

    std::int32_t FingerIndex() const { return _fingerIndex; }
    Ui::Widgets::WidgetCard* HeldCard() const { return _widgetCard.Get(); }

private:
    // The finger's screen point taken as a world point, in the card parent's local space.
    glm::vec3 ToParentSpace(const Ui::Widgets::WidgetCard& card, glm::vec2 screenPoint) const;
    void FlyOut(Ui::Widgets::WidgetCard& card, float x, bool left);

    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<Definitions::DefinitionsHolder> _definitionsHolder;
    std::int32_t _fingerIndex = NoFinger;
    Engine::Ref<Ui::Widgets::WidgetCard> _widgetCard;
    glm::vec3 _initialPos{0.0f};
    glm::vec3 _localInitialPos{0.0f};
    Core::Runtime::Events::GameEvent<> _onSwipeLeft;
    Core::Runtime::Events::GameEvent<> _onSwipeRight;
    // A flight that ends after this manager is gone raises nothing.
    std::shared_ptr<const bool> _life = std::make_shared<const bool>(true);
};

} // namespace Games::Skelmar::Logic

GAMEHOST_TYPE_NAME(Games::Skelmar::Logic::RoffleMoveLogic, "Games.Skelmar.Logic.RoffleMoveLogic", "Skelmar");
