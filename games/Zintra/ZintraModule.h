/*
 * Ties the module's own types to the skeleton's templates through ModuleTraits, which the skeleton
 * takes as its single parameter. The order of the parts matters: forward declarations come first,
 * then the traits that name them, then the declarations that need only the traits. The user-state
 * and view headers are included near the end, because the classes in UserState.h derive from
 * templates filled with ModuleTraits. The entry point and the registered type names close the
 * header, once those classes are known.
 */
#pragma once
// The module Zintra: the pair-matching quiz on the game module skeleton. The skeleton's parts
// carry the module's names below; the module adds its quiz score, its generated levels, its
// sounds, the matching screen and its dialogs, and its content.
// Include this header, not the module's other headers: they follow the traits declared here.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "games/Zintra/Definitions/Definitions.h"
#include "games/skeleton/Skeleton/Skeleton.h"
#include "support/localization/LocalizationManager.h"

namespace Games::Zintra {

namespace SceneProvider {
// The scene holds only the camera; nothing in the module reads it.
class ZintraSceneProvider : public Skeleton::SceneProvider::SceneProviderBase {};
} // namespace SceneProvider

namespace UserState::State {
// An alias needs only a declared type, so these forward declarations let ModuleTraits name classes
// whose own definitions need ModuleTraits. They break that circle, and a type added to the traits
// from a later header needs one too.
struct RootState;
}
namespace UserState::Controller {
class UserStateController;
class TutorialController;
class VirtualLevelController;
class IqController;
} // namespace UserState::Controller
namespace UserState::Commands {
class ChangeLevelCommand;
}
namespace UserState {
class CommandExecutor;
}
namespace Logic {
class FeedbackLogic;
}
namespace Cheats {
struct CheatConsoleCommands;
}
namespace Ui::Screen {
class ScreenZintra;
}
namespace Ui::Dialogs {
class DialogZintraPrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUserStateTask;
class LoadUiTask;
} // namespace Load

// Passes itself to ModuleDefaults, so the defaults can be built from the module's own types. An
// alias set here hides a default of the same name; what is not set, such as MusicLogic,
// LoadSceneTask or AnalyticsEventManager, is inherited from the defaults.
struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    // Preloads builds its labels from this value. The labels in ResourceMap and the type names at
    // the end are separate literals and don't follow a change made here.
    static constexpr const char* Id = "Zintra";
    static constexpr const char* Name = "Zintra Pair Quiz";
    // Matches CommandExecutor, which declares no operation that sets a level.
    static constexpr bool HasSetLevel = false;
    using DefinitionsHolder = ::Games::Zintra::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Zintra::Definitions::LevelDef;
    using RootState = ::Games::Zintra::UserState::State::RootState;
    using UserStateController = ::Games::Zintra::UserState::Controller::UserStateController;
    using TutorialController = ::Games::Zintra::UserState::Controller::TutorialController;
    using VirtualLevelController = ::Games::Zintra::UserState::Controller::VirtualLevelController;
    using ChangeLevelCommand = ::Games::Zintra::UserState::Commands::ChangeLevelCommand;
    using CommandExecutor = ::Games::Zintra::UserState::CommandExecutor;
    using FeedbackLogic = ::Games::Zintra::Logic::FeedbackLogic;
    using CheatConsoleCommands = ::Games::Zintra::Cheats::CheatConsoleCommands;
    using SceneProvider = ::Games::Zintra::SceneProvider::ZintraSceneProvider;
    using Screen = ::Games::Zintra::Ui::Screen::ScreenZintra;
    using PrivacyDialog = ::Games::Zintra::Ui::Dialogs::DialogZintraPrivacyPolicy;
    using GameEntry = ::Games::Zintra::EntryPoint::GameEntry;
    using LoadUserStateTask = ::Games::Zintra::Load::LoadUserStateTask;
    using LoadUiTask = ::Games::Zintra::Load::LoadUiTask;

