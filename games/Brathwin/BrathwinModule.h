#pragma once
// The module Brathwin: the pouring and jar-shelving game on the game module skeleton. Each step
// of a level brings a jar and a pack to the table; the player drags the pack over the jar and
// holds it tipped until its items have poured out; the jar closes and goes to its shelf place.
// The skeleton's parts carry the module's names below; the module adds its level record and its
// generated levels, six managers, its views, its render quality level and its content.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/console/DebugConsole.h"
#include "games/Brathwin/Behaviours/Behaviours.h"
#include "games/Brathwin/Definitions/Definitions.h"
#include "games/Brathwin/Logic/FeedbackLogic.h"
#include "games/Brathwin/SceneProvider/BrathwinSceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Brathwin {

namespace Ui::Screen {
class ScreenBrathwin;
}
namespace Ui::Dialogs {
class DialogBrathwinPrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}
namespace UserState::Controller {
class VirtualLevelController;
}
namespace Cheats {
struct CheatConsoleCommands;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Brathwin";
    static constexpr const char* Name = "Brathwin Pantry";
    static constexpr bool HasSetLevel = false;
    static constexpr bool HasQualityLevel = true;
    using DefinitionsHolder = ::Games::Brathwin::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Brathwin::Definitions::LevelDef;
    using SceneProvider = ::Games::Brathwin::SceneProvider::BrathwinSceneProvider;
    using Screen = ::Games::Brathwin::Ui::Screen::ScreenBrathwin;
    using PrivacyDialog = ::Games::Brathwin::Ui::Dialogs::DialogBrathwinPrivacyPolicy;
    using GameEntry = ::Games::Brathwin::EntryPoint::GameEntry;
    using LoadUiTask = ::Games::Brathwin::Load::LoadUiTask;
    using VirtualLevelController = ::Games::Brathwin::UserState::Controller::VirtualLevelController;
    using FeedbackLogic = ::Games::Brathwin::Logic::FeedbackLogic;
    using MusicLogic = ::Games::Brathwin::Logic::MusicLogic;
    using CheatConsoleCommands = ::Games::Brathwin::Cheats::CheatConsoleCommands;

    // View templates, object templates, sounds, music, sprites; the scene group is loaded by its
    // address.
    static std::vector<::Games::Skeleton::Preload> Preloads();

    // The skeleton's three managers, then the scene builder, the step machine, the level flow,
    // the item release, the pack control and the dead plane.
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
using TutorialController = ModuleTraits::TutorialController;

// Generated levels copy the last authored level's length and shelf places with items and packs
// shuffled (never one twice) and jars drawn anew for each step. The draws come in this order:
// item shuffle, pack shuffle, one jar per step. A level the definitions can't fill fails with
// InvalidOperationException before anything is stored.
class VirtualLevelController : public Skeleton::UserState::VirtualLevelController<ModuleTraits> {
public:
    using Skeleton::UserState::VirtualLevelController<ModuleTraits>::VirtualLevelController;
    void GenerateVirtualLevel();
};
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
// The skeleton's names without "Test".
struct EventIds {
    using EventId = Skeleton::Analytics::EventId;
    static inline const EventId ConfirmPrivacyPolicy{"ConfirmPrivacyPolicy"};
    static inline const EventId CompleteTutorial{"CompleteTutorial"};
    static inline const EventId CompleteLevel{"CompleteLevel"};
    static inline const EventId ClickContinue{"ClickContinue"};
};
using AnalyticsEventManager = ModuleTraits::AnalyticsEventManager;
} // namespace Analytics
namespace Cheats {
// Three commands, each running the executor operation of its name: no analytics test and no
// level setting. They change only the stored state: the running level is not rebuilt.
struct CheatConsoleCommands {
    static void ChangeLevelCommand();
    static void CompleteTutorialCommand();
    static void ConfirmPrivacyPolicyCommand();
    static void Register(Engine::Console::DebugConsole& console, const void* owner);
    static void Unregister(Engine::Console::DebugConsole& console, const void* owner) { console.UnregisterAll(owner); }
};
} // namespace Cheats
namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadUserStateTask = ModuleTraits::LoadUserStateTask;
using LoadSceneTask = ModuleTraits::LoadSceneTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;

// Opens the screen and builds it, then, while the policy is unconfirmed, the privacy dialog,
// whose closing (Play or back) starts play.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

namespace Localizations {
class GameLocalizationManager {
public:
    static constexpr const char* LabelDialogWinButtonContinue = "DialogWinButtonContinue";
    static std::string GetDialogWinButtonContinue(::Localizations::Runtime::LocalizationManager& localizationManager) {
        return localizationManager.GetValue(LabelDialogWinButtonContinue);
    }
};
} // namespace Localizations

