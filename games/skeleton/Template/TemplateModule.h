/*
 * Builds a complete game module by instantiating the skeleton's templates with one traits type.
 * ModuleTraits names the module's own classes and inherits the remaining types from
 * ModuleDefaults; the aliases below it publish those types under the module's namespaces. The
 * order matters: the classes are declared first so that the traits can name them, and they are
 * defined at the end, once the traits are complete, because their base templates are instantiated
 * with ModuleTraits. The type names are registered between the two.
 */
#pragma once
// The module Template: the game module skeleton as it stands, under the module's own names.
#include "engine/assets/AssetCatalogue.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Template {

namespace Definitions {

// A level without fields of its own: Describe adds no members, but the type still has to exist as
// the argument of LevelsDef and as an alias in the traits. A field added here needs an entry in
// Describe as well.
struct LevelDef {
    static void Describe(Engine::Json::Members<LevelDef>&) {}
};

// Settings for the whole game, empty in the same way as LevelDef.
struct GameDef {
    static void Describe(Engine::Json::Members<GameDef>&) {}
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

// Gathers the module's definitions in one object.
struct DefinitionsHolder {
    LevelsDef Levels;
    GameDef Game;

    // Ties each definition file's name to the member it belongs to. A new definition needs both a
    // member and a line here, and the string is separate from the member's name, so renaming one
    // doesn't rename the other.
    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Game", &DefinitionsHolder::Game);
    }
};

} // namespace Definitions

namespace SceneProvider {
// Only declared here, like the three classes after it: an alias in ModuleTraits can name an
// incomplete type, whereas its definition needs the finished traits.
class TemplateSceneProvider;
}
namespace Ui::Screen {
class ScreenTemplate;
}
namespace Ui::Dialogs {
class DialogTemplatePrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}

// The traits pass themselves to their own base, so ModuleDefaults can refer to the choices made
// here. While that base is being instantiated this type is still incomplete, so the defaults can't
// read these members directly in their class body. Types such as RootState and CommandExecutor,
// used by the aliases below, come from that base.
struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Template";
    // This is the title that RegisterContent puts into the content style; it differs from Id, so
    // the two can't be exchanged.
    static constexpr const char* Name = "TemplateName";
    using DefinitionsHolder = ::Games::Template::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Template::Definitions::LevelDef;
    using SceneProvider = ::Games::Template::SceneProvider::TemplateSceneProvider;
    using Screen = ::Games::Template::Ui::Screen::ScreenTemplate;
    using PrivacyDialog = ::Games::Template::Ui::Dialogs::DialogTemplatePrivacyPolicy;
    using GameEntry = ::Games::Template::EntryPoint::GameEntry;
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
// A distinct type that adds no events to the skeleton's set; events of this module alone would be
// declared here.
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

// Resource names as constants, so that code doesn't repeat the strings. Constants ending in
// "Label" hold the label without that ending: Template_MusicLabel is "Template_Music".
struct ResourceMap {
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* Template_MusicLabel = "Template_Music";
    static constexpr const char* DialogTemplatePrivacyPolicy = "DialogTemplatePrivacyPolicy";
    static constexpr const char* ExampleObjectTemplate = "ExampleObjectTemplate";
    static constexpr const char* ScreenTemplate = "ScreenTemplate";
    static constexpr const char* Template_ObjectsLabel = "Template_Objects";
    static constexpr const char* Template = "Template";
    static constexpr const char* Template_ScenesLabel = "Template_Scenes";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* Template_SoundsLabel = "Template_Sounds";
    static constexpr const char* Sprite = "Sprite";
    static constexpr const char* Template_SpritesLabel = "Template_Sprites";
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

} // namespace Games::Template

// These macros stand at global scope, so they spell out full names. The text in quotes is
// independent of the C++ identifier and has to be changed by hand when a class is renamed or
// moved.
GAMEHOST_SKELETON_TYPE_NAMES(Games::Template, "Template");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Template, "Template");
GAMEHOST_SKELETON_SET_LEVEL_TYPE_NAMES(Games::Template, "Template");
GAMEHOST_TYPE_NAME(Games::Template::EntryPoint::GameEntry, "Games.Template.EntryPoint.GameEntry", "Template");
GAMEHOST_TYPE_NAME(Games::Template::Ui::Screen::ScreenTemplate, "Games.Template.Ui.Screen.ScreenTemplate", "Template");
GAMEHOST_TYPE_NAME(Games::Template::Ui::Dialogs::DialogTemplatePrivacyPolicy,
                   "Games.Template.Ui.Dialogs.DialogTemplatePrivacyPolicy", "Template");
GAMEHOST_TYPE_NAME(Games::Template::SceneProvider::TemplateSceneProvider,
                   "Games.Template.SceneProvider.TemplateSceneProvider", "Template");
GAMEHOST_TYPE_NAME(Games::Template::Definitions::DefinitionsHolder, "Games.Template.Definitions.DefinitionsHolder", "Template");
GAMEHOST_TYPE_NAME(Games::Template::Definitions::LevelsDef, "Games.Template.Definitions.LevelsDef", "Template");
GAMEHOST_TYPE_NAME(Games::Template::Definitions::LevelDef, "Games.Template.Definitions.LevelDef", "Template");
GAMEHOST_TYPE_NAME(Games::Template::Definitions::GameDef, "Games.Template.Definitions.GameDef", "Template");

namespace Games::Template {

namespace SceneProvider {
// The alias in ModuleTraits refers to this class, so it stays in this namespace under this name;
// its behaviour comes from the base template.
class TemplateSceneProvider final : public Skeleton::SceneProvider::ModuleSceneProvider<ModuleTraits> {};
}
namespace Ui::Screen {
class ScreenTemplate final : public Skeleton::Ui::ModuleScreen<ModuleTraits> {};
}
namespace Ui::Dialogs {
// The base fetches the analytics manager, the command executor and the feedback logic through the
// types in ModuleTraits, and forwards the dialog's report, store and click hooks to them.
class DialogTemplatePrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};
}
namespace EntryPoint {
// Constructors aren't inherited by default; the using-declaration lets this class be created with
// the same arguments as its base.
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

} // namespace Games::Template
