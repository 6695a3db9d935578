#pragma once
// How the module Mossquil declares itself to the game module skeleton: the cleaning vehicle game,
// of the full family with set-level and no render quality level of its own, with seven managers
// after the skeleton's three. The skeleton's parts carry the module's names here; the module's own classes
// are declared here and defined in their areas (MossquilModule.h includes them all).
#include <vector>

#include "games/Mossquil/Definitions/Definitions.h"
#include "games/Mossquil/SceneProvider/MossquilSceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Mossquil {

namespace Ui::Screen {
class ScreenMossquil;
}
namespace Ui::Dialogs {
class DialogMossquilPrivacyPolicy;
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
    static constexpr const char* Id = "Mossquil";
    static constexpr const char* Name = "Mossquil Cleaning Vehicle";
    using DefinitionsHolder = ::Games::Mossquil::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Mossquil::Definitions::LevelDef;
    using SceneProvider = ::Games::Mossquil::SceneProvider::MossquilSceneProvider;
    using Screen = ::Games::Mossquil::Ui::Screen::ScreenMossquil;
    using PrivacyDialog = ::Games::Mossquil::Ui::Dialogs::DialogMossquilPrivacyPolicy;
    using GameEntry = ::Games::Mossquil::EntryPoint::GameEntry;
    using LoadSceneTask = ::Games::Mossquil::Load::LoadSceneTask;
    using LoadUiTask = ::Games::Mossquil::Load::LoadUiTask;
    using CheatConsoleCommands = ::Games::Mossquil::Cheats::CheatConsoleCommands;

    // The skeleton's three managers, then the trash, the cash, the vehicle chain, the input and
    // the driving, the suction and the unloading.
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
    static constexpr const char* Mossquil_MusicLabel = "Mossquil_Music";
    static constexpr const char* Mossquil_ObjectsLabel = "Mossquil_Objects";
    static constexpr const char* Mossquil_ScenesLabel = "Mossquil_Scenes";
    static constexpr const char* Mossquil_SoundsLabel = "Mossquil_Sounds";
    static constexpr const char* Mossquil_SpritesLabel = "Mossquil_Sprites";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* Banana_Peel = "Banana_Peel";
    static constexpr const char* Bottle = "Bottle";
    static constexpr const char* CarpetCharacter_1 = "CarpetCharacter_1";
    static constexpr const char* CarpetCharacter_10 = "CarpetCharacter_10";
    static constexpr const char* CarpetCharacter_100 = "CarpetCharacter_100";
    static constexpr const char* CarpetCharacter_50 = "CarpetCharacter_50";
    static constexpr const char* Cash = "Cash";
    static constexpr const char* ChickenBone = "ChickenBone";
    static constexpr const char* DialogMossquilLevelSelector = "DialogMossquilLevelSelector";
    static constexpr const char* DialogMossquilPrivacyPolicy = "DialogMossquilPrivacyPolicy";
    static constexpr const char* EatenApple = "EatenApple";
    static constexpr const char* FishBone = "FishBone";
    static constexpr const char* ScreenMossquil = "ScreenMossquil";
    static constexpr const char* Shit01 = "Shit01";
    static constexpr const char* Shit02 = "Shit02";
    static constexpr const char* Shit03 = "Shit03";
    static constexpr const char* SodaCan = "SodaCan";
    static constexpr const char* WaterBottle = "WaterBottle";
    static constexpr const char* Watermelon = "Watermelon";
    static constexpr const char* WineBottle = "WineBottle";
    static constexpr const char* MossquilPark = "MossquilPark";
    static constexpr const char* MossquilRoom = "MossquilRoom";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* ButtonGreenLevelUp_1 = "ButtonGreenLevelUp_1";
    static constexpr const char* ButtonGreenLevelUp_10 = "ButtonGreenLevelUp_10";
    static constexpr const char* ButtonGreenLevelUp_100 = "ButtonGreenLevelUp_100";
    static constexpr const char* ButtonGreenLevelUp_50 = "ButtonGreenLevelUp_50";
    static constexpr const char* ButtonOrangeLevelUp_1 = "ButtonOrangeLevelUp_1";
    static constexpr const char* ButtonOrangeLevelUp_10 = "ButtonOrangeLevelUp_10";
    static constexpr const char* ButtonOrangeLevelUp_100 = "ButtonOrangeLevelUp_100";
    static constexpr const char* ButtonOrangeLevelUp_50 = "ButtonOrangeLevelUp_50";
};

struct AotAuto {
    static void EnsureAot() {}
};

} // namespace Generated

namespace Content {
// The module's templates, sounds, sprites and its two scenes, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Mossquil
