#pragma once
// The module Brunvik: a soft-body throwing toy. Three soft food items lie on a table; a finger
// picks one by a particle and flings it, and the girl across the table catches what comes near
// her mouth, pulls it down her throat and flips her "Like". The full skeleton family without
// set-level, with a render quality level and four managers of its own.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/input/Touch.h"
#include "engine/json/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TouchPlane.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/solver/ParticleSolver.h"
#include "engine/solver/SoftBody.h"
#include "engine/solver/SolverCollider.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Controls.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Brunvik {

namespace Definitions {

using TimeSpan = Engine::Json::Ticks;

struct LevelDef {
    static void Describe(Engine::Json::Members<LevelDef>&) {}
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct ThrowDef {
    // The thrown particle's force is its distance to the finger's point times Force over its
    // inverse mass: an acceleration of Force per metre.
    float Force = 0.0f;

    static void Describe(Engine::Json::Members<ThrowDef>& m) { m.Field("Force", &ThrowDef::Force); }
};

struct GirlDef {
    // How long she watches her mouth after a throw.
    TimeSpan WaitForFrumbleInterval{};
    // World units around the mouth point.
    float MouthDetectorRadius = 0.0f;
    // How long a caught item takes from the mouth to the throat.
    TimeSpan SuckingInterval{};

    static void Describe(Engine::Json::Members<GirlDef>& m) {
        m.Field("WaitForFrumbleInterval", &GirlDef::WaitForFrumbleInterval);
        m.Field("MouthDetectorRadius", &GirlDef::MouthDetectorRadius);
        m.Field("SuckingInterval", &GirlDef::SuckingInterval);
    }
};

struct DefinitionsHolder {
    LevelsDef Levels;
    ThrowDef Throw;
    GirlDef Girl;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Throw", &DefinitionsHolder::Throw);
        d.File("Girl", &DefinitionsHolder::Girl);
    }
};

} // namespace Definitions

namespace Behaviours {

// On the root of the "Frumble" template: remembers where the item was made, brings it back there
// whole, and hides it once eaten.
class FrumbleBehaviour : public Engine::Component {
public:
    // Template set-up.
    void SetTemplateFields(Engine::Solver::SoftBody* softbody, Engine::Render::MeshRenderer* skinnedMeshRenderer) {
        _softbody = softbody;
        _skinnedMeshRenderer = skinnedMeshRenderer;
    }

    Engine::Solver::SoftBody* Softbody() const { return _softbody.Get(); }
    Engine::Render::MeshRenderer* SkinnedMeshRenderer() const { return _skinnedMeshRenderer.Get(); }
    glm::vec3 StartPosition() const { return _startPosition; }

    // Out of the solver, back at the start, shown, and in again in the rest shape.
    void ReturnToStartPosition();
    // The particles stay in the solver.
    void DisableRenderer();

    void OnCreate() override;

private:
    Engine::Ref<Engine::Solver::SoftBody> _softbody;
    Engine::Ref<Engine::Render::MeshRenderer> _skinnedMeshRenderer;
    glm::vec3 _startPosition{0.0f};
};

// Poses the girl's face from her animator: the jaw drops while the mouth is open, works while
// she chews, and the "Like" face shows while the bool is set.
class GirlFaceBehaviour : public Engine::Component {
public:
    static constexpr float JawDrop = 0.07f;

    // Template set-up.
    void SetTemplateFields(Engine::Animation::Animator* animator, Engine::SceneObject* jaw, Engine::SceneObject* mouthHole,
                           Engine::SceneObject* faceLike, Engine::SceneObject* faceNeutral) {
        _animator = animator;
        _jaw = jaw;
        _mouthHole = mouthHole;
        _faceLike = faceLike;
        _faceNeutral = faceNeutral;
    }

    // 0 shut, 1 wide open.
    float MouthOpening() const { return _opening; }