    // Sprites come second, before music and sounds.
    static std::vector<Skeleton::Preload> Preloads() {
        using Skeleton::AssetKind;
        using Skeleton::Names::Label;
        // Music and sounds share one asset kind, so only their labels tell the two groups apart.
        return {{Label(Id, Skeleton::Names::ObjectsSuffix), AssetKind::ObjectTemplates},
                {Label(Id, Skeleton::Names::SpritesSuffix), AssetKind::Sprites},
                {Label(Id, Skeleton::Names::MusicSuffix), AssetKind::AudioClips},
                {Label(Id, Skeleton::Names::SoundsSuffix), AssetKind::AudioClips}};
    }
};

namespace Analytics {
// A distinct type instead of an alias, so ids can be added for this module without touching the
// skeleton's.
struct EventIds : Skeleton::Analytics::EventIds {};
using AnalyticsEventManager = ModuleTraits::AnalyticsEventManager;
} // namespace Analytics

namespace Logic {

// Plays one clip for each kind of event. Initialize has to run first, because it fills the
// pointers that the Notify methods hand to Play; after that a notification needs no lookup by
// name.
class FeedbackLogic : public Skeleton::Logic::SoundLogicBase {
public:
    // These names are the keys Initialize looks the clips up by, so a rename must be matched where
    // the clips are registered. ResourceMap spells the same four names a second time.
    static constexpr const char* ButtonClickName = "ButtonClick";
    static constexpr const char* DialogWinShowName = "DialogWinShow";
    static constexpr const char* MatchSuccessName = "MatchSuccess";
    static constexpr const char* MatchWrongName = "MatchWrong";

    // Fetches the four preloaded clips; a missing one fails here.
    void Initialize() override;
    void NotifyButtonClicked();
    void NotifyDialogWinShow();
    void NotifyMatchSuccess();
    void NotifyMatchWrong();

private:
    void Play(const std::shared_ptr<const Engine::Assets::AudioClip>& clip);

    // Shared ownership keeps each clip alive for at least as long as this object.
    std::shared_ptr<const Engine::Assets::AudioClip> _buttonClick;
    std::shared_ptr<const Engine::Assets::AudioClip> _dialogWinShow;
    std::shared_ptr<const Engine::Assets::AudioClip> _matchSuccess;
    std::shared_ptr<const Engine::Assets::AudioClip> _matchWrong;
};

using MusicLogic = ModuleTraits::MusicLogic;

} // namespace Logic

namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadSceneTask = ModuleTraits::LoadSceneTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;

// Opens the screen and builds it; then the privacy dialog while the policy is unconfirmed (its
// closing opens the soft tutorial), or else the soft tutorial while the tutorial is not done.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

namespace Localizations {
// Holds no state. Each getter asks the manager it is given at the time of the call, so no text is
// kept here that could go stale.
class GameLocalizationManager {
public:
    // Keys into the localization tables, not texts to show. The first two texts are returned as
    // they are, while the two score texts have their marker replaced by the number.
    static constexpr const char* LabelDialogWinButtonContinue = "DialogWinButtonContinue";
    static constexpr const char* LabelTutorial = "Tutorial";
    static constexpr const char* LabelCurrentIq = "CurrentIq";
    static constexpr const char* LabelBestIq = "BestIq";

    static std::string GetDialogWinButtonContinue(const ::Localizations::Runtime::LocalizationManager& localizationManager) {
        return localizationManager.GetValue(LabelDialogWinButtonContinue);
    }
    static std::string GetTutorial(const ::Localizations::Runtime::LocalizationManager& localizationManager) {
        return localizationManager.GetValue(LabelTutorial);
    }
    // The text of "CurrentIq" with the score as {0}.
    static std::string GetCurrentIq(const ::Localizations::Runtime::LocalizationManager& localizationManager, std::int32_t iq);
    // IqState stores only the current score, so the number to show as the best one has to come
    // from the caller. The marker is filled in the same way as for GetCurrentIq.
    static std::string GetBestIq(const ::Localizations::Runtime::LocalizationManager& localizationManager, std::int32_t iq);
};
} // namespace Localizations

