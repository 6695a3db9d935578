/*
 * Runs the hole arena's match: chickens wander and flee, holes swallow them and carry them to
 * their henhouses, and a countdown ends the round. Each class resolves its partners from the game
 * scope in its constructor, starts per-frame callbacks or coroutine loops on a task aggregator,
 * and stops them through Terminate. The flock list is the shared truth: swallowing takes a chicken
 * out of it, releasing puts a new one in, and computer holes pick their targets from it. Trigger
 * events drive the rest, since a hole entering its own henhouse switches to release, and chickens
 * crossing the henhouse trigger change the count that becomes the result.
 */
#include "games/Gulvane/Logic/Logic.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/helpers/EnumerableExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/console/DebugConsole.h"
#include "engine/input/Keyboard.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tween/Tweening.h"

namespace Games::Gulvane::Logic {

using App::Runtime::DependencyInjection::DependencyScope;
using Core::Runtime::EngineTools::Aggregators::FramePhase;
using Engine::Tasks::Task;

namespace {

// Lengths up to this value count as zero, which keeps the divisions and headings below away from
// vectors without a usable direction.
constexpr float Epsilon = 0.00001f;

// Drops the height, so that distances and headings built from the result are measured on the
// ground plane.
glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// A plain normalize would divide by zero for a zero vector. Here such input gives a zero vector,
// which callers can multiply by speed and time to get no movement.
glm::vec3 NormalizedOrZero(glm::vec3 v) {
    float length = glm::length(v);
    return length > Epsilon ? v / length : glm::vec3(0.0f);
}

// Turns the object so that its forward axis points along the direction.
void LookAlong(Engine::Transform& transform, glm::vec3 direction) {
    // A zero direction has no heading, so the object keeps the rotation it has.
    if (glm::length(direction) <= Epsilon) return;
    transform.LookAt(transform.Position() + direction);
}

// A coroutine keeps only the reference to its token, so the caller's token must live until the
// wait is over. The loops below take their own token by value and await this at once, which
// ensures that.
Task WaitFrame(const Token& token) {
    Engine::Tasks::Wait wait = Engine::Tasks::WaitNextFrame(Engine::Tasks::LoopPhase::Regular, token);
    co_await wait;
}

// The delay runs on scaled time, so it stretches and shrinks with the game's time scale. The token
// reference has the same lifetime rule as in WaitFrame.
Task WaitSeconds(double seconds, const Token& token) {
    Engine::Tasks::Wait wait = Engine::Tasks::WaitSeconds(seconds, Engine::Tasks::DelayTime::Scaled, token);
    co_await wait;
}

// Both counts are used as divisors later, the capacity for a hole's progress and the spawn count
// for the results, so a level with either below 1 must not be played.
bool IsPlayable(const Definitions::LevelDef& level) { return level.ChickenSpawnCount >= 1 && level.ChickensAmountInHole >= 1; }

} // namespace

// Gives the numbers of the current level, or of the last authored level when the current one is
// missing or unplayable. With a current level of 0 chickens and a last level of 20 chickens and 5
// places, the result is 20 and 5. Both returned values are at least 1, which the divisions in
// SetGatheredChickens and GetGameResults rely on.
ArenaLevel CurrentArenaLevel(const UserState::Controller::UserStateController& controller, const Definitions::DefinitionsHolder& defs) {
    auto level = controller.Progress()->LevelDef();
    if (level && IsPlayable(*level)) return {level->ChickenSpawnCount, level->ChickensAmountInHole};
    // The fallback is held to the same test as the current level, and an empty list is caught
    // first because back() on an empty vector is undefined.
    const auto& levels = defs.Levels.Levels;
    if (levels.empty() || !IsPlayable(levels.back())) {
        throw Engine::InvalidOperationException(
            "The arena needs a level with at least one chicken and room for at least one chicken in a hole");
    }
    // Warned once per unplayable record, not at every swallow.
    static const void* warnedFor = nullptr;
    // The address serves only as an identity to compare with the last warning; it is not
    // dereferenced, so it does no harm if that record is gone by then.
    if (warnedFor != level.get()) {
        warnedFor = level.get();
        Engine::EngineLog::Warning("The current Gulvane level has no chickens or no room in the holes; the last authored level " +
                                   std::to_string(levels.size() - 1) + " is played instead");
    }
    return {levels.back().ChickenSpawnCount, levels.back().ChickensAmountInHole};
}

// ---- HoleMaterialLogic -----------------------------------------------------------------------

int HoleMaterialLogic::HolePosition1() {
    // The function-local static looks the name up on the first call and keeps the id for later
    // ones. The same holds for the other three.
    static const int id = Engine::Assets::Material::PropertyToId("_HolePosition1");
    return id;
}
int HoleMaterialLogic::HolePosition2() {
    static const int id = Engine::Assets::Material::PropertyToId("_HolePosition2");
    return id;
}
int HoleMaterialLogic::HolePosition3() {
    static const int id = Engine::Assets::Material::PropertyToId("_HolePosition3");
    return id;
}
int HoleMaterialLogic::HolePosition4() {
    static const int id = Engine::Assets::Material::PropertyToId("_HolePosition4");
    return id;
}

// The order of the ids matters: entry k of _holePositions receives the position of scene group k.
HoleMaterialLogic::HoleMaterialLogic() : _holePositions{HolePosition1(), HolePosition2(), HolePosition3(), HolePosition4()} {
    DependencyScope::Game().Inject(*this);
}

void HoleMaterialLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::GulvaneSceneProvider>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
}