    void OnCreate() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Engine::SceneObject> _jaw;
    Engine::Ref<Engine::SceneObject> _mouthHole;
    Engine::Ref<Engine::SceneObject> _faceLike;
    Engine::Ref<Engine::SceneObject> _faceNeutral;
    glm::vec3 _jawRest{0.0f};
    float _opening = 0.0f;
};

} // namespace Behaviours

namespace SceneProvider {

class BrunvikSceneProvider : public Engine::Component {
public:
    struct Fields {
        Engine::Render::Camera* Camera = nullptr;
        std::vector<Engine::SceneObject*> PivotSpawnPoints;
        Engine::Render::LineRenderer* LineRenderer = nullptr;
        Engine::Solver::ParticleSolver* ParticleSolver = nullptr;
        Engine::Input::TouchPlane* DragPlane = nullptr;
        Engine::Animation::Animator* AnimatorGirl = nullptr;
        Engine::Solver::SolverCollider* ColliderHead = nullptr;
        Engine::SceneObject* TransformMouth = nullptr;
        Engine::SceneObject* TransformThroat = nullptr;
        Engine::SceneObject* TransformAttach = nullptr;
        Engine::SceneObject* GoThroatChannel = nullptr;
    };
    // Scene set-up.
    void SetTemplateFields(const Fields& fields);

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    // In scene order; a destroyed one reads as null.
    std::vector<Engine::Transform*> PivotSpawnPoints() const;
    Engine::Render::LineRenderer* LineRenderer() const { return _lineRenderer.Get(); }
    Engine::Solver::ParticleSolver* ParticleSolver() const { return _particleSolver.Get(); }
    Engine::Input::TouchPlane* DragPlane() const { return _dragPlane.Get(); }
    Engine::Animation::Animator* AnimatorGirl() const { return _animatorGirl.Get(); }
    Engine::Solver::SolverCollider* ColliderHead() const { return _colliderHead.Get(); }
    Engine::Transform* TransformMouth() const;
    Engine::Transform* TransformThroat() const;
    Engine::Transform* TransformAttach() const;
    Engine::SceneObject* GoThroatChannel() const { return _goThroatChannel.Get(); }

    // The ones the play can't go without; a missing one fails with the reference's name.
    Engine::Solver::ParticleSolver& Solver() const;
    Engine::Animation::Animator& Animator() const;

private:
    Engine::Ref<Engine::Render::Camera> _camera;
    std::vector<Engine::Ref<Engine::SceneObject>> _pivotSpawnPoints;
    Engine::Ref<Engine::Render::LineRenderer> _lineRenderer;
    Engine::Ref<Engine::Solver::ParticleSolver> _particleSolver;
    Engine::Ref<Engine::Input::TouchPlane> _dragPlane;
    Engine::Ref<Engine::Animation::Animator> _animatorGirl;
    Engine::Ref<Engine::Solver::SolverCollider> _colliderHead;
    Engine::Ref<Engine::SceneObject> _transformMouth;
    Engine::Ref<Engine::SceneObject> _transformThroat;
    Engine::Ref<Engine::SceneObject> _transformAttach;
    Engine::Ref<Engine::SceneObject> _goThroatChannel;
};

} // namespace SceneProvider

namespace Analytics {

using Skeleton::Analytics::EventId;

struct EventIds {
    static inline const EventId ConfirmPrivacyPolicy{"ConfirmPrivacyPolicy"};
    static inline const EventId Test{"Test"};
    static inline const EventId GameLaunched{"GameLaunched"};
    static inline const EventId FrumbleThrown{"FrumbleThrown"};
    static inline const EventId ClickRestart{"ClickRestart"};
};

class AnalyticsEventManager : public Skeleton::Analytics::AnalyticsEventManagerBase {
public:
    void SendGameLaunched() { CollectEnvironmentDataAndSend(EventIds::GameLaunched); }
    void SendFrumbleThrown() { CollectEnvironmentDataAndSend(EventIds::FrumbleThrown); }
    void SendClickRestart() { CollectEnvironmentDataAndSend(EventIds::ClickRestart); }
};

} // namespace Analytics

struct ModuleTraits;

