#pragma once
// How the module Pendrix declares itself to the game module skeleton: its id and name, its own
// user state, analytics, feedback, debug commands, load steps, views and scene provider. The
// classes are declared here and defined in their areas.
#include <vector>

#include "games/skeleton/Skeleton/ModuleNames.h"
#include "games/skeleton/Skeleton/ModuleTraits.h"

namespace Games::Skeleton::Load {
template <class M>
class CreateManagersTask;
}

namespace Games::Pendrix {

namespace Definitions {
struct DefinitionsHolder;
}
namespace Definitions::Stages {
struct LevelDef;
}
namespace UserState::State {
struct RootState;
}
namespace UserState::Controller {
class UserStateController;
}
namespace UserState {
class CommandExecutor;
}
namespace Analytics {
class AnalyticsEventManager;
}
namespace Logic {
class FeedbackLogic;
class MusicLogic;
} // namespace Logic
namespace Cheats {
struct CheatConsoleCommands;
}
namespace Load {
class LoadUserStateTask;
class LoadUiTask;
} // namespace Load
namespace Ui::Screen {
class ScreenPendrix;
}
namespace Ui::Dialogs {
class DialogPrivacyPolicy;
}
namespace SceneProvider {
class PendrixSceneProvider;
}
namespace EntryPoint {
class GameEntry;
}

struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    static constexpr const char* Id = "Pendrix";
    static constexpr const char* Name = "Pendrix";
    // A stored stage beyond the authored ones is clamped to the last of them.
    static constexpr bool GeneratedLevels = false;
    static constexpr bool HasSetLevel = false;

    using DefinitionsHolder = ::Games::Pendrix::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Pendrix::Definitions::Stages::LevelDef;
    using RootState = ::Games::Pendrix::UserState::State::RootState;
    using UserStateController = ::Games::Pendrix::UserState::Controller::UserStateController;
    using CommandExecutor = ::Games::Pendrix::UserState::CommandExecutor;
    using AnalyticsEventManager = ::Games::Pendrix::Analytics::AnalyticsEventManager;
    using FeedbackLogic = ::Games::Pendrix::Logic::FeedbackLogic;
    using MusicLogic = ::Games::Pendrix::Logic::MusicLogic;
    using CheatConsoleCommands = ::Games::Pendrix::Cheats::CheatConsoleCommands;
    using LoadUserStateTask = ::Games::Pendrix::Load::LoadUserStateTask;
    using LoadUiTask = ::Games::Pendrix::Load::LoadUiTask;
    using Screen = ::Games::Pendrix::Ui::Screen::ScreenPendrix;
    using PrivacyDialog = ::Games::Pendrix::Ui::Dialogs::DialogPrivacyPolicy;
    using SceneProvider = ::Games::Pendrix::SceneProvider::PendrixSceneProvider;
    using GameEntry = ::Games::Pendrix::EntryPoint::GameEntry;

    // Objects, views, materials, music, sounds; the scene group is loaded by its address.
    static std::vector<::Games::Skeleton::Preload> Preloads();
    // The module's ten managers in their order.
    static void CreateManagers(::Games::Skeleton::Load::CreateManagersTask<ModuleTraits>& task);
};

} // namespace Games::Pendrix
