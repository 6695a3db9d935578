#pragma once
// Vextrane's managers, in the order the module creates them: the enemies' registry and aim lock
// with one EnemyLogic per enemy, slow motion, the rifle model's two poses, the shots left, the
// floating score texts, the kill camera, the steerable bullet, the rifle's aiming and firing, the
// state machine of a shot's cycle and the one finger that drives it. Each takes its collaborators
// from DependencyScope::Game when it is constructed.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "core/ui/UiManager.h"
#include "engine/animation/Animator.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/Vextrane/Behaviours/Behaviours.h"
#include "games/Vextrane/Definitions/Definitions.h"
#include "games/Vextrane/SceneProvider/VextraneSceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Vextrane {
struct ModuleTraits;
}
namespace Games::Vextrane::Ui::Screen {
class ScreenVextrane;
}

namespace Games::Vextrane::Logic {

using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Token = Engine::Tasks::CancellationToken;
using UserStateControllerType = Skeleton::UserState::UserStateController<ModuleTraits>;
using Behaviours::EnemyBehaviour;

class BulletTimeLogic;

// The level being played, read anew at each use.
std::shared_ptr<const Definitions::LevelDef> CurrentLevel(UserStateControllerType& userStateController);

// One enemy: idle until alerted, then running to its cover, turning to the player and shooting
// bursts at the rifle's camera for ever.
class EnemyLogic {
public:
    static constexpr const char* RunParameter = "Run";
    static constexpr const char* SlideParameter = "Slide";
    static inline const int Run = Engine::Animation::Animator::StringToHash(RunParameter);
    static inline const int Slide = Engine::Animation::Animator::StringToHash(SlideParameter);
    static constexpr float SlideDistance = 5.0f;
    static constexpr float CoverDistance = 0.5f;
    static constexpr float AimSeconds = 0.5f;
    // Each shot flies this far past its aim point before it vanishes.
    static constexpr float FlyAwayDistance = 10.0f;

    explicit EnemyLogic(EnemyBehaviour& behaviour);
    void Inject(Engine::Di::Injector& injector);

    EnemyBehaviour* Behaviour() const { return _behaviour.Get(); }
    Core::Runtime::Events::GameEvent<> OnDamagedPlayer;

    void Alert();
    // Stops the run, the aim turn, the shooting and every shot in flight (they stay where they are).
    void Terminate();

    // A turn about the vertical axis only, from the animated body toward the position.
    glm::quat GetLookRotation(glm::vec3 position) const;

    Engine::Tasks::Task AlertAsync(Token token);
    Engine::Tasks::Task ShootAsync(Token token);
    Engine::Tasks::Task MoveBulletAsync(Engine::Ref<Engine::SceneObject> bullet, float distanceToPlayer, float distanceToFlyAway,
                                        Token token);

private:
    Engine::Transform& Body() const;
    float DistanceToCover() const;
    void FaceCover();

    Engine::Ref<EnemyBehaviour> _behaviour;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneProvider::VextraneSceneProvider> _sceneProvider;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
};

class EnemiesCenterLogic : public Core::Runtime::Initializables::IInitializable {
public:
    EnemiesCenterLogic();
    void Inject(Engine::Di::Injector& injector);

    // Registers a logic for every active enemy of the scene.
    void Initialize() override;
    void Terminate() override;

    const std::vector<std::shared_ptr<EnemyLogic>>& EnemyLogics() const { return _enemyLogics; }

    void SetAimlock(EnemyBehaviour* enemyBehaviour) { _enemyBehaviour = enemyBehaviour; }
    EnemyBehaviour* GetAimlock() const { return _enemyBehaviour.Get(); }
    void ClearAimlock() { _enemyBehaviour = nullptr; }
    bool HasAimlock() const { return _enemyBehaviour.Get() != nullptr; }

    std::shared_ptr<EnemyLogic> FindLogicByBehaviour(const EnemyBehaviour* enemyBehaviour) const;
    bool IsAlive(const EnemyBehaviour* enemyBehaviour) const { return FindLogicByBehaviour(enemyBehaviour) != nullptr; }
    // Unregisters the enemy, tells OnEnemyDied and ends its logic; nothing for one not registered.
    void NotifyDead(EnemyBehaviour& enemyBehaviour);
    // Alerts every registered enemy, once per run.
    void Alert();
    bool Alerted() const { return _alerted; }