namespace Logic {

using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Token = Engine::Tasks::CancellationToken;

// Makes one food item under each spawn point.
class SceneBuilderLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* FrumbleTemplate = "Frumble";

    SceneBuilderLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~SceneBuilderLogic() = default;

    void Initialize() override;
    void Terminate() override {}

private:
    std::shared_ptr<SceneProvider::BrunvikSceneProvider> _sceneProvider;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
};

// Pins the particles of one caught item to the attach point and lets them go again.
class FrumbleSuckLogic : public Core::Runtime::Initializables::IInitializable {
public:
    struct GrabbedParticle {
        std::int32_t index = -1;
        float invMass = 0.0f;
    };
    // Two grabbed particles are the same when their indices are.
    struct GrabbedParticleComparer {
        bool operator()(const GrabbedParticle& a, const GrabbedParticle& b) const { return a.index == b.index; }
        std::size_t operator()(const GrabbedParticle& particle) const { return static_cast<std::size_t>(particle.index); }
    };
    using GrabbedSet = std::unordered_set<GrabbedParticle, GrabbedParticleComparer, GrabbedParticleComparer>;

    FrumbleSuckLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~FrumbleSuckLogic() = default;

    void Initialize() override;
    void Terminate() override;

    // Only the particles of the first index's soft body are taken.
    void GrabParticles(const std::vector<std::int32_t>& particleIndexes);
    bool TryGrabParticle(std::int32_t index);
    void HandleUpdate();
    void Release();
    Engine::Solver::SoftBody* GetActor() const { return _grabbedActor.Get(); }
    void UpdateParticleProperties();

    const GrabbedSet& GrabbedParticles() const { return _grabbedParticles; }

private:
    std::shared_ptr<SceneProvider::BrunvikSceneProvider> _sceneProvider;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    GrabbedSet _grabbedParticles;
    Engine::Ref<Engine::Solver::SoftBody> _grabbedActor;
};

// Picks the particle nearest the finger's ray, draws the drag line and throws on release.
class FrumbleThrowLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr float RadiusScale = 1.0f;

    FrumbleThrowLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~FrumbleThrowLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void NotifyGirlWaitingForFrumble() { _girlWaitingForFrumble = true; }
    void NotifyGirlNotWaitingForFrumble() { _girlWaitingForFrumble = false; }
    bool GirlWaitingForFrumble() const { return _girlWaitingForFrumble; }

    void HandleFingerDown(const Engine::Input::Finger& finger);
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleFingerUp(const Engine::Input::Finger& finger);

    std::int32_t ParticleIndex() const { return _particleIndex; }
    Core::Runtime::Events::GameEvent<>& OnFrumbleInteractionStarted() { return _onFrumbleInteractionStarted; }
    Core::Runtime::Events::GameEvent<>& OnFrumbleInteractionFinished() { return _onFrumbleInteractionFinished; }

    // The finger's point on the drag plane; (0, 0, 0) when its ray misses the plane.
    glm::vec3 FingerPoint(const Engine::Input::Finger& finger) const;

private:
    std::shared_ptr<SceneProvider::BrunvikSceneProvider> _sceneProvider;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Analytics::AnalyticsEventManager> _analyticsEventManager;
    std::int32_t _particleIndex = -1;
    bool _girlWaitingForFrumble = false;
    Core::Runtime::Events::GameEvent<> _onFrumbleInteractionStarted;
    Core::Runtime::Events::GameEvent<> _onFrumbleInteractionFinished;
};

// The girl: opens her mouth when a drag starts, watches it after the throw, and eats what
// comes near.
class GirlLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr std::int32_t FrumbleCategory = 2;
    static int OpenMouth();
    static int CloseMouth();
    static int Chewing();
    static int Like();

    GirlLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~GirlLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void HandleFrumbleInteractionStarted();
    void HandleFrumbleInteractionFinished();
    bool TryToFindFrumbleParticleIndex(std::vector<std::int32_t>& result, std::int32_t category) const;

    bool LikeValue() const { return _like; }
    // From the launch of a wait to its end.
    bool Waiting() const { return _waiting; }

