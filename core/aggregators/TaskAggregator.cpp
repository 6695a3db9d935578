/*
 * Launches coroutine routines on the running scheduler and ties them to one shared State, which
 * holds the error handler, the current cancellation source and the terminated flag. A launch hands
 * the scheduler a lambda that builds the matching Inner routine; both hold the State and not the
 * aggregator, so neither depends on the owner still existing. Routines ask the State for a token
 * before each of their own waits, which is how termination reaches them as a cancellation
 * exception. Cancel swaps in a fresh source so that launches can go on, while Terminate and the
 * destructor set the flag, which is never reset.
 */
#include "core/aggregators/TaskAggregator.h"

#include <cmath>

#include "core/errors/ErrorHandler.h"
#include "engine/base/Exceptions.h"

namespace Core::Runtime::EngineTools::Aggregators {

using Engine::Tasks::CancellationSource;
using Engine::Tasks::CancellationToken;
using Engine::Tasks::DelayTime;
using Engine::Tasks::LaunchHandle;
using Engine::Tasks::LoopPhase;
using Engine::Tasks::Task;

struct TaskAggregator::State {
    std::shared_ptr<ErrorsHandling::ErrorHandler> _errorHandler;
    CancellationSource _cancellationTokenSource;
    bool _terminated = false;

    // The token a routine waits with. A routine that finds its aggregator terminated (its own
    // callback terminated it, or a delay routine starts after Terminate) ends as if cancelled.
    CancellationToken RoutineToken() const {
        if (_terminated) throw Engine::OperationCanceledException();
        return _cancellationTokenSource.Token();
    }

    void ThrowIfCancelled() const {
        if (_terminated || _cancellationTokenSource.IsCancellationRequested()) {
            throw Engine::OperationCanceledException();
        }
    }

    void CancelSource() {
        // A callback registered on the token may throw; the source is still retired.
        std::exception_ptr failure;
        try {
            _cancellationTokenSource.Cancel();
        } catch (...) {
            failure = std::current_exception();
        }
        _cancellationTokenSource.Dispose();
        if (failure) std::rethrow_exception(failure);
    }
};

namespace {

Engine::Tasks::Scheduler& RunningScheduler() {
    auto* scheduler = Engine::Tasks::Scheduler::Current();
    // Launching needs a current scheduler, so a launch without one fails here and queues nothing.
    if (!scheduler) throw Engine::InvalidOperationException("There is no running scheduler to launch on");
    return *scheduler;
}

LoopPhase ToLoopPhase(FramePhase phase) {
    switch (phase) {
    case FramePhase::BeforeLate:
        return LoopPhase::BeforeLate;
    case FramePhase::AfterLate:
        return LoopPhase::AfterLate;
    // Regular and any value without a case of its own end up in the regular phase.
    default:
        return LoopPhase::Regular;
    }
}

} // namespace

std::chrono::milliseconds DelayFromSeconds(float seconds) {
    // Rounding matters because a float is seldom exact: 0.7f is about 0.69999999, which gives
    // 699.99999 here and rounds to 700 ms, where plain truncation would give 699.
    return std::chrono::milliseconds(std::llround(static_cast<double>(seconds) * 1000.0));
}

namespace {

// The routines. They take the aggregator's state by its deduced (private) type, and name every
// awaitable before awaiting it (GCC 12).

template <class StatePtr, class Callback>
Task InnerTaskAsync(StatePtr state, Callback callback) {
    auto switchToken = state->RoutineToken();
    auto toMainThread = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, switchToken);
    co_await toMainThread;
    // The token is read again because the aggregator may have been cancelled or terminated during
    // the frame wait; after Terminate this throws and the callback is never called.
    const CancellationToken token = state->RoutineToken();
    // The callback and the token both live in this coroutine's frame, so the values LaunchTask
    // stored inside the callback stay valid until the awaited work has ended.
    Task work = callback(token);
    co_await work;
}

template <class StatePtr>
Task InnerFireOnNextFrameAsync(StatePtr state, TaskAggregator::Callback callback, int frames) {
    auto token = state->RoutineToken();
    auto wait = Engine::Tasks::WaitFrames(frames, LoopPhase::Regular, token);
    co_await wait;
    callback();
}

template <class StatePtr>
Task InnerFireAfterDelayAsync(StatePtr state, TaskAggregator::Callback callback, std::chrono::milliseconds delay,
                              bool ignoreTimeScale) {
    auto token = state->RoutineToken();
    auto wait = Engine::Tasks::WaitDelay(delay, ignoreTimeScale ? DelayTime::Unscaled : DelayTime::Scaled, token);
    co_await wait;
    callback();
}

template <class StatePtr>
Task InnerFireEachDelayAsync(StatePtr state, TaskAggregator::Callback callback, std::chrono::milliseconds delay) {
    while (true) {
        // Reading the token inside the loop lets a callback that terminates its own aggregator end
        // the repetition: the next round throws here instead of waiting again.
        auto token = state->RoutineToken();
        auto wait = Engine::Tasks::WaitDelay(delay, DelayTime::Scaled, token);
        co_await wait;
        callback();
    }
}

template <class StatePtr>
Task InnerEachFrameAsync(StatePtr state, TaskAggregator::Callback callback, int frames, LoopPhase phase) {
    // A zero-frame wait completes at once; repeating it would never give the frame back.
    int period = frames == 0 ? 1 : frames;
    while (true) {
        auto token = state->RoutineToken();
        auto wait = Engine::Tasks::WaitFrames(period, phase, token);
        co_await wait;
        // Catches a Terminate that came after the wait had completed but before this routine
        // resumed, so the callback does not run for a terminated owner.
        state->ThrowIfCancelled();
        callback();
    }
}

template <class StatePtr>
Engine::Tasks::FailureHandler FailuresOf(const StatePtr& state) {
    // The handler holds the State by value, which keeps the error handler alive for failures that
    // arrive after the aggregator is destroyed.
    return [state](std::exception_ptr failure) { state->_errorHandler->Process(std::move(failure)); };
}

} // namespace

