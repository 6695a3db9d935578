#pragma once
// The module Quendra: the conveyor painting game on the game module skeleton, in its smallest
// form (the privacy-policy record alone, no analytics, music, click feedback or privacy dialog)
// with a render quality level of its own and four managers: the objects, the pipe painting, the
// bucket painting and the conveyor.
#include <memory>
#include <vector>

#include "engine/console/DebugConsole.h"
#include "games/Quendra/Generated/ResourceMap.h"
#include "games/Quendra/Logic/Conveyor.h"
#include "games/Quendra/Ui/Views.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Quendra {

namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}
namespace Cheats {
struct CheatConsoleCommands;
}

struct ModuleTraits : Skeleton::PrivacyOnlyModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Quendra";
    static constexpr const char* Name = "Quendra Paint Line";
    static constexpr bool HasQualityLevel = true;
    using DefinitionsHolder = ::Games::Quendra::Definitions::DefinitionsHolder;
    // Not read: the module has no levels.
    using LevelDef = ::Games::Quendra::Definitions::GameDef;
    using SceneProvider = ::Games::Quendra::SceneProvider::QuendraSceneProvider;
    using Screen = ::Games::Quendra::Ui::Screen::ScreenQuendra;
    using LoadUiTask = ::Games::Quendra::Load::LoadUiTask;
    using GameEntry = ::Games::Quendra::EntryPoint::GameEntry;
    using CheatConsoleCommands = ::Games::Quendra::Cheats::CheatConsoleCommands;

    // The object templates, then the sprites.
    static std::vector<Skeleton::Preload> Preloads() {
        return {{Generated::ResourceMap::Quendra_ObjectsLabel, Skeleton::AssetKind::ObjectTemplates},
                {Generated::ResourceMap::Quendra_SpritesLabel, Skeleton::AssetKind::Sprites}};
    }

    template <class Task>
    static void CreateManagers(Task& task) {
        task.BindAndRegisterInitializable(std::make_shared<Logic::SceneBuildLogic>());
        task.BindAndRegisterInitializable(std::make_shared<Logic::PipePaintLogic>());
        task.BindAndRegisterInitializable(std::make_shared<Logic::BucketPaintLogic>());
        task.BindAndRegisterInitializable(std::make_shared<Logic::Conveyor::ConveyorLogic>());
    }
};

namespace UserState::State {
using RootState = ModuleTraits::RootState;
}
namespace UserState::Controller {
using UserStateController = ModuleTraits::UserStateController;
}
namespace UserState {
using CommandExecutor = ModuleTraits::CommandExecutor;
}
namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadUserStateTask = ModuleTraits::LoadUserStateTask;
using LoadSceneTask = ModuleTraits::LoadSceneTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;

// Opens the screen and builds it; the module shows no privacy dialog, whatever is stored.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

namespace Localizations {
class GameLocalizationManager {};
} // namespace Localizations

namespace Cheats {
struct CheatConsoleCommands {
    static void ConfirmPrivacyPolicyCommand();
    static void Register(Engine::Console::DebugConsole& console, const void* owner);
    static void Unregister(Engine::Console::DebugConsole& console, const void* owner) { console.UnregisterAll(owner); }
};
} // namespace Cheats

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

namespace Content {
// The painted object, the views, the sprites and the scene, under the module's labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Quendra

GAMEHOST_SKELETON_TYPE_NAMES(Games::Quendra, "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::EntryPoint::GameEntry, "Games.Quendra.EntryPoint.GameEntry", "Quendra");
