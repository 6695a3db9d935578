#pragma once
// The module Durnaby: a belt grab toy. Items ride a curved belt whose texture scrolls, appear at
// a fixed interval and vanish at the belt's end; a finger pulls one off on a spring and drops it
// wherever physics puts it. The full skeleton family without set-level, with three managers of
// its own.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/errors/ErrorHandler.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetTypes.h"
#include "engine/input/Touch.h"
#include "engine/json/Json.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TouchPlane.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/splines/Spline.h"
#include "engine/splines/SplineMeshes.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Durnaby {

namespace Definitions {

using TimeSpan = Engine::Json::Ticks;

struct LevelDef {
    static void Describe(Engine::Json::Members<LevelDef>&) {}
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct ConveyorDef {
    // Texture units per second the belt scrolls; items ride a fifth of the path a second per unit.
    float Speed = 0.0f;
    // Game time between two new items; must be positive.
    TimeSpan SpawnInterval{};

    static void Describe(Engine::Json::Members<ConveyorDef>& m) {
        m.Field("Speed", &ConveyorDef::Speed);
        m.Field("SpawnInterval", &ConveyorDef::SpawnInterval);
    }
};

struct ItemDef {
    // A template of the label "Durnaby_Objects".
    std::string ObjectTemplate;
    bool Enabled = false;

    static void Describe(Engine::Json::Members<ItemDef>& m) {
        m.Field("ObjectTemplate", &ItemDef::ObjectTemplate);
        m.Field("Enabled", &ItemDef::Enabled);
    }
};

struct ItemsDef {
    // Sorted by key; the spawner draws among the enabled ones in this order.
    std::map<std::string, ItemDef> Items;

    static void Describe(Engine::Json::Members<ItemsDef>& m) { m.Field("Items", &ItemsDef::Items); }
};

struct DefinitionsHolder {
    LevelsDef Levels;
    ConveyorDef Conveyor;
    ItemsDef Items;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Conveyor", &DefinitionsHolder::Conveyor);
        d.File("Items", &DefinitionsHolder::Items);
    }
};

} // namespace Definitions

namespace Behaviours {

// On the root of every item template: switches the item's rigid body between riding (kinematic,
// moved by its path follower) and hanging on the spring.
class DurnabyItemBehaviour : public Engine::Component {
public:
    static constexpr float DragWhileDragged = 3.0f;
    static constexpr float AngularDragWhileDragged = 2.0f;

    Engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
    float InitialDrag() const { return _drag; }
    float InitialAngularDrag() const { return _angularDrag; }

    void StartDrag();
    // The body stays free: a dropped item never rides again.
    void StopDrag();

    void OnCreate() override;

private:
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    float _drag = 0.0f;
    float _angularDrag = 0.0f;
};

} // namespace Behaviours

namespace SceneProvider {

class DurnabySceneProvider : public Engine::Component {
public:
    // Scene set-up.
    void SetTemplateFields(Engine::SceneObject* meshRendererCreator, Engine::Splines::SplineExtrusion* pathCreator,
                           Engine::Input::TouchPlane* dragPlane, Engine::Render::Camera* camera, Engine::SpringJoint* springJoint) {
        _meshRendererCreator = meshRendererCreator;
        _pathCreator = pathCreator;
        _dragPlane = dragPlane;
        _camera = camera;
        _springJoint = springJoint;
    }

    // The belt's renderer: the first mesh renderer of the belt object or its descendants, looked
    // up at each read.
    Engine::Render::MeshRenderer* MeshRendererDurnaby() const;
    Engine::Splines::SplineExtrusion* PathCreator() const { return _pathCreator.Get(); }
    // The path the items follow: the spline the belt is extruded along.
    Engine::Splines::Spline* Path() const;
    Engine::Input::TouchPlane* DragPlane() const { return _dragPlane.Get(); }
    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    Engine::SpringJoint* SpringJoint() const { return _springJoint.Get(); }

private:
    Engine::Ref<Engine::SceneObject> _meshRendererCreator;
    Engine::Ref<Engine::Splines::SplineExtrusion> _pathCreator;
    Engine::Ref<Engine::Input::TouchPlane> _dragPlane;
    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::SpringJoint> _springJoint;
};

} // namespace SceneProvider

