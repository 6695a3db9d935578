#pragma once
// The module Ostrelle: the head-following prototype on the game module skeleton. A head in the
// scene turns toward the pointer, and text bubbles on an arc to its right light up while the
// pointer is over them; nothing is chosen or scored. The skeleton's parts carry the module's
// names below; the module adds the head-following manager, its screen, its bubble and content.
// Include this header, not the module's other headers: they follow the traits declared here.
#include <memory>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/base/Exceptions.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "games/Ostrelle/Definitions/Definitions.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Ostrelle {

namespace SceneProvider {
// The scene's cameras (nothing reads them) and the neck that the head turns by.
class OstrelleSceneProvider : public Engine::Component {
public:
    void SetTemplateFields(Engine::Render::Camera* camera, Engine::Render::Camera* cameraFace, Engine::SceneObject* transformNeck) {
        _camera = camera;
        _cameraFace = cameraFace;
        _transformNeck = transformNeck;
    }

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    Engine::Render::Camera* CameraFace() const { return _cameraFace.Get(); }
    Engine::Transform& TransformNeck() const {
        return Engine::Deref(_transformNeck.Get(), "The scene has no neck to turn").GetTransform();
    }

private:
    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::Render::Camera> _cameraFace;
    Engine::Ref<Engine::SceneObject> _transformNeck;
};
} // namespace SceneProvider

namespace Ui::Screen {
class ScreenOstrelle;
}
namespace Ui::Dialogs {
class DialogOstrellePrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Ostrelle";
    static constexpr const char* Name = "Ostrelle Heads Up";
    static constexpr bool HasSetLevel = false;
    using DefinitionsHolder = ::Games::Ostrelle::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Ostrelle::Definitions::LevelDef;
    using SceneProvider = ::Games::Ostrelle::SceneProvider::OstrelleSceneProvider;
    using Screen = ::Games::Ostrelle::Ui::Screen::ScreenOstrelle;
    using PrivacyDialog = ::Games::Ostrelle::Ui::Dialogs::DialogOstrellePrivacyPolicy;
    using GameEntry = ::Games::Ostrelle::EntryPoint::GameEntry;
    using LoadUiTask = ::Games::Ostrelle::Load::LoadUiTask;

    // The skeleton's three managers, then the head follower.
    template <class Task>
    static void CreateManagers(Task& task);
};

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
using EventIds = Skeleton::Analytics::EventIds;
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

// Opens the screen and lays out its bubbles, then, while the policy is unconfirmed, the privacy
// dialog, whose closing does nothing more.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

namespace Generated {

struct ResourceMap {
    static constexpr const char* Ostrelle_MusicLabel = "Ostrelle_Music";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* Ostrelle_ObjectsLabel = "Ostrelle_Objects";
    static constexpr const char* DialogOstrellePrivacyPolicy = "DialogOstrellePrivacyPolicy";
    static constexpr const char* ExampleObjectTemplate = "ExampleObjectTemplate";
    static constexpr const char* ScreenOstrelle = "ScreenOstrelle";
    static constexpr const char* WidgetButtonSelector = "WidgetButtonSelector";
    static constexpr const char* Ostrelle_ScenesLabel = "Ostrelle_Scenes";
    static constexpr const char* Ostrelle = "Ostrelle";
    static constexpr const char* Ostrelle_SoundsLabel = "Ostrelle_Sounds";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* Ostrelle_SpritesLabel = "Ostrelle_Sprites";
    static constexpr const char* Sprite = "Sprite";
};

} // namespace Generated

namespace Content {
// The module's templates, sounds, sprite and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Ostrelle

#include "games/Ostrelle/Logic/Logic.h"
#include "games/Ostrelle/Ui/Views.h"

GAMEHOST_SKELETON_TYPE_NAMES(Games::Ostrelle, "Ostrelle");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Ostrelle, "Ostrelle");
GAMEHOST_TYPE_NAME(Games::Ostrelle::SceneProvider::OstrelleSceneProvider, "Games.Ostrelle.SceneProvider.OstrelleSceneProvider",
                   "Ostrelle");
GAMEHOST_TYPE_NAME(Games::Ostrelle::EntryPoint::GameEntry, "Games.Ostrelle.EntryPoint.GameEntry", "Ostrelle");

namespace Games::Ostrelle {

template <class Task>
void ModuleTraits::CreateManagers(Task& task) {
    task.CreateSkeletonManagers();
    task.BindAndRegisterInitializable(std::make_shared<Logic::HeadFollowingLogic>());
}

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

} // namespace Games::Ostrelle
