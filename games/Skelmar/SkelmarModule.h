#pragma once
// The module Skelmar: the card-swipe arithmetic quiz on the game module skeleton. The skeleton's
// parts carry the module's names below; the module adds its generated levels (a copy of the
// first deck), its sounds, the card-moving manager, its screen, win dialog and content.
// Include this header, not the module's other headers: they follow the traits declared here.
#include <memory>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "games/Skelmar/Definitions/Definitions.h"
#include "games/skeleton/Skeleton/Skeleton.h"
#include "support/localization/LocalizationManager.h"

namespace Games::Skelmar {

namespace SceneProvider {
// The scene holds only the camera; nothing in the module reads it.
class SkelmarSceneProvider : public Skeleton::SceneProvider::SceneProviderBase {};
} // namespace SceneProvider

namespace Ui::Screen {
class ScreenSkelmar;
}
namespace Ui::Dialogs {
class DialogSkelmarPrivacyPolicy;
class DialogSkelmarWin;
} // namespace Ui::Dialogs
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}
namespace Logic {
class FeedbackLogic;
class MusicLogic;
class RoffleMoveLogic;
} // namespace Logic
namespace UserState::Controller {
class VirtualLevelController;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Skelmar";
    static constexpr const char* Name = "Skelmar Card Sums";
    static constexpr bool HasSetLevel = false;
    using DefinitionsHolder = ::Games::Skelmar::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Skelmar::Definitions::LevelDef;
    using VirtualLevelController = ::Games::Skelmar::UserState::Controller::VirtualLevelController;
    using FeedbackLogic = ::Games::Skelmar::Logic::FeedbackLogic;
    using MusicLogic = ::Games::Skelmar::Logic::MusicLogic;
    using SceneProvider = ::Games::Skelmar::SceneProvider::SkelmarSceneProvider;
    using Screen = ::Games::Skelmar::Ui::Screen::ScreenSkelmar;
    using PrivacyDialog = ::Games::Skelmar::Ui::Dialogs::DialogSkelmarPrivacyPolicy;
    using GameEntry = ::Games::Skelmar::EntryPoint::GameEntry;
    using LoadUiTask = ::Games::Skelmar::Load::LoadUiTask;

    // The skeleton's three managers, then the card mover.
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
namespace Cheats {
using CheatConsoleCommands = ModuleTraits::CheatConsoleCommands;
}
namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadUserStateTask = ModuleTraits::LoadUserStateTask;
using LoadSceneTask = ModuleTraits::LoadSceneTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;

// Opens the screen and builds it (which deals the first card), then, while the policy is
// unconfirmed, the privacy dialog.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

namespace Localizations {
class GameLocalizationManager {
public:
    static constexpr const char* LabelDialogWinButtonContinue = "DialogWinButtonContinue";
    static constexpr const char* LabelDialogWinRightAnswers = "DialogWinRightAnswers";
    static constexpr const char* LabelQuestDescriptionQualityEdible = "QuestDescriptionQualityEdible";

    static std::string GetDialogWinButtonContinue(const ::Localizations::Runtime::LocalizationManager& localizationManager) {
        return localizationManager.GetValue(LabelDialogWinButtonContinue);
    }
    static std::string GetDialogWinRightAnswers(const ::Localizations::Runtime::LocalizationManager& localizationManager) {
        return localizationManager.GetValue(LabelDialogWinRightAnswers);
    }
};
} // namespace Localizations

namespace Generated {

struct ResourceMap {
    static constexpr const char* Skelmar_ObjectsLabel = "Skelmar_Objects";
    static constexpr const char* Skelmar_MusicLabel = "Skelmar_Music";
    static constexpr const char* Skelmar_SoundsLabel = "Skelmar_Sounds";
    static constexpr const char* Skelmar_SpritesLabel = "Skelmar_Sprites";
    static constexpr const char* Skelmar_ScenesLabel = "Skelmar_Scenes";
    static constexpr const char* ScreenSkelmar = "ScreenSkelmar";
    static constexpr const char* DialogSkelmarPrivacyPolicy = "DialogSkelmarPrivacyPolicy";
    static constexpr const char* DialogSkelmarWin = "DialogSkelmarWin";
    static constexpr const char* WidgetCard = "WidgetCard";
    static constexpr const char* ExampleObjectTemplate = "ExampleObjectTemplate";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* DialogWinShow = "DialogWinShow";
    static constexpr const char* MatchSuccess = "MatchSuccess";
    static constexpr const char* MatchWrong = "MatchWrong";
    static constexpr const char* Skelmar = "Skelmar";
};

// The win pictures, as the definitions name them.
inline const std::vector<std::string>& WinPictureNames() {
    static const std::vector<std::string> names{"win",      "win_chicken", "winBlondie", "winBlowUp",     "winChild",  "winDetective",
                                                "winFirst", "winFox",      "winGost",    "winHead",       "winInLove", "winMonkey",
                                                "winMonkey2", "winNerd",   "winNinja",   "winQueen",      "winRelax",  "winRoboto",
                                                "winRocks", "winSheep",    "winSuperwoman", "winUnicorn"};
    return names;
}

} // namespace Generated

namespace Content {
// The module's templates, sounds, sprites and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Skelmar

#include "games/Skelmar/Logic/Logic.h"
#include "games/Skelmar/Ui/Views.h"

GAMEHOST_SKELETON_TYPE_NAMES(Games::Skelmar, "Skelmar");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Skelmar, "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::SceneProvider::SkelmarSceneProvider, "Games.Skelmar.SceneProvider.SkelmarSceneProvider", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::EntryPoint::GameEntry, "Games.Skelmar.EntryPoint.GameEntry", "Skelmar");

namespace Games::Skelmar {

template <class Task>
void ModuleTraits::CreateManagers(Task& task) {
    task.CreateSkeletonManagers();
    task.BindAndRegisterInitializable(std::make_shared<Logic::RoffleMoveLogic>());
}

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

} // namespace Games::Skelmar
