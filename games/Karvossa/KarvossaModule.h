#pragma once
// The module Karvossa: the stack-shelf puzzle on the game module skeleton. The skeleton's parts
// carry the module's names below; the module adds its shelf model, its screen and its content.
// Include this header, not the module's view header: it follows the traits declared here.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "games/Karvossa/Definitions/Definitions.h"
#include "games/Karvossa/Logic/ShelvesLogic.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Karvossa {

namespace SceneProvider {
// The scene holds only the camera; nothing in the module reads it.
class KarvossaSceneProvider : public Skeleton::SceneProvider::SceneProviderBase {};
} // namespace SceneProvider

namespace Ui::Screen {
class ScreenKarvossa;
}
namespace Ui::Dialogs {
class DialogKarvossaPrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Karvossa";
    static constexpr const char* Name = "Karvossa Face Shelves";
    static constexpr bool HasSetLevel = false;
    using DefinitionsHolder = ::Games::Karvossa::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Karvossa::Definitions::LevelDef;
    using SceneProvider = ::Games::Karvossa::SceneProvider::KarvossaSceneProvider;
    using Screen = ::Games::Karvossa::Ui::Screen::ScreenKarvossa;
    using PrivacyDialog = ::Games::Karvossa::Ui::Dialogs::DialogKarvossaPrivacyPolicy;
    using GameEntry = ::Games::Karvossa::EntryPoint::GameEntry;
    using LoadUiTask = ::Games::Karvossa::Load::LoadUiTask;

    // The skeleton's three managers, then the shelf model.
    template <class Task>
    static void CreateManagers(Task& task) {
        task.CreateSkeletonManagers();
        task.BindAndRegisterInitializable(std::make_shared<::Games::Karvossa::Logic::ShelvesLogic>());
    }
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

// Opens the screen and builds it, then, while the policy is unconfirmed, the privacy dialog.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

// The module's texts are the shell's.
namespace Localizations {
class GameLocalizationManager {};
}

namespace Generated {

struct ResourceMap {
    static constexpr const char* Karvossa_ObjectsLabel = "Karvossa_Objects";
    static constexpr const char* Karvossa_MusicLabel = "Karvossa_Music";
    static constexpr const char* Karvossa_SoundsLabel = "Karvossa_Sounds";
    static constexpr const char* Karvossa_SpritesLabel = "Karvossa_Sprites";
    static constexpr const char* Karvossa_ScenesLabel = "Karvossa_Scenes";
    static constexpr const char* ScreenKarvossa = "ScreenKarvossa";
    static constexpr const char* DialogKarvossaPrivacyPolicy = "DialogKarvossaPrivacyPolicy";
    static constexpr const char* WidgetShelfLeft = "WidgetShelfLeft";
    static constexpr const char* WidgetShelfRight = "WidgetShelfRight";
    static constexpr const char* WidgetItem = "WidgetItem";
    static constexpr const char* WidgetCollectedItem = "WidgetCollectedItem";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* Sprite = "Sprite";
    static constexpr const char* Karvossa = "Karvossa";
};

} // namespace Generated

namespace Content {
// The faces drawn in code, each a template of its own under its name.
const std::vector<std::string>& FaceTemplateNames();
// The module's templates, clips, sprite and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Karvossa

#include "games/Karvossa/Ui/Views.h"

GAMEHOST_SKELETON_TYPE_NAMES(Games::Karvossa, "Karvossa");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Karvossa, "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::SceneProvider::KarvossaSceneProvider, "Games.Karvossa.SceneProvider.KarvossaSceneProvider",
                   "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::EntryPoint::GameEntry, "Games.Karvossa.EntryPoint.GameEntry", "Karvossa");

namespace Games::Karvossa::EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace Games::Karvossa::EntryPoint