    Core::Runtime::Events::GameEvent<std::shared_ptr<EnemyLogic>> OnEnemyDied;
    Core::Runtime::Events::GameEvent<> OnEnemyDamagedPlayer;

private:
    void HandleDamagedPlayer() { OnEnemyDamagedPlayer.Invoke(); }

    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::vector<std::shared_ptr<EnemyLogic>> _enemyLogics;
    Engine::Ref<EnemyBehaviour> _enemyBehaviour;
    bool _alerted = false;
};

// Slow motion: the engine's time scale eased toward its target over a second of game time.
class BulletTimeLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr float TweenSeconds = 1.0f;

    BulletTimeLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override {}
    // Ends the slow motion at once: the time scale goes back to 1.
    void Terminate() override;

    void SlowDown();
    void SpeedUp();

private:
    void TweenTimeScale(float target);

    std::shared_ptr<EnemiesCenterLogic> _enemiesCenterLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
};

// Moves the rifle model between its hip pose (as the scene has it) and its aim pose, hiding it
// behind the scope once it is up.
class WeaponPositionLogic : public Core::Runtime::Initializables::IInitializable {
public:
    WeaponPositionLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override;

    void ToAimPosition();
    void ToHipPosition();

    Engine::Tasks::Task ChangePositionRotationAsync(bool hideRenderers, glm::vec3 targetPosition, glm::quat targetRotation,
                                                    float duration, Token token);

    glm::vec3 HipPosition() const { return _hipPosition; }
    glm::quat HipRotation() const { return _hipRotation; }
    glm::vec3 AimPosition() const { return _aimPosition; }

private:
    Engine::Transform& Model() const;

    std::shared_ptr<SceneProvider::VextraneSceneProvider> _sceneProvider;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    glm::vec3 _hipPosition{0.0f};
    glm::quat _hipRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _aimPosition{0.0f};
};

class AmmoLogic : public Core::Runtime::Initializables::IInitializable {
public:
    AmmoLogic();
    void Inject(Engine::Di::Injector& injector);

    // The current level's shots, read once per run.
    void Initialize() override;
    void Terminate() override {}

    std::int32_t AmmoLeft() const { return _ammoLeft; }
    bool HasAmmo() const { return _ammoLeft > 0; }
    void SpendAmmo();

    Core::Runtime::Events::GameEvent<> OnAmmoChanged;

private:
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::int32_t _ammoLeft = 0;
};

class ScoreLogic : public Core::Runtime::Initializables::IInitializable {
public:
    enum class ScoreType : std::int32_t { HeadShot = 0, BodyShot = 1 };
    static constexpr const char* HeadShotText = "Headshot +100";
    static constexpr const char* BodyShotText = "Kill +10";
    static constexpr float GrowSeconds = 0.4f;
    static constexpr float ShowSeconds = 1.5f;

    ScoreLogic();
    void Inject(Engine::Di::Injector& injector);

    // Fetches the "Score" template.
    void Initialize() override;
    void Terminate() override;

    // A floating text at the point that grows, stays and shrinks away. A type that is neither
    // kind fails with ArgumentOutOfRangeException naming "scoreType", and leaves nothing behind.
    Engine::SceneObject* AddScore(glm::vec3 position, ScoreType scoreType);

private:
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<const Engine::ObjectTemplate> _objectTemplateScore;
};

// What a kill tells the kill camera: the enemy killed and the living enemies on the bullet's line
// beyond it (one entry per collider the line meets, so an enemy may be listed more than once).
struct HitEnemyInfo {
    HitEnemyInfo(EnemyBehaviour* killedTarget, const std::vector<EnemyBehaviour*>& potentialTargets);
    Engine::Ref<EnemyBehaviour> KilledTarget;
    std::vector<Engine::Ref<EnemyBehaviour>> PotentialTargets;
};

