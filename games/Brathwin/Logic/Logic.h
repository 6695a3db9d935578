#pragma once
// Brathwin's managers. SceneBuildLogic makes and removes the jars, packs and items;
// SwitchingLogic is the step machine that brings each step's jar and pack to the table and takes
// them to the shelf; LevelChangingLogic starts play and ends levels through the win dialog;
// ItemReleasingLogic pours items into a tipped pack until the step's quota is out;
// PackRotatingMovingLogic lets one finger drag and tip the pack; ItemDeadPlaneLogic removes
// items that fell off the table. Each takes its collaborators from DependencyScope::Game when it
// is constructed.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "core/ui/UiManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/tween/AnimationCurve.h"
#include "games/Brathwin/Behaviours/Behaviours.h"
#include "games/Brathwin/Definitions/Definitions.h"
#include "games/Brathwin/SceneProvider/BrathwinSceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Brathwin {
struct ModuleTraits;
}

namespace Games::Brathwin::Logic {

using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Token = Engine::Tasks::CancellationToken;
using UserStateControllerType = Skeleton::UserState::UserStateController<ModuleTraits>;
using CommandExecutorType = Skeleton::UserState::CommandExecutor<ModuleTraits>;
using AnalyticsEventManagerType = Skeleton::Analytics::AnalyticsEventManager<ModuleTraits>;

enum class Mode : std::int32_t { Shelf = 0, TransitionToSpilling = 1, Spilling = 2, TransitionToShelf = 3 };
const char* ModeName(Mode mode);

// The step of the level being played: checked, so a step index outside the level fails with
// ArgumentOutOfRangeException instead of reading past it.
const Definitions::StepDef& StepAt(const Definitions::LevelDef& level, std::int32_t stepIndex);

class SceneBuildLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr float MinimumHeight = -2.0f;

    SceneBuildLogic();
    void Inject(Engine::Di::Injector& injector);

    // Warns in the engine log once for each requirement the definitions break.
    void Initialize() override;
    void Terminate() override {}

    // The step's jar at PivotJarBirth and pack at PivotPackBirth, both turned 180 degrees about y.
    std::pair<Behaviours::JarBehaviour*, Behaviours::PackBehaviour*> BuildJarAndPack(const Definitions::StepDef& stepDef);
    // The jars of the level and every item go.
    void DestroyAllObjects();
    // One item inside the pack's volume, turned as the item kind says, from one of the templates.
    Engine::SceneObject* CreateItem(const std::vector<std::shared_ptr<const Engine::ObjectTemplate>>& templates,
                                    Behaviours::PackBehaviour& pack, const Definitions::ItemDef& itemDef);
    // The ideal point raised to just above the step's jar: PivotJarBirth's height, the jar's
    // height and half the pack's height.
    glm::vec3 GetCorrectedPositionForPack(glm::vec3 idealPosition, std::int32_t stepIndex) const;

    // The level being played, read anew each time.
    std::shared_ptr<const Definitions::LevelDef> CurrentLevel() const;

    std::vector<Engine::Ref<Engine::SceneObject>>& GoItems() { return _goItems; }
    const std::vector<Engine::Ref<Engine::SceneObject>>& GoJars() const { return _goJars; }

private:
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<SceneProvider::BrathwinSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::vector<Engine::Ref<Engine::SceneObject>> _goJars;
    std::vector<Engine::Ref<Engine::SceneObject>> _goItems;
};

class SwitchingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr float MoveSeconds = 1.0f;
    static constexpr int ShelfPriority = 100;
    static constexpr int TablePriority = 0;
    static constexpr float AnimationDone = 0.99f;
    static constexpr const char* OpenTrigger = "Open";
    static constexpr const char* CloseTrigger = "Close";
    static inline const int Open = Engine::Animation::Animator::StringToHash(OpenTrigger);
    static inline const int Close = Engine::Animation::Animator::StringToHash(CloseTrigger);

    SwitchingLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override {}
    // Ends every move in progress and kills the tweens tagged with this machine.
    void Terminate() override;

    // Step 0 of the current level comes to the table.
    void Start();
    // The step's pouring is over: the pack goes back, the jar to its shelf place.
    void Continue();

    Mode CurrentMode() const { return _currentMode; }
    // Raises OnModeChanged every time, also with the mode it already had.
    void SetCurrentMode(Mode mode);
    std::int32_t CurrentStep() const { return _currentStep; }
    Behaviours::JarBehaviour* CurrentJar() const { return _currentJar.Get(); }
    Behaviours::PackBehaviour* CurrentPack() const { return _currentPack.Get(); }

    Core::Runtime::Events::GameEvent<Mode> OnModeChanged;
    Core::Runtime::Events::GameEvent<> OnStepCompleted;
    Core::Runtime::Events::GameEvent<> OnLevelCompleted;

    Engine::Tasks::Task MoveToSpillingAsync(Token token);
    Engine::Tasks::Task ContinueAsync(Token token);
    Engine::Tasks::Task MoveToShelfAsync(Token token);

    // One frame, then once per frame until the animator's current state on layer 0 has played to
    // 0.99 of its length (at once when the animator is gone).
    static Engine::Tasks::Task WaitForAnimationAsync(Engine::Ref<Engine::Animation::Animator> animator, Token token);

