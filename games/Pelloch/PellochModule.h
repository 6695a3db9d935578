#pragma once
// The module Pelloch: a drag-physics sandbox. Floating bodies in a pool are pulled by a finger
// with a force proportional to the distance between the grab point and the finger's point on a
// drag plane; W turns them green one at a time. It keeps the privacy-policy confirmation alone
// and has no analytics, progress, music, click feedback or privacy dialog.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/enginetools/bypassers/PhysicsStepBypasser.h"
#include "core/lifecycle/IInitializable.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetTypes.h"
#include "engine/input/Touch.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TouchPlane.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "games/skeleton/Skeleton/Skeleton.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/widgets/smiles/WidgetSmiles.h"

namespace Games::Pelloch {

namespace Definitions {

struct GameDef {
    // The pull's factor: the acceleration at the grab point per metre to the finger's point.
    float DragMultiplier = 0.0f;

    static void Describe(Engine::Json::Members<GameDef>& m) { m.Field("DragMultiplier", &GameDef::DragMultiplier); }
};

struct LevelDef {
    static void Describe(Engine::Json::Members<LevelDef>&) {}
};

struct DefinitionsHolder {
    GameDef Game;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Game", &DefinitionsHolder::Game);
    }
};

} // namespace Definitions

namespace Behaviours {

// Marks a body that W may recolour; its renderer is the one whose material tells its colour.
class DuckBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Render::MeshRenderer* bodyRenderer) { _bodyRenderer = bodyRenderer; }
    Engine::Render::MeshRenderer* BodyRenderer() const { return _bodyRenderer.Get(); }

private:
    Engine::Ref<Engine::Render::MeshRenderer> _bodyRenderer;
};

} // namespace Behaviours

namespace SceneProvider {

class PellochSceneProvider : public Engine::Component {
public:
    using MaterialRef = std::shared_ptr<const Engine::Assets::Material>;

    // Scene set-up.
    void SetTemplateFields(Engine::Render::Camera* camera, Engine::Input::TouchPlane* dragPlaneDuckMoving,
                           std::vector<Behaviours::DuckBehaviour*> goPelloch, MaterialRef materialYellow, MaterialRef materialGreen) {
        _camera = camera;
        _dragPlaneDuckMoving = dragPlaneDuckMoving;
        _goPelloch.clear();
        for (auto* duck : goPelloch) _goPelloch.emplace_back(duck);
        _materialYellow = std::move(materialYellow);
        _materialGreen = std::move(materialGreen);
    }

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    Engine::Input::TouchPlane* DragPlaneDuckMoving() const { return _dragPlaneDuckMoving.Get(); }
    // In scene order; a destroyed one reads as null.
    std::vector<Behaviours::DuckBehaviour*> GoPelloch() const {
        std::vector<Behaviours::DuckBehaviour*> ducks;
        for (const auto& duck : _goPelloch) ducks.push_back(duck.Get());
        return ducks;
    }
    const MaterialRef& MaterialYellow() const { return _materialYellow; }
    const MaterialRef& MaterialGreen() const { return _materialGreen; }

private:
    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::Input::TouchPlane> _dragPlaneDuckMoving;
    std::vector<Engine::Ref<Behaviours::DuckBehaviour>> _goPelloch;
    MaterialRef _materialYellow;
    MaterialRef _materialGreen;
};

} // namespace SceneProvider

namespace Logic {

// Holds the body a finger went down on and pulls it at each physics step toward the finger's
// point on the drag plane.
class DuckMovingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
    using PhysicsStepBypasser = Core::Runtime::EngineTools::Bypassers::PhysicsStepBypasser;

    DuckMovingLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~DuckMovingLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void HandleFingerDown(const Engine::Input::Finger& finger);
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleFingerUp(const Engine::Input::Finger& finger);
    void HandlePhysicsStep();

    // The force this step would add and where (the grab point in world space); none while no
    // body is held or while the ray through the finger misses the drag plane.
    struct Pull {
        glm::vec3 Force{0.0f};
        glm::vec3 At{0.0f};
    };
    std::optional<Pull> CurrentPull() const;

    Engine::Rigidbody* DraggableRb() const { return _draggableRb.Get(); }
    glm::vec2 LastFingerPosition() const { return _lastFingerPosition; }

private:
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    PhysicsStepBypasser* _physicsStepBypasser = nullptr;
    std::shared_ptr<SceneProvider::PellochSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    Engine::Ref<Engine::Rigidbody> _draggableRb;
    glm::vec3 _localHitPoint{0.0f};
    glm::vec2 _lastFingerPosition{0.0f};
};

// W turns one yellow body green, drawn at random; with none left it says so in the log.
class HotkeyChangeDuckColorLogic : public Core::Runtime::Initializables::IInitializable {
public:
    using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
    static constexpr const char* NoMoreYellowWarning = "No more yellow Pelloch";

    HotkeyChangeDuckColorLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~HotkeyChangeDuckColorLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void HandleCheckKey();
    void ChangeOneDuck();

private:
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneProvider::PellochSceneProvider> _sceneProvider;
};

} // namespace Logic

