/*
 * Drives a module launch as a single coroutine guarded by a shared running mark.
 * StartGameFromStart sets the mark, stores the request in members and launches
 * LoadGameFromStartAsync, which reads them later. The mark is cleared by LoadingMark when the
 * routine ends, or by StartGameFromStart when the launch itself throws.
 */
#include "shell/load/LoadManager.h"

#include <string>
#include <utility>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/log/Logger.h"
#include "shell/load/ScreenSystemLoading.h"
#include "shell/settings/ResourceMapSystem.h"
#include "shell/ui/UiLayers.h"

namespace App::Runtime::Load {

using Ui::Screens::System::ScreenSystemLoading;

namespace {

// Clears the running mark however the load routine ends: completed, failed, or destroyed while
// it waited.
class LoadingMark {
public:
    explicit LoadingMark(std::shared_ptr<bool> loading) : _loading(std::move(loading)) {}
    ~LoadingMark() { *_loading = false; }
    // A copy's destructor would clear the mark while the load was still running.
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;

private:
    std::shared_ptr<bool> _loading;
};

} // namespace

LoadManager::LoadManager() { DependencyInjection::DependencyScope::Application().Inject(*this); }

void LoadManager::Inject(Engine::Di::Injector& injector) {
    _uiManager = injector.Resolve<Core::Runtime::Ui::UiManager>();
    _taskAggregator = injector.Resolve<Core::Runtime::EngineTools::Aggregators::TaskAggregator>();
    _selectedGameManager = injector.Resolve<SelectedGame::SelectedGameManager>();
}

void LoadManager::Terminate() { _taskAggregator->Terminate(); }

void LoadManager::StartGameFromStart(const std::string& gameId, const Login::StartSettings& startSettings) {
    // The mark covers the time from request to the routine's end, and IsStarted covers the time
    // after it. Together they also keep _gameId and _startSettings from changing under a running
    // load.
    if (*_loading || _selectedGameManager->IsStarted()) {
        Engine::Logging::Log::ForContext<LoadManager>().Warning(
            "Start of {GameId} ignored: a game is already loading or running", gameId);
        return;
    }
    _gameId = gameId;
    _startSettings = startSettings;
    *_loading = true;
    // If the launch throws, no routine exists to clear the mark, and every later request would be
    // ignored.
    try {
        auto routine = [this](const Engine::Tasks::CancellationToken& token) { return LoadGameFromStartAsync(token); };
        _taskAggregator->LaunchTask(routine);
    } catch (...) {
        *_loading = false;
        throw;
    }
}

Engine::Tasks::Task LoadManager::LoadGameFromStartAsync(Engine::Tasks::CancellationToken token) {
    LoadingMark mark(_loading);
    _selectedGameManager->CreateGameEntry(_gameId);

    Engine::Ref<ScreenSystemLoading> screen =
        _uiManager->CreateDialog<ScreenSystemLoading>(Generated::ResourceMapSystem::ScreenSystemLoading, Ui::Options::Screen);
    screen->BuildView();

    SelectedGame::LoadTasks tasks = _selectedGameManager->GetLoadTasks(_startSettings);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        // Held here, not through the list: the step must live until its routine has ended.
        std::shared_ptr<BaseLoadManagerTask> task = tasks[i];
        if (!task) throw Engine::NullReferenceException("Load task " + std::to_string(i) + " of " + _gameId + " is null");
        // Progress counts finished steps: with four steps the bar shows 0, 0.25, 0.5 and 0.75. An
        // empty list skips the loop, so there is no division by zero.
        screen->SetProgressAndTaskName(static_cast<float>(i) / static_cast<float>(tasks.size()), task->Name());
        Engine::Tasks::Task step = task->LoadAsync(token);
        co_await step;
        // Some steps ignore the token, so the check here is what stops a cancelled load before the
        // next step or ManualStart.
        token.ThrowIfCancellationRequested();
    }

    // The entry starts while the screen still covers it; if the start throws, CloseView is not
    // reached.
    _selectedGameManager->ManualStart();
    _uiManager->CloseView(&*screen);
}

} // namespace App::Runtime::Load
