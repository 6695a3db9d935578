#pragma once
// The module Vextrane: the bullet-steering sniper game on the game module skeleton. The player
// holds a finger to raise the scope, turns the rifle with it like a joystick, and lets go on an
// aim-locked enemy to fire; the game slows down and the bullet can be steered the same way until
// it kills or hits a wall. The skeleton's parts carry the module's names below; the module adds
// its level record, ten managers, its views, its debug command and its content.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/console/DebugConsole.h"
#include "games/Vextrane/Behaviours/Behaviours.h"
#include "games/Vextrane/Definitions/Definitions.h"
#include "games/Vextrane/SceneProvider/VextraneSceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Vextrane {

namespace Ui::Screen {
class ScreenVextrane;
}
namespace Ui::Dialogs {
class DialogVextranePrivacyPolicy;
}
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}
namespace Cheats {
struct CheatConsoleCommands;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Vextrane";
    static constexpr const char* Name = "Vextrane Ridge";
    using DefinitionsHolder = ::Games::Vextrane::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Vextrane::Definitions::LevelDef;
    using SceneProvider = ::Games::Vextrane::SceneProvider::VextraneSceneProvider;
    using Screen = ::Games::Vextrane::Ui::Screen::ScreenVextrane;
    using PrivacyDialog = ::Games::Vextrane::Ui::Dialogs::DialogVextranePrivacyPolicy;
    using GameEntry = ::Games::Vextrane::EntryPoint::GameEntry;
    using LoadUiTask = ::Games::Vextrane::Load::LoadUiTask;
    using CheatConsoleCommands = ::Games::Vextrane::Cheats::CheatConsoleCommands;

    // The skeleton's three managers, then the enemies, slow motion, the rifle's pose, the ammo,
    // the score texts, the kill camera, the bullet, the rifle's aiming, the state machine and the
    // finger.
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
// A generated level is a blank LevelDef: no zoom, no shots, no kill camera time.
using VirtualLevelController = ModuleTraits::VirtualLevelController;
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
namespace Cheats {
// The skeleton's commands and AlertEnemies, which sends every living enemy running to cover and
// shooting (once per run). They change only the stored state or the enemies: the running level
// is not rebuilt.
struct CheatConsoleCommands : Skeleton::Cheats::CheatConsoleCommands<ModuleTraits> {
    static void AlertEnemies();
    static void Register(Engine::Console::DebugConsole& console, const void* owner);
};
} // namespace Cheats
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

namespace Localizations {
// The module shows no texts of its own through the dictionary.
class GameLocalizationManager {};
} // namespace Localizations

namespace Generated {

struct ResourceMap {
    static constexpr const char* Vextrane_MusicLabel = "Vextrane_Music";
    static constexpr const char* Vextrane_ObjectsLabel = "Vextrane_Objects";
    static constexpr const char* Vextrane_ScenesLabel = "Vextrane_Scenes";
    static constexpr const char* Vextrane_SoundsLabel = "Vextrane_Sounds";
    static constexpr const char* Vextrane_SpritesLabel = "Vextrane_Sprites";
    static constexpr const char* Vextrane = "Vextrane";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* Sprite = "Sprite";
    static constexpr const char* Bullet = "Bullet";
    static constexpr const char* BulletEnemy = "BulletEnemy";
    static constexpr const char* Score = "Score";
    static constexpr const char* DialogVextranePrivacyPolicy = "DialogVextranePrivacyPolicy";
    static constexpr const char* ScreenVextrane = "ScreenVextrane";
    static constexpr const char* WidgetBullet = "WidgetBullet";
    static constexpr const char* WidgetEnemyIcon = "WidgetEnemyIcon";
};

struct AotAuto {
    static void EnsureAot() {}
};

} // namespace Generated

namespace Content {
// The module's templates, views, clips, sprites and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Vextrane

GAMEHOST_SKELETON_TYPE_NAMES(Games::Vextrane, "Vextrane");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Vextrane, "Vextrane");
GAMEHOST_SKELETON_SET_LEVEL_TYPE_NAMES(Games::Vextrane, "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::EntryPoint::GameEntry, "Games.Vextrane.EntryPoint.GameEntry", "Vextrane");

#include "games/Vextrane/Logic/Logic.h"
#include "games/Vextrane/Ui/Views.h"

namespace Games::Vextrane {

template <class Task>
void ModuleTraits::CreateManagers(Task& task) {
    task.CreateSkeletonManagers();
    task.BindAndRegisterInitializable(std::make_shared<Logic::EnemiesCenterLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::BulletTimeLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::WeaponPositionLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::AmmoLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::ScoreLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::KillcamLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::ControlBulletLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::ControlSnipingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::ControlSwitchLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::InputLogic>());
}

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

} // namespace Games::Vextrane