namespace Ui::Screen {

// Carries the smiles panel; takes no rays, so every touch reaches the pool.
class ScreenPelloch : public App::Runtime::Ui::ScreenBase {
public:
    using WidgetSmiles = App::Runtime::Ui::Widgets::Smiles::WidgetSmiles;

    void SetTemplateFields(WidgetSmiles* widgetSmiles) { _widgetSmiles = widgetSmiles; }
    WidgetSmiles* Smiles() const { return _widgetSmiles.Get(); }

    // Adds the smiles panel as an inner view and builds it.
    void BuildView();

private:
    Engine::Ref<WidgetSmiles> _widgetSmiles;
};

} // namespace Ui::Screen

namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}

struct ModuleTraits : Skeleton::PrivacyOnlyModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Pelloch";
    static constexpr const char* Name = "Pelloch Duck Pond";
    using DefinitionsHolder = ::Games::Pelloch::Definitions::DefinitionsHolder;
    // Not read: the module has no levels.
    using LevelDef = ::Games::Pelloch::Definitions::LevelDef;
    using SceneProvider = ::Games::Pelloch::SceneProvider::PellochSceneProvider;
    using Screen = ::Games::Pelloch::Ui::Screen::ScreenPelloch;
    using LoadUiTask = ::Games::Pelloch::Load::LoadUiTask;
    using GameEntry = ::Games::Pelloch::EntryPoint::GameEntry;

    // The object templates alone.
    static std::vector<Skeleton::Preload> Preloads() {
        return {{Skeleton::Names::Label(Id, Skeleton::Names::ObjectsSuffix), Skeleton::AssetKind::ObjectTemplates}};
    }

    template <class Task>
    static void CreateManagers(Task& task) {
        task.BindAndRegisterInitializable(std::make_shared<Logic::HotkeyChangeDuckColorLogic>());
        task.BindAndRegisterInitializable(std::make_shared<Logic::DuckMovingLogic>());
    }
};

namespace UserState::State {
using RootState = ModuleTraits::RootState;
}
namespace UserState::Controller {
using UserStateController = ModuleTraits::UserStateController;
}
namespace UserState {
using CommandExecutor = ModuleTraits::CommandExecutor;
}
namespace Cheats {
using CheatConsoleCommands = ModuleTraits::CheatConsoleCommands;
}
namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadUserStateTask = ModuleTraits::LoadUserStateTask;
using LoadSceneTask = ModuleTraits::LoadSceneTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;

// Opens the screen and builds it; the module has no privacy dialog.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

namespace Localizations {
class GameLocalizationManager {};
} // namespace Localizations

namespace Generated {
struct ResourceMap {
    static constexpr const char* ExampleObjectTemplate = "ExampleObjectTemplate";
    static constexpr const char* ScreenPelloch = "ScreenPelloch";
    static constexpr const char* Pelloch_ObjectsLabel = "Pelloch_Objects";
    static constexpr const char* Pelloch = "Pelloch";
    static constexpr const char* Pelloch_ScenesLabel = "Pelloch_Scenes";
};
} // namespace Generated

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

namespace Content {
inline constexpr const char* MaterialYellowName = "Yellow";
inline constexpr const char* MaterialGreenName = "Green";
// The screen with its smiles, the example object and the pool scene.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Pelloch

GAMEHOST_SKELETON_TYPE_NAMES(Games::Pelloch, "Pelloch");
GAMEHOST_TYPE_NAME(Games::Pelloch::EntryPoint::GameEntry, "Games.Pelloch.EntryPoint.GameEntry", "Pelloch");
GAMEHOST_TYPE_NAME(Games::Pelloch::Definitions::DefinitionsHolder, "Games.Pelloch.Definitions.DefinitionsHolder", "Pelloch");
GAMEHOST_TYPE_NAME(Games::Pelloch::Definitions::GameDef, "Games.Pelloch.Definitions.GameDef", "Pelloch");
GAMEHOST_TYPE_NAME(Games::Pelloch::Definitions::LevelDef, "Games.Pelloch.Definitions.LevelDef", "Pelloch");
GAMEHOST_TYPE_NAME(Games::Pelloch::Behaviours::DuckBehaviour, "Games.Pelloch.Behaviours.DuckBehaviour", "Pelloch");
GAMEHOST_TYPE_NAME(Games::Pelloch::SceneProvider::PellochSceneProvider, "Games.Pelloch.SceneProvider.PellochSceneProvider", "Pelloch");
GAMEHOST_TYPE_NAME(Games::Pelloch::Logic::DuckMovingLogic, "Games.Pelloch.Logic.DuckMovingLogic", "Pelloch");
GAMEHOST_TYPE_NAME(Games::Pelloch::Logic::HotkeyChangeDuckColorLogic, "Games.Pelloch.Logic.HotkeyChangeDuckColorLogic", "Pelloch");
GAMEHOST_TYPE_NAME(Games::Pelloch::Ui::Screen::ScreenPelloch, "Games.Pelloch.Ui.Screen.ScreenPelloch", "Pelloch");