namespace Generated {

// Asset names and labels as constants. A label constant holds its own name without the ending
// "Label", so Zintra_MusicLabel is "Zintra_Music"; the others hold exactly their own name. Keep to
// this when adding an entry, as the compiler checks neither the spelling nor that such an asset
// exists.
struct ResourceMap {
    static constexpr const char* Zintra_ObjectsLabel = "Zintra_Objects";
    static constexpr const char* Zintra_SpritesLabel = "Zintra_Sprites";
    static constexpr const char* Zintra_MusicLabel = "Zintra_Music";
    static constexpr const char* Zintra_SoundsLabel = "Zintra_Sounds";
    // Scenes are not among the groups that Preloads lists.
    static constexpr const char* Zintra_ScenesLabel = "Zintra_Scenes";
    static constexpr const char* ScreenZintra = "ScreenZintra";
    static constexpr const char* DialogZintraPrivacyPolicy = "DialogZintraPrivacyPolicy";
    static constexpr const char* DialogZintraSoftTutorial = "DialogZintraSoftTutorial";
    static constexpr const char* DialogZintraWin = "DialogZintraWin";
    static constexpr const char* WidgetCandidate = "WidgetCandidate";
    static constexpr const char* WidgetLineCorrect = "WidgetLineCorrect";
    static constexpr const char* WidgetLineIncorrect = "WidgetLineIncorrect";
    static constexpr const char* WidgetProgressTrackerItemCompleted = "WidgetProgressTrackerItemCompleted";
    static constexpr const char* WidgetProgressTrackerItemInProgress = "WidgetProgressTrackerItemInProgress";
    static constexpr const char* WidgetProgressTrackerItemNotStarted = "WidgetProgressTrackerItemNotStarted";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* DialogWinShow = "DialogWinShow";
    static constexpr const char* MatchSuccess = "MatchSuccess";
    static constexpr const char* MatchWrong = "MatchWrong";
    static constexpr const char* Zintra = "Zintra";
};

} // namespace Generated

namespace Content {
// The pair pictures and win pictures drawn in code, by name.
const std::vector<std::string>& SpriteNames();
// The module's templates, sounds, sprites and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Zintra

#include "games/Zintra/UserState/UserState.h"
#include "games/Zintra/Ui/Views.h"

namespace Games::Zintra::EntryPoint {
// Stands after the two includes so that the user-state classes, only forward-declared above the
// traits, are complete when the skeleton's entry template is used with them. The using line takes
// over the base's constructors.
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace Games::Zintra::EntryPoint

// These macros stand outside the module's namespaces and name the types in full. The two skeleton
// macros take just the namespace and the module name; the types listed after them are given one by
// one.
GAMEHOST_SKELETON_TYPE_NAMES(Games::Zintra, "Zintra");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Zintra, "Zintra");
// The string is the C++ path with dots in place of the double colons. Nothing ties the two
// together, so a type that is renamed or moved needs its string changed as well.
GAMEHOST_TYPE_NAME(Games::Zintra::UserState::State::IqState, "Games.Zintra.UserState.State.IqState", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::UserState::Controller::IqController, "Games.Zintra.UserState.Controller.IqController", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::UserState::Commands::AddCorrectAnswerCommand, "Games.Zintra.UserState.Commands.AddCorrectAnswerCommand",
                   "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::UserState::Commands::AddIncorrectAnswerCommand,
                   "Games.Zintra.UserState.Commands.AddIncorrectAnswerCommand", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::SceneProvider::ZintraSceneProvider, "Games.Zintra.SceneProvider.ZintraSceneProvider", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::EntryPoint::GameEntry, "Games.Zintra.EntryPoint.GameEntry", "Zintra");
