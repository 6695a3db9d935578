/*
 * Plays a round of sniping, from the finger on the screen to the kill camera and the enemies'
 * return fire. A tracked finger goes through a state switch, which turns it into rifle aiming or
 * bullet steering; a release on a locked enemy spends a shot and starts a flight. The flight moves
 * frame by frame, kills what it hits and reports back through events, and the switch answers by
 * alerting the enemies, restoring the time scale and choosing the next state. The classes find
 * each other through the game's dependency scope in their constructors. Templates, the ammo count
 * and the rifle's rest pose are read in Initialize, so that must come before play.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "games/Vextrane/VextraneModule.h"
#include "shell/ui/UiLayers.h"

namespace Games::Vextrane::Logic {

using App::Runtime::DependencyInjection::DependencyScope;
using Engine::Tasks::Task;
using SwitchState = ControlSwitchLogic::ControlSwitchingState;

namespace {

// The per-frame loops below end each pass with this, so one pass of a loop is one frame's step.
Task WaitFrame(const Token& token) {
    Engine::Tasks::Wait wait = Engine::Tasks::WaitNextFrame(Engine::Tasks::LoopPhase::Regular, token);
    co_await wait;
}

// Counts scaled time, so slow motion stretches the wait: 0.5 seconds at a time scale of 0.1 last 5
// real seconds.
Task WaitGameSeconds(double seconds, const Token& token) {
    Engine::Tasks::Wait wait = Engine::Tasks::WaitSeconds(seconds, Engine::Tasks::DelayTime::Scaled, token);
    co_await wait;
}

// The (x, y, z) world rotation angles turned by a joystick delta: y of it pitches, x yaws.
void TurnByDelta(Engine::Transform& transform, glm::vec2 delta) {
    // No turn means no round trip through Euler angles, which could shift the rotation a little on
    // every idle frame.
    if (delta == glm::vec2(0.0f)) return;
    const glm::vec3 angles = transform.EulerAngles();
    // Angles of (10, 20, 0) with a delta of (3, 2) become (8, 23, 0). The roll stays as it was.
    transform.SetEulerAngles({angles.x - delta.y, angles.y + delta.x, angles.z});
}

// Runs the routine and counts it out of the counter when it ends, also by a failure or a cancel.
Task Counted(Task routine, std::shared_ptr<int> counter) {
    // The count goes down in a destructor because that runs on each way out of the routine's body,
    // an exception included. Code after the co_await would be skipped by a failure, and ShootAsync
    // would then wait for this flight forever.
    struct CountOut {
        std::shared_ptr<int> Counter;
        ~CountOut() { --*Counter; }
    } countOut{std::move(counter)};
    co_await routine;
}

} // namespace

// Throws instead of returning null, so callers use the result without a check of their own.
std::shared_ptr<const Definitions::LevelDef> CurrentLevel(UserStateControllerType& userStateController) {
    auto level = userStateController.Progress()->LevelDef();
    if (!level) throw Engine::InvalidOperationException("There is no level to play");
    return level;
}

// ---- EnemyLogic ---------------------------------------------------------------------------------

EnemyLogic::EnemyLogic(EnemyBehaviour& behaviour) : _behaviour(&behaviour) { DependencyScope::Game().Inject(*this); }

void EnemyLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneProvider = injector.Resolve<SceneProvider::VextraneSceneProvider>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// The routine captures a bare this, as do the flights launched from ShootAsync, so this object has
// to outlive them.
void EnemyLogic::Alert() {
    _taskAggregator->LaunchTask([this](const Token& token) { return AlertAsync(token); });
}

// The aiming tween is not a task of the aggregator. It carries this as its id and has to be killed
// by that id, or its setter would go on turning the body.
void EnemyLogic::Terminate() {
    _taskAggregator->Terminate();
    Engine::Tweening::Kill(static_cast<const void*>(this));
}

// What runs and turns is the Animator's transform, which need not be the behaviour's own. Throws
// when the enemy or its Animator is gone.
Engine::Transform& EnemyLogic::Body() const {
    auto& behaviour = Engine::Deref(_behaviour.Get(), "The enemy is gone");
    return Engine::Deref(behaviour.Animator(), "The enemy has no Animator").GetTransform();
}

// The height difference is dropped, so the body turns about the vertical and stays upright. From
// (0, 0, 24) towards (0, 3, -6) the direction is (0, 0, -30).
glm::quat EnemyLogic::GetLookRotation(glm::vec3 position) const {
    const glm::vec3 from = Body().Position();
    return Engine::Animation::LookRotation({position.x - from.x, 0.0f, position.z - from.z});
}

// Measured in all three dimensions, so a height difference between body and pivot counts towards
// the distances AlertAsync compares with.
float EnemyLogic::DistanceToCover() const {
    return glm::distance(Body().Position(), Engine::Deref(_behaviour.Get(), "The enemy is gone").PivotForCover().Position());
}

void EnemyLogic::FaceCover() {
    Body().SetRotation(GetLookRotation(Engine::Deref(_behaviour.Get(), "The enemy is gone").PivotForCover().Position()));
}

// Runs to cover, turns to the rifle camera while the aim fades in, then shoots until it is
// stopped. The routine itself turns the body but does not move it: the loops wait for the distance
// to shrink while the animator's Run flag is set.
Task EnemyLogic::AlertAsync(Token token) {
    auto& behaviour = Engine::Deref(_behaviour.Get(), "The enemy is gone");
    auto& animator = Engine::Deref(behaviour.Animator(), "The enemy has no Animator");
    animator.SetBool(Run, true);
    // A sliding enemy has one stage more: it runs until it is within SlideDistance, sets the
    // trigger once and then shares the last approach with the running type. One that starts within
    // that distance slides at once.
    if (behaviour.AlertType() == Behaviours::EnemyAlertType::Slide) {
        while (DistanceToCover() > SlideDistance) {
            FaceCover();
            Task frame = WaitFrame(token);
            co_await frame;
        }
        animator.SetTrigger(Slide);
    }
    while (DistanceToCover() > CoverDistance) {
        // Repeated on each frame, so a body that drifts off the straight line is turned back to
        // its cover.
        FaceCover();
        Task frame = WaitFrame(token);
        co_await frame;
    }
    animator.SetBool(Run, false);

    auto& solver = Engine::Deref(behaviour.AimSolver(), "The enemy has no AimSolver");
    auto& eye = _sceneProvider->RifleCamera().GetTransform();
    solver.SetTarget(&eye);
    // The weight goes to zero as the target is set, so the aim does not snap to the camera before
    // the tween raises it.
    solver.SetWeight(0.0f);
    const glm::quat start = Body().Rotation();
    // Taken once: the body turns to where the camera stood when the run ended and does not follow
    // it afterwards.
    const glm::quat result = GetLookRotation(eye.Position());
    // The tween can outlive the enemy's objects, so its setter holds references it can test, not
    // bare pointers.
    Engine::Ref<Engine::Animation::AimSolver> solverRef(&solver);
    Engine::Ref<Engine::SceneObject> bodyRef(&Body().GetSceneObject());
    auto getter = [] { return 0.0f; };
    // One value from 0 to 1 drives both changes. At 0.5 the solver has half its weight and the
    // body is halfway between start and result.
    auto setter = [solverRef, bodyRef, start, result](float value) {
        if (auto* alive = solverRef.Get()) alive->SetWeight(value);
        if (auto* body = bodyRef.Get()) body->GetTransform().SetRotation(glm::normalize(glm::slerp(start, result, value)));
    };
    // The tween is not awaited, so the first pause of ShootAsync already runs while the enemy is
    // still taking aim.
    Engine::Tweening::To(getter, setter, 1.0f, AimSeconds).SetEase(Engine::Tweening::Ease::InQuad).SetId(static_cast<const void*>(this));

    Task shooting = ShootAsync(token);
    co_await shooting;
}

// Repeats pause, burst and wait for the shots to land. The loop has no exit of its own; it ends
// when a wait is cancelled or something throws.
Task EnemyLogic::ShootAsync(Token token) {
    const auto& ai = _defs->EnemyAi;
    auto bulletTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(Generated::ResourceMap::BulletEnemy);
    for (;;) {
        const float low = static_cast<float>(Definitions::Seconds(ai.ShootPauseIntervalMin));
        const float high = static_cast<float>(Definitions::Seconds(ai.ShootPauseIntervalMax));
        // Definitions with the bounds swapped are only warned about, so they are put in order
        // here: 3 and 1 seconds still draw a pause between 1 and 3.
        const float pause = Engine::Random::Range(std::min(low, high), std::max(low, high));
        Task pausing = WaitGameSeconds(pause, token);
        co_await pausing;

        // Shots of the burst still flying; each flight counts itself out however it ends.
        auto inFlight = std::make_shared<int>(0);
        for (std::int32_t shot = 0; shot < ai.ShotsAmount; ++shot) {
            // Looked up again for each shot, because the enemy may have gone during the delay
            // after the last one.
            auto& behaviour = Engine::Deref(_behaviour.Get(), "The enemy is gone");
            auto& solver = Engine::Deref(behaviour.AimSolver(), "The enemy has no AimSolver");
            auto* bullet = bulletTemplate->Instantiate();
            bullet->GetTransform().SetPosition(solver.AimTransform().Position());
            // This rotation stays if the aim point falls on the muzzle, where there is no
            // direction to turn to.
            bullet->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            // The spread comes from moving the aim point, not from bending the direction. With a
            // radius of 0.5 each shot passes within half a unit of the camera at any range.
            const glm::vec3 aimPoint =
                _sceneProvider->RifleCamera().GetTransform().Position() + Engine::Random::InsideUnitSphere() * ai.BulletRadiusFromTargetCenter;
            const glm::vec3 from = bullet->GetTransform().Position();
            if (glm::length(aimPoint - from) > 1e-6f) bullet->GetTransform().SetRotation(Engine::Animation::LookRotation(aimPoint - from));
            const float distance = glm::distance(from, aimPoint);
            Engine::Ref<Engine::SceneObject> bulletRef(bullet);
            // Counted before the launch, so a flight that ends at once cannot take the counter
            // below zero.
            ++*inFlight;
            _taskAggregator->LaunchTask(
                [this](Engine::Ref<Engine::SceneObject>& flown, float toPlayer, std::shared_ptr<int>& counter, const Token& current) {
                    return Counted(MoveBulletAsync(flown, toPlayer, FlyAwayDistance, current), counter);
                },
                bulletRef, distance, inFlight);
            Task delay = WaitGameSeconds(Definitions::Seconds(ai.ShotDelay), token);
            co_await delay;
        }
        // Bursts of one enemy do not overlap: the next pause starts when the last shot of this
        // burst has ended, however long that takes.
        while (*inFlight > 0) {
            Task frame = WaitFrame(token);
            co_await frame;
        }
    }
}

// Nothing is tested for collision: a shot does its damage by the distance it has flown. With 30
// units to the aim point and 10 to fly away, it reports the damage after 30 and is destroyed after
// 40, whatever stands between.
Task EnemyLogic::MoveBulletAsync(Engine::Ref<Engine::SceneObject> bullet, float distanceToPlayer, float distanceToFlyAway, Token token) {
    float remaining = distanceToPlayer + distanceToFlyAway;
    bool damaged = false;
    while (remaining > 0.0f) {
        auto& shot = Engine::Deref(bullet.Get(), "The enemy's shot is gone").GetTransform();
        // Uses scaled time, so these shots slow down together with the rest of the game.
        const float step = _defs->EnemyAi.BulletSpeed * Engine::Time::DeltaTime();
        const glm::vec3 move = shot.Forward() * step;
        shot.SetPosition(shot.Position() + move);
        const float length = glm::length(move);
        remaining -= length;
        distanceToPlayer -= length;
        if (distanceToPlayer <= 0.0f && !damaged) {
            // The shot flies on past the player, so without this flag the remaining frames would
            // each report the damage again.
            damaged = true;
            OnDamagedPlayer.Invoke();
        }
        Task frame = WaitFrame(token);
        co_await frame;
    }
    // The enemy's shot may have been removed during the last wait, hence the check before
    // destroying it.
    if (auto* alive = bullet.Get()) Engine::Destroy(alive);
}

// ---- EnemiesCenterLogic -------------------------------------------------------------------------

EnemiesCenterLogic::EnemiesCenterLogic() { DependencyScope::Game().Inject(*this); }

void EnemiesCenterLogic::Inject(Engine::Di::Injector& injector) { _subscribeAggregator = injector.Resolve<SubscribeAggregator>(); }

// The registry is filled from the enemies in the scene at this moment, so the scene has to be
// populated first. Later additions are not picked up.
void EnemiesCenterLogic::Initialize() {
    _enemyLogics.clear();
    for (auto* behaviour : Engine::SceneManager::Current().FindComponents<EnemyBehaviour>(false)) {
        auto logic = std::make_shared<EnemyLogic>(*behaviour);
        logic->OnDamagedPlayer.Subscribe({this, &EnemiesCenterLogic::HandleDamagedPlayer});
        _enemyLogics.push_back(std::move(logic));
    }
}

void EnemiesCenterLogic::Terminate() {
    for (auto& logic : _enemyLogics) {
        // Unsubscribed before it is terminated, so a logic that is being shut down no longer
        // reports damage here.
        logic->OnDamagedPlayer.Unsubscribe({this, &EnemiesCenterLogic::HandleDamagedPlayer});
        logic->Terminate();
    }
    _subscribeAggregator->ClearSubscriptions();
}

// The null test matters: a logic whose Behaviour() has become null would otherwise match a null
// argument.
std::shared_ptr<EnemyLogic> EnemiesCenterLogic::FindLogicByBehaviour(const EnemyBehaviour* enemyBehaviour) const {
    if (!enemyBehaviour) return nullptr;
    for (const auto& logic : _enemyLogics)
        if (logic->Behaviour() == enemyBehaviour) return logic;
    return nullptr;
}

// Takes the enemy out of the registry first, so listeners to OnEnemyDied already see it gone. The
// local shared pointer keeps the logic alive through the event and its shutdown. A second call for
// the same enemy finds nothing and does nothing.
void EnemiesCenterLogic::NotifyDead(EnemyBehaviour& enemyBehaviour) {
    auto logic = FindLogicByBehaviour(&enemyBehaviour);
    if (!logic) return;
    _enemyLogics.erase(std::find(_enemyLogics.begin(), _enemyLogics.end(), logic));
    OnEnemyDied.Invoke(logic);
    logic->OnDamagedPlayer.Unsubscribe({this, &EnemiesCenterLogic::HandleDamagedPlayer});
    logic->Terminate();
}

void EnemiesCenterLogic::Alert() {
    // Each ended shot may call this, but the enemies must start their run only once; a second
    // AlertAsync would bring a second stream of shots.
    if (_alerted) return;
    _alerted = true;
    // A copy: an alert that fails part-way must not leave the registry walked half.
    auto logics = _enemyLogics;
    for (auto& logic : logics) logic->Alert();
}

// ---- BulletTimeLogic ----------------------------------------------------------------------------

BulletTimeLogic::BulletTimeLogic() { DependencyScope::Game().Inject(*this); }

void BulletTimeLogic::Inject(Engine::Di::Injector& injector) {
    _enemiesCenterLogic = injector.Resolve<EnemiesCenterLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// The tween goes first, or its next step could overwrite the restored scale. The time scale
// belongs to the whole engine, so one left low would slow down whatever runs next.
void BulletTimeLogic::Terminate() {
    Engine::Tweening::Kill(static_cast<const void*>(this));
    Engine::Time::SetTimeScale(1.0f);
}

// A change in mid-course starts from the scale reached so far: a slowdown broken off at 0.4 rises
// from 0.4. The old tween is killed so that two do not write the same value.
void BulletTimeLogic::TweenTimeScale(float target) {
    Engine::Tweening::Kill(static_cast<const void*>(this));
    auto getter = [] { return Engine::Time::TimeScale(); };
    auto setter = [](float value) { Engine::Time::SetTimeScale(value); };
    Engine::Tweening::To(getter, setter, target, TweenSeconds).SetEase(Engine::Tweening::Ease::OutQuad).SetId(static_cast<const void*>(this));
}

void BulletTimeLogic::SlowDown() { TweenTimeScale(_defs->Game.BulletTimeMultiplier); }
void BulletTimeLogic::SpeedUp() { TweenTimeScale(1.0f); }

// ---- WeaponPositionLogic ------------------------------------------------------------------------

WeaponPositionLogic::WeaponPositionLogic() { DependencyScope::Game().Inject(*this); }

void WeaponPositionLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::VextraneSceneProvider>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// The poses move the Animator's transform in local space, while UpdateView turns the weapon's own
// transform with the player's aim.
Engine::Transform& WeaponPositionLogic::Model() const {
    return Engine::Deref(_sceneProvider->PlayerWeapon().Animator(), "The rifle has no Animator").GetTransform();
}

// The rest pose is read from the model as it stands, so this has to run before the first move.
// During a move it would store a halfway pose as the hip pose.
void WeaponPositionLogic::Initialize() {
    _hipPosition = Model().LocalPosition();
    _hipRotation = Model().LocalRotation();
    const auto& game = _defs->Game;
    _aimPosition = {game.WeaponAimPositionX, game.WeaponAimPositionY, game.WeaponAimPositionZ};
}

void WeaponPositionLogic::Terminate() { _taskAggregator->Terminate(); }

void WeaponPositionLogic::ToAimPosition() {
    // Two moves at once would both write the model's pose. The new move starts from wherever the
    // old one left the model.
    _taskAggregator->Cancel();
    _taskAggregator->LaunchTask(
        [this](glm::vec3 position, float duration, const Token& token) {
            return ChangePositionRotationAsync(true, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), duration, token);
        },
        _aimPosition, _defs->Game.WeaponToAimDuration);
}

void WeaponPositionLogic::ToHipPosition() {
    _taskAggregator->Cancel();
    _taskAggregator->LaunchTask(
        [this](glm::vec3 position, glm::quat rotation, float duration, const Token& token) {
            return ChangePositionRotationAsync(false, position, rotation, duration, token);
        },
        _hipPosition, _hipRotation, _defs->Game.WeaponToHipDuration);
}

Task WeaponPositionLogic::ChangePositionRotationAsync(bool hideRenderers, glm::vec3 targetPosition, glm::quat targetRotation,
                                                      float duration, Token token) {
    float t = 0.0f;
    Engine::Ref<Engine::SceneObject> model(&Model().GetSceneObject());
    const glm::vec3 startPosition = Model().LocalPosition();
    const glm::quat startRotation = Model().LocalRotation();
    // The renderers come back before the move down, so the rifle is seen on its way to the hip. On
    // the way up they are hidden after the move.
    if (!hideRenderers) _sceneProvider->PlayerWeapon().HideRenderers(false);
    while (t < 1.0f) {
        // A move of no duration is there at its first step.
        t += duration > 0.0f ? Engine::Time::DeltaTime() / duration : 1.0f;
        // The last step usually overshoots: 0.96 plus 0.08 gives 1.04, which is cut to 1 so that
        // the model lands exactly on the target.
        const float share = std::clamp(t, 0.0f, 1.0f);
        auto& transform = Engine::Deref(model.Get(), "The rifle model is gone").GetTransform();
        transform.SetLocalPosition(startPosition + (targetPosition - startPosition) * share);
        // The shorter way round, like a normalised blend does.
        const glm::quat end = glm::dot(startRotation, targetRotation) < 0.0f ? -targetRotation : targetRotation;
        // A weighted sum of two unit quaternions is shorter than one, so it is normalised before
        // it serves as a rotation.
        transform.SetLocalRotation(glm::normalize(startRotation * (1.0f - share) + end * share));
        Task frame = WaitFrame(token);
        co_await frame;
    }
    if (hideRenderers) _sceneProvider->PlayerWeapon().HideRenderers(true);
}

// ---- AmmoLogic ----------------------------------------------------------------------------------

AmmoLogic::AmmoLogic() { DependencyScope::Game().Inject(*this); }

void AmmoLogic::Inject(Engine::Di::Injector& injector) { _userStateController = injector.Resolve<UserStateControllerType>(); }

// Has to run before ControlSwitchLogic::Initialize, which reads the count to decide whether the
// round opens without ammo.
void AmmoLogic::Initialize() { _ammoLeft = CurrentLevel(*_userStateController)->Ammo; }

// The count has no lower limit here; it relies on the caller to spend a shot only after firing
// one. Listeners are told after the change and read the new number.
void AmmoLogic::SpendAmmo() {
    --_ammoLeft;
    OnAmmoChanged.Invoke();
}

// ---- ScoreLogic ---------------------------------------------------------------------------------

ScoreLogic::ScoreLogic() { DependencyScope::Game().Inject(*this); }

void ScoreLogic::Inject(Engine::Di::Injector& injector) {
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

void ScoreLogic::Initialize() {
    _objectTemplateScore = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(Generated::ResourceMap::Score);
}

void ScoreLogic::Terminate() { Engine::Tweening::Kill(static_cast<const void*>(this)); }

// The returned object removes itself once it has grown, stood and shrunk, so callers must not keep
// the pointer beyond that.
Engine::SceneObject* ScoreLogic::AddScore(glm::vec3 position, ScoreType scoreType) {
    const char* text = nullptr;
    switch (scoreType) {
    case ScoreType::HeadShot: text = HeadShotText; break;
    case ScoreType::BodyShot: text = BodyShotText; break;
    }
    // Checked before anything is made, so a bad type leaves no text behind.
    if (!text) throw Engine::ArgumentOutOfRangeException("scoreType", "The score type " + std::to_string(static_cast<int>(scoreType)) +
                                                                          " is neither HeadShot (0) nor BodyShot (1)");
    auto& score = Engine::Deref(_objectTemplateScore.get(), "The Score template was not fetched");
    auto* object = score.Instantiate();
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* behaviour = object->GetComponent<Behaviours::ScoreBehaviour>();
    // A template without the behaviour or its label still plays the animation; just the words are
    // not set.
    if (behaviour && behaviour->LabelText()) behaviour->LabelText()->SetText(text);
    auto& transform = object->GetTransform();
    // Starts at nothing, so the first tween makes the text grow into view instead of appearing at
    // full size.
    transform.SetLocalScale(glm::vec3(0.0f));
    Engine::Ref<Engine::SceneObject> ref(object);
    auto grow = Engine::Tweening::DoScale(transform, 1.0f, GrowSeconds);
    grow.SetEase(Engine::Tweening::Ease::OutQuad);
    auto shrink = Engine::Tweening::DoScale(transform, 0.0f, GrowSeconds);
    shrink.SetEase(Engine::Tweening::Ease::OutQuad);
    auto sequence = Engine::Tweening::Sequence::Create();
    sequence.Append(grow).AppendInterval(ShowSeconds).Append(shrink);
    // The id lets Terminate stop a running sequence. The object may be gone before the sequence
    // completes, so the callback checks its reference.
    sequence.SetId(static_cast<const void*>(this)).OnComplete([ref] {
        if (auto* alive = ref.Get()) Engine::Destroy(alive);
    });
    return object;
}

// ---- KillcamLogic -------------------------------------------------------------------------------

HitEnemyInfo::HitEnemyInfo(EnemyBehaviour* killedTarget, const std::vector<EnemyBehaviour*>& potentialTargets) : KilledTarget(killedTarget) {
    // The pointers become references that can be tested, because the kill camera reads them over
    // many frames and an enemy may be destroyed meanwhile.
    for (auto* target : potentialTargets) PotentialTargets.emplace_back(target);
}

KillcamLogic::KillcamLogic() { DependencyScope::Game().Inject(*this); }

void KillcamLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::VextraneSceneProvider>();
    _userStateController = injector.Resolve<UserStateControllerType>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
}

void KillcamLogic::Terminate() { _taskAggregator->Terminate(); }

// The info is moved into the task, since the routine goes on reading it after this call has
// returned.
void KillcamLogic::ShowKillCam(HitEnemyInfo hitEnemyInfo) {
    _taskAggregator->LaunchTask([this](HitEnemyInfo& info, const Token& token) { return ShowKillCamAsync(info, token); },
                                std::move(hitEnemyInfo));
}

// Puts the camera's target at the mean head position of the listed enemies that still exist. Heads
// at (0, 1.9, 24) and (0, 1.9, 34) give (0, 1.9, 29).
void KillcamLogic::UpdateAverage(const HitEnemyInfo& hitEnemyInfo) {
    glm::vec3 sum(0.0f);
    int count = 0;
    auto add = [&sum, &count](const Engine::Ref<EnemyBehaviour>& enemy) {
        if (auto* alive = enemy.Get()) {
            sum += alive->TransformHead().Position();
            ++count;
        }
    };
    add(hitEnemyInfo.KilledTarget);
    for (const auto& target : hitEnemyInfo.PotentialTargets) add(target);
    // With nobody left the target stays where it was, and the division by zero is avoided.
    if (count > 0) _sceneProvider->TransformKillcamTargetGroup().SetPosition(sum / static_cast<float>(count));
}

Task KillcamLogic::ShowKillCamAsync(HitEnemyInfo hitEnemyInfo, Token token) {
    _sceneProvider->KillcamCamera().Priority = ShownPriority;
    float t = static_cast<float>(Definitions::Seconds(CurrentLevel(*_userStateController)->KillcamTime));
    while (t > 0.0f) {
        // Repeated on each frame because the killed enemy falls and the others run while the
        // camera watches.
        UpdateAverage(hitEnemyInfo);
        // Unscaled time keeps the length of the shot independent of the time scale, which is still
        // on its way back to 1 when the camera starts.
        t -= Engine::Time::UnscaledDeltaTime();
        Task frame = WaitFrame(token);
        co_await frame;
    }
    _sceneProvider->KillcamCamera().Priority = 0;
    // Raised after the priority is back at 0, so whoever starts the next state finds this camera
    // already released.
    OnKillcamEnd.Invoke();
}

// ---- ControlBulletLogic -------------------------------------------------------------------------

ControlBulletLogic::ControlBulletLogic() { DependencyScope::Game().Inject(*this); }

void ControlBulletLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::VextraneSceneProvider>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _userStateController = injector.Resolve<UserStateControllerType>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _enemiesCenterLogic = injector.Resolve<EnemiesCenterLogic>();
    _scoreLogic = injector.Resolve<ScoreLogic>();
    _bulletTimeLogic = injector.Resolve<BulletTimeLogic>();
}

void ControlBulletLogic::Initialize() {
    _bulletObjectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(Generated::ResourceMap::Bullet);
}

void ControlBulletLogic::Terminate() { _taskAggregator->Terminate(); }

// Starts a flight for the locked enemy. The bullet appears along the camera's line of sight, not
// on the line to the enemy: with the enemy 30 units away and a setting of 5, it starts 25 units
// ahead of the camera.
Engine::SceneObject* ControlBulletLogic::Spawn() {
    auto* enemy = _enemiesCenterLogic->GetAimlock();
    // ControlSnipingLogic::FingerUp tests for the lock before it fires, so reaching this means
    // another caller skipped that test.
    if (!enemy) throw Engine::InvalidOperationException("A bullet was fired without an aim-locked enemy");
    auto& eye = _sceneProvider->RifleCamera().GetTransform();
    const float a = glm::distance(eye.Position(), enemy->GetTransform().Position()) - _defs->Game.SpawnBulletDistanceInFrontOfEnemy;
    auto& bulletTemplate = Engine::Deref(_bulletObjectTemplate.get(), "The Bullet template was not fetched");
    auto* object = bulletTemplate.Instantiate();
    object->GetTransform().SetPosition(eye.Position() + eye.Forward() * a);
    object->GetTransform().SetRotation(eye.Rotation());
    auto* bullet = object->GetComponent<Behaviours::PlayerBulletBehaviour>();
    if (!bullet) throw Engine::InvalidOperationException("The Bullet template has no PlayerBulletBehaviour");
    // A new flight starts straight: a turn left from a finger held through the last kill is not
    // the player's steering of this one.
    _delta = glm::vec2(0.0f);
    // The serial number tells the latest flight from earlier ones still in the air. Once flight 3
    // starts, flight 2 no longer matches _flights: it loses the steering, the camera and its
    // events, but flies on.
    const std::uint64_t flight = ++_flights;
    Engine::Ref<Behaviours::PlayerBulletBehaviour> ref(bullet);
    _taskAggregator->LaunchTask(
        [this](Engine::Ref<Behaviours::PlayerBulletBehaviour>& flown, std::uint64_t serial, const Token& token) {
            return MoveBulletAsync(flown, serial, token);
        },
        ref, flight);
    return object;
}

// Finds the enemy by the body that was hit, or by the collider when there is no body. Walls and
// enemies no longer alive both give null, so the flight treats a hit on a dead enemy like a wall.
EnemyBehaviour* ControlBulletLogic::GetAliveEnemy(const Engine::RaycastHit& hit) const {
    Engine::SceneObject* object = nullptr;
    if (auto* body = hit.GetRigidbody()) object = &body->GetSceneObject();
    else if (auto* collider = hit.GetCollider()) object = &collider->GetSceneObject();
    if (!object) return nullptr;
    auto* enemy = EnemyBehaviour::Of(*object);
    return enemy && _enemiesCenterLogic->IsAlive(enemy) ? enemy : nullptr;
}

// Carries out one kill: ragdoll, push, registry, score, then weapon and animation. Each flight's
// kills count in full, but only the newest flight announces them through OnHitEnemy.
void ControlBulletLogic::Kill(EnemyBehaviour& enemy, const Engine::RaycastHit& hit, const Engine::Ray& ray, glm::vec3 direction, bool newest) {
    // NotifyDead raises an event whose listeners may destroy the enemy, so the reference is read
    // again before the enemy is used further down.
    Engine::Ref<EnemyBehaviour> enemyRef(&enemy);
    if (auto* ragdoll = enemy.ActiveRagdoll()) ragdoll->Kill();
    // A part without a body takes no push; the kill goes on.
    if (auto* body = hit.GetRigidbody()) body->AddForceAtPosition(direction * _defs->Game.BulletHitPower, hit.Point, Engine::ForceMode::Impulse);
    // Comes before the search for further targets, so the registry has already dropped this enemy
    // when the ray is cast.
    _enemiesCenterLogic->NotifyDead(enemy);
    auto* collider = hit.GetCollider();
    // A head shot is decided by the name of the collider's object. A hit without a collider counts
    // as a body shot.
    const bool head = collider && collider->GetSceneObject().Name().find(HeadName) != std::string::npos;
    _scoreLogic->AddScore(hit.Point, head ? ScoreLogic::ScoreType::HeadShot : ScoreLogic::ScoreType::BodyShot);
    std::vector<EnemyBehaviour*> potential;
    // This ray has no length limit, unlike the one that found the hit, so it also finds enemies
    // well beyond this frame's step, such as one standing ten units behind the first.
    for (const auto& further : Engine::Physics::RaycastAll(ray))
        if (auto* alive = GetAliveEnemy(further)) potential.push_back(alive);
    auto* killed = enemyRef.Get();
    if (!killed) return;
    if (auto* weapon = killed->Weapon()) {
        // The weapon leaves the hand at its present place in the world, and its body is then
        // handed to the physics so that it falls.
        weapon->GetTransform().SetParent(nullptr, true);
        if (auto* body = weapon->Rigidbody()) body->SetIsKinematic(false);
    }
    if (auto* animator = killed->Animator()) animator->SetTrigger(Death);
    if (newest) OnHitEnemy.Invoke(HitEnemyInfo(killed, potential));
}

// While a bullet flies, the camera hangs from it, so it must be unhooked before the bullet is
// destroyed or it would go too. An older flight leaves the camera alone, because a newer one has
// taken it.
void ControlBulletLogic::EndFlight(Behaviours::PlayerBulletBehaviour* bullet, bool newest) {
    if (newest) {
        auto& camera = _sceneProvider->BulletCamera();
        camera.GetTransform().SetParent(nullptr, true);
        camera.Priority = 0;
    }
    if (bullet) Engine::Destroy(&bullet->GetSceneObject());
}

// Flies one bullet until it hits something that is not a living enemy or its time runs out. Each
// frame steers, moves, counts down the time and then tests the stretch just covered, so a fast
// bullet cannot jump over a thin target: 100 units per second over 0.02 seconds is a ray of 2
// units.
Task ControlBulletLogic::MoveBulletAsync(Engine::Ref<Behaviours::PlayerBulletBehaviour> bullet, std::uint64_t flight, Token token) {
    {
        auto& flown = Engine::Deref(bullet.Get(), "The bullet is gone");
        auto& camera = _sceneProvider->BulletCamera();
        camera.GetTransform().SetParent(&flown.PivotCamera(), false);
        // The camera keeps its old local pose when it changes parent, so that is cleared to place
        // it exactly on the pivot.
        camera.GetTransform().SetLocalPosition(glm::vec3(0.0f));
        camera.GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        camera.Priority = FlyingPriority;
    }
    // In effect no limit: taking a frame's time from the largest float leaves it unchanged. A real
    // limit is set by the first kill.
    float timeout = std::numeric_limits<float>::max();
    for (;;) {
        auto& flown = Engine::Deref(bullet.Get(), "The bullet is gone");
        auto& transform = flown.GetTransform();
        // Asked anew on each frame, since another shot can take over while this one is still in
        // the air.
        const bool newest = flight == _flights;
        if (newest) TurnByDelta(transform, _delta);
        const glm::vec3 origin = transform.Position();
        const float deltaTime = Engine::Time::DeltaTime();
        transform.SetPosition(origin + transform.Forward() * (deltaTime * _defs->Game.BulletSpeed));
        const glm::vec3 moved = transform.Position() - origin;
        const float length = glm::length(moved);
        // A frame of no game time moves the bullet nowhere, and dividing by that length would give
        // NaN. The ray then falls back to the bullet's forward direction.
        const glm::vec3 direction = length > 0.00001f ? moved / length : glm::vec3(0.0f);
        const Engine::Ray ray{origin, length > 0.00001f ? direction : transform.Forward()};

        timeout -= deltaTime;
        if (timeout <= 0.0f) {
            if (newest) OnTimeout.Invoke();
            EndFlight(&flown, newest);
            co_return;
        }
        Engine::RaycastHit hit;
        if (length > 0.0f && Engine::Physics::Raycast(ray, hit, length)) {
            auto* enemy = GetAliveEnemy(hit);
            if (!enemy) {
                if (newest) OnHitWall.Invoke();
                EndFlight(bullet.Get(), newest);
                co_return;
            }
            Kill(*enemy, hit, ray, direction, newest);
            // A kill does not stop the bullet. It flies on for this long and may hit others, and
            // each further kill starts the time afresh.
            timeout = AfterKillSeconds;
        }
        Task frame = WaitFrame(token);
        co_await frame;
    }
}

// ---- ControlSnipingLogic ------------------------------------------------------------------------

ControlSnipingLogic::ControlSnipingLogic() { DependencyScope::Game().Inject(*this); }

void ControlSnipingLogic::Inject(Engine::Di::Injector& injector) {
    _enemiesCenterLogic = injector.Resolve<EnemiesCenterLogic>();
    _controlBulletLogic = injector.Resolve<ControlBulletLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneProvider = injector.Resolve<SceneProvider::VextraneSceneProvider>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _uiManager = injector.Resolve<Core::Runtime::Ui::UiManager>();
    _weaponPositionLogic = injector.Resolve<WeaponPositionLogic>();
}

// The game screen must already be the top view of its layer. If another view is there, the cast
// gives null and the first touch throws in Screen().
void ControlSnipingLogic::Initialize() {
    _taskAggregator->LaunchEachFrame([this] { UpdateView(); });
    _screenVextrane = dynamic_cast<Ui::Screen::ScreenVextrane*>(_uiManager->GetTopView(App::Runtime::Ui::UiLayers::Screen));
}

void ControlSnipingLogic::Terminate() {
    _taskAggregator->Terminate();
    Engine::Tweening::Kill(static_cast<const void*>(this));
}

Ui::Screen::ScreenVextrane& ControlSnipingLogic::Screen() const {
    return Engine::Deref(_screenVextrane.Get(), "The game screen is not open");
}

void ControlSnipingLogic::FingerDown() {
    _weaponPositionLogic->ToAimPosition();
    Screen().ActivateScope(true);
}

// Fires before the rifle and the scope go down, and returns whether a shot was made. A release
// without a locked enemy lowers the rifle and costs no ammo.
bool ControlSnipingLogic::FingerUp() {
    bool fired = false;
    if (_enemiesCenterLogic->HasAimlock()) {
        Fire();
        fired = true;
    }
    // Without this the rifle would go on turning after the finger has left the screen.
    _delta = glm::vec2(0.0f);
    _weaponPositionLogic->ToHipPosition();
    Screen().ActivateScope(false);
    return fired;
}

void ControlSnipingLogic::Fire() {
    _controlBulletLogic->Spawn();
    if (auto* animator = _sceneProvider->PlayerWeapon().Animator()) animator->SetTrigger(Bolt);
}

// The last delta is applied again on each frame, so a finger held still away from its start keeps
// the rifle turning.
void ControlSnipingLogic::UpdateView() { TurnByDelta(_sceneProvider->PlayerWeapon().GetTransform(), _delta); }

// ---- ControlSwitchLogic -------------------------------------------------------------------------

const char* StateName(SwitchState state) {
    switch (state) {
    case SwitchState::NoAmmo: return "NoAmmo";
    case SwitchState::Sniping: return "Sniping";
    case SwitchState::TransitionSnipingToBullet: return "TransitionSnipingToBullet";
    case SwitchState::Bullet: return "Bullet";
    case SwitchState::Killcam: return "Killcam";
    }
    // Reached by a value outside the enum, for instance one cast from a number.
    return "Unknown";
}

ControlSwitchLogic::ControlSwitchLogic() { DependencyScope::Game().Inject(*this); }

void ControlSwitchLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _controlSnipingLogic = injector.Resolve<ControlSnipingLogic>();
    _controlBulletLogic = injector.Resolve<ControlBulletLogic>();
    _killcamLogic = injector.Resolve<KillcamLogic>();
    _ammoLogic = injector.Resolve<AmmoLogic>();
    _bulletTimeLogic = injector.Resolve<BulletTimeLogic>();
    _enemiesCenterLogic = injector.Resolve<EnemiesCenterLogic>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
}

// Needs the ammo count to be set already. Broken definitions are only logged as warnings and the
// round goes on with them.
void ControlSwitchLogic::Initialize() {
    _subscribeAggregator->ListenGameEvent(_controlBulletLogic->OnHitEnemy, {this, &ControlSwitchLogic::HandleHitEnemy});
    _subscribeAggregator->ListenGameEvent(_controlBulletLogic->OnHitWall, {this, &ControlSwitchLogic::HandleHitWall});
    _subscribeAggregator->ListenGameEvent(_controlBulletLogic->OnTimeout, {this, &ControlSwitchLogic::HandleTimeout});
    _subscribeAggregator->ListenGameEvent(_killcamLogic->OnKillcamEnd, {this, &ControlSwitchLogic::HandleKillcamEnd});
    for (const auto& line : _defs->FindBrokenRequirements()) Engine::EngineLog::Warning("Definitions/Vextrane: " + line);
    // Without a shot to fire there is nothing to aim for.
    if (_ammoLogic->AmmoLeft() <= 0) SetState(SwitchState::NoAmmo);
}

void ControlSwitchLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    _taskAggregator->Terminate();
}

// The state is stored before the event, so a listener that asks for it gets the new one. Setting
// the same state again still raises the event.
void ControlSwitchLogic::SetState(SwitchState state) {
    _state = state;
    OnStateChanged.Invoke(state);
}

// Turns a finger offset into a joystick deflection that grows from zero at the edge of the dead
// zone. With distances of 10 and 100, an offset of (0, 30) gives (0, 20), and (0, 250) is cut to
// 100 and gives (0, 90).
glm::vec2 ControlSwitchLogic::JoystickOutput(glm::vec2 offset, float minDistance, float maxDistance) {
    const float length = glm::length(offset);
    // Written as a negation so that a NaN length also ends as no deflection.
    if (!(length > minDistance)) return glm::vec2(0.0f);
    glm::vec2 d = offset;
    if (length * length > maxDistance * maxDistance) d = d / length * maxDistance;
    const float c = glm::length(d);
    const glm::vec2 u = c > 0.00001f ? d / c : glm::vec2(0.0f);
    return u * (c - minDistance);
}

// The result tells InputLogic whether to follow this finger. In the other states it is refused.
bool ControlSwitchLogic::FingerDown() {
    switch (_state) {
    case SwitchState::Sniping: _controlSnipingLogic->FingerDown(); return true;
    case SwitchState::Bullet: _controlBulletLogic->FingerDown(); return true;
    default: return false;
    }
}

void ControlSwitchLogic::FingerMove(glm::vec2 swipeScaledDelta) {
    const auto& game = _defs->Game;
    const glm::vec2 turn = JoystickOutput(swipeScaledDelta, game.JoystickMinDistance, game.JoystickMaxDistance) * game.JoystickMultiplier;
    if (_state == SwitchState::Sniping) _controlSnipingLogic->FingerMove(turn);
    else if (_state == SwitchState::Bullet) _controlBulletLogic->FingerMove(turn);
}

// In the bullet state a release just ends the steering. In the sniping state it may fire, and only
// a shot that was made costs ammo and moves the round on.
void ControlSwitchLogic::FingerUp() {
    if (_state == SwitchState::Bullet) {
        _controlBulletLogic->FingerUp();
        return;
    }
    if (_state != SwitchState::Sniping) return;
    if (!_controlSnipingLogic->FingerUp()) return;
    _ammoLogic->SpendAmmo();
    SetState(SwitchState::TransitionSnipingToBullet);
    _bulletTimeLogic->SlowDown();
    // Steering opens after a short delay, which TakeFlightEnd can call off.
    _taskAggregator->LaunchAfterDelay([this] { SetState(SwitchState::Bullet); },
                                      std::chrono::milliseconds(static_cast<int>(TransitionSeconds * 1000.0)), true);
}

void ControlSwitchLogic::EndShooting() { SetState(_ammoLogic->AmmoLeft() > 0 ? SwitchState::Sniping : SwitchState::NoAmmo); }

// Answers whether the end of a flight still matters to the round. During the transition the
// pending switch to Bullet is cancelled, or it would later overwrite the state chosen now. In
// other states the answer is no, so a second kill by the same bullet does not restart the kill
// camera.
bool ControlSwitchLogic::TakeFlightEnd() {
    if (_state == SwitchState::Bullet) return true;
    if (_state != SwitchState::TransitionSnipingToBullet) return false;
    _taskAggregator->Cancel();
    return true;
}

void ControlSwitchLogic::HandleHitEnemy(HitEnemyInfo hitEnemyInfo) {
    if (!TakeFlightEnd()) return;
    _enemiesCenterLogic->Alert();
    _bulletTimeLogic->SpeedUp();
    _killcamLogic->ShowKillCam(std::move(hitEnemyInfo));
    SetState(SwitchState::Killcam);
}

// A miss also alerts the enemies, but goes straight to the next shot, or to NoAmmo when none is
// left, without the kill camera.
void ControlSwitchLogic::HandleHitWall() {
    if (!TakeFlightEnd()) return;
    _enemiesCenterLogic->Alert();
    _bulletTimeLogic->SpeedUp();
    EndShooting();
}

void ControlSwitchLogic::HandleTimeout() {
    if (_state == SwitchState::Bullet) _enemiesCenterLogic->Alert();
}

// ---- InputLogic ---------------------------------------------------------------------------------

InputLogic::InputLogic() { DependencyScope::Game().Inject(*this); }

void InputLogic::Inject(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _controlSwitchLogic = injector.Resolve<ControlSwitchLogic>();
}

void InputLogic::Initialize() {
    _subscribeAggregator->ListenFingerDown({this, &InputLogic::HandleFingerDown});
    _subscribeAggregator->ListenFingerUpdate({this, &InputLogic::HandleFingerUpdate});
    _subscribeAggregator->ListenFingerUp({this, &InputLogic::HandleFingerUp});
}

void InputLogic::Terminate() { _subscribeAggregator->ClearSubscriptions(); }

void InputLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    // One finger plays at a time: while one is followed, others are ignored, and so is a touch
    // that began on the interface.
    if (_fingerIndex != NoFinger || finger.StartedOverGui) return;
    // The index is kept only if the state accepted the touch. A finger put down during the kill
    // camera therefore stays without effect, even if it is still held when sniping resumes.
    if (_controlSwitchLogic->FingerDown()) _fingerIndex = finger.Index;
}

void InputLogic::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    if (finger.Index == _fingerIndex) _controlSwitchLogic->FingerMove(finger.ScaledSwipeDelta);
}

void InputLogic::HandleFingerUp(const Engine::Input::Finger& finger) {
    if (finger.Index != _fingerIndex) return;
    // Freed before the call, so a failure while firing does not leave the input tied to a finger
    // that has gone.
    _fingerIndex = NoFinger;
    _controlSwitchLogic->FingerUp();
}

} // namespace Games::Vextrane::Logic
