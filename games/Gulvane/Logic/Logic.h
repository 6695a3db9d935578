/*
 * Declares the game logic as two layers. Six managers implement the initializable interface, are
 * default-constructed, receive their dependencies through Inject, and then run between Initialize
 * and Terminate. The per-object logics are plain classes built around one hole, henhouse or
 * chicken and held by a manager: HolesLogic owns the hole and henhouse logics, ChickensLogic the
 * chicken logics. Control reaches a hole through the joystick direction or an AI loop, and
 * chickens then pass between the flock and the hole's count. Work that spans frames runs in task
 * aggregators, so a logic's Terminate must run before its scene objects are dropped.
 */
#pragma once
// The arena's managers and the per-hole, per-henhouse and per-chicken logics they build: the
// current level's numbers, the hole positions in the scene's materials, the joystick input, the
// holes' movement, swallowing, release and counting, the flock, the match timer and the debug
// keys.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/assets/AssetTypes.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/tween/AnimationCurve.h"
#include "games/Gulvane/Behaviours/Behaviours.h"
#include "games/Gulvane/GulvaneTraits.h"

namespace Games::Gulvane::Logic {

using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Token = Engine::Tasks::CancellationToken;
using Initializable = Core::Runtime::Initializables::IInitializable;

// The numbers of the level being played. A record without chickens or without room in the holes
// (the generated record is empty) can't be played: the last authored level stands in for it,
// with a warning, and without a playable authored level the read fails.
struct ArenaLevel {
    // Both fields start at 0, which is the unplayable state by the rule above, so a
    // default-constructed level must be filled before use. Both numbers matter: 20 chickens with
    // room for 0 is rejected just like 0 chickens with room for 5.
    std::int32_t ChickenSpawnCount = 0;
    std::int32_t ChickensAmountInHole = 0;
};
ArenaLevel CurrentArenaLevel(const UserState::Controller::UserStateController& controller, const Definitions::DefinitionsHolder& defs);

// ---- materials -------------------------------------------------------------------------------

class HoleMaterialLogic : public Initializable {
public:
    HoleMaterialLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~HoleMaterialLogic() = default;

    static int HolePosition1();
    static int HolePosition2();
    static int HolePosition3();
    static int HolePosition4();
    // Where a slot without a hole points: far outside the arena.
    static constexpr float NoHole = 1000.0f;

    // Copies the listed materials, puts the copies on the scene's renderers and writes the hole
    // positions into them now and at the end of every frame.
    void Initialize() override;
    void Terminate() override;
    void UpdatePositionInMaterials();

    // The copy of a listed material, or none.
    std::shared_ptr<Engine::Assets::Material> CopyOf(const Engine::Assets::Material* listed) const;

private:
    std::shared_ptr<SceneProvider::GulvaneSceneProvider> _sceneProvider;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    // One entry for each of the four HolePosition functions; the braces zero the array until it is
    // filled.
    std::array<int, 4> _holePositions{};
    // Pairs a listed material with its copy. The listed side is const, so this table can't be used
    // to write to the shared asset. Holding it by shared pointer also keeps its address from being
    // reused by another material, which matters because CopyOf is asked by raw pointer.
    std::vector<std::pair<std::shared_ptr<const Engine::Assets::Material>, std::shared_ptr<Engine::Assets::Material>>> _dictionary;
};

// ---- input and movement ----------------------------------------------------------------------

class PlayerInputLogic : public Initializable {
public:
    PlayerInputLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~PlayerInputLogic() = default;

    // Neither Initialize nor Terminate touches Direction, so a deflection left over when a match
    // ends isn't cleared by this lifecycle; CancelInput is the call that zeroes it.
    void Initialize() override {}
    void Terminate() override {}

    // The knob offset in the joystick's plane and the deflection (0 to 1).
    void UpdateInput(float deltaX, float deltaY, float force);
    void CancelInput() { Direction = glm::vec3(0.0f); }

    // Shared state between the joystick side, which writes it, and the player's movement, which
    // holds this logic by shared pointer. It is a stored value and not an event, so it keeps its
    // last value on frames without new input.
    glm::vec3 Direction{0.0f};

private:
    std::shared_ptr<SceneProvider::GulvaneSceneProvider> _sceneProvider;
};

class HolePlayerMovingLogic {
public:
    explicit HolePlayerMovingLogic(Behaviours::HoleBehaviour* hole);
    void Inject(Engine::Di::Injector& injector);