// Replaces the listed materials with private copies in the scene, so the positions written every
// frame do not end up in the listed originals. A null or repeated entry throws, because the pairs
// are looked up by the listed material and each must be unique.
void HoleMaterialLogic::Initialize() {
    for (const auto& listed : _sceneProvider->Materials) {
        if (!listed) throw Engine::ArgumentNullException("Materials");
        auto same = [&listed](const auto& entry) { return entry.first == listed; };
        if (std::ranges::any_of(_dictionary, same))
            throw Engine::ArgumentException("An item with the same key has already been added. Key: " + listed->Name);
        _dictionary.emplace_back(listed, std::make_shared<Engine::Assets::Material>(*listed));
    }
    // Swaps the slots of the renderers found at this moment. Objects created later are not touched
    // here and have to ask CopyOf for their material.
    for (auto* renderer : Engine::SceneManager::Current().FindComponents<Engine::Render::MeshRenderer>(true)) {
        for (auto* slot : renderer->GetSceneObject().GetComponents<Engine::Render::MeshMaterial>()) {
            for (const auto& [listed, copy] : _dictionary) {
                if (slot->Material != listed) continue;
                slot->Material = copy;
                // A slot holds one material and the keys are unique, so the search can end at the
                // first match.
                break;
            }
        }
    }
    // The positions are written in the AfterLate phase so that hole movement from earlier phases
    // of the same frame is already included.
    _taskAggregator->LaunchEachFrame([this] { UpdatePositionInMaterials(); }, true, 1, FramePhase::AfterLate);
}

void HoleMaterialLogic::Terminate() { _taskAggregator->Terminate(); }

// Writes all four positions into every copy. With two groups in the scene, the first two
// properties get hole positions and the last two get NoHole; groups past the fourth have no
// property and are not passed on.
void HoleMaterialLogic::UpdatePositionInMaterials() {
    const auto& groups = _sceneProvider->Groups;
    for (const auto& [listed, copy] : _dictionary) {
        for (std::size_t k = 0; k < _holePositions.size(); ++k) {
            // Unused slots are rewritten with NoHole as well, so no property is left at whatever
            // value the copied material carried.
            glm::vec4 value{NoHole, NoHole, NoHole, 0.0f};
            if (k < groups.size()) {
                auto& hole = Engine::Deref(groups[k].HoleBehaviour.Get(), "A group of the scene has no hole");
                value = glm::vec4(hole.GetTransform().Position(), 0.0f);
            }
            copy->SetVector(_holePositions[k], value);
        }
    }
}

// Looks up the copy by the address of the listed material. The result is null for a material that
// is not in the list, and also before Initialize has filled the pairs.
std::shared_ptr<Engine::Assets::Material> HoleMaterialLogic::CopyOf(const Engine::Assets::Material* listed) const {
    for (const auto& [key, copy] : _dictionary)
        if (key.get() == listed) return copy;
    return nullptr;
}

// ---- PlayerInputLogic ------------------------------------------------------------------------

PlayerInputLogic::PlayerInputLogic() { DependencyScope::Game().Inject(*this); }

void PlayerInputLogic::Inject(Engine::Di::Injector& injector) { _sceneProvider = injector.Resolve<SceneProvider::GulvaneSceneProvider>(); }

// Turns stick input into a ground direction relative to the camera. The deltas give only the
// heading, since they are normalized, and force alone gives the length. With a camera yaw of 90
// degrees, input (0, 1) becomes (0, 0, 1), is turned to (1, 0, 0), and with force 0.5 is stored as
// (0.5, 0, 0).
void PlayerInputLogic::UpdateInput(float deltaX, float deltaY, float force) {
    glm::vec3 ground = NormalizedOrZero(glm::vec3(deltaX, 0.0f, deltaY));
    float yaw = 0.0f;
    // Only the yaw is used, so a camera tilted down does not push the direction into the ground.
    // Without a camera the yaw stays 0 and the input axes are the world axes.
    if (auto* camera = _sceneProvider->Camera()) yaw = camera->GetTransform().EulerAngles().y;
    glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
    Direction = (turn * ground) * force;
}

// ---- HolePlayerMovingLogic -------------------------------------------------------------------

HolePlayerMovingLogic::HolePlayerMovingLogic(Behaviours::HoleBehaviour* hole) : _hole(hole) { DependencyScope::Game().Inject(*this); }

void HolePlayerMovingLogic::Inject(Engine::Di::Injector& injector) {
    _playerInputLogic = injector.Resolve<PlayerInputLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
}

// The player's hole reacts to input only from here on; Direction may be written earlier without
// moving it.
void HolePlayerMovingLogic::StartGame() {
    _taskAggregator->LaunchEachFrame([this] { UpdatePositionAndRotation(); });
}

void HolePlayerMovingLogic::UpdatePositionAndRotation() {
    auto* hole = _hole.Get();
    if (!hole) return;
    glm::vec3 direction = _playerInputLogic->Direction;
    // Dead zone: input shorter than 0.1 does not move the hole.
    if (glm::length(direction) < 0.1f) return;
    auto& transform = hole->GetTransform();
    // The length of the direction scales the speed. At 5 metres per second, a direction of length
    // 0.5 moves the hole 2.5 metres in a second. The height does not change, as the direction is
    // horizontal.
    transform.SetPosition(transform.Position() + direction * _defs->Game.SpeedMetersPerSecond * Engine::Time::DeltaTime());
}

// ---- HoleAiMovingLogic -----------------------------------------------------------------------

HoleAiMovingLogic::HoleAiMovingLogic(Behaviours::HoleBehaviour* hole, Behaviours::HenhouseFacilityBehaviour* henhouse,
                                     HoleSuckingLogic* suckingLogic)
    : _hole(hole), _henhouse(henhouse), _suckingLogic(suckingLogic) {
    // The sucking logic is kept as a bare pointer. HolesLogic owns both objects, and it has to
    // stop this one's loop before the sucking logic goes away.
    DependencyScope::Game().Inject(*this);
}

void HoleAiMovingLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _chickensLogic = injector.Resolve<ChickensLogic>();
}

void HoleAiMovingLogic::Launch() {
    _taskAggregator->LaunchTask([this](const Token& token) { return GatherLoopAsync(token); });
}

