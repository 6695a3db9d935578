#pragma once
// The one failure pipeline: exceptions pass one at a time through the registered
// processors in ascending priority; exceptions that arrive meanwhile wait in a queue.
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/base/Signal.h"
#include "engine/base/TypeName.h"
#include "engine/log/Logger.h"
#include "core/errors/ExceptionEventArgs.h"

namespace Core::Runtime::ErrorsHandling {

namespace Interfaces {
class IExceptionProcessor;
} // namespace Interfaces

class ErrorHandler {
public:
    // What a processor reports when it is done: `Interrupt` true ends the exception's processing.
    class ErrorHandlingEventArgs {
    public:
        ErrorHandlingEventArgs() = default;
        explicit ErrorHandlingEventArgs(bool interrupt) : Interrupt(interrupt) {}

        bool Interrupt = false;

        // The shared instance with `Interrupt` false.
        static const ErrorHandlingEventArgs Empty;
    };

    // The completion handler a processor calls once, at once or later.
    using CompletionHandler = std::function<void(const ErrorHandlingEventArgs&)>;
    using ProcessorMap = std::map<std::int32_t, std::shared_ptr<Interfaces::IExceptionProcessor>>;

    // Walks the processors for the exception in process.
    class ErrorProcessingGroup : public std::enable_shared_from_this<ErrorProcessingGroup> {
    public:
        // `alive` is the handler's liveness token: a processor that reports after the handler is
        // gone reaches nothing.
        ErrorProcessingGroup(const ProcessorMap& processors, std::function<void(const ErrorHandlingEventArgs&)> processingCompleteCallback,
                             std::weak_ptr<void> alive);

        // Records the exception, sets the count of processors left and runs the step with `Empty`.
        void Process(std::exception_ptr exception);

    private:
        void OnProcessingStep(const ErrorHandlingEventArgs& args);

        const ProcessorMap& _processors;
        std::function<void(const ErrorHandlingEventArgs&)> _processingCompleteCallback;
        std::exception_ptr _exception;
        std::int32_t _processorsLeft = 0;
        std::weak_ptr<void> _alive;
    };

    // The logger is `Log::ForContext<ErrorHandler>()`, taken here.
    ErrorHandler();
    explicit ErrorHandler(Engine::Logging::Logger logger);
    ~ErrorHandler();

    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;

    // Null → ArgumentNullException("processor"); the same object again → ArgumentException
    // "{0} already registered" (argument "processor"); a priority already taken →
    // Engine::DuplicateKeyException. Without a priority: the current number of processors.
    void RegisterProcessor(std::shared_ptr<Interfaces::IExceptionProcessor> processor,
                           std::optional<std::int32_t> priority = std::nullopt);

    // The entry point: queues the exception and starts processing when idle. Never throws a
    // failure of a processor or subscriber: that is logged as the "Checkmate Situation".
    void Process(std::exception_ptr exception);

    // The first registered processor of type T in ascending priority, or null.
    template <class T>
    std::shared_ptr<T> GetProcessor() const {
        for (const auto& [priority, processor] : _processors) {
            if (auto typed = std::dynamic_pointer_cast<T>(processor)) return typed;
        }
        return nullptr;
    }

    // Drops the exceptions waiting in the queue; the exception in process is not affected.
    void ClearQueue();

    bool ExceptionsProcessed() const { return _exceptionsProcessed; }

    // For tests and diagnostics.
    std::exception_ptr ExceptionInProcess() const { return _exceptionInProcess; }
    std::size_t QueueLength() const { return _processingQueue.size(); }

    Engine::Signal<ErrorHandler&, const ExceptionEventArgs&> OnErrorProcessStarted;
    Engine::Signal<ErrorHandler&, const ExceptionEventArgs&> OnErrorProcessFinished;

private:
    void StartProcessing();
    void HandleProcessingFinished(const ErrorHandlingEventArgs& args);

    std::deque<std::exception_ptr> _processingQueue;
    ProcessorMap _processors;
    Engine::Logging::Logger _logger;
    std::shared_ptr<ErrorProcessingGroup> _processingGroup;
    std::exception_ptr _exceptionInProcess;
    bool _exceptionsProcessed = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace Core::Runtime::ErrorsHandling

GAMEHOST_TYPE_NAME(Core::Runtime::ErrorsHandling::ErrorHandler, "Core.Runtime.ErrorsHandling.ErrorHandler", "Core");
GAMEHOST_TYPE_NAME(Core::Runtime::ErrorsHandling::ErrorHandler::ErrorHandlingEventArgs,
                   "Core.Runtime.ErrorsHandling.ErrorHandler.ErrorHandlingEventArgs", "Core");
GAMEHOST_TYPE_NAME(Core::Runtime::ErrorsHandling::ErrorHandler::ErrorProcessingGroup,
                   "Core.Runtime.ErrorsHandling.ErrorHandler.ErrorProcessingGroup", "Core");
