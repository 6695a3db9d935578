/*
 * Adapts the skeleton's start-up to this game: the entry point swaps in a definitions task that
 * also validates what it loaded, and the UI task opens the recipe chooser first, creating the
 * screen only from the callback given to it.
 */
#include "games/Tralvek/TralvekModule.h"

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "shell/ui/UiLayers.h"

namespace Games::Tralvek {

using App::Runtime::DependencyInjection::DependencyScope;

namespace Load {

LoadDefinitionsTask::LoadDefinitionsTask()
    : App::Runtime::Load::LoadDefinitionsTask(DefinitionsCore::Runtime::HolderType::Of<Definitions::DefinitionsHolder>(),
                                              Skeleton::Names::DefinitionsPath(ModuleTraits::Id)) {}

Engine::Tasks::Task LoadDefinitionsTask::LoadAsync(Engine::Tasks::CancellationToken cancellationToken) {
    Engine::Tasks::Task load = App::Runtime::Load::LoadDefinitionsTask::LoadAsync(cancellationToken);
    // The holder is resolved and checked only once the load has finished; a load that throws
    // leaves the coroutine here and Validate does not run.
    co_await load;
    Definitions::Validate(*DependencyScope::Game().Resolve<Definitions::DefinitionsHolder>());
}

void LoadUiTask::OpenViews() {
    auto* chooser = _uiManager->CreateDialog<Ui::Dialogs::DialogTralvekSelector>(Generated::ResourceMap::DialogTralvekSelector,
                                                                                  App::Runtime::Ui::Options::Popup);
    // The callback captures this plain pointer and not the task, so it neither needs the task
    // alive nor prolongs the manager's life.
    auto* uiManager = _uiManager.get();
    Engine::Deref(chooser, "The recipe chooser was not created").BuildView([uiManager] {
        auto* screen = uiManager->CreateDialog<Ui::Screen::ScreenTralvek>(Generated::ResourceMap::ScreenTralvek,
                                                                          App::Runtime::Ui::Options::Screen);
        Engine::Deref(screen, "The screen was not created").BuildView();
    });
}

} // namespace Load

namespace EntryPoint {

App::Runtime::SelectedGame::LoadTasks GameEntry::GetLoadTasks(const App::Runtime::Login::StartSettings& startSettings) {
    auto tasks = Skeleton::EntryPoint::GameEntry<ModuleTraits>::GetLoadTasks(startSettings);
    // Replaces the second task and keeps the others in order; at() throws std::out_of_range when
    // the list is shorter than two.
    tasks.at(1) = std::make_shared<Load::LoadDefinitionsTask>();
    return tasks;
}

} // namespace EntryPoint

} // namespace Games::Tralvek
