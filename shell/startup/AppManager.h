#pragma once
// The root of the running application: loads the settings, sets up logging and the error
// pipeline, then builds, binds and starts every shell service in one fixed order, and ends them
// in reverse. Later services take their collaborators from what was bound before them.
#include <memory>

#include "core/aggregators/TaskAggregator.h"
#include "core/errors/ErrorHandler.h"
#include "core/lifecycle/IInitializable.h"
#include "core/lifecycle/InitializableContainer.h"
#include "core/ui/LayersHistory.h"
#include "engine/base/TypeName.h"
#include "engine/log/Logger.h"
#include "shell/settings/ApplicationSettings.h"

namespace App::Runtime {

class AppManager : public Core::Runtime::Initializables::IInitializable {
public:
    AppManager();
    ~AppManager() override;

    void Initialize() override;
    void Terminate() override;

    const Settings::ApplicationSettings& ApplicationSettings() const { return *_applicationSettings; }
    // The shared history of the views on screen, for the host's reports.
    Core::Runtime::Ui::LayersHistory* History() const { return _history.get(); }
    // The registered services, in start order, for the host's reports and tests.
    const Core::Runtime::Initializables::InitializableContainer& Container() const { return *_initializableContainer; }

private:
    void InitLogger();
    template <class T>
    void BindSingleInstance(const std::shared_ptr<T>& instance);
    template <class T>
    void RegisterAndBindInitializable(const std::shared_ptr<T>& instance);

    std::shared_ptr<Settings::ApplicationSettings> _applicationSettings;
    Engine::Logging::Logger _logger;
    std::shared_ptr<Core::Runtime::ErrorsHandling::ErrorHandler> _errorHandler;
    std::shared_ptr<Core::Runtime::Initializables::InitializableContainer> _initializableContainer;
    std::unique_ptr<Core::Runtime::Ui::LayersHistory> _history;
    std::shared_ptr<Engine::Logging::LogCore> _logCore;
    // Owns the start-up's own background work (the error dialog's preload).
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::TaskAggregator> _taskAggregator;
};

} // namespace App::Runtime

GAMEHOST_TYPE_NAME(App::Runtime::AppManager, "App.Runtime.AppManager", "App");