    void StartGame();
    // Cancel ends the running movement between matches, while Terminate is the final shutdown of
    // the same aggregator. Both need the aggregator to be set already.
    void StopGame() { _taskAggregator->Cancel(); }
    void Terminate() { _taskAggregator->Terminate(); }
    void UpdatePositionAndRotation();

private:
    Engine::Ref<Behaviours::HoleBehaviour> _hole;
    std::shared_ptr<PlayerInputLogic> _playerInputLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<TaskAggregator> _taskAggregator;
};

// Forward declarations are enough here because the AI logic below holds these types only through
// pointers; code that calls into them needs the full definitions further down.
class ChickensLogic;
class HoleSuckingLogic;

class HoleAiMovingLogic {
public:
    HoleAiMovingLogic(Behaviours::HoleBehaviour* hole, Behaviours::HenhouseFacilityBehaviour* henhouse, HoleSuckingLogic* suckingLogic);
    void Inject(Engine::Di::Injector& injector);

    // Cancels a running loop first, so a steal visit sent before the match leaves one loop.
    void StartGame();
    void StopGame() { _taskAggregator->Cancel(); }
    void Terminate() { _taskAggregator->Terminate(); }
    void SetStealPosition(glm::vec3 point);
    // One frame's step toward the target on the ground plane; whether the hole reached it.
    bool MoveTo(glm::vec3 target);

    // Returns a reference to the live member, so a caller that keeps it across frames sees it
    // change or empty; copy the value to hold on to one target. An empty optional means no visit
    // is set, which a zero vector couldn't express because the origin is a valid point.
    const std::optional<glm::vec3>& StealPosition() const { return _stealPosition; }
    Behaviours::HoleBehaviour* Hole() const { return _hole.Get(); }

private:
    void Launch();
    // The loop takes its token by value, so each launch carries its own token and cancelling an
    // earlier loop doesn't depend on a variable of the caller.
    Engine::Tasks::Task GatherLoopAsync(Token token);

    Engine::Ref<Behaviours::HoleBehaviour> _hole;
    Engine::Ref<Behaviours::HenhouseFacilityBehaviour> _henhouse;
    // Not owned. The sucking logic has to outlive any running gather loop, so stop or terminate
    // the loop before destroying it.
    HoleSuckingLogic* _suckingLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<ChickensLogic> _chickensLogic;
    std::optional<glm::vec3> _stealPosition;
};

// ---- chickens --------------------------------------------------------------------------------

class ChickenLogic {
public:
    static constexpr int BufferSize = 128;
    // Upper bound on the draws in ChooseWanderingPoint. It keeps the search finite when no point
    // can qualify, for example in a cage smaller than the distance band, where the first drawn
    // point is then used.
    static constexpr int PointTries = 10;

    explicit ChickenLogic(Behaviours::ChickenBehaviour* behaviour);
    void Inject(Engine::Di::Injector& injector);

    Behaviours::ChickenBehaviour* Behaviour() const { return _behaviour.Get(); }
    Volumes::Runtime::Behaviours::VolumeBehaviour* CageZone() const { return _cageZone.Get(); }
    // A stored flag, separate from the cage zone: a chicken's zone and its running state are
    // changed by different calls and neither accessor implies the other.
    bool IsOnRun() const { return _isOnRun; }

    void StartWandering();
    void SetOnRun(Behaviours::HoleBehaviour* hole);
    // Just records the zone. It neither restarts the current task nor changes the running flag, so
    // the new zone takes effect when the zone is next read. Passing null clears it.
    void PutToCage(Volumes::Runtime::Behaviours::VolumeBehaviour* cageZone) { _cageZone = cageZone; }
    void Terminate() { _taskAggregator->Terminate(); }

    // The wandering target from the chicken's position: the first of up to ten drawn points in
    // the distance band (and, in a cage, with no henhouse wall on the way or at the point), else
    // the first drawn point.
    glm::vec3 ChooseWanderingPoint(glm::vec3 from);

private:
    Engine::Tasks::Task WanderingLoopAsync(Token token);
    // Takes the hole handle by value, so the task keeps its own copy for as long as it runs
    // instead of relying on the caller's variable.
    Engine::Tasks::Task RunFromHoleAsync(Engine::Ref<Behaviours::HoleBehaviour> hole, Token token);
    bool IsBehindHenhouseWall(glm::vec3 from, glm::vec3 point, float distance);

    Engine::Ref<Behaviours::ChickenBehaviour> _behaviour;
    Engine::Ref<Volumes::Runtime::Behaviours::VolumeBehaviour> _cageZone;
    bool _isOnRun = false;
    // One aggregator serves the chicken's tasks, so terminating it ends wandering and fleeing
    // alike.
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneProvider::GulvaneSceneProvider> _sceneProvider;
    Engine::AnimationCurve _animationCurve;
    // Kept as members so their storage can be reused from one physics query to the next. The
    // collider pointers are not owned, and entries beyond the latest query's result count may be
    // stale, so read no further than that count.
    std::vector<Engine::Collider*> _nonAllocColliderPool;
    std::vector<Engine::RaycastHit> _nonAllocRaycastHit;
};

class ChickensLogic : public Initializable {
public:
    static constexpr float TargetDistance = 5.0f;

    ChickensLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~ChickensLogic() = default;

    // Places the current level's flock in the spawn volume, each chicken wandering.
    void Initialize() override;
    void Terminate() override;

    // Gives the caller the scene object and its logic together. The logic is shared with the
    // flock's list, while the behaviour is a plain pointer that doesn't keep the chicken alive.
    // Both are null in a default-constructed value.
    struct Spawned {
        Behaviours::ChickenBehaviour* Behaviour = nullptr;
        std::shared_ptr<ChickenLogic> Logic;
    };
    Spawned InstantiateChicken(glm::vec3 position);
    void SetChickenOnRun(Behaviours::ChickenBehaviour* chicken, Behaviours::HoleBehaviour* hole);
    bool SuckChicken(Behaviours::ChickenBehaviour* chicken);
    Spawned UnsuckChicken(glm::vec3 position);
    Behaviours::ChickenBehaviour* GetRandomChicken(glm::vec3 position) const;

    // Exposes the live list by reference. Adding or removing a chicken can invalidate iterators,
    // so don't spawn or swallow chickens while looping over it; iterate over a copy instead.
    const std::vector<std::shared_ptr<ChickenLogic>>& Chickens() const { return _chickens; }

private:
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<SceneProvider::GulvaneSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::vector<std::shared_ptr<ChickenLogic>> _chickens;
};

// ---- holes and henhouses ---------------------------------------------------------------------

class HoleSuckingLogic {
public:
    static constexpr float JumpOffset = 2.0f;
    static constexpr float FlightSeconds = 1.0f;
    static constexpr float Depth = -4.0f;

    HoleSuckingLogic(Behaviours::HoleBehaviour* hole, Behaviours::HenhouseFacilityBehaviour* henhouse);
    void Inject(Engine::Di::Injector& injector);

    Behaviours::HoleBehaviour* HoleBehaviour() const { return _hole.Get(); }
    // The bool tells whether the hole is full, so the same event can report both reaching the
    // limit and having room again.
    Core::Runtime::Events::GameEvent<bool> OnMaxCapacity;

    std::int32_t GatheredChickens() const { return _gatheredChickens; }
    void SetGatheredChickens(std::int32_t value);
    bool IsGatheredMaximum() const;
    bool Unsucking() const { return _unsucking; }
    // Flips the mode flag and nothing else; no chicken is released by this call itself.
    void SetUnsucking(bool unsucking) { _unsucking = unsucking; }

    void HandleScare(Engine::Collider& other);
    void HandleSwallow(Engine::Collider& other);
    void UpdateRelease();
    void Terminate();

private:
    Engine::Ref<Behaviours::HoleBehaviour> _hole;
    Engine::Ref<Behaviours::HenhouseFacilityBehaviour> _henhouse;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<ChickensLogic> _chickensLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    bool _unsucking = false;
    // Kept between calls to UpdateRelease so that releases can be spaced in time instead of
    // happening on consecutive frames.
    float _lastUnsuck = 0.0f;
    std::int32_t _gatheredChickens = 0;
};

class HolesLogic;

class HenhouseFacilityLogic {
public:
    HenhouseFacilityLogic(Behaviours::HenhouseFacilityBehaviour* henhouse, Behaviours::HoleBehaviour* hole);
    void Inject(Engine::Di::Injector& injector);

    // Reads the stored count without a physics query, so it is cheap to call but only as current
    // as the last enter or exit handled.
    std::int32_t ChickenAmount() const { return _chickenAmount; }
    void HandleEnter(Engine::Collider& other);
    void HandleExit(Engine::Collider& other);
    // Drops the subscriptions and leaves the count as it is, so the amount can still be read
    // afterwards.
    void Terminate() { _subscribeAggregator->ClearSubscriptions(); }

private:
    Engine::Ref<Behaviours::HenhouseFacilityBehaviour> _henhouse;
    Engine::Ref<Behaviours::HoleBehaviour> _hole;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    // A raw back pointer, because HolesLogic owns the facilities; a shared pointer here would form
    // a cycle that keeps both alive. It starts null and must be set before use.
    HolesLogic* _holesLogic = nullptr;
    std::int32_t _chickenAmount = 0;
};

// Holds the player definition by value, so a list of results is a snapshot that later changes to
// the holes don't alter.
struct PlayerGameResult {
    Definitions::PlayerDef PlayerDef;
    float Progress = 0.0f;
};

class HolesLogic : public Initializable {
public:
    HolesLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~HolesLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void StartGame();
    void StopGame();
    void EnableUnsuckMode(Behaviours::HoleBehaviour* hole, bool enabled);
    std::vector<PlayerGameResult> GetGameResults() const;
    void Cheat_SetAiStealOnlyFromPlayer(std::int32_t aiCount);

