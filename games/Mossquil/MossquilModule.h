#pragma once
// The module Mossquil: the cleaning vehicle game on the game module skeleton. Its traits
// (MossquilTraits.h), its managers (Logic/Logic.h), its views (Ui/Views.h), and here its load
// steps of its own, its debug commands and its entry.
#include <cstdint>
#include <memory>

#include "engine/console/DebugConsole.h"
#include "games/Mossquil/MossquilTraits.h"
#include "games/Mossquil/Logic/Logic.h"
#include "games/Mossquil/Ui/Views.h"
#include "shell/load/BaseLoadManagerTask.h"

namespace Games::Mossquil {

template <class Task>
void ModuleTraits::CreateManagers(Task& task) {
    task.CreateSkeletonManagers();
    task.BindAndRegisterInitializable(std::make_shared<Logic::TrashLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::CashLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::CharacterUpgradeLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::CharacterInputLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::CharacterMovingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::CharacterSuckerLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::TrashFacilityLogic>());
}

namespace Load {

// Loads the scene the first level names, whatever level is stored, and binds its provider.
class LoadSceneTask : public App::Runtime::Load::BaseLoadManagerTask {
public:
    LoadSceneTask();
    void Inject(Engine::Di::Injector& injector);
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

private:
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
};

// Opens the screen and builds it, then, while the policy is unconfirmed, the privacy dialog.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};

} // namespace Load

namespace Cheats {

struct CheatConsoleCommands {
    static void SendTestAnalytics();
    static void ChangeLevelCommand();
    static void CompleteTutorialCommand();
    static void ConfirmPrivacyPolicyCommand();
    static void SetLevelCommand(std::int32_t level);
    static void UpgradeToLastLevel();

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

} // namespace Games::Mossquil

GAMEHOST_SKELETON_TYPE_NAMES(Games::Mossquil, "Mossquil");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Mossquil, "Mossquil");
GAMEHOST_SKELETON_SET_LEVEL_TYPE_NAMES(Games::Mossquil, "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::EntryPoint::GameEntry, "Games.Mossquil.EntryPoint.GameEntry", "Mossquil");