TaskAggregator::TaskAggregator(std::shared_ptr<ErrorsHandling::ErrorHandler> errorHandler)
    : _state(std::make_shared<State>()) {
    // A throw here leaves the aggregator unconstructed, so its destructor does not run and only
    // the new State is released.
    if (!errorHandler) throw Engine::ArgumentNullException("errorHandler");
    _state->_errorHandler = std::move(errorHandler);
}

TaskAggregator::~TaskAggregator() {
    if (_state->_terminated) return;
    // The flag is set before the source is cancelled, so a token callback that runs during the
    // cancellation already finds the aggregator terminated.
    _state->_terminated = true;
    try {
        _state->CancelSource();
    } catch (...) {
        // A destructor has no caller to give a token callback's failure to.
    }
}

CancellationToken TaskAggregator::LaunchToken() const {
    if (_state->_terminated) throw Engine::ObjectDisposedException(Engine::FullTypeName<TaskAggregator>());
    return _state->_cancellationTokenSource.Token();
}

LaunchHandle TaskAggregator::LaunchBound(CancellationToken token, TaskCallback callback) {
    // The lambda captures this copy of the shared pointer and not the aggregator itself, which may
    // be gone by the time the scheduler calls it.
    auto state = _state;
    return RunningScheduler().Launch(
        LoopPhase::Regular, std::move(token),
        [state, callback = std::move(callback)]() { return InnerTaskAsync(state, callback); }, FailuresOf(state));
}

LaunchHandle TaskAggregator::LaunchOnNextFrame(Callback callback, int frames) {
    // Fails on a terminated aggregator before anything is queued.
    auto token = LaunchToken();
    auto state = _state;
    return RunningScheduler().Launch(
        LoopPhase::Regular, std::move(token),
        [state, callback = std::move(callback), frames]() { return InnerFireOnNextFrameAsync(state, callback, frames); },
        FailuresOf(state));
}

LaunchHandle TaskAggregator::LaunchAfterDelay(Callback callback, std::chrono::milliseconds delay, bool ignoreTimeScale) {
    auto state = _state;
    // No token is given to the scheduler, so this launch does not throw after Terminate; the
    // routine ends as cancelled at its first RoutineToken call instead.
    return RunningScheduler().Launch(
        LoopPhase::Regular, std::nullopt,
        [state, callback = std::move(callback), delay, ignoreTimeScale]() {
            return InnerFireAfterDelayAsync(state, callback, delay, ignoreTimeScale);
        },
        FailuresOf(state));
}

LaunchHandle TaskAggregator::LaunchEachDelay(Callback callback, std::chrono::milliseconds delay) {
    auto state = _state;
    return RunningScheduler().Launch(
        LoopPhase::Regular, std::nullopt,
        [state, callback = std::move(callback), delay]() { return InnerFireEachDelayAsync(state, callback, delay); },
        FailuresOf(state));
}

LaunchHandle TaskAggregator::LaunchEachFrame(Callback callback, bool fireOnStart, int frames, FramePhase framePhase) {
    // The immediate call comes before the token is taken: if the callback cancels the aggregator,
    // the routine is bound to the fresh source, and if it terminates it, LaunchToken throws and
    // nothing is queued.
    if (fireOnStart) callback();
    auto token = LaunchToken();
    auto state = _state;
    auto phase = ToLoopPhase(framePhase);
    return RunningScheduler().Launch(
        phase, std::move(token),
        [state, callback = std::move(callback), frames, phase]() { return InnerEachFrameAsync(state, callback, frames, phase); },
        FailuresOf(state));
}

void TaskAggregator::Cancel() {
    if (_state->_terminated) throw Engine::ObjectDisposedException(Engine::FullTypeName<TaskAggregator>());
    // The failure is held back until the new source is in place; rethrowing at once would leave
    // the aggregator with a disposed source for later launches.
    std::exception_ptr failure;
    try {
        _state->CancelSource();
    } catch (...) {
        failure = std::current_exception();
    }
    _state->_cancellationTokenSource = CancellationSource();
    if (failure) std::rethrow_exception(failure);
}

void TaskAggregator::Terminate() {
    if (_state->_terminated) throw Engine::ObjectDisposedException(Engine::FullTypeName<TaskAggregator>());
    // Set first, so the aggregator counts as terminated even when a token callback's failure
    // leaves CancelSource and reaches the caller.
    _state->_terminated = true;
    _state->CancelSource();
}

} // namespace Core::Runtime::EngineTools::Aggregators