// Shows a kill through the kill camera for the level's kill camera time, counted in real time,
// framing the mean head position of the killed enemy and of those beyond it.
class KillcamLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr int ShownPriority = 100;

    KillcamLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override {}
    // Stops a kill camera where it is: its priority stays and OnKillcamEnd is not raised.
    void Terminate() override;

    void ShowKillCam(HitEnemyInfo hitEnemyInfo);
    // TransformKillcamTargetGroup to the mean of the heads (entries that are gone are left out).
    void UpdateAverage(const HitEnemyInfo& hitEnemyInfo);
    Engine::Tasks::Task ShowKillCamAsync(HitEnemyInfo hitEnemyInfo, Token token);

    Core::Runtime::Events::GameEvent<> OnKillcamEnd;

private:
    std::shared_ptr<SceneProvider::VextraneSceneProvider> _sceneProvider;
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::shared_ptr<TaskAggregator> _taskAggregator;
};

// The player's bullet: spawned short of the aim-locked enemy on the rifle camera's line, flown
// forward in game time and steered by the joystick, followed by the bullet camera. It kills every
// living enemy it passes through and ends on anything else, or 2 s of game time after its last
// kill. Only the newest flight raises the events and holds the bullet camera; an older one still
// kills and scores.
class ControlBulletLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* DeathParameter = "Death";
    static inline const int Death = Engine::Animation::Animator::StringToHash(DeathParameter);
    static constexpr int FlyingPriority = 50;
    static constexpr float AfterKillSeconds = 2.0f;
    static constexpr const char* HeadName = "Head";

    ControlBulletLogic();
    void Inject(Engine::Di::Injector& injector);

    // Fetches the "Bullet" template.
    void Initialize() override;
    // Stops a flight where it is.
    void Terminate() override;

    void FingerDown() {}
    void FingerMove(glm::vec2 delta) { _delta = delta; }
    void FingerUp() { _delta = glm::vec2(0.0f); }
    glm::vec2 Delta() const { return _delta; }

    // Fires at the aim-locked enemy; without one it fails with InvalidOperationException.
    Engine::SceneObject* Spawn();
    // The living enemy a hit belongs to, or none.
    EnemyBehaviour* GetAliveEnemy(const Engine::RaycastHit& hit) const;

    Engine::Tasks::Task MoveBulletAsync(Engine::Ref<Behaviours::PlayerBulletBehaviour> bullet, std::uint64_t flight, Token token);
    std::uint64_t NewestFlight() const { return _flights; }

    Core::Runtime::Events::GameEvent<HitEnemyInfo> OnHitEnemy;
    Core::Runtime::Events::GameEvent<> OnHitWall;
    Core::Runtime::Events::GameEvent<> OnTimeout;

private:
    void Kill(EnemyBehaviour& enemy, const Engine::RaycastHit& hit, const Engine::Ray& ray, glm::vec3 direction, bool newest);
    void EndFlight(Behaviours::PlayerBulletBehaviour* bullet, bool newest);

    std::shared_ptr<SceneProvider::VextraneSceneProvider> _sceneProvider;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<EnemiesCenterLogic> _enemiesCenterLogic;
    std::shared_ptr<ScoreLogic> _scoreLogic;
    std::shared_ptr<BulletTimeLogic> _bulletTimeLogic;
    std::shared_ptr<const Engine::ObjectTemplate> _bulletObjectTemplate;
    glm::vec2 _delta{0.0f};
    std::uint64_t _flights = 0;
};

// The rifle while the player aims: turned each frame by the joystick, raised with the scope on
// a press and fired on a release at the aim-locked enemy.
class ControlSnipingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static inline const int Bolt = Engine::Animation::Animator::StringToHash(Behaviours::PlayerWeaponBehaviour::BoltTrigger);

    ControlSnipingLogic();
    void Inject(Engine::Di::Injector& injector);

    // Starts the per-frame turn and finds the game screen.
    void Initialize() override;
    void Terminate() override;

    void FingerDown();
    void FingerMove(glm::vec2 delta) { _delta = delta; }
    // Fires when an enemy is aim-locked; in every case lowers the rifle and the scope and stops
    // the turn. Answers whether it fired.
    bool FingerUp();
    void Fire();
    void UpdateView();
    glm::vec2 Delta() const { return _delta; }