// Cancelling first keeps a single loop per hole, since SetStealPosition may already have launched
// one. Two loops would move the hole twice per frame.
void HoleAiMovingLogic::StartGame() {
    _taskAggregator->Cancel();
    Launch();
}

// The point is stored before the restart, so the new loop finds it on its first turn. It is a
// field and not a loop argument, so it also survives a later cancel and restart until the loop has
// finished a full turn and cleared it.
void HoleAiMovingLogic::SetStealPosition(glm::vec3 point) {
    _stealPosition = point;
    _taskAggregator->Cancel();
    Launch();
}

// Moves one frame's step over the ground toward the target and tells whether it was reached. At 5
// metres per second and a frame of 0.02 seconds the step is 0.1, so a target 0.06 away is reached
// and one 0.3 away is not. Both branches set the height to 0.
bool HoleAiMovingLogic::MoveTo(glm::vec3 target) {
    auto& transform = Engine::Deref(_hole.Get(), "The computer hole is gone").GetTransform();
    glm::vec3 p = transform.Position();
    glm::vec3 offset{target.x - p.x, 0.0f, target.z - p.z};
    float distance = glm::length(offset);
    glm::vec3 step = NormalizedOrZero(offset) * _defs->Game.SpeedMetersPerSecond * Engine::Time::DeltaTime();
    // Snapping to the target when the step would reach or pass it prevents swinging back and forth
    // around it. A distance of zero also counts as reached, because 0 >= 0 holds.
    if (glm::length(step) >= distance) {
        transform.SetPosition({target.x, 0.0f, target.z});
        return true;
    }
    transform.SetPosition({p.x + step.x, 0.0f, p.z + step.z});
    return false;
}

// Each turn of the loop is one trip: visit the steal point or chase chickens, then go home until
// empty. Whether anything is carried is read from the sucking logic, whose trigger handlers change
// it while this coroutine waits. The loop has no exit of its own and ends by cancelling the token,
// which is a copy held in the coroutine frame.
Task HoleAiMovingLogic::GatherLoopAsync(Token token) {
    auto& sucking = *_suckingLogic;
    while (true) {
        bool waited = false;
        // 1: a steal visit.
        if (_stealPosition) {
            // Nothing is picked up by this code itself; chickens near the point are swallowed
            // through the hole's trigger during the approach and the pause of one second.
            while (!MoveTo(*_stealPosition)) {
                Task frame = WaitFrame(token);
                co_await frame;
            }
            Task pause = WaitSeconds(1.0, token);
            co_await pause;
            waited = true;
        } else {
            // 2 and 3: chase until something is carried or the hole is full.
            while (sucking.GatheredChickens() < 1 && !sucking.IsGatheredMaximum()) {
                // The target is held as a reference that notices destruction, because the chicken
                // may be swallowed by another hole while this coroutine is suspended.
                Engine::Ref<Behaviours::ChickenBehaviour> target(_chickensLogic->GetRandomChicken(
                    Engine::Deref(_hole.Get(), "The computer hole is gone").GetTransform().Position()));
                // With no chicken to chase, the loop asks again after a second. The chase below is
                // then skipped, because an empty reference is not alive.
                if (!target) {
                    Task pause = WaitSeconds(1.0, token);
                    co_await pause;
                    waited = true;
                }
                // The chase goes on after a first swallow, until the target is destroyed or the
                // hole is full. A hole can therefore pick up several chickens on the way before it
                // turns home.
                while (target.IsAlive() && !target.Get()->GetSceneObject().IsDestroyRequested() && !sucking.IsGatheredMaximum()) {
                    MoveTo(target.Get()->GetTransform().Position());
                    Task frame = WaitFrame(token);
                    co_await frame;
                    waited = true;
                }
            }
        }
        // 4: home while carrying.
        auto& home = Engine::Deref(_henhouse.Get(), "The computer hole's henhouse is gone");
        // Reaching home does not end this loop, the emptying does: the henhouse trigger switches
        // the hole to release, UpdateRelease lowers the count, and MoveTo keeps the hole in place
        // meanwhile. From 3 chickens the hole stays until the third release.
        while (sucking.GatheredChickens() >= 1) {
            MoveTo(home.GetTransform().Position());
            Task frame = WaitFrame(token);
            co_await frame;
            waited = true;
        }
        // Cleared only after the trip home, so the next turn goes back to chasing.
        _stealPosition.reset();
        // A turn that waited nowhere (a hole that counts as full and empty at once) must not
        // spin the frame away.
        if (!waited) {
            Task frame = WaitFrame(token);
            co_await frame;
        }
    }
}

// ---- ChickenLogic ----------------------------------------------------------------------------

ChickenLogic::ChickenLogic(Behaviours::ChickenBehaviour* behaviour)
    : _behaviour(behaviour), _nonAllocColliderPool(BufferSize, nullptr), _nonAllocRaycastHit(BufferSize) {
    // Injection must come first, as the curve on the next line is built from the injected
    // definitions.
    DependencyScope::Game().Inject(*this);
    _animationCurve = DefinitionsCore::Runtime::Common::CurveDefExtensions::ToAnimationCurve(_defs->ChickenAi.RunCurve);
}

void ChickenLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneProvider = injector.Resolve<SceneProvider::GulvaneSceneProvider>();
}

// Physics is switched on here because InstantiateChicken leaves it off. A released chicken
// therefore gets its physics back when its flight ends and this is called.
void ChickenLogic::StartWandering() {
    Engine::Deref(_behaviour.Get(), "The chicken is gone").SetPhysicsEnabled(true);
    _taskAggregator->LaunchTask([this](const Token& token) { return WanderingLoopAsync(token); });
}

