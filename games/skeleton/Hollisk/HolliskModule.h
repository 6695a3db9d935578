/*
 * Builds a whole module from the skeleton's templates by supplying a few small types and taking
 * the rest from the defaults. ModuleTraits sits in the middle: the definitions above it need
 * nothing from it, while the screen, dialog, scene provider and entry point derive from skeleton
 * classes and are defined at the very end. The aliases in between give the inherited defaults
 * names inside this module's namespaces, so code can refer to them the same way as in a module
 * that writes its own.
 */
#pragma once
// The module Hollisk: the game module skeleton alone, under the module's own names, without the
// set-level operation and without game values (its definitions are the levels alone).
#include "engine/assets/AssetCatalogue.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Hollisk {

namespace Definitions {

// A level has no data of its own here, so Describe has no field to list. The type is still needed,
// since LevelsDef and ModuleTraits are both filled with it.
struct LevelDef {
    static void Describe(Engine::Json::Members<LevelDef>&) {}
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct DefinitionsHolder {
    LevelsDef Levels;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        // The text "Levels" is separate from the member's name, so renaming the member does not
        // change it.
        d.File("Levels", &DefinitionsHolder::Levels);
    }
};

} // namespace Definitions

namespace SceneProvider {
// Declared ahead because ModuleTraits names these classes, while the screen, dialog and entry
// point take ModuleTraits as their base's parameter.
class HolliskSceneProvider;
}
namespace Ui::Screen {
class ScreenHollisk;
}
namespace Ui::Dialogs {
class DialogHolliskPrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}

// Sets only the definitions, level, scene provider, screen, privacy dialog and entry point. The
// state, controllers, commands, load tasks and logic named further down are the defaults; to
// replace one, declare an alias of the same name here.
struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Hollisk";
    static constexpr const char* Name = "Hollisk Harbour";
    static constexpr bool HasSetLevel = false;
    using DefinitionsHolder = ::Games::Hollisk::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Hollisk::Definitions::LevelDef;
    using SceneProvider = ::Games::Hollisk::SceneProvider::HolliskSceneProvider;
    using Screen = ::Games::Hollisk::Ui::Screen::ScreenHollisk;
    using PrivacyDialog = ::Games::Hollisk::Ui::Dialogs::DialogHolliskPrivacyPolicy;
    using GameEntry = ::Games::Hollisk::EntryPoint::GameEntry;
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
using LoadUiTask = ModuleTraits::LoadUiTask;
} // namespace Load

// The module's own localization keys: none.
namespace Localizations {
class GameLocalizationManager {};
}

namespace Generated {

// Label constants hold their own name without the ending "Label", as Hollisk_MusicLabel is
// "Hollisk_Music"; the others hold exactly their name. The literals are not derived from
// ModuleTraits::Id, so both must be changed together.
struct ResourceMap {
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* Hollisk_MusicLabel = "Hollisk_Music";
    static constexpr const char* DialogHolliskPrivacyPolicy = "DialogHolliskPrivacyPolicy";
    static constexpr const char* ExampleObjectTemplate = "ExampleObjectTemplate";
    static constexpr const char* ScreenHollisk = "ScreenHollisk";
    static constexpr const char* Hollisk_ObjectsLabel = "Hollisk_Objects";
    static constexpr const char* Hollisk = "Hollisk";
    static constexpr const char* Hollisk_ScenesLabel = "Hollisk_Scenes";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* Hollisk_SoundsLabel = "Hollisk_Sounds";
    static constexpr const char* Sprite = "Sprite";
    static constexpr const char* Hollisk_SpritesLabel = "Hollisk_Sprites";
};

struct Constants {};

struct AotAuto {
    static void EnsureAot() {}
};

} // namespace Generated

namespace Content {
// The module's templates, clips, sprite and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
}

} // namespace Games::Hollisk

// The screen, dialog, scene provider and entry point are only forward-declared at this point, so
// the names are given before the classes are defined below.
GAMEHOST_SKELETON_TYPE_NAMES(Games::Hollisk, "Hollisk");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Hollisk, "Hollisk");
GAMEHOST_TYPE_NAME(Games::Hollisk::EntryPoint::GameEntry, "Games.Hollisk.EntryPoint.GameEntry", "Hollisk");
GAMEHOST_TYPE_NAME(Games::Hollisk::Ui::Screen::ScreenHollisk, "Games.Hollisk.Ui.Screen.ScreenHollisk", "Hollisk");
GAMEHOST_TYPE_NAME(Games::Hollisk::Ui::Dialogs::DialogHolliskPrivacyPolicy,
                   "Games.Hollisk.Ui.Dialogs.DialogHolliskPrivacyPolicy", "Hollisk");
GAMEHOST_TYPE_NAME(Games::Hollisk::SceneProvider::HolliskSceneProvider,
                   "Games.Hollisk.SceneProvider.HolliskSceneProvider", "Hollisk");
GAMEHOST_TYPE_NAME(Games::Hollisk::Definitions::DefinitionsHolder, "Games.Hollisk.Definitions.DefinitionsHolder", "Hollisk");
// LevelsDef is an alias, so this name goes to the skeleton's template filled with this module's
// LevelDef. Another module's levels are a different type, because their LevelDef differs.
GAMEHOST_TYPE_NAME(Games::Hollisk::Definitions::LevelsDef, "Games.Hollisk.Definitions.LevelsDef", "Hollisk");
GAMEHOST_TYPE_NAME(Games::Hollisk::Definitions::LevelDef, "Games.Hollisk.Definitions.LevelDef", "Hollisk");

namespace Games::Hollisk {

namespace SceneProvider {
// The camera is set in the scene and read only.
class HolliskSceneProvider final : public Skeleton::SceneProvider::SceneProviderBase {};
}
namespace Ui::Screen {
// A class of its own though it adds nothing: an alias could not be forward-declared for
// ModuleTraits above. The same holds for the dialog below.
class ScreenHollisk final : public Skeleton::Ui::ModuleScreen<ModuleTraits> {};
}
namespace Ui::Dialogs {
class DialogHolliskPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};
}
namespace EntryPoint {
// Constructors with parameters are not inherited by themselves, so the using line is what lets
// this class be built with the base's arguments.
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

} // namespace Games::Hollisk