private:
    Ui::Screen::ScreenVextrane& Screen() const;

    std::shared_ptr<EnemiesCenterLogic> _enemiesCenterLogic;
    std::shared_ptr<ControlBulletLogic> _controlBulletLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneProvider::VextraneSceneProvider> _sceneProvider;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
    std::shared_ptr<WeaponPositionLogic> _weaponPositionLogic;
    glm::vec2 _delta{0.0f};
    Engine::Ref<Ui::Screen::ScreenVextrane> _screenVextrane;
};

// The cycle of a shot: aiming, the second before the bullet can be steered, steering, the kill
// camera, and no ammo for good.
class ControlSwitchLogic : public Core::Runtime::Initializables::IInitializable {
public:
    enum class ControlSwitchingState : std::int32_t { NoAmmo = 0, Sniping = 1, TransitionSnipingToBullet = 2, Bullet = 3, Killcam = 4 };
    static constexpr double TransitionSeconds = 1.0;

    ControlSwitchLogic();
    void Inject(Engine::Di::Injector& injector);

    // Subscribes to the bullet's and the kill camera's events; a level without shots starts
    // (and stays) in NoAmmo.
    void Initialize() override;
    void Terminate() override;

    ControlSwitchingState State() const { return _state; }
    // Raises OnStateChanged every time, also with the state it already had.
    void SetState(ControlSwitchingState state);
    Core::Runtime::Events::GameEvent<ControlSwitchingState> OnStateChanged;

    bool FingerDown();
    void FingerMove(glm::vec2 swipeScaledDelta);
    void FingerUp();
    void EndShooting();

    // The virtual joystick: zero inside the dead zone, growing to max - min at the clamp.
    static glm::vec2 JoystickOutput(glm::vec2 offset, float minDistance, float maxDistance);

private:
    void HandleHitEnemy(HitEnemyInfo hitEnemyInfo);
    void HandleHitWall();
    void HandleTimeout();
    void HandleKillcamEnd() { EndShooting(); }
    // A bullet's end while its state is still to come: the switch to Bullet no longer happens.
    bool TakeFlightEnd();

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<ControlSnipingLogic> _controlSnipingLogic;
    std::shared_ptr<ControlBulletLogic> _controlBulletLogic;
    std::shared_ptr<KillcamLogic> _killcamLogic;
    std::shared_ptr<AmmoLogic> _ammoLogic;
    std::shared_ptr<BulletTimeLogic> _bulletTimeLogic;
    std::shared_ptr<EnemiesCenterLogic> _enemiesCenterLogic;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    ControlSwitchingState _state = ControlSwitchingState::Sniping;
};

const char* StateName(ControlSwitchLogic::ControlSwitchingState state);

// Captures the one finger that drives the state machine, from its down to its up.
class InputLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr std::int32_t NoFinger = std::numeric_limits<std::int32_t>::max();

    InputLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override;

    void HandleFingerDown(const Engine::Input::Finger& finger);
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleFingerUp(const Engine::Input::Finger& finger);
    std::int32_t FingerIndex() const { return _fingerIndex; }

private:
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<ControlSwitchLogic> _controlSwitchLogic;
    std::int32_t _fingerIndex = NoFinger;
};

} // namespace Games::Vextrane::Logic

GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::EnemiesCenterLogic, "Games.Vextrane.Logic.EnemiesCenterLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::EnemyLogic, "Games.Vextrane.Logic.EnemyLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::BulletTimeLogic, "Games.Vextrane.Logic.BulletTimeLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::WeaponPositionLogic, "Games.Vextrane.Logic.WeaponPositionLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::AmmoLogic, "Games.Vextrane.Logic.AmmoLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::ScoreLogic, "Games.Vextrane.Logic.ScoreLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::KillcamLogic, "Games.Vextrane.Logic.KillcamLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::ControlBulletLogic, "Games.Vextrane.Logic.ControlBulletLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::ControlSnipingLogic, "Games.Vextrane.Logic.ControlSnipingLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::ControlSwitchLogic, "Games.Vextrane.Logic.ControlSwitchLogic", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Logic::InputLogic, "Games.Vextrane.Logic.InputLogic", "Vextrane");
