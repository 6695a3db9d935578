#pragma once
// The main-thread scheduler of the task library. The frame loop runs each phase of a frame
// through RunPhase; routines waiting for that phase continue there.
//
// Timing rules:
// - A wait registered from the main thread completes at the n-th run of its phase that begins
//   after the registration (a per-frame routine waiting 1 run continues once per frame; an
//   AfterLate wait registered during Regular completes in the same frame).
// - Launch queues a routine for the phase of its first wait. At the first run of that phase that
//   begins after the launch the queue is drained: a routine whose launch token is cancelled is
//   dropped, the others start and run to their first wait, which counts the current run as
//   already passed, as if the wait had been registered at the launch.
// - Delays are measured at the Regular phase by adding up frame times, scaled or unscaled,
//   starting with the first Regular run after the wait began.
// - A wait whose token is cancelled ends with OperationCanceledException at the next run of its
//   phase (at once when the token is cancelled before the wait begins).
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"

namespace Engine::Tasks {

enum class LoopPhase { Physics, Regular, BeforeLate, AfterLate };

struct PhaseTime {
    float DeltaTime = 0.0f;         // scaled frame (or fixed step) time
    float UnscaledDeltaTime = 0.0f; // unscaled frame time
};

enum class DelayTime { Scaled, Unscaled };

class Wait;

// `count` runs of `phase`; 0 completes at once, a negative count is refused with
// ArgumentOutOfRangeException.
Wait WaitFrames(int count, LoopPhase phase = LoopPhase::Regular, CancellationToken token = {});
Wait WaitNextFrame(LoopPhase phase = LoopPhase::Regular, CancellationToken token = {});
// A delay measured at the Regular phase; a negative delay is refused with
// ArgumentOutOfRangeException.
Wait WaitSeconds(double seconds, DelayTime time = DelayTime::Scaled, CancellationToken token = {});

// The awaiter of every scheduler wait. Built by WaitFrames, WaitNextFrame, WaitDelay and
// WaitSeconds; await it once, as a named local.
class Wait {
public:
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    ~Wait();

    bool await_ready() noexcept;
    void await_suspend(std::coroutine_handle<> awaiting);
    void await_resume() const;

private:
    friend class Scheduler;
    friend Wait WaitFrames(int count, LoopPhase phase, CancellationToken token);
    friend Wait WaitSeconds(double seconds, DelayTime time, CancellationToken token);

    enum class Kind { Runs, Delay };
    enum class Outcome { Pending, Completed, Canceled, NoScheduler };

    Wait(Kind kind, LoopPhase phase, int count, double seconds, DelayTime time, CancellationToken token);

    Kind _kind;
    LoopPhase _phase;
    int _count;
    double _seconds;
    DelayTime _time;
    CancellationToken _token;
    Outcome _outcome = Outcome::Pending;
    std::coroutine_handle<> _awaiting;
    Scheduler* _scheduler = nullptr; // set while registered
    std::size_t _slot = 0;
    std::uint64_t _startRun = 0;
    double _waited = 0.0;
};

template <class Rep, class Period>
Wait WaitDelay(std::chrono::duration<Rep, Period> delay, DelayTime time = DelayTime::Scaled, CancellationToken token = {}) {
    return WaitSeconds(std::chrono::duration<double>(delay).count(), time, std::move(token));
}

namespace Detail {
struct HandOverState;
} // namespace Detail

// Completes when a launched routine has been handed over (started and reached its first wait,
// or ended before one); awaiting it fails with TaskCanceledException when the routine was
// dropped because its launch token was cancelled. Copies share the launch.
class LaunchHandle {
public:
    LaunchHandle() = default;
    LaunchHandle(const LaunchHandle& other) : _state(other._state) {}
    LaunchHandle& operator=(const LaunchHandle& other);
    ~LaunchHandle();

    bool IsCompleted() const;
    bool IsCanceled() const;

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> awaiting);
    void await_resume() const;

private:
    friend class Scheduler;
    friend struct Detail::HandOverState;
    explicit LaunchHandle(std::shared_ptr<Detail::HandOverState> state) : _state(std::move(state)) {}
    void StopWaiting();

    std::shared_ptr<Detail::HandOverState> _state;
    std::coroutine_handle<> _awaiting;
};

class Scheduler {
public:
    using RoutineFactory = std::function<Task()>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the running world; none outside a world. RunPhase makes its scheduler
    // current for the duration of the run.
    static Scheduler* Current();
    static void SetCurrent(Scheduler* scheduler);

    // Not reentrant: a routine must not run a phase itself.
    void RunPhase(LoopPhase phase, const PhaseTime& time);

    // Queues a routine for the phase of its first wait (see the timing rules above). `routine`
    // builds the task at the hand-over; a failure of it or of the task goes to `onFailure`,
    // a cancellation is dropped.
    LaunchHandle Launch(LoopPhase firstPhase, std::optional<CancellationToken> token, RoutineFactory routine,
                        FailureHandler onFailure = {});

    // Waits registered, routines queued for a hand-over and routines running detached, for
    // tests and diagnostics.
    std::size_t WaitCount() const;
    std::size_t QueuedCount() const;
    std::size_t RoutineCount() const { return _routines.size(); }

private:
    friend class Wait;
    friend void Detail::AdoptRoutine(Scheduler*, void*);
    friend void Detail::ReleaseRoutine(Scheduler*, void*);

    struct Queued {
        std::optional<CancellationToken> Token;
        RoutineFactory Routine;
        FailureHandler OnFailure;
        std::shared_ptr<Detail::HandOverState> State;
    };
    struct PhaseQueue {
        std::vector<Wait*> Waits; // null where a wait left during a run
        std::vector<Queued> Launches;
        std::uint64_t Runs = 0;   // runs begun
    };
    struct HandOverContext {
        LoopPhase Phase;
        bool Consumed = false;
    };

    void Register(Wait& wait, std::coroutine_handle<> awaiting);
    void Unregister(Wait& wait) noexcept;
    void HandOver(Queued& launch, LoopPhase phase);
    void Compact(PhaseQueue& queue);
    PhaseQueue& QueueOf(LoopPhase phase) { return _phases[static_cast<std::size_t>(phase)]; }

    PhaseQueue _phases[4];
    std::unordered_set<void*> _routines;
    std::optional<HandOverContext> _handOver;
    bool _running = false;
};

} // namespace Engine::Tasks
