#pragma once
// How the module Gulvane declares itself to the game module skeleton: the hole arena, of the full
// family with set-level and a render quality level of its own, with six managers after the
// skeleton's three. The skeleton's parts carry the module's names here; the module's own classes
// are declared here and defined in their areas (GulvaneModule.h includes them all).
#include <vector>

#include "games/Gulvane/Definitions/Definitions.h"
#include "games/Gulvane/SceneProvider/GulvaneSceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Gulvane {

namespace Ui::Screen {
class ScreenGulvane;
}
namespace Ui::Dialogs {
class DialogGulvanePrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadSceneTask;
class LoadUiTask;
} // namespace Load
namespace Cheats {
struct CheatConsoleCommands;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Gulvane";
    static constexpr const char* Name = "Gulvane Hole Arena";
    static constexpr bool HasQualityLevel = true;
    using DefinitionsHolder = ::Games::Gulvane::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Gulvane::Definitions::LevelDef;
    using SceneProvider = ::Games::Gulvane::SceneProvider::GulvaneSceneProvider;
    using Screen = ::Games::Gulvane::Ui::Screen::ScreenGulvane;
    using PrivacyDialog = ::Games::Gulvane::Ui::Dialogs::DialogGulvanePrivacyPolicy;
    using GameEntry = ::Games::Gulvane::EntryPoint::GameEntry;
    using LoadSceneTask = ::Games::Gulvane::Load::LoadSceneTask;
    using LoadUiTask = ::Games::Gulvane::Load::LoadUiTask;
    using CheatConsoleCommands = ::Games::Gulvane::Cheats::CheatConsoleCommands;

    // The skeleton's three managers, then the debug keys, the hole materials, the joystick
    // input, the flock, the holes and the timer.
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
using SetLevelCommand = ModuleTraits::SetLevelCommand;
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
namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadUserStateTask = ModuleTraits::LoadUserStateTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;
} // namespace Load

// The module's own localization keys: none.
namespace Localizations {
class GameLocalizationManager {};
} // namespace Localizations

namespace Generated {

struct ResourceMap {
    static constexpr const char* Gulvane_ObjectsLabel = "Gulvane_Objects";
    static constexpr const char* Gulvane_MusicLabel = "Gulvane_Music";
    static constexpr const char* Gulvane_SoundsLabel = "Gulvane_Sounds";
    static constexpr const char* Gulvane_SpritesLabel = "Gulvane_Sprites";
    static constexpr const char* Gulvane_ScenesLabel = "Gulvane_Scenes";
    static constexpr const char* Chicken = "Chicken";
    static constexpr const char* ScreenGulvane = "ScreenGulvane";
    static constexpr const char* DialogGulvanePrivacyPolicy = "DialogGulvanePrivacyPolicy";
    static constexpr const char* DialogGulvaneResults = "DialogGulvaneResults";
    static constexpr const char* DialogGulvaneLevelSelector = "DialogGulvaneLevelSelector";
    static constexpr const char* WidgetJoystick = "WidgetJoystick";
    static constexpr const char* WidgetGulvanePlayerResult = "WidgetGulvanePlayerResult";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* Sprite1 = "Sprite 1";
    static constexpr const char* Gulvane = "Gulvane";
    static constexpr const char* GulvaneRun = "GulvaneRun";
};

struct AotAuto {
    static void EnsureAot() {}
};

} // namespace Generated

namespace Content {
// The module's templates, sounds, sprite and the two arena scenes, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Gulvane
