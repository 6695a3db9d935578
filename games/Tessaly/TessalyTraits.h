#pragma once
// How the module Tessaly declares itself to the game module skeleton: a module that keeps the
// privacy-policy confirmation alone, with no analytics, progress, music, click feedback or
// privacy dialog, four managers of its own, its own debug commands and a screen that is built
// when it opens.
#include <vector>

#include "games/Tessaly/Definitions/Definitions.h"
#include "games/Tessaly/SceneProvider/TessalySceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Tessaly {

namespace Ui::Screen {
class ScreenTessaly;
}
namespace Cheats {
struct CheatConsoleCommands;
}
namespace Load {
class LoadUiTask;
}
namespace EntryPoint {
class GameEntry;
}

struct ModuleTraits : Skeleton::PrivacyOnlyModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Tessaly";
    static constexpr const char* Name = "Tessaly Odd One Out";
    using DefinitionsHolder = ::Games::Tessaly::Definitions::DefinitionsHolder;
    // Not read: the module has no level progress.
    using LevelDef = ::Games::Tessaly::Definitions::LevelDef;
    using SceneProvider = ::Games::Tessaly::SceneProvider::TessalySceneProvider;
    using Screen = ::Games::Tessaly::Ui::Screen::ScreenTessaly;
    using CheatConsoleCommands = ::Games::Tessaly::Cheats::CheatConsoleCommands;
    using LoadUiTask = ::Games::Tessaly::Load::LoadUiTask;
    using GameEntry = ::Games::Tessaly::EntryPoint::GameEntry;

    // The object templates alone.
    static std::vector<Skeleton::Preload> Preloads() {
        return {{Skeleton::Names::Label(Id, Skeleton::Names::ObjectsSuffix), Skeleton::AssetKind::ObjectTemplates}};
    }

    // The level builder, the level changer, the picking and the debug explosion.
    template <class Task>
    static void CreateManagers(Task& task);
};

namespace UserState::State {
using RootState = ModuleTraits::RootState;
}
namespace UserState::Controller {
using UserStateController = ModuleTraits::UserStateController;
}
namespace UserState::Commands {
using ConfirmPrivacyPolicyCommand = Skeleton::UserState::ConfirmPrivacyPolicyCommand;
}
namespace UserState {
using CommandExecutor = ModuleTraits::CommandExecutor;
}
namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadUserStateTask = ModuleTraits::LoadUserStateTask;
using LoadSceneTask = ModuleTraits::LoadSceneTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;
} // namespace Load

} // namespace Games::Tessaly