    // Lets listeners follow the player's hole without finding its sucking logic among the others;
    // HandlePlayerMaxCapacity passes the flag on unchanged.
    Core::Runtime::Events::GameEvent<bool> OnPlayerAtMaxCapacity;

    const std::vector<std::unique_ptr<HoleSuckingLogic>>& SuckingLogics() const { return _holeSuckingLogics; }
    const std::vector<std::unique_ptr<HoleAiMovingLogic>>& AiMovingLogics() const { return _holeAiMovingLogics; }
    const std::vector<std::unique_ptr<HenhouseFacilityLogic>>& Facilities() const { return _facilities; }

private:
    void HandlePlayerMaxCapacity(bool full) { OnPlayerAtMaxCapacity.Invoke(full); }

    std::shared_ptr<SceneProvider::GulvaneSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::unique_ptr<HolePlayerMovingLogic> _holePlayerMovingLogic;
    // The player's hole moves through its own logic above, so this list and the sucking logics
    // needn't line up by index. Match entries by their hole, through Hole() and HoleBehaviour().
    // The unique pointers keep each logic's address fixed when a vector grows, which raw pointers
    // to them rely on.
    std::vector<std::unique_ptr<HoleAiMovingLogic>> _holeAiMovingLogics;
    std::vector<std::unique_ptr<HoleSuckingLogic>> _holeSuckingLogics;
    std::vector<std::unique_ptr<HenhouseFacilityLogic>> _facilities;
};

// ---- timer and debug keys --------------------------------------------------------------------

class TimerLogic : public Initializable {
public:
    // One tick is 100 nanoseconds. The time left is 64-bit because a 32-bit count would overflow
    // after about 214 seconds.
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int32_t WarningSeconds = 10;

    TimerLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~TimerLogic() = default;

    void Initialize() override;
    void Terminate() override { _taskAggregator->Terminate(); }

    void StartGame();
    // Leaves 1,000,000 ticks, a tenth of a second, instead of zero. It raises neither event
    // itself, so the running countdown still has to reach the end in its usual way.
    // TimeLeftInSeconds already reads 0 at this point.
    void Cheat_SkipTimeToTheEnd() { _timeLeft = TicksPerSecond / 10; }

    Core::Runtime::Events::GameEvent<> OnTimeWarning;
    Core::Runtime::Events::GameEvent<> OnTimeUp;

    std::int64_t TimeLeftTicks() const { return _timeLeft; }
    // Integer division drops the fraction: 109,999,999 ticks read as 10 seconds and 9,999,999
    // ticks as 0. A result of 0 therefore doesn't mean the time is up; compare the ticks for that.
    std::int32_t TimeLeftInSeconds() const { return static_cast<std::int32_t>(_timeLeft / TicksPerSecond); }
    float TimeLeftProgress() const;

private:
    Engine::Tasks::Task CountdownAsync(Token token);

    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::int64_t _timeLeft = 0;
    // The time stays below the warning threshold for many frames, so the comparison alone can't
    // tell whether the warning was already given; this flag remembers it.
    bool _timeWarningInvoked = false;
};

class HotkeyCheatLogic : public Initializable {
public:
    HotkeyCheatLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~HotkeyCheatLogic() = default;

    void Initialize() override;
    void Terminate() override { _taskAggregator->Terminate(); }

private:
    void CheckKeys();
    // The sole state kept here, so terminating it is the whole shutdown.
    std::shared_ptr<TaskAggregator> _taskAggregator;
};

} // namespace Games::Gulvane::Logic

// Names are registered for the six managers, not for the per-object logics that they build. The
// strings are separate literals, so renaming a class or namespace doesn't change them; keep both
// in step.
GAMEHOST_TYPE_NAME(Games::Gulvane::Logic::HoleMaterialLogic, "Games.Gulvane.Logic.HoleMaterialLogic", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Logic::PlayerInputLogic, "Games.Gulvane.Logic.PlayerInputLogic", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Logic::ChickensLogic, "Games.Gulvane.Logic.ChickensLogic", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Logic::HolesLogic, "Games.Gulvane.Logic.HolesLogic", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Logic::TimerLogic, "Games.Gulvane.Logic.TimerLogic", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Logic::HotkeyCheatLogic, "Games.Gulvane.Logic.HotkeyCheatLogic", "Gulvane");
