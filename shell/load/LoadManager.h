#pragma once
// Turns a chosen module id and its launch settings into a running module: creates the entry,
// opens the loading screen, runs the entry's steps strictly one after another with a progress
// line, starts the entry and closes the screen. A failure anywhere ends the load there: the
// failure goes to the error pipeline and the loading screen stays under the error dialog.
// Terminating the manager (quit, soft restart) cancels a load after the step in progress.
#include <memory>
#include <string>

#include "core/aggregators/TaskAggregator.h"
#include "core/lifecycle/IInitializable.h"
#include "core/ui/UiManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/tasks/Task.h"
#include "shell/login/SelectedGameManager.h"
#include "shell/login/StartSettings.h"

namespace App::Runtime::Load {

class LoadManager : public Core::Runtime::Initializables::IInitializable {
public:
    // Fills its members from DependencyScope::Application, so the view manager, the aggregators
    // and the SelectedGameManager must be bound before it is constructed.
    LoadManager();

    void Inject(Engine::Di::Injector& injector);
    void Initialize() override {}
    // Ends the aggregator, which cancels a running load.
    void Terminate() override;

    // Keeps both and launches the load at the next frame. A request made while a load runs, or
    // once a module was started, is ignored with a warning: a launch happens once per run.
    void StartGameFromStart(const std::string& gameId, const Login::StartSettings& startSettings);

    bool IsLoading() const { return *_loading; }

private:
    Engine::Tasks::Task LoadGameFromStartAsync(Engine::Tasks::CancellationToken token);

    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::TaskAggregator> _taskAggregator;
    std::shared_ptr<SelectedGame::SelectedGameManager> _selectedGameManager;
    std::string _gameId;
    Login::StartSettings _startSettings;
    // Shared with the load routine, whose frame may outlive the manager.
    std::shared_ptr<bool> _loading = std::make_shared<bool>(false);
};

} // namespace App::Runtime::Load

GAMEHOST_TYPE_NAME(App::Runtime::Load::LoadManager, "App.Runtime.Load.LoadManager", "App");