namespace Generated {

struct ResourceMap {
    static constexpr const char* Brathwin_MusicLabel = "Brathwin_Music";
    static constexpr const char* Brathwin_ObjectsLabel = "Brathwin_Objects";
    static constexpr const char* Brathwin_ScenesLabel = "Brathwin_Scenes";
    static constexpr const char* Brathwin_SoundsLabel = "Brathwin_Sounds";
    static constexpr const char* Brathwin_SpritesLabel = "Brathwin_Sprites";
    static constexpr const char* Brathwin_Ui_ObjectsLabel = "Brathwin_Ui_Objects";
    static constexpr const char* Brathwin = "Brathwin";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* JarClose = "JarClose";
    static constexpr const char* JarOpen = "JarOpen";
    static constexpr const char* WinShow = "WinShow";
    static constexpr const char* WinAwesome = "WinAwesome";
    static constexpr const char* WinCool = "WinCool";
    static constexpr const char* WinGoodJob = "WinGoodJob";
    static constexpr const char* DialogBrathwinPrivacyPolicy = "DialogBrathwinPrivacyPolicy";
    static constexpr const char* DialogBrathwinSoftTutorial = "DialogBrathwinSoftTutorial";
    static constexpr const char* DialogBrathwinWin = "DialogBrathwinWin";
    static constexpr const char* ScreenBrathwin = "ScreenBrathwin";
    static constexpr const char* WidgetFaceAwesome = "WidgetFaceAwesome";
    static constexpr const char* WidgetFaceCool = "WidgetFaceCool";
    static constexpr const char* WidgetFaceGoodJob = "WidgetFaceGoodJob";
    // The object templates: items, jars and packs.
    static inline const std::vector<std::string> ItemTemplates{
        "Candy_01",      "Candy_02",      "Candy_03",      "Candy_Circle", "Candy_Halloween_01", "Candy_Halloween_02",
        "Candy_Halloween_03", "Cashew_01", "Cashew_02",    "Cashew_03",    "CoffeeBean_01",      "Cookie_01",
        "Cookie_02",     "Hazelnut_01",   "Macaroon",      "Marshmallow_01", "Marshmallow_02",   "Penne",
        "Pistacho_01",   "Pistacho_02",   "Pistacho_03"};
    static inline const std::vector<std::string> JarTemplates{"Jar_02", "Jar_03", "Jar_04", "Jar_05",
                                                              "Jar_06", "Jar_07", "Jar_08", "Jar_09"};
    static inline const std::vector<std::string> PackTemplates{"Pack_01", "Pack_02", "Pack_03", "Pack_04", "Pack_05",
                                                               "Pack_06", "Pack_07", "Pack_08", "Pack_09"};
};

struct Constants {
    struct Items {
        static constexpr const char* Candy = "Candy";
        static constexpr const char* CandyCircle = "CandyCircle";
        static constexpr const char* CandyHalloween = "CandyHalloween";
        static constexpr const char* Cashew = "Cashew";
        static constexpr const char* CoffeeBean = "CoffeeBean";
        static constexpr const char* Cookie = "Cookie";
        static constexpr const char* Hazelnut = "Hazelnut";
        static constexpr const char* Macaroon = "Macaroon";
        static constexpr const char* Marshmallow = "Marshmallow";
        static constexpr const char* Penne = "Penne";
        static constexpr const char* Pistacho = "Pistacho";
        static inline const std::vector<std::string> Keys{Candy,    CandyCircle, CandyHalloween, Cashew,      CoffeeBean, Cookie,
                                                          Hazelnut, Macaroon,    Marshmallow,    Penne,       Pistacho};
    };
};

struct AotAuto {
    static void EnsureAot() {}
};

} // namespace Generated

namespace Content {
// The module's templates, views, clips, sprites and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Brathwin

GAMEHOST_SKELETON_TYPE_NAMES(Games::Brathwin, "Brathwin");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Brathwin, "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::EntryPoint::GameEntry, "Games.Brathwin.EntryPoint.GameEntry", "Brathwin");

#include "games/Brathwin/Logic/Logic.h"
#include "games/Brathwin/Ui/Views.h"

namespace Games::Brathwin {

template <class Task>
void ModuleTraits::CreateManagers(Task& task) {
    task.CreateSkeletonManagers();
    task.BindAndRegisterInitializable(std::make_shared<Logic::SceneBuildLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::SwitchingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::LevelChangingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::ItemReleasingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::PackRotatingMovingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::ItemDeadPlaneLogic>());
}

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

} // namespace Games::Brathwin
