#pragma once
// How a game module declares itself to the skeleton. A module writes one traits struct that
// derives from ModuleDefaults (or PrivacyOnlyModuleDefaults) of itself and names what is its
// own:
//
//     struct ModuleTraits : Games::Skeleton::ModuleDefaults<ModuleTraits> {
//         static constexpr const char* Id = "Orlesk";        // module id: labels, paths, scene
//         static constexpr const char* Name = "Orlesk Meadow"; // "GameName" on the login screen
//         using DefinitionsHolder = ::Games::Orlesk::Definitions::DefinitionsHolder;
//         using LevelDef = ::Games::Orlesk::Definitions::LevelDef;
//         using Screen = ::Games::Orlesk::Ui::Screen::ScreenOrlesk;
//         using PrivacyDialog = ::Games::Orlesk::Ui::Dialogs::DialogOrleskPrivacyPolicy;
//         using SceneProvider = ::Games::Orlesk::SceneProvider::OrleskSceneProvider;
//         using GameEntry = ::Games::Orlesk::EntryPoint::GameEntry;
//     };
//
// Every other member has a default here and may be redeclared in the module's traits (name
// hiding): the flags (HasSetLevel false for a module without set-level, HasQualityLevel for a
// module with a render quality level of its own), any of the types (a module that adds fields
// to its stored record, commands to its executor or managers of its own names its own class,
// usually derived from the skeleton's), and the hooks Preloads, CreateManagers and
// PrivacyDialogCloseAction. Names inside a traits struct are written fully qualified
// (::Games::...), so no member name changes the meaning of a namespace name.
//
// The defaults only name the skeleton's templates; nothing here looks into the module's traits
// until a template is used, so the traits may name the module's classes before they are defined.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "games/skeleton/Skeleton/ModuleNames.h"

namespace Games::Skeleton {

// Full: the skeleton as it stands (privacy policy, level progress with generated levels, the
// tutorial flag, analytics, music, click feedback and the privacy dialog). PrivacyOnly: the
// stored record holds the privacy-policy confirmation alone, and the module has none of the
// rest.
enum class Family { PrivacyOnly, Full };

namespace UserState {
template <class M> struct RootState;
template <class M> struct PrivacyRootState;
template <class M> class BasicUserStateController;
template <class M> class UserStateController;
template <class M> class ProgressController;
template <class M> class VirtualLevelController;
template <class M> class TutorialController;
template <class M> class ChangeLevelCommand;
template <class M> class CompleteTutorialCommand;
template <class M> class SetLevelCommand;
template <class M> class PrivacyCommandExecutor;
template <class M> class CommandExecutor;
} // namespace UserState
namespace Analytics {
template <class M> class AnalyticsEventManager;
}
namespace Logic {
template <class M> class MusicLogic;
template <class M> class FeedbackLogic;
} // namespace Logic
namespace Cheats {
template <class M> struct CheatConsoleCommands;
}
namespace Load {
template <class M> class LoadResourcesTask;
template <class M> class LoadUserStateTask;
template <class M> class LoadSceneTask;
template <class M> class CreateManagersTask;
template <class M> class LoadUiTask;
} // namespace Load
namespace Ui {
template <class M> class ModuleScreen;
template <class M> class PrivacyPolicyDialog;
} // namespace Ui
namespace SceneProvider {
template <class M> class ModuleSceneProvider;
}
namespace EntryPoint {
template <class M> class GameEntry;
}

template <class M>
struct ModuleDefaults {
    static constexpr Family ModuleFamily = Family::Full;
    // The set-level operation: ProgressController.SetLevel, SetLevelCommand, its executor
    // operation and its debug command.
    static constexpr bool HasSetLevel = true;
    // The resource task ends by switching the render quality level to the one named after the
    // module; registration adds that level to the engine's table.
    static constexpr bool HasQualityLevel = false;
    // Whether play goes on in generated levels after the authored ones. A stored level beyond
    // the authored ones then continues in generated levels; without them it is clamped to the
    // last authored level.
    static constexpr bool GeneratedLevels = true;

    using RootState = UserState::RootState<M>;
    using UserStateController = UserState::UserStateController<M>;
    using ProgressController = UserState::ProgressController<M>;
    using VirtualLevelController = UserState::VirtualLevelController<M>;
    using TutorialController = UserState::TutorialController<M>;
    using ChangeLevelCommand = UserState::ChangeLevelCommand<M>;
    using CompleteTutorialCommand = UserState::CompleteTutorialCommand<M>;
    using SetLevelCommand = UserState::SetLevelCommand<M>;
    using CommandExecutor = UserState::CommandExecutor<M>;
    using AnalyticsEventManager = Analytics::AnalyticsEventManager<M>;
    using MusicLogic = Logic::MusicLogic<M>;
    using FeedbackLogic = Logic::FeedbackLogic<M>;
    using CheatConsoleCommands = Cheats::CheatConsoleCommands<M>;
    using LoadResourcesTask = Load::LoadResourcesTask<M>;
    using LoadUserStateTask = Load::LoadUserStateTask<M>;
    using LoadSceneTask = Load::LoadSceneTask<M>;
    using CreateManagersTask = Load::CreateManagersTask<M>;
    using LoadUiTask = Load::LoadUiTask<M>;
    using Screen = Ui::ModuleScreen<M>;
    using PrivacyDialog = Ui::PrivacyPolicyDialog<M>;
    using SceneProvider = ::Games::Skeleton::SceneProvider::ModuleSceneProvider<M>;
    using GameEntry = EntryPoint::GameEntry<M>;

    // The labels the resource task preloads for the owner "Game", one after another.
    static std::vector<Preload> Preloads() { return Names::SkeletonPreloads(M::Id); }

    // The managers task: creates the module's managers in their order, each bound in the Game
    // scope and registered with the entry (task.BindAndRegisterInitializable). A module with
    // managers of its own redeclares it and places task.CreateSkeletonManagers() where its order
    // says.
    template <class Task>
    static void CreateManagers(Task& task) {
        task.CreateSkeletonManagers();
    }

    // What the privacy dialog runs when it closes, however it closes.
    static const std::function<void()>& PrivacyDialogCloseAction() {
        static const std::function<void()> nothing = [] {};
        return nothing;
    }
};

template <class M>
struct PrivacyOnlyModuleDefaults : ModuleDefaults<M> {
    static constexpr Family ModuleFamily = Family::PrivacyOnly;
    static constexpr bool HasSetLevel = false;
    using RootState = UserState::PrivacyRootState<M>;
    using UserStateController = UserState::BasicUserStateController<M>;
    using CommandExecutor = UserState::PrivacyCommandExecutor<M>;

    static std::vector<Preload> Preloads() { return Names::PrivacyOnlyPreloads(M::Id); }
};

template <class M>
inline constexpr bool IsFull = M::ModuleFamily == Family::Full;

} // namespace Games::Skeleton