namespace Logic {

using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;

// Scrolls the belt's texture along the path by the belt speed.
class ConveyorTileMoverLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static int BaseMap();

    ConveyorTileMoverLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~ConveyorTileMoverLogic() = default;

    void Initialize() override;
    void Terminate() override;
    void HandleMoveTile();

    glm::vec2 CurrentOffset() const { return _currentOffset; }
    const std::shared_ptr<Engine::Assets::Material>& Material() const { return _material; }

private:
    std::shared_ptr<SceneProvider::DurnabySceneProvider> _sceneProvider;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Engine::Assets::Material> _material;
    glm::vec2 _currentOffset{0.0f};
};

// Puts a random enabled item on the belt at every interval and removes those that reach its end.
class ItemSpawnerLogic : public Core::Runtime::Initializables::IInitializable {
public:
    // Relative path position from which an item counts as arrived.
    static constexpr float EndOfPath = 0.999f;
    // Path lengths per second per unit of belt speed.
    static constexpr float SpeedDivisor = 5.0f;
    static constexpr const char* NoEnabledItemWarning = "Durnaby has no enabled item to put on the belt";

    struct TrackedItem {
        Engine::Ref<Behaviours::DurnabyItemBehaviour> Item;
        Engine::Ref<Engine::Splines::SplineFollower> Follower;
    };

    ItemSpawnerLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~ItemSpawnerLogic() = default;

    void Initialize() override;
    void Terminate() override;

    // The new item, or null when no item is enabled.
    Behaviours::DurnabyItemBehaviour* SpawnItem();
    void DestroyItemsAtTheEndOfPath();
    void Destroy(Behaviours::DurnabyItemBehaviour* item);
    void Forget(Behaviours::DurnabyItemBehaviour* item);

    // In the order they were put on the belt.
    const std::vector<TrackedItem>& Items() const { return _items; }
    Engine::Splines::SplineFollower* FollowerOf(const Behaviours::DurnabyItemBehaviour* item) const;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<SceneProvider::DurnabySceneProvider> _sceneProvider;
    std::shared_ptr<Core::Runtime::ErrorsHandling::ErrorHandler> _errorHandler;
    std::vector<TrackedItem> _items;
    bool _warnedNoItem = false;
};

// Takes a touched item off the belt onto the spring and lets it go when the finger lifts.
class ItemMoveLogic : public Core::Runtime::Initializables::IInitializable {
public:
    ItemMoveLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~ItemMoveLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void HandleFingerDown(const Engine::Input::Finger& finger);
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleFingerUp(const Engine::Input::Finger& finger);

    Behaviours::DurnabyItemBehaviour* ItemBehaviour() const { return _itemBehaviour.Get(); }

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<SceneProvider::DurnabySceneProvider> _sceneProvider;
    std::shared_ptr<ItemSpawnerLogic> _itemSpawnerLogic;
    Engine::Ref<Behaviours::DurnabyItemBehaviour> _itemBehaviour;
};

} // namespace Logic

namespace Ui::Screen {
// Empty, and it takes no rays: every touch reaches the belt.
class ScreenDurnaby : public App::Runtime::Ui::ScreenBase {
public:
    void BuildView() {}
};
} // namespace Ui::Screen

namespace Ui::Dialogs {
class DialogDurnabyPrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Durnaby";
    static constexpr const char* Name = "Durnaby Belt Grab";
    static constexpr bool HasSetLevel = false;
    using DefinitionsHolder = ::Games::Durnaby::Definitions::DefinitionsHolder;
    // Not read in play.
    using LevelDef = ::Games::Durnaby::Definitions::LevelDef;
    using SceneProvider = ::Games::Durnaby::SceneProvider::DurnabySceneProvider;
    using Screen = ::Games::Durnaby::Ui::Screen::ScreenDurnaby;
    using PrivacyDialog = ::Games::Durnaby::Ui::Dialogs::DialogDurnabyPrivacyPolicy;
    using GameEntry = ::Games::Durnaby::EntryPoint::GameEntry;