void ChickenLogic::SetOnRun(Behaviours::HoleBehaviour* hole) {
    // A caged chicken does not flee, and one already running keeps its current flight, so further
    // scares neither restart the run nor change the hole it runs from.
    if (_cageZone.Get() || _isOnRun) return;
    _isOnRun = true;
    // The wandering loop must end first, or both tasks would set the position in the same frame.
    _taskAggregator->Cancel();
    _taskAggregator->LaunchTask([this](Engine::Ref<Behaviours::HoleBehaviour>& from, const Token& token) { return RunFromHoleAsync(from, token); },
                                Engine::Ref<Behaviours::HoleBehaviour>(hole));
}

// Tells whether a solid henhouse collider lies between the two points or at the target point
// itself. It is not tied to the chicken's own cage: a collider below any henhouse counts. Both
// queries write into buffers of BufferSize entries that are reused by each call, so the results
// hold only until the next one.
bool ChickenLogic::IsBehindHenhouseWall(glm::vec3 from, glm::vec3 point, float distance) {
    auto isHenhouse = [](Engine::Collider* collider) {
        return collider && collider->GetSceneObject().GetComponentInParent<Behaviours::HenhouseFacilityBehaviour>() != nullptr;
    };
    // Only solid colliders count: the henhouse's own area trigger covers every cage point.
    glm::vec3 direction = point - from;
    // A ray needs a direction, so it is left out when the points coincide; the overlap test below
    // still checks the point.
    if (distance > Epsilon) {
        Engine::Ray ray{from, direction / glm::length(direction)};
        int hits = Engine::Physics::RaycastNonAlloc(ray, _nonAllocRaycastHit, distance, Engine::Physics::DefaultRaycastLayers,
                                                    Engine::QueryTriggerInteraction::Ignore);
        for (int i = 0; i < hits; ++i)
            if (isHenhouse(_nonAllocRaycastHit[static_cast<std::size_t>(i)].GetCollider())) return true;
    }
    // A sphere of radius 0 finds colliders that contain the point, which rejects targets inside a
    // wall.
    int overlaps = Engine::Physics::OverlapSphereNonAlloc(point, 0.0f, _nonAllocColliderPool, Engine::Physics::AllLayers,
                                                          Engine::QueryTriggerInteraction::Ignore);
    for (int i = 0; i < overlaps; ++i)
        if (isHenhouse(_nonAllocColliderPool[static_cast<std::size_t>(i)])) return true;
    return false;
}

// Draws random points in the cage, or in the main field for a free chicken, until one lies at a
// suitable distance. The bounds are exclusive: with a minimum of 1 and a maximum of 3, a point at
// 2.9 is taken and one at exactly 3 is not. After PointTries misses the fallback is used.
glm::vec3 ChickenLogic::ChooseWanderingPoint(glm::vec3 from) {
    auto* cage = _cageZone.Get();
    auto& volume = cage ? *cage : Engine::Deref(_sceneProvider->VolumeMainField(), "The scene has no main field volume");
    const auto& ai = _defs->ChickenAi;
    // The fallback is drawn up front and tested against neither the radius nor the walls, so the
    // method returns a point from the volume even if no try succeeds.
    glm::vec3 fallback = Flat(volume.GetRandomPositionInsideVolume());
    for (int i = 0; i < PointTries; ++i) {
        glm::vec3 point = Flat(volume.GetRandomPositionInsideVolume());
        float distance = glm::length(point - from);
        if (!(ai.WanderingNextPointRadiusMin < distance && distance < ai.WanderingNextPointRadiusMax)) continue;
        if (cage && IsBehindHenhouseWall(from, point, distance)) continue;
        return point;
    }
    return fallback;
}

// Alternates between a random pause and a straight walk until the token is cancelled. The chicken
// is looked up again after each wait, because it may have been destroyed in the meantime.
Task ChickenLogic::WanderingLoopAsync(Token token) {
    const auto& ai = _defs->ChickenAi;
    Engine::Ref<Behaviours::ChickenBehaviour> chicken = _behaviour;
    while (true) {
        Task pause = WaitSeconds(Engine::Random::Range(ai.WanderingDelayMin, ai.WanderingDelayMax), token);
        co_await pause;
        auto& transform = Engine::Deref(chicken.Get(), "The chicken is gone").GetTransform();
        glm::vec3 from = transform.Position();
        // The target lies at height 0 while the start keeps the chicken's own height, so a chicken
        // that starts above the ground comes down evenly during the walk.
        glm::vec3 target = ChooseWanderingPoint(from);
        LookAlong(transform, target - from);
        float length = glm::length(target - from);
        float t = 0.0f;
        while (t < 1.0f) {
            // Here t is the part of the way already covered. With speed 2, a way of 4 metres and
            // frames of 0.02 seconds it grows by 0.01 per frame, so the walk takes 100 frames or 2
            // seconds. A way of length 0 finishes at once instead of dividing by zero.
            t = length > 0.0f ? std::clamp(t + Engine::Time::DeltaTime() * ai.WanderingSpeed / length, 0.0f, 1.0f) : 1.0f;
            Engine::Deref(chicken.Get(), "The chicken is gone").GetTransform().SetPosition(from + (target - from) * t);
            Task frame = WaitFrame(token);
            co_await frame;
        }
    }
}

// Moves the chicken straight away from the hole each frame until it is farther than the safe
// distance or the hole no longer exists, then returns it to wandering. The hole reference and the
// token are copies, so they stay valid after the launching call has returned.
Task ChickenLogic::RunFromHoleAsync(Engine::Ref<Behaviours::HoleBehaviour> hole, Token token) {
    const auto& ai = _defs->ChickenAi;
    Engine::Ref<Behaviours::ChickenBehaviour> chicken = _behaviour;
    Engine::Deref(chicken.Get(), "The chicken is gone").SetRunAnimation(true);
    while (auto* from = hole.Get()) {
        auto& transform = Engine::Deref(chicken.Get(), "The chicken is gone").GetTransform();
        glm::vec3 away = Flat(transform.Position() - from->GetTransform().Position());
        float distance = glm::length(away);
        if (distance > ai.SafeDistanceFromHoleAfterRun) break;
        LookAlong(transform, away);
        // The speed is RunSpeedMax times the curve's value at the current distance: with a maximum
        // of 6 and a factor of 0.5 it is 3 metres per second. A chicken exactly above the hole's
        // centre has no direction to flee in and stays put until the hole moves.
        transform.SetPosition(transform.Position() +
                              NormalizedOrZero(away) * ai.RunSpeedMax * Engine::Time::DeltaTime() * _animationCurve.Evaluate(distance));
        Task frame = WaitFrame(token);
        co_await frame;
    }
    // The flag is cleared so that the next scare is accepted again by SetOnRun.
    _isOnRun = false;
    Engine::Deref(chicken.Get(), "The chicken is gone").SetRunAnimation(false);
    StartWandering();
}