private:
    Engine::Tasks::Task WaitForFrumbleAsync(Token token);
    Engine::Tasks::Task EatAsync(std::vector<std::int32_t> found, Token token);
    void PutAttachAtMouth();
    void EndWait();

    std::shared_ptr<SceneProvider::BrunvikSceneProvider> _sceneProvider;
    std::shared_ptr<FrumbleThrowLogic> _frumbleThrowLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<FrumbleSuckLogic> _frumbleSuckLogic;
    bool _like = false;
    bool _waiting = false;
};

} // namespace Logic

namespace Ui::Screen {

// One control, Restart, in a corner away from the food; nothing else takes rays.
class ScreenBrunvik : public App::Runtime::Ui::ScreenBase {
public:
    // Template set-up.
    void SetTemplateFields(Engine::Ui::Button* buttonRestart) { _buttonRestart = buttonRestart; }
    Engine::Ui::Button* ButtonRestart() const { return _buttonRestart.Get(); }

    void BuildView();
    void HandleRestart();

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Analytics::AnalyticsEventManager> _analyticsEventManager;
    std::shared_ptr<Skeleton::Logic::FeedbackLogic<ModuleTraits>> _feedbackLogic;
    Engine::Ref<Engine::Ui::Button> _buttonRestart;
};

} // namespace Ui::Screen

namespace Ui::Dialogs {
class DialogBrunvikPrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Brunvik";
    static constexpr const char* Name = "Brunvik Feed the Girl";
    static constexpr bool HasSetLevel = false;
    static constexpr bool HasQualityLevel = true;
    using DefinitionsHolder = ::Games::Brunvik::Definitions::DefinitionsHolder;
    // Not read in play.
    using LevelDef = ::Games::Brunvik::Definitions::LevelDef;
    using SceneProvider = ::Games::Brunvik::SceneProvider::BrunvikSceneProvider;
    using Screen = ::Games::Brunvik::Ui::Screen::ScreenBrunvik;
    using PrivacyDialog = ::Games::Brunvik::Ui::Dialogs::DialogBrunvikPrivacyPolicy;
    using AnalyticsEventManager = ::Games::Brunvik::Analytics::AnalyticsEventManager;
    using GameEntry = ::Games::Brunvik::EntryPoint::GameEntry;
    using LoadUiTask = ::Games::Brunvik::Load::LoadUiTask;

    // The skeleton's three, then the food, the pinning, the throw and the girl: the throw's
    // events exist before the girl listens to them.
    template <class Task>
    static void CreateManagers(Task& task) {
        task.CreateSkeletonManagers();
        task.BindAndRegisterInitializable(std::make_shared<Logic::SceneBuilderLogic>());
        task.BindAndRegisterInitializable(std::make_shared<Logic::FrumbleSuckLogic>());
        task.BindAndRegisterInitializable(std::make_shared<Logic::FrumbleThrowLogic>());
        task.BindAndRegisterInitializable(std::make_shared<Logic::GirlLogic>());
    }

    // However the dialog closes, the launch is reported.
    static const std::function<void()>& PrivacyDialogCloseAction();
};

namespace Ui::Dialogs {
class DialogBrunvikPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};
}