    // The skeleton's three managers, then the belt, the spawner and the grab.
    template <class Task>
    static void CreateManagers(Task& task) {
        task.CreateSkeletonManagers();
        task.BindAndRegisterInitializable(std::make_shared<Logic::ConveyorTileMoverLogic>());
        task.BindAndRegisterInitializable(std::make_shared<Logic::ItemSpawnerLogic>());
        task.BindAndRegisterInitializable(std::make_shared<Logic::ItemMoveLogic>());
    }
};

namespace Ui::Dialogs {
class DialogDurnabyPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};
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
namespace Analytics {
struct EventIds : Skeleton::Analytics::EventIds {};
using AnalyticsEventManager = ModuleTraits::AnalyticsEventManager;
} // namespace Analytics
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
using LoadUiTask = ModuleTraits::LoadUiTask;
} // namespace Load

// The module's own localization keys: none.
namespace Localizations {
class GameLocalizationManager {};
}

namespace Generated {
struct ResourceMap {
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* Durnaby_MusicLabel = "Durnaby_Music";
    static constexpr const char* Airport_box_01 = "Airport_box_01";
    static constexpr const char* Airport_box_02 = "Airport_box_02";
    static constexpr const char* Airport_box_03 = "Airport_box_03";
    static constexpr const char* Bone = "Bone";
    static constexpr const char* Carrot = "Carrot";
    static constexpr const char* DialogDurnabyPrivacyPolicy = "DialogDurnabyPrivacyPolicy";
    static constexpr const char* Donut = "Donut";
    static constexpr const char* Hand = "Hand";
    static constexpr const char* Heart = "Heart";
    static constexpr const char* Frumble = "Frumble";
    static constexpr const char* ScreenDurnaby = "ScreenDurnaby";
    static constexpr const char* Durnaby_ObjectsLabel = "Durnaby_Objects";
    static constexpr const char* Durnaby = "Durnaby";
    static constexpr const char* Durnaby_ScenesLabel = "Durnaby_Scenes";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* Durnaby_SoundsLabel = "Durnaby_Sounds";
    static constexpr const char* Sprite = "Sprite";
    static constexpr const char* Durnaby_SpritesLabel = "Durnaby_Sprites";
};
} // namespace Generated

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

namespace Content {
// The nine item templates, in name order.
const std::vector<std::string>& ItemTemplateNames();
// The screen, the privacy dialog, the items, the sounds, the sprite and the belt scene.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Durnaby

GAMEHOST_SKELETON_TYPE_NAMES(Games::Durnaby, "Durnaby");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Durnaby, "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::EntryPoint::GameEntry, "Games.Durnaby.EntryPoint.GameEntry", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Definitions::DefinitionsHolder, "Games.Durnaby.Definitions.DefinitionsHolder", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Definitions::LevelsDef, "Games.Durnaby.Definitions.LevelsDef", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Definitions::LevelDef, "Games.Durnaby.Definitions.LevelDef", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Definitions::ConveyorDef, "Games.Durnaby.Definitions.ConveyorDef", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Definitions::ItemsDef, "Games.Durnaby.Definitions.ItemsDef", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Definitions::ItemDef, "Games.Durnaby.Definitions.ItemDef", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Behaviours::DurnabyItemBehaviour, "Games.Durnaby.Behaviours.DurnabyItemBehaviour", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::SceneProvider::DurnabySceneProvider, "Games.Durnaby.SceneProvider.DurnabySceneProvider", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Logic::ConveyorTileMoverLogic, "Games.Durnaby.Logic.ConveyorTileMoverLogic", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Logic::ItemSpawnerLogic, "Games.Durnaby.Logic.ItemSpawnerLogic", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Logic::ItemMoveLogic, "Games.Durnaby.Logic.ItemMoveLogic", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Ui::Screen::ScreenDurnaby, "Games.Durnaby.Ui.Screen.ScreenDurnaby", "Durnaby");
GAMEHOST_TYPE_NAME(Games::Durnaby::Ui::Dialogs::DialogDurnabyPrivacyPolicy, "Games.Durnaby.Ui.Dialogs.DialogDurnabyPrivacyPolicy",
                   "Durnaby");
