#pragma once
// Each consumer owns one TaskAggregator. Every routine it launches runs its callbacks on the main
// thread inside the frame loop, waits with the token of the aggregator's current cancellation
// source (read afresh at each wait), and hands every failure other than a cancellation to the
// error pipeline without disturbing the owner's other routines. One Cancel stops everything the
// owner started; Terminate does so for good.
//
// A launch only queues its routine with the scheduler (see engine/tasks/Scheduler.h); the
// routine starts at the first run of the phase of its first wait. The returned handle completes
// at that hand-over and carries no result.
#include <chrono>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/aggregators/FramePhase.h"
#include "engine/base/TypeName.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"

namespace Core::Runtime::ErrorsHandling {
class ErrorHandler;
} // namespace Core::Runtime::ErrorsHandling

namespace Core::Runtime::EngineTools::Aggregators {

// A delay given in float seconds, to the nearest whole millisecond.
std::chrono::milliseconds DelayFromSeconds(float seconds);

class TaskAggregator {
public:
    using Callback = std::function<void()>;

    explicit TaskAggregator(std::shared_ptr<ErrorsHandling::ErrorHandler> errorHandler);
    // Cancels what is still running unless Terminate did: the routines' callbacks refer to the
    // owner, which goes with its aggregator.
    ~TaskAggregator();
    TaskAggregator(const TaskAggregator&) = delete;
    TaskAggregator& operator=(const TaskAggregator&) = delete;

    // Calls `routine(values..., token)` at the first Regular phase after the hand-over and awaits
    // the task it returns. The values are stored at the launch and live as long as the routine,
    // so the routine may take them (and the token) by reference.
    template <class Routine, class... Values>
        requires(sizeof...(Values) <= 4 &&
                 std::is_invocable_r_v<Engine::Tasks::Task, Routine&, std::decay_t<Values>&...,
                                       const Engine::Tasks::CancellationToken&>)
    Engine::Tasks::LaunchHandle LaunchTask(Routine routine, Values... values) {
        auto token = LaunchToken();
        TaskCallback bound = [routine = std::move(routine), values = std::tuple<Values...>(std::move(values)...)](
                                 const Engine::Tasks::CancellationToken& current) mutable -> Engine::Tasks::Task {
            return std::apply(
                [&](auto&... stored) -> Engine::Tasks::Task { return std::invoke(routine, stored..., current); }, values);
        };
        return LaunchBound(std::move(token), std::move(bound));
    }

    Engine::Tasks::LaunchHandle LaunchOnNextFrame(Callback callback, int frames = 1);
    Engine::Tasks::LaunchHandle LaunchAfterDelay(Callback callback, std::chrono::milliseconds delay,
                                                 bool ignoreTimeScale = false);
    // Each period is the delay in game time plus the callback's own frames: the next wait starts
    // when the callback has returned.
    Engine::Tasks::LaunchHandle LaunchEachDelay(Callback callback, std::chrono::milliseconds delay);
    // With `fireOnStart` the first call happens here, on the caller; its failure passes to the
    // caller and nothing is launched.
    Engine::Tasks::LaunchHandle LaunchEachFrame(Callback callback, bool fireOnStart = false, int frames = 1,
                                                FramePhase framePhase = FramePhase::Regular);

    // Stops every routine launched so far; the aggregator goes on with a fresh source.
    void Cancel();
    // Stops every routine for good; afterwards Cancel, Terminate and the token-taking launches
    // fail with ObjectDisposedException, and delay launches never call back.
    void Terminate();

private:
    using TaskCallback = std::function<Engine::Tasks::Task(const Engine::Tasks::CancellationToken&)>;
    struct State;

    Engine::Tasks::CancellationToken LaunchToken() const;
    Engine::Tasks::LaunchHandle LaunchBound(Engine::Tasks::CancellationToken token, TaskCallback callback);

    std::shared_ptr<State> _state; // shared with the routines, which may outlive the aggregator
};

} // namespace Core::Runtime::EngineTools::Aggregators

GAMEHOST_TYPE_NAME(Core::Runtime::EngineTools::Aggregators::TaskAggregator,
                   "Core.Runtime.EngineTools.Aggregators.TaskAggregator", "Core");
