#pragma once
#include "core/errors/IExceptionProcessor.h"
#include "engine/log/Logger.h"

namespace Core::Runtime::ErrorsHandling::Processors {

// Logs "{exceptionType} occured" at Error level with the exception attached, then reports at once
// with `Empty`.
class LogExceptionProcessor : public Interfaces::IExceptionProcessor {
public:
    // The logger is `Log::ForContext<LogExceptionProcessor>()`, taken here.
    LogExceptionProcessor();
    explicit LogExceptionProcessor(Engine::Logging::Logger logger);

    void ProcessException(std::exception_ptr exception, ErrorHandler::CompletionHandler onComplete) override;
    std::string ToString() const override;

private:
    Engine::Logging::Logger _logger;
};

} // namespace Core::Runtime::ErrorsHandling::Processors

GAMEHOST_TYPE_NAME(Core::Runtime::ErrorsHandling::Processors::LogExceptionProcessor,
                   "Core.Runtime.ErrorsHandling.Processors.LogExceptionProcessor", "Core");