namespace UserState::State {
using RootState = ModuleTraits::RootState;
using ProgressState = Skeleton::UserState::ProgressState<ModuleTraits>;
using VirtualLevelState = Skeleton::UserState::VirtualLevelState<ModuleTraits>;
using TutorialState = Skeleton::UserState::TutorialState<ModuleTraits>;
} // namespace UserState::State
namespace UserState::Controller {
using UserStateController = ModuleTraits::UserStateController;
using ProgressController = ModuleTraits::ProgressController;
using VirtualLevelController = ModuleTraits::VirtualLevelController;
using TutorialController = ModuleTraits::TutorialController;
} // namespace UserState::Controller
namespace UserState::Commands {
using ChangeLevelCommand = ModuleTraits::ChangeLevelCommand;
using CompleteTutorialCommand = ModuleTraits::CompleteTutorialCommand;
using ConfirmPrivacyPolicyCommand = Skeleton::UserState::ConfirmPrivacyPolicyCommand;
} // namespace UserState::Commands
namespace UserState {
using CommandExecutor = ModuleTraits::CommandExecutor;
}
namespace Logic {
using MusicLogic = ModuleTraits::MusicLogic;
using FeedbackLogic = ModuleTraits::FeedbackLogic;
} // namespace Logic
namespace Cheats {
using CheatConsoleCommands = ModuleTraits::CheatConsoleCommands;
}
namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadUserStateTask = ModuleTraits::LoadUserStateTask;
using LoadSceneTask = ModuleTraits::LoadSceneTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;

// Opens the screen and builds it; then reports the launch at once for a user who confirmed the
// policy, or opens the privacy dialog, whose closing reports it.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

// The module's own localization keys: none.
namespace Localizations {
class GameLocalizationManager {};
}

namespace Generated {
struct ResourceMap {
    static constexpr const char* Brunvik_ObjectsLabel = "Brunvik_Objects";
    static constexpr const char* Brunvik_MusicLabel = "Brunvik_Music";
    static constexpr const char* Brunvik_SoundsLabel = "Brunvik_Sounds";
    static constexpr const char* Brunvik_SpritesLabel = "Brunvik_Sprites";
    static constexpr const char* Brunvik_ScenesLabel = "Brunvik_Scenes";
    static constexpr const char* Frumble = "Frumble";
    static constexpr const char* ScreenBrunvik = "ScreenBrunvik";
    static constexpr const char* DialogBrunvikPrivacyPolicy = "DialogBrunvikPrivacyPolicy";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* Sprite = "Sprite";
    static constexpr const char* Brunvik = "Brunvik";
};
} // namespace Generated

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

namespace Content {
// The girl's animator: triggers "OpenMouth", "CloseMouth", "Chewing" and the bool "Like".
std::shared_ptr<const Engine::Animation::AnimatorController> GirlController();
// The food template, the views, the sounds, the sprite and the table scene.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Brunvik

GAMEHOST_SKELETON_TYPE_NAMES(Games::Brunvik, "Brunvik");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Brunvik, "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::EntryPoint::GameEntry, "Games.Brunvik.EntryPoint.GameEntry", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Definitions::DefinitionsHolder, "Games.Brunvik.Definitions.DefinitionsHolder", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Definitions::LevelsDef, "Games.Brunvik.Definitions.LevelsDef", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Definitions::LevelDef, "Games.Brunvik.Definitions.LevelDef", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Definitions::ThrowDef, "Games.Brunvik.Definitions.ThrowDef", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Definitions::GirlDef, "Games.Brunvik.Definitions.GirlDef", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Behaviours::FrumbleBehaviour, "Games.Brunvik.Behaviours.FrumbleBehaviour", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Behaviours::GirlFaceBehaviour, "Games.Brunvik.Behaviours.GirlFaceBehaviour", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::SceneProvider::BrunvikSceneProvider, "Games.Brunvik.SceneProvider.BrunvikSceneProvider", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Logic::SceneBuilderLogic, "Games.Brunvik.Logic.SceneBuilderLogic", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Logic::FrumbleSuckLogic, "Games.Brunvik.Logic.FrumbleSuckLogic", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Logic::FrumbleThrowLogic, "Games.Brunvik.Logic.FrumbleThrowLogic", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Logic::GirlLogic, "Games.Brunvik.Logic.GirlLogic", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Ui::Screen::ScreenBrunvik, "Games.Brunvik.Ui.Screen.ScreenBrunvik", "Brunvik");
GAMEHOST_TYPE_NAME(Games::Brunvik::Ui::Dialogs::DialogBrunvikPrivacyPolicy, "Games.Brunvik.Ui.Dialogs.DialogBrunvikPrivacyPolicy",
                   "Brunvik");
