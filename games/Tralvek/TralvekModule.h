#pragma once
// The module Tralvek: the drink game on the game module skeleton. Its traits (TralvekTraits.h),
// its managers (Logic/Logic.h, Logic/Ingredients.h), its views (Ui/Views.h), and here its load
// steps of its own and its entry.
#include <memory>
#include <string>

#include "games/Tralvek/Logic/Ingredients.h"
#include "games/Tralvek/Logic/Logic.h"
#include "games/Tralvek/TralvekTraits.h"
#include "games/Tralvek/Ui/Views.h"
#include "shell/load/LoadDefinitionsTask.h"

namespace Games::Tralvek {

template <class Task>
void ModuleTraits::CreateManagers(Task& task) {
    task.BindAndRegisterInitializable(std::make_shared<Logic::IngredientsLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::MeshHolderLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::StableFluid::StableFluidLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::TralvekMixLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::ProgressLogic>());
}

namespace Load {

// The shell's definitions step, then the holder's own rules (Definitions::Validate): a glass
// that can't be built fails the load rather than the first pour.
class LoadDefinitionsTask : public App::Runtime::Load::LoadDefinitionsTask {
public:
    LoadDefinitionsTask();
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;
};

// The recipe chooser; choosing opens the game screen.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};

} // namespace Load

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
    App::Runtime::SelectedGame::LoadTasks GetLoadTasks(const App::Runtime::Login::StartSettings& startSettings) override;
};
} // namespace EntryPoint

} // namespace Games::Tralvek

GAMEHOST_SKELETON_TYPE_NAMES(Games::Tralvek, "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::EntryPoint::GameEntry, "Games.Tralvek.EntryPoint.GameEntry", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Load::LoadDefinitionsTask, "Games.Tralvek.Load.LoadDefinitionsTask", "Tralvek");
