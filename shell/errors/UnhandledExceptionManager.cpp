/*
 * Turns an engine log event into one pipeline exception in two stages. HandleLog stores the text
 * and schedules PassStoredMessage, which wraps it and passes it to the shared ErrorHandler. The
 * stored text doubles as the mark that a report has been taken.
 */
#include "shell/errors/UnhandledExceptionManager.h"

#include <utility>

#include "shell/errors/UnhandledExceptionWrapperException.h"

namespace App::Runtime::ErrorsHandling {

// The aggregator is built from the member, not the parameter, which has been moved from by then;
// _errorHandler must therefore stay declared before _taskAggregator.
UnhandledExceptionManager::UnhandledExceptionManager(std::shared_ptr<Core::Runtime::ErrorsHandling::ErrorHandler> errorHandler)
    : _errorHandler(std::move(errorHandler)), _taskAggregator(_errorHandler),
      _logHandler(this, &UnhandledExceptionManager::HandleLog) {}

void UnhandledExceptionManager::Initialize() { Engine::EngineLog::OnMessage().Add(_logHandler); }

void UnhandledExceptionManager::Terminate() {
    Engine::EngineLog::OnMessage().Remove(_logHandler);
    _taskAggregator.Terminate();
}

void UnhandledExceptionManager::HandleLog(const std::string& condition, const std::string& stackTrace, Engine::LogType type) {
    if (_errorHandler->ExceptionsProcessed() || _storedMessage) return;
    if (type != Engine::LogType::Exception) return;
    _storedMessage = condition + "\n" + stackTrace;
    _taskAggregator.LaunchOnNextFrame([this] { PassStoredMessage(); }, 1);
}

void UnhandledExceptionManager::PassStoredMessage() {
    // Checked again because another exception may have reached the handler during the frame of
    // waiting.
    if (!_storedMessage || _errorHandler->ExceptionsProcessed()) return;
    _errorHandler->Process(std::make_exception_ptr(UnhandledExceptionWrapperException(*_storedMessage)));
}

} // namespace App::Runtime::ErrorsHandling