// ---- ChickensLogic ---------------------------------------------------------------------------

ChickensLogic::ChickensLogic() { DependencyScope::Game().Inject(*this); }

void ChickensLogic::Inject(Engine::Di::Injector& injector) {
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _sceneProvider = injector.Resolve<SceneProvider::GulvaneSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
}

// Fills the flock for the current level; a scene without a spawn volume fails here, before any
// chicken exists.
void ChickensLogic::Initialize() {
    auto& volume = Engine::Deref(_sceneProvider->VolumeSpawnChicken(), "The scene has no chicken spawn volume");
    const auto count = CurrentArenaLevel(*_userStateController, *_defs).ChickenSpawnCount;
    for (std::int32_t i = 0; i < count; ++i) InstantiateChicken(volume.GetRandomPositionInsideVolume()).Logic->StartWandering();
}

void ChickensLogic::Terminate() {
    for (const auto& chicken : _chickens) chicken->Terminate();
}

// Creates a chicken with a random heading and adds it to the flock. It does not move yet: physics
// is off and no task runs until the caller invokes StartWandering, at once for the initial flock
// and after the flight for a released chicken.
ChickensLogic::Spawned ChickensLogic::InstantiateChicken(glm::vec3 position) {
    auto objectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(Generated::ResourceMap::Chicken);
    auto* object = objectTemplate->Instantiate();
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetEulerAngles({0.0f, Engine::Random::Range(0.0f, 360.0f), 0.0f});
    auto* behaviour = object->GetComponent<Behaviours::ChickenBehaviour>();
    if (!behaviour) {
        // The object already exists in the scene at this point, so it is destroyed before throwing
        // and no stray object remains.
        Engine::Destroy(object);
        throw Engine::InvalidOperationException("The template Chicken has no ChickenBehaviour");
    }
    behaviour->SetPhysicsEnabled(false);
    auto logic = std::make_shared<ChickenLogic>(behaviour);
    _chickens.push_back(logic);
    return {behaviour, logic};
}

// A chicken that is no longer in the flock is ignored, which covers one that was swallowed before
// the scare arrived.
void ChickensLogic::SetChickenOnRun(Behaviours::ChickenBehaviour* chicken, Behaviours::HoleBehaviour* hole) {
    auto found = std::ranges::find_if(_chickens, [chicken](const auto& entry) { return entry->Behaviour() == chicken; });
    if (found != _chickens.end()) (*found)->SetOnRun(hole);
}

// Takes the chicken out of the flock and stops its tasks, but leaves the object to the caller. The
// result is false if it is not in the flock, so a chicken touched by two holes is counted by the
// first one only.
bool ChickensLogic::SuckChicken(Behaviours::ChickenBehaviour* chicken) {
    auto found = std::ranges::find_if(_chickens, [chicken](const auto& entry) { return entry->Behaviour() == chicken; });
    if (found == _chickens.end()) return false;
    // This copy keeps the logic alive after erase has dropped the flock's own pointer, so
    // Terminate can still be called on it.
    auto logic = *found;
    _chickens.erase(found);
    logic->Terminate();
    return true;
}

// The new chicken joins the flock immediately, so computer holes can choose it as a target while
// it is still flying.
ChickensLogic::Spawned ChickensLogic::UnsuckChicken(glm::vec3 position) {
    auto spawned = InstantiateChicken(position);
    spawned.Behaviour->FearChicken();
    return spawned;
}

// Picks at random among the chickens farther away than TargetDistance; if there are none, it takes
// the farthest one. The result is null only when the flock is empty or none of its chickens still
// has its object.
Behaviours::ChickenBehaviour* ChickensLogic::GetRandomChicken(glm::vec3 position) const {
    if (_chickens.empty()) return nullptr;
    std::vector<Behaviours::ChickenBehaviour*> candidates;
    Behaviours::ChickenBehaviour* farthest = nullptr;
    // Starting below zero lets a chicken at distance 0 still become the farthest one.
    float farthestDistance = -1.0f;
    for (const auto& chicken : _chickens) {
        auto* behaviour = chicken->Behaviour();
        if (!behaviour) continue;
        float distance = glm::length(behaviour->GetTransform().Position() - position);
        if (distance > TargetDistance) candidates.push_back(behaviour);
        if (distance > farthestDistance) {
            farthestDistance = distance;
            farthest = behaviour;
        }
    }
    if (!candidates.empty()) return Core::Runtime::Helpers::GetRandomElement(candidates);
    return farthest;
}

// ---- HoleSuckingLogic ------------------------------------------------------------------------

HoleSuckingLogic::HoleSuckingLogic(Behaviours::HoleBehaviour* hole, Behaviours::HenhouseFacilityBehaviour* henhouse)
    : _hole(hole), _henhouse(henhouse) {
    // The aggregators used below come from injection, so this has to be the first step.
    DependencyScope::Game().Inject(*this);
    auto& holeRef = Engine::Deref(hole, "A group of the scene has no hole");
    using Handler = Core::Runtime::Events::GameEvent<Engine::Collider&>::Handler;
    _subscribeAggregator->ListenGameEvent(holeRef.TriggerNotifySuckBypasser().OnEnter(), Handler(this, &HoleSuckingLogic::HandleScare));
    _subscribeAggregator->ListenGameEvent(holeRef.TriggerSuckBypasser().OnEnter(), Handler(this, &HoleSuckingLogic::HandleSwallow));
    // The release check runs from construction on, not from the start of the game, and does
    // nothing until the henhouse trigger switches the hole to release.
    _taskAggregator->LaunchEachFrame([this] { UpdateRelease(); });
}

