#pragma once
// Feeds the error pipeline from the engine log: the first exception the engine logs (a failure in
// an engine callback, which never passes through a task aggregator) is stored and, one frame
// later, handed to the ErrorHandler, unless some exception reached the pipeline meanwhile. The
// stored text is never cleared, so a run reports at most one exception from the engine log, and
// none once any exception reached the pipeline by another road.
#include <memory>
#include <optional>
#include <string>

#include "core/aggregators/TaskAggregator.h"
#include "core/errors/ErrorHandler.h"
#include "core/lifecycle/IInitializable.h"
#include "engine/base/Delegate.h"
#include "engine/base/TypeName.h"
#include "engine/log/EngineLog.h"

namespace App::Runtime::ErrorsHandling {

class UnhandledExceptionManager : public Core::Runtime::Initializables::IInitializable {
public:
    // Creates its own task aggregator for the same handler.
    explicit UnhandledExceptionManager(std::shared_ptr<Core::Runtime::ErrorsHandling::ErrorHandler> errorHandler);

    // Subscribes to the engine's log-message event.
    void Initialize() override;
    // Unsubscribes and terminates the task aggregator (a pending hand-over is dropped).
    void Terminate() override;

    const std::optional<std::string>& StoredMessage() const { return _storedMessage; }

private:
    void HandleLog(const std::string& condition, const std::string& stackTrace, Engine::LogType type);
    void PassStoredMessage();

    std::shared_ptr<Core::Runtime::ErrorsHandling::ErrorHandler> _errorHandler;
    Core::Runtime::EngineTools::Aggregators::TaskAggregator _taskAggregator;
    std::optional<std::string> _storedMessage;
    Engine::Delegate<void(const std::string&, const std::string&, Engine::LogType)> _logHandler;
};

} // namespace App::Runtime::ErrorsHandling

GAMEHOST_TYPE_NAME(App::Runtime::ErrorsHandling::UnhandledExceptionManager,
                   "App.Runtime.ErrorsHandling.UnhandledExceptionManager", "App");
