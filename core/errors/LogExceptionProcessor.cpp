/*
 * Implements the pipeline stage that logs an exception and lets it continue to the next processor.
 */
#include "core/errors/LogExceptionProcessor.h"

#include <utility>

#include "engine/base/Exceptions.h"

namespace Core::Runtime::ErrorsHandling::Processors {

LogExceptionProcessor::LogExceptionProcessor()
    : _logger(Engine::Logging::Log::ForContext<LogExceptionProcessor>()) {}

LogExceptionProcessor::LogExceptionProcessor(Engine::Logging::Logger logger) : _logger(std::move(logger)) {}

void LogExceptionProcessor::ProcessException(std::exception_ptr exception, ErrorHandler::CompletionHandler onComplete) {
    _logger.Error(exception, "{exceptionType} occured", Engine::Describe(exception).ShortTypeName);
    // Called after logging, because the next processor runs inside this call; Empty leaves
    // Interrupt false, so the walk goes on.
    onComplete(ErrorHandler::ErrorHandlingEventArgs::Empty);
}

std::string LogExceptionProcessor::ToString() const { return Engine::FullTypeName<LogExceptionProcessor>(); }

} // namespace Core::Runtime::ErrorsHandling::Processors