void HoleSuckingLogic::Inject(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _chickensLogic = injector.Resolve<ChickensLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
}

// Stores the count and shows it as a share of the capacity: 3 chickens with room for 10 give a
// progress of 0.3. The capacity is at least 1, so the division is valid.
void HoleSuckingLogic::SetGatheredChickens(std::int32_t value) {
    _gatheredChickens = value;
    auto capacity = CurrentArenaLevel(*_userStateController, *_defs).ChickensAmountInHole;
    if (auto* hole = _hole.Get()) hole->SetProgress(static_cast<float>(value) / static_cast<float>(capacity));
}

bool HoleSuckingLogic::IsGatheredMaximum() const {
    // The capacity is read afresh on each call, so after a change to a level with less room the
    // count can exceed it; hence >= and not equality.
    return _gatheredChickens >= CurrentArenaLevel(*_userStateController, *_defs).ChickensAmountInHole;
}

void HoleSuckingLogic::HandleScare(Engine::Collider& other) {
    if (auto* chicken = other.GetSceneObject().GetComponentInParent<Behaviours::ChickenBehaviour>())
        _chickensLogic->SetChickenOnRun(chicken, _hole.Get());
}

void HoleSuckingLogic::HandleSwallow(Engine::Collider& other) {
    // While releasing, the hole swallows nothing, otherwise it could take back the chickens it is
    // just letting out.
    if (_unsucking || IsGatheredMaximum()) return;
    auto* chicken = other.GetSceneObject().GetComponentInParent<Behaviours::ChickenBehaviour>();
    if (!chicken) return;
    // Leaving the flock is the step that decides ownership, so it comes before any change to the
    // count or the object.
    if (!_chickensLogic->SuckChicken(chicken)) return;
    // With physics off, the position is set by the flight alone.
    chicken->SetPhysicsEnabled(false);
    const glm::vec3 start = chicken->GetTransform().Position();
    SetGatheredChickens(_gatheredChickens + 1);
    // Checked after the increment, so the event fires on the swallow that fills the hole.
    if (IsGatheredMaximum()) OnMaxCapacity.Invoke(true);

    // The flight captures references that notice destruction and no pointer to this object, so a
    // step that finds the chicken or the hole gone simply does nothing.
    Engine::Ref<Engine::SceneObject> flying(&chicken->GetSceneObject());
    Engine::Ref<Behaviours::HoleBehaviour> hole = _hole;
    auto progress = std::make_shared<float>(0.0f);
    Engine::Tweening::To([progress] { return *progress; },
                         [progress, flying, hole, start](float x) {
                             *progress = x;
                             auto* object = flying.Get();
                             auto* into = hole.Get();
                             if (!object || !into) return;
                             // The end point is worked out anew at each step, so the chicken
                             // follows a hole that keeps moving.
                             glm::vec3 end = into->GetTransform().Position() + glm::vec3(0.0f, Depth, 0.0f);
                             float along = std::clamp(x, 0.0f, 1.0f);
                             // The sine adds an arc on top of the straight line: nothing at x = 0,
                             // JumpOffset at x = 0.5, and nothing again at x = 1.
                             object->GetTransform().SetPosition(start + (end - start) * along +
                                                                glm::vec3(0.0f, JumpOffset * std::sin(std::numbers::pi_v<float> * x), 0.0f));
                         },
                         1.0f, FlightSeconds)
        .SetEase(Engine::Tweening::Ease::OutQuad)
        .SetId(static_cast<const void*>(this))
        .OnComplete([flying] {
            if (auto* object = flying.Get()) Engine::Destroy(object);
        });
}

// Lets out at most one chicken per interval while the hole is in its henhouse. A new chicken
// object is created for each release, since the swallowed one is destroyed at the end of its
// flight.
void HoleSuckingLogic::UpdateRelease() {
    if (!_unsucking || _gatheredChickens < 1) return;
    const float now = Engine::Time::TimeSinceStart();
    // With an interval of 0.5 seconds and the last release at 10.0, the next one happens in the
    // first frame at or after 10.5. Storing the current time below means a long frame is not made
    // up for by several quick releases.
    if (now < _lastUnsuck + static_cast<float>(Definitions::Seconds(_defs->Game.UnsuckInterval))) return;
    _lastUnsuck = now;
    auto& hole = Engine::Deref(_hole.Get(), "The hole is gone");
    auto& henhouse = Engine::Deref(_henhouse.Get(), "The hole's henhouse is gone");
    const glm::vec3 holePosition = hole.GetTransform().Position();
    const glm::vec3 begin{holePosition.x, Depth, holePosition.z};
    auto& cage = henhouse.CageZone();
    const glm::vec3 landing = cage.GetRandomPositionInsideVolume();
    auto spawned = _chickensLogic->UnsuckChicken(landing);
    // The cage is set before the flight, so a hole's scare trigger cannot send the chicken
    // running, and its later wandering stays inside the cage.
    spawned.Logic->PutToCage(&cage);
    // UnsuckChicken places the chicken at its landing point, so it has to be moved back to the
    // hole before the flight begins.
    spawned.Behaviour->GetTransform().SetPosition(begin);

    Engine::Ref<Engine::SceneObject> flying(&spawned.Behaviour->GetSceneObject());
    // The flock holds the lasting pointer to this logic. The weak one lets the completion callback
    // see whether the chicken was taken out of it during the flight.
    std::weak_ptr<ChickenLogic> logic = spawned.Logic;
    auto progress = std::make_shared<float>(0.0f);
    Engine::Tweening::To([progress] { return *progress; },
                         [progress, flying, begin, landing](float x) {
                             *progress = x;
                             auto* object = flying.Get();
                             if (!object) return;
                             float along = std::clamp(x, 0.0f, 1.0f);
                             object->GetTransform().SetPosition(begin + (landing - begin) * along +
                                                                glm::vec3(0.0f, JumpOffset * std::sin(std::numbers::pi_v<float> * x), 0.0f));
                         },
                         1.0f, FlightSeconds)
        .SetEase(Engine::Tweening::Ease::OutQuad)
        .SetId(static_cast<const void*>(this))
        .OnComplete([logic, flying] {
            // A chicken swallowed again in mid-flight has left the flock: it does not wander.
            auto alive = logic.lock();
            if (alive && flying.IsAlive()) alive->StartWandering();
        });

    // Must run before the decrement. With 5 of 5 chickens the hole still counts as full here and
    // reports that it no longer will be; after the step to 4 that change could not be detected.
    if (IsGatheredMaximum()) OnMaxCapacity.Invoke(false);
    SetGatheredChickens(_gatheredChickens - 1);
}

