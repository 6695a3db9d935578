#pragma once
// The module Jorrin: the sector-filling colour game on the game module skeleton. A form stands
// open at the top, divided into sectors that each want one colour; the player picks a colour
// and holds a finger over the form to drop a stream of pieces of it. A reference model shows the
// wanted colours; once enough of each sector is filled the level may be completed.
// The skeleton's parts carry the module's names below; the module adds its level record and its
// generated levels, six managers, its views and its content.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/console/DebugConsole.h"
#include "games/Jorrin/Behaviours/Behaviours.h"
#include "games/Jorrin/Definitions/Definitions.h"
#include "games/Jorrin/SceneProvider/JorrinSceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Jorrin {

namespace Ui::Screen {
class ScreenJorrin;
}
namespace Ui::Dialogs {
class DialogJorrinPrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}
namespace UserState::Controller {
class ProgressController;
class VirtualLevelController;
} // namespace UserState::Controller
namespace Logic {
class FeedbackLogic;
class MusicLogic;
} // namespace Logic
namespace Cheats {
struct CheatConsoleCommands;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Jorrin";
    static constexpr const char* Name = "Jorrin Colour Fill";
    static constexpr bool HasSetLevel = false;
    using DefinitionsHolder = ::Games::Jorrin::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Jorrin::Definitions::LevelDef;
    using SceneProvider = ::Games::Jorrin::SceneProvider::JorrinSceneProvider;
    using Screen = ::Games::Jorrin::Ui::Screen::ScreenJorrin;
    using PrivacyDialog = ::Games::Jorrin::Ui::Dialogs::DialogJorrinPrivacyPolicy;
    using GameEntry = ::Games::Jorrin::EntryPoint::GameEntry;
    using LoadUiTask = ::Games::Jorrin::Load::LoadUiTask;
    using ProgressController = ::Games::Jorrin::UserState::Controller::ProgressController;
    using VirtualLevelController = ::Games::Jorrin::UserState::Controller::VirtualLevelController;
    using FeedbackLogic = ::Games::Jorrin::Logic::FeedbackLogic;
    using MusicLogic = ::Games::Jorrin::Logic::MusicLogic;
    using CheatConsoleCommands = ::Games::Jorrin::Cheats::CheatConsoleCommands;

    // View templates, object templates, sounds, music, sprites, materials; the scene is loaded by
    // its address.
    static std::vector<::Games::Skeleton::Preload> Preloads();

    // The skeleton's three managers, then the scene builder, the dropping, the completion check,
    // the level flow, the fallen-piece remover and the particle key.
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
using TutorialController = ModuleTraits::TutorialController;

// A generated level: a form drawn from all forms, five candidate colours from the shuffled
// colour keys (all of them when there are fewer), and each sector's colour drawn from the
// candidates. The draws come in this order: form, shuffle, one per sector. Definitions without
// any form or colour fail with InvalidOperationException before anything is stored.
class VirtualLevelController : public Skeleton::UserState::VirtualLevelController<ModuleTraits> {
public:
    static constexpr std::size_t CandidateCount = 5;
    using Skeleton::UserState::VirtualLevelController<ModuleTraits>::VirtualLevelController;
    void GenerateVirtualLevel();
};

// The skeleton's progress; the repair at launch also replaces a stored generated level that the
// definitions can no longer play (an unknown form or colour, too few colours for its sectors).
class ProgressController : public Skeleton::UserState::ProgressController<ModuleTraits> {
public:
    using Skeleton::UserState::ProgressController<ModuleTraits>::ProgressController;
    bool RepairStoredLevel(VirtualLevelController& generator);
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
using EventIds = Skeleton::Analytics::EventIds;
using AnalyticsEventManager = ModuleTraits::AnalyticsEventManager;
} // namespace Analytics
namespace Cheats {
// The skeleton's commands without set-level, and three of the module's own: the completion as
// the Complete button runs it, and the sector counts written to the log.
struct CheatConsoleCommands {
    static void ChangeLevel();
    static void SendTestAnalytics();
    static void PrintSectorsInfo();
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
// whose closing (Play or back) opens the soft tutorial.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
public:
    static constexpr const char* SoftTutorialName = "DialogJorrinSoftTutorial";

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
    static constexpr const char* Jorrin_Ui_ObjectsLabel = "Jorrin_Ui_Objects";
    static constexpr const char* Jorrin_ObjectsLabel = "Jorrin_Objects";
    static constexpr const char* Jorrin_SoundsLabel = "Jorrin_Sounds";
    static constexpr const char* Jorrin_MusicLabel = "Jorrin_Music";
    static constexpr const char* Jorrin_SpritesLabel = "Jorrin_Sprites";
    static constexpr const char* Jorrin_MaterialsLabel = "Jorrin_Materials";
    static constexpr const char* Jorrin_ScenesLabel = "Jorrin_Scenes";
    static constexpr const char* Jorrin = "Jorrin";
    static constexpr const char* ScreenJorrin = "ScreenJorrin";
    static constexpr const char* DialogJorrinPrivacyPolicy = "DialogJorrinPrivacyPolicy";
    static constexpr const char* DialogJorrinSoftTutorial = "DialogJorrinSoftTutorial";
    static constexpr const char* DialogJorrinWin = "DialogJorrinWin";
    static constexpr const char* WidgetColor = "WidgetColor";
    static constexpr const char* WidgetFaceAwesome = "WidgetFaceAwesome";
    static constexpr const char* WidgetFaceCool = "WidgetFaceCool";
    static constexpr const char* WidgetFaceGoodJob = "WidgetFaceGoodJob";
    static constexpr const char* Ball = "Ball";
    static constexpr const char* ColorHolder = "ColorHolder";
    static constexpr const char* JorrinThrowStart = "JorrinThrowStart";
    static constexpr const char* JorrinThrowLoop = "JorrinThrowLoop";
    static constexpr const char* JorrinThrowStop = "JorrinThrowStop";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* WinShow = "WinShow";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* WinAwesome = "WinAwesome";
    static constexpr const char* WinCool = "WinCool";
    static constexpr const char* WinGoodJob = "WinGoodJob";
    static constexpr const char* WhiteIcon = "White_icon";
    // The forms this content carries; each has a reference template of its name and "Ref".
    static inline const std::vector<std::string> Forms{"FishForm", "HeartForm", "StarForm"};
};

struct AotAuto {
    static void EnsureAot() {}
};

} // namespace Generated

namespace Content {
// The module's templates, views, sprites, materials, sounds and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Jorrin

GAMEHOST_SKELETON_TYPE_NAMES(Games::Jorrin, "Jorrin");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Jorrin, "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::EntryPoint::GameEntry, "Games.Jorrin.EntryPoint.GameEntry", "Jorrin");

#include "games/Jorrin/Logic/Logic.h"
#include "games/Jorrin/Ui/Views.h"

namespace Games::Jorrin {

template <class Task>
void ModuleTraits::CreateManagers(Task& task) {
    task.CreateSkeletonManagers();
    task.BindAndRegisterInitializable(std::make_shared<Logic::SceneBuildLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::BallThrowingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::LevelCompletionCheckLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::LevelChangingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::BallRemoverLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::HotkeyParticlesLogic>());
}

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

} // namespace Games::Jorrin
