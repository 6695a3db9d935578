/*
 * Runs exceptions one at a time through the registered processors. Process queues an exception,
 * and StartProcessing hands the oldest to the group when none is in process. The group calls one
 * processor and waits for its completion handler before going on, so a processor may answer at
 * once or later. When the walk ends, HandleProcessingFinished raises the finished signal and
 * starts the next queued exception.
 */
#include "core/errors/ErrorHandler.h"

#include <iterator>
#include <string>
#include <typeinfo>
#include <utility>

#include "core/errors/IExceptionProcessor.h"
#include "engine/base/Exceptions.h"

namespace Core::Runtime::ErrorsHandling {

const ErrorHandler::ErrorHandlingEventArgs ErrorHandler::ErrorHandlingEventArgs::Empty{};

// ---- IExceptionProcessor ------------------------------------------------------------------------

std::string Interfaces::IExceptionProcessor::ToString() const {
    // Already in the dotted form the system prints.
    return Engine::DemangledName(typeid(*this));
}

// ---- ErrorProcessingGroup -----------------------------------------------------------------------

ErrorHandler::ErrorProcessingGroup::ErrorProcessingGroup(const ProcessorMap& processors,
                                                         std::function<void(const ErrorHandlingEventArgs&)> processingCompleteCallback,
                                                         std::weak_ptr<void> alive)
    : _processors(processors), _processingCompleteCallback(std::move(processingCompleteCallback)), _alive(std::move(alive)) {}

void ErrorHandler::ErrorProcessingGroup::Process(std::exception_ptr exception) {
    _exception = std::move(exception);
    _processorsLeft = static_cast<std::int32_t>(_processors.size());
    OnProcessingStep(ErrorHandlingEventArgs::Empty);
}

void ErrorHandler::ErrorProcessingGroup::OnProcessingStep(const ErrorHandlingEventArgs& args) {
    // A processor that reports after its handler is gone reaches nothing.
    if (_alive.expired()) return;
    if (_processorsLeft == 0 || args.Interrupt) {
        // The return must follow directly: the callback may already have started the next queued
        // exception on this same group and reset its count. An interrupt is not passed on; the
        // callback gets Empty either way.
        _processingCompleteCallback(ErrorHandlingEventArgs::Empty);
        return;
    }
    --_processorsLeft;
    // Rises as the count left falls: with three processors the count is 2, 1, 0 after the
    // decrement, giving positions 0, 1, 2, which is ascending priority in the ordered map.
    auto position = static_cast<std::int32_t>(_processors.size()) - 1 - _processorsLeft;
    if (position < 0 || position >= static_cast<std::int32_t>(_processors.size())) {
        throw Engine::ArgumentOutOfRangeException("index");
    }
    auto processor = std::next(_processors.begin(), position)->second; // keep it alive through the call
    // The completion handler shares ownership of the group, so a late report still finds it after
    // a registration has replaced the handler's own pointer.
    auto self = shared_from_this();
    processor->ProcessException(_exception, [self](const ErrorHandlingEventArgs& next) { self->OnProcessingStep(next); });
}

// ---- ErrorHandler -------------------------------------------------------------------------------

ErrorHandler::ErrorHandler() : ErrorHandler(Engine::Logging::Log::ForContext<ErrorHandler>()) {}

ErrorHandler::ErrorHandler(Engine::Logging::Logger logger) : _logger(std::move(logger)) {}

ErrorHandler::~ErrorHandler() = default;

void ErrorHandler::RegisterProcessor(std::shared_ptr<Interfaces::IExceptionProcessor> processor,
                                     std::optional<std::int32_t> priority) {
    // The checks come before the first change, so a refused registration leaves the map and the
    // group as they were.
    if (!processor) throw Engine::ArgumentNullException("processor");
    for (const auto& [existingPriority, existing] : _processors) {
        if (existing == processor) {
            throw Engine::ArgumentException(processor->ToString() + " already registered", "processor");
        }
    }
    auto key = priority.value_or(static_cast<std::int32_t>(_processors.size()));
    if (_processors.contains(key)) {
        throw Engine::DuplicateKeyException("An item with the same key has already been added. Key: " + std::to_string(key),
                                            "key");
    }
    _processors.emplace(key, std::move(processor));
    std::weak_ptr<void> alive = _alive;
    // The lambda holds a plain this; the group tests the liveness token before calling back, so
    // the pointer is not used once the handler is gone.
    _processingGroup = std::make_shared<ErrorProcessingGroup>(
        _processors, [this](const ErrorHandlingEventArgs& args) { HandleProcessingFinished(args); }, alive);
}

void ErrorHandler::Process(std::exception_ptr exception) {
    _exceptionsProcessed = true;
    _processingQueue.push_back(std::move(exception));
    try {
        StartProcessing();
    } catch (...) {
        _logger.Error(std::current_exception(), "Checkmate Situation - exception during processing exception");
    }
}

void ErrorHandler::ClearQueue() { _processingQueue.clear(); }

void ErrorHandler::StartProcessing() {
    if (_exceptionInProcess || _processingQueue.empty()) return;
    // Set before the signal is raised, so that a subscriber or processor calling Process only adds
    // to the queue.
    _exceptionInProcess = _processingQueue.front();
    _processingQueue.pop_front();
    OnErrorProcessStarted.Invoke(*this, ExceptionEventArgs{_exceptionInProcess});
    // Registration before the first Process is the contract; without a group this is
    // a null-reference failure, logged as the checkmate case.
    auto group = _processingGroup; // a registration during the walk replaces the member, not this walk
    Engine::Deref(group.get()).Process(_exceptionInProcess);
}

void ErrorHandler::HandleProcessingFinished(const ErrorHandlingEventArgs&) {
    // Raised while the exception still counts as in process, so a Process call from a subscriber
    // waits in the queue until the field is cleared.
    OnErrorProcessFinished.Invoke(*this, ExceptionEventArgs{_exceptionInProcess});
    _exceptionInProcess = nullptr;
    StartProcessing();
}

} // namespace Core::Runtime::ErrorsHandling