// Ends the triggers and the release check, but not flights already under way;
// HolesLogic::Terminate kills those by their id.
void HoleSuckingLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    _taskAggregator->Terminate();
}

// ---- HenhouseFacilityLogic -------------------------------------------------------------------

HenhouseFacilityLogic::HenhouseFacilityLogic(Behaviours::HenhouseFacilityBehaviour* henhouse, Behaviours::HoleBehaviour* hole)
    : _henhouse(henhouse), _hole(hole) {
    DependencyScope::Game().Inject(*this);
    auto& trigger = Engine::Deref(henhouse, "A group of the scene has no henhouse").Trigger();
    using Handler = Core::Runtime::Events::GameEvent<Engine::Collider&>::Handler;
    _subscribeAggregator->ListenGameEvent(trigger.OnEnter(), Handler(this, &HenhouseFacilityLogic::HandleEnter));
    _subscribeAggregator->ListenGameEvent(trigger.OnExit(), Handler(this, &HenhouseFacilityLogic::HandleExit));
}

void HenhouseFacilityLogic::Inject(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    // HolesLogic owns this object, so a shared pointer back to it would form a cycle that keeps
    // both alive; a plain pointer avoids that.
    _holesLogic = injector.Resolve<HolesLogic>().get();
}

void HenhouseFacilityLogic::HandleEnter(Engine::Collider& other) {
    auto& object = other.GetSceneObject();
    // Only the henhouse's own hole starts releasing here. A foreign hole on a steal visit passes
    // through without letting its chickens go.
    if (auto* hole = object.GetComponentInParent<Behaviours::HoleBehaviour>(); hole && hole == _hole.Get())
        _holesLogic->EnableUnsuckMode(hole, true);
    // Counts chickens regardless of who brought them. HandleExit takes one off again, so the
    // number follows what is inside the area and is what GetGameResults reads.
    if (object.GetComponentInParent<Behaviours::ChickenBehaviour>()) ++_chickenAmount;
}

void HenhouseFacilityLogic::HandleExit(Engine::Collider& other) {
    auto& object = other.GetSceneObject();
    if (auto* hole = object.GetComponentInParent<Behaviours::HoleBehaviour>(); hole && hole == _hole.Get())
        _holesLogic->EnableUnsuckMode(hole, false);
    if (object.GetComponentInParent<Behaviours::ChickenBehaviour>()) --_chickenAmount;
}

// ---- HolesLogic ------------------------------------------------------------------------------

HolesLogic::HolesLogic() { DependencyScope::Game().Inject(*this); }

void HolesLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::GulvaneSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
}

// Builds the logic of each scene group, with group 0 for the player and the others for computer
// holes. This happens here and not in the constructor because each henhouse logic resolves
// HolesLogic from the scope, which must already know it.
void HolesLogic::Initialize() {
    const auto& groups = _sceneProvider->Groups;
    const auto& players = _defs->Game.Players;
    // Group i uses player entry i, so too few entries are refused before the loop indexes them.
    // Surplus entries are allowed.
    if (players.size() < groups.size()) {
        throw Engine::InvalidOperationException("Game.Players has " + std::to_string(players.size()) + " entries for the scene's " +
                                                std::to_string(groups.size()) + " groups");
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        auto* hole = groups[i].HoleBehaviour.Get();
        auto* henhouse = groups[i].HenhouseFacilityBehaviour.Get();
        _holeSuckingLogics.push_back(std::make_unique<HoleSuckingLogic>(hole, henhouse));
        // The pointer stays valid while the vector grows, because the vector moves the unique_ptr
        // and not the object it owns.
        auto* sucking = _holeSuckingLogics.back().get();
        if (i == 0) {
            _holePlayerMovingLogic = std::make_unique<HolePlayerMovingLogic>(hole);
            _subscribeAggregator->ListenGameEvent(sucking->OnMaxCapacity,
                                                  Core::Runtime::Events::GameEvent<bool>::Handler(this, &HolesLogic::HandlePlayerMaxCapacity));
        } else {
            // This list skips the player, so entry i - 1 belongs to group i.
            _holeAiMovingLogics.push_back(std::make_unique<HoleAiMovingLogic>(hole, henhouse, sucking));
        }
        _facilities.push_back(std::make_unique<HenhouseFacilityLogic>(henhouse, hole));
        Engine::Deref(hole, "A group of the scene has no hole").SetName(players[i].Name);
    }
}