private:
    Engine::Tasks::Task MovePackToSpillingAsync(Token token);
    Engine::Tasks::Task MoveJarToSpillingAsync(Token token);
    Engine::Tasks::Task MovePackBackAsync(Token token);
    Engine::Tasks::Task MoveJarToShelfAsync(Token token);
    Engine::Tasks::Task MoveTransformAsync(Engine::Transform& transform, glm::vec3 position, Token token);
    Engine::Tasks::Task MoveBodyAsync(Engine::Rigidbody& body, glm::vec3 position, Token token);
    void SetShelfCameraPriority(int priority);

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneProvider::BrathwinSceneProvider> _sceneProvider;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<UserStateControllerType> _userStateController;
    Mode _currentMode = Mode::Shelf;
    std::int32_t _currentStep = 0;
    Engine::Ref<Behaviours::JarBehaviour> _currentJar;
    Engine::Ref<Behaviours::PackBehaviour> _currentPack;
};

class LevelChangingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* SoftTutorialName = "DialogBrathwinSoftTutorial";
    static constexpr const char* WinDialogName = "DialogBrathwinWin";

    LevelChangingLogic();
    void Inject(Engine::Di::Injector& injector);

    // Starts play at once when the privacy policy is confirmed, then listens for level ends.
    void Initialize() override;
    void Terminate() override;

    // Opens the soft tutorial and brings the first step to the table. Play starts once per run:
    // a second call, or one before Initialize or after Terminate, does nothing.
    void Start();
    void StartFromPrivacyPolicy() { Start(); }
    void ChangeLevel();
    Engine::Tasks::Task ChangeLevelAsync(Token token);

    bool Started() const { return _started; }

private:
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::shared_ptr<CommandExecutorType> _commandExecutor;
    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
    std::shared_ptr<AnalyticsEventManagerType> _analyticsEventManager;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<SwitchingLogic> _switchingLogic;
    bool _initialized = false;
    bool _started = false;
};

class ItemReleasingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr float TippedAngle = -45.0f;
    static constexpr double AfterPourSeconds = 1.0;

    ItemReleasingLogic();
    void Inject(Engine::Di::Injector& injector);

    // Starts a release flow at each entry into Spilling.
    void Initialize() override;
    void Terminate() override;

    Engine::Tasks::Task ReleaseAsync(Token token);

    // Whether the pack's right axis points past 45 degrees beyond straight down, measured about
    // the world's forward axis.
    static bool IsTippedOver(const Engine::Transform& pack);
    // The signed angle in degrees from one direction to another about an axis; 0 for directions
    // of no length.
    static float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis);
    // Items a step creates: multiplier x (jar volume / item volume) in single precision, cut
    // toward zero; a quotient that is not finite or outside 32 bits gives the smallest integer.
    static std::int32_t Quota(float jarVolume, float itemVolume, float itemCountMultiplier);

    // Items created by the flow in progress (or the last one).
    std::int32_t Created() const { return _created; }

private:
    void HandleModeChanged(Mode mode);

    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<SceneProvider::BrathwinSceneProvider> _sceneProvider;
    std::shared_ptr<SwitchingLogic> _switchingLogic;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::int32_t _created = 0;
};

class PackRotatingMovingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr std::int32_t NoFinger = std::numeric_limits<std::int32_t>::min();

    PackRotatingMovingLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override;

    void HandleFingerDown(const Engine::Input::Finger& finger);
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleFingerUp(const Engine::Input::Finger& finger);
    void HandleStepCompleted();
    // One frame of tipping: the share grows while a finger holds the pack, shrinks otherwise.
    void UpdateRotation();

    // Where the finger's ray meets the move plane, kept within its bounds; none when it misses.
    std::optional<glm::vec3> PointOnPlane(glm::vec2 screenPosition) const;

    std::int32_t FingerIndex() const { return _fingerIndex; }
    float RotationPercent() const { return _rotationPercent; }

private:
    std::shared_ptr<SceneProvider::BrathwinSceneProvider> _sceneProvider;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SwitchingLogic> _switchingLogic;
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::int32_t _fingerIndex = NoFinger;
    // Only a point the plane answered: a miss never becomes a point to move by.
    std::optional<glm::vec3> _lastHit;
    float _rotationPercent = 0.0f;
    Engine::AnimationCurve _rotationCurve;
};

class ItemDeadPlaneLogic : public Core::Runtime::Initializables::IInitializable {
public:
    ItemDeadPlaneLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override;

    // Destroys the items below the dead plane and drops them from the list, last entry first.
    void RemoveFallenItems();

private:
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
};

} // namespace Games::Brathwin::Logic

GAMEHOST_TYPE_NAME(Games::Brathwin::Logic::Mode, "Games.Brathwin.Logic.Mode", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Logic::SceneBuildLogic, "Games.Brathwin.Logic.SceneBuildLogic", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Logic::SwitchingLogic, "Games.Brathwin.Logic.SwitchingLogic", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Logic::LevelChangingLogic, "Games.Brathwin.Logic.LevelChangingLogic", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Logic::ItemReleasingLogic, "Games.Brathwin.Logic.ItemReleasingLogic", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Logic::PackRotatingMovingLogic, "Games.Brathwin.Logic.PackRotatingMovingLogic", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Logic::ItemDeadPlaneLogic, "Games.Brathwin.Logic.ItemDeadPlaneLogic", "Brathwin");
