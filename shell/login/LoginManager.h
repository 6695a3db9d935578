#pragma once
// Decides which module runs for which user once the start-up is done. It preloads the shell's
// views ("SystemPack" for the owner "Ui"); then a "Universal" build shows the login screen, where
// the tester picks a user id and a module, and any other build starts its configured module at
// once under the device's unique id.
#include <memory>

#include "core/aggregators/TaskAggregator.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "core/ui/UiManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/tasks/Task.h"
#include "shell/load/LoadManager.h"
#include "shell/settings/ApplicationSettings.h"

namespace App::Runtime::Login {

class LoginManager : public Core::Runtime::Initializables::IInitializable {
public:
    LoginManager() = default;

    void Inject(Engine::Di::Injector& injector);
    // Fills its members from DependencyScope::Application and launches the login work, which
    // starts at the next frame (after the application manager's Initialize has returned).
    void Initialize() override;
    // Ends the aggregator, which cancels the login work if it still runs.
    void Terminate() override;

private:
    Engine::Tasks::Task LoadAndShowLoginAsync(Engine::Tasks::CancellationToken token);

    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Load::LoadManager> _loadManager;
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::TaskAggregator> _taskAggregator;
    std::shared_ptr<Settings::ApplicationSettings> _applicationSettings;
};

} // namespace App::Runtime::Login

GAMEHOST_TYPE_NAME(App::Runtime::Login::LoginManager, "App.Runtime.Login.LoginManager", "App");