// The moving logics stop before the sucking ones, because the computer holes' loops read the
// carried count through a plain pointer.
void HolesLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    if (_holePlayerMovingLogic) _holePlayerMovingLogic->Terminate();
    for (auto& ai : _holeAiMovingLogics) ai->Terminate();
    for (auto& sucking : _holeSuckingLogics) {
        sucking->Terminate();
        // The flights run in the tween system and not on the hole's aggregator, so they need to be
        // killed separately, by the id given when they were started.
        Engine::Tweening::Kill(static_cast<const void*>(sucking.get()));
    }
    for (auto& facility : _facilities) facility->Terminate();
}

void HolesLogic::StartGame() {
    if (_holePlayerMovingLogic) _holePlayerMovingLogic->StartGame();
    for (auto& ai : _holeAiMovingLogics) ai->StartGame();
}

void HolesLogic::StopGame() {
    if (_holePlayerMovingLogic) _holePlayerMovingLogic->StopGame();
    for (auto& ai : _holeAiMovingLogics) ai->StopGame();
}

void HolesLogic::EnableUnsuckMode(Behaviours::HoleBehaviour* hole, bool enabled) {
    for (auto& sucking : _holeSuckingLogics)
        if (sucking->HoleBehaviour() == hole) sucking->SetUnsucking(enabled);
}

// Gives each player the share of the spawned chickens now in their henhouse: 5 of 20 is 0.25.
// Facilities are created in group order, so index i fits both the facility and the player entry.
std::vector<PlayerGameResult> HolesLogic::GetGameResults() const {
    const auto spawnCount = CurrentArenaLevel(*_userStateController, *_defs).ChickenSpawnCount;
    std::vector<PlayerGameResult> results;
    for (std::size_t i = 0; i < _facilities.size(); ++i)
        results.push_back({_defs->Game.Players.at(i), static_cast<float>(_facilities[i]->ChickenAmount()) / static_cast<float>(spawnCount)});
    return results;
}

// Sends the first aiCount computer holes to the steal point of the player's henhouse. A count
// above the number of holes sends all of them.
void HolesLogic::Cheat_SetAiStealOnlyFromPlayer(std::int32_t aiCount) {
    if (_sceneProvider->Groups.empty()) return;
    auto& home = Engine::Deref(_sceneProvider->Groups[0].HenhouseFacilityBehaviour.Get(), "The player's group has no henhouse");
    const glm::vec3 point = home.PointSteal().Position();
    // Comparing as signed 64-bit values makes a negative count select no hole; an unsigned
    // comparison would turn it into a huge number.
    for (std::size_t i = 0; i < _holeAiMovingLogics.size() && static_cast<std::int64_t>(i) < aiCount; ++i)
        _holeAiMovingLogics[i]->SetStealPosition(point);
}

// ---- TimerLogic ------------------------------------------------------------------------------

TimerLogic::TimerLogic() { DependencyScope::Game().Inject(*this); }

void TimerLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// The time left is kept as an integer number of ticks, so subtracting whole steps adds no rounding
// drift of its own.
void TimerLogic::Initialize() { _timeLeft = _defs->Game.RoundDuration.count(); }

// The part of the round still to go, such as 0.25 with 30 of 120 seconds left. A round without
// length gives 0 instead of a division by zero.
float TimerLogic::TimeLeftProgress() const {
    auto total = _defs->Game.RoundDuration.count();
    return total > 0 ? static_cast<float>(static_cast<double>(_timeLeft) / static_cast<double>(total)) : 0.0f;
}

void TimerLogic::StartGame() {
    _taskAggregator->LaunchTask([this](const Token& token) { return CountdownAsync(token); });
}

// Subtracts each frame's time until nothing is left, starting with the frame in which it is
// launched. The warning is checked before the end, so a round shorter than the warning time still
// raises both events, in that order.
Task TimerLogic::CountdownAsync(Token token) {
    while (true) {
        // Game time to the nearest whole millisecond, halves away from zero.
        auto milliseconds = std::llround(static_cast<double>(Engine::Time::DeltaTime()) * 1000.0);
        // A frame of 0.0166 seconds is rounded to 17 milliseconds and then converted to ticks.
        _timeLeft -= milliseconds * (TicksPerSecond / 1000);
        if (!_timeWarningInvoked && TimeLeftInSeconds() <= WarningSeconds) {
            // Set before the event is raised, so the warning fires once per timer and not in every
            // frame that follows.
            _timeWarningInvoked = true;
            OnTimeWarning.Invoke();
        }
        if (_timeLeft <= 0) break;
        Task frame = WaitFrame(token);
        co_await frame;
    }
    OnTimeUp.Invoke();
    // The last step can overshoot, for instance when 17 milliseconds are taken from the last 5, so
    // the remainder is set to exactly 0.
    _timeLeft = 0;
}

// ---- HotkeyCheatLogic ------------------------------------------------------------------------

HotkeyCheatLogic::HotkeyCheatLogic() { DependencyScope::Game().Inject(*this); }

void HotkeyCheatLogic::Inject(Engine::Di::Injector& injector) { _taskAggregator = injector.Resolve<TaskAggregator>(); }

void HotkeyCheatLogic::Initialize() {
    _taskAggregator->LaunchEachFrame([this] { CheckKeys(); });
}

// Debug keys, like the debug commands, only where the settings make a console available.
void HotkeyCheatLogic::CheckKeys() {
    if (!Engine::Console::DebugConsole::Instance().Available()) return;
    const auto& keyboard = Engine::Input::CurrentKeyboard();
    // The holes are resolved at the key press and not in Inject, because this object is created
    // before HolesLogic. Q sends up to three computer holes to the player's henhouse, W only the
    // first.
    if (keyboard.GetKeyDown(Engine::Input::KeyCode::Q))
        DependencyScope::Game().Resolve<HolesLogic>()->Cheat_SetAiStealOnlyFromPlayer(3);
    if (keyboard.GetKeyDown(Engine::Input::KeyCode::W))
        DependencyScope::Game().Resolve<HolesLogic>()->Cheat_SetAiStealOnlyFromPlayer(1);
}

} // namespace Games::Gulvane::Logic
