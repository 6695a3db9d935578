/*
 * Binds the skeleton's templates to one traits type, ModuleTraits, which makes the module's
 * classes distinct types from those of another module. The order of the declarations matters: the
 * classes that the traits name are forward declared first, the traits follow, then come the
 * aliases and type names, and the class definitions stand last because their bases take
 * ModuleTraits as an argument. The definitions, localization and constants add nothing of their
 * own, so behaviour comes from the skeleton.
 */
#pragma once
// The module Orlesk: the game module skeleton alone, under the module's own names.
#include "engine/assets/AssetCatalogue.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Orlesk {

namespace Definitions {

// Describes no members, so a level has no fields of its own. The type is still needed, as the
// argument of LevelsDef and as ModuleTraits::LevelDef.
struct LevelDef {
    static void Describe(Engine::Json::Members<LevelDef>&) {}
};

struct GameDef {
    static void Describe(Engine::Json::Members<GameDef>&) {}
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct DefinitionsHolder {
    LevelsDef Levels;
    GameDef Game;

    // Ties the name of a definition file to the member that holds it. A member added to the holder
    // needs its own line here, as nothing else in this struct links the two.
    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Game", &DefinitionsHolder::Game);
    }
};

} // namespace Definitions

namespace SceneProvider {
class OrleskSceneProvider;
}
namespace Ui::Screen {
class ScreenOrlesk;
}
namespace Ui::Dialogs {
class DialogOrleskPrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}

// The base is instantiated while ModuleTraits is still incomplete, so its own member declarations
// cannot look up Id or the aliases below; only code instantiated later, such as function bodies,
// can. The aliases may name classes that are so far only declared, but code that creates one, such
// as AddComponent<M::Screen>, needs the definitions at the end of this header.
struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    // Content labels and addresses are built from Id, and its first letter, here O, is drawn on
    // the module's sprite. Changing it therefore moves the content to other addresses, while Name
    // only supplies the text of the screen title in RegisterContent.
    static constexpr const char* Id = "Orlesk";
    static constexpr const char* Name = "Orlesk Meadow";
    using DefinitionsHolder = ::Games::Orlesk::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Orlesk::Definitions::LevelDef;
    using SceneProvider = ::Games::Orlesk::SceneProvider::OrleskSceneProvider;
    using Screen = ::Games::Orlesk::Ui::Screen::ScreenOrlesk;
    using PrivacyDialog = ::Games::Orlesk::Ui::Dialogs::DialogOrleskPrivacyPolicy;
    using GameEntry = ::Games::Orlesk::EntryPoint::GameEntry;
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
// Inherits the skeleton's static ids, so EventIds::Test here is the same object as the skeleton's,
// not a copy.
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

// Repeats as literals the names that the content is registered under: MainTheme, ButtonClick,
// Sprite and ExampleObjectTemplate equal the constants in Content.h. The compiler does not check
// that they agree, so a rename has to be made on both sides.
struct ResourceMap {
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* Orlesk_MusicLabel = "Orlesk_Music";
    static constexpr const char* DialogOrleskPrivacyPolicy = "DialogOrleskPrivacyPolicy";
    static constexpr const char* ExampleObjectTemplate = "ExampleObjectTemplate";
    static constexpr const char* ScreenOrlesk = "ScreenOrlesk";
    static constexpr const char* Orlesk_ObjectsLabel = "Orlesk_Objects";
    static constexpr const char* Orlesk = "Orlesk";
    static constexpr const char* Orlesk_ScenesLabel = "Orlesk_Scenes";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* Orlesk_SoundsLabel = "Orlesk_Sounds";
    static constexpr const char* Sprite = "Sprite";
    static constexpr const char* Orlesk_SpritesLabel = "Orlesk_Sprites";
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

} // namespace Games::Orlesk

GAMEHOST_SKELETON_TYPE_NAMES(Games::Orlesk, "Orlesk");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Orlesk, "Orlesk");
GAMEHOST_SKELETON_SET_LEVEL_TYPE_NAMES(Games::Orlesk, "Orlesk");
// The entry, screen, dialog and scene provider are still incomplete types at this point, so the
// macro must not need their size or members.
GAMEHOST_TYPE_NAME(Games::Orlesk::EntryPoint::GameEntry, "Games.Orlesk.EntryPoint.GameEntry", "Orlesk");
GAMEHOST_TYPE_NAME(Games::Orlesk::Ui::Screen::ScreenOrlesk, "Games.Orlesk.Ui.Screen.ScreenOrlesk", "Orlesk");
GAMEHOST_TYPE_NAME(Games::Orlesk::Ui::Dialogs::DialogOrleskPrivacyPolicy,
                   "Games.Orlesk.Ui.Dialogs.DialogOrleskPrivacyPolicy", "Orlesk");
GAMEHOST_TYPE_NAME(Games::Orlesk::SceneProvider::OrleskSceneProvider,
                   "Games.Orlesk.SceneProvider.OrleskSceneProvider", "Orlesk");
GAMEHOST_TYPE_NAME(Games::Orlesk::Definitions::DefinitionsHolder, "Games.Orlesk.Definitions.DefinitionsHolder", "Orlesk");
// LevelsDef is an alias of the skeleton's template for this module's LevelDef. The name therefore
// belongs to that one instantiation and does not clash with another module's LevelsDef.
GAMEHOST_TYPE_NAME(Games::Orlesk::Definitions::LevelsDef, "Games.Orlesk.Definitions.LevelsDef", "Orlesk");
GAMEHOST_TYPE_NAME(Games::Orlesk::Definitions::LevelDef, "Games.Orlesk.Definitions.LevelDef", "Orlesk");
GAMEHOST_TYPE_NAME(Games::Orlesk::Definitions::GameDef, "Games.Orlesk.Definitions.GameDef", "Orlesk");

namespace Games::Orlesk {

namespace SceneProvider {
class OrleskSceneProvider final : public Skeleton::SceneProvider::ModuleSceneProvider<ModuleTraits> {};
}
namespace Ui::Screen {
class ScreenOrlesk final : public Skeleton::Ui::ModuleScreen<ModuleTraits> {};
}
namespace Ui::Dialogs {
class DialogOrleskPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};
}
namespace EntryPoint {
// Constructors are not inherited by themselves: without the using declaration the entry would have
// only its implicit ones, and arguments meant for the skeleton's entry would not compile.
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

} // namespace Games::Orlesk
