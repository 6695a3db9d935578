/*
 * Resumes coroutines at the phases of a frame loop. Awaiting a Wait puts its address in the queue
 * of its phase; RunPhase first hands over the queued launches, then resumes the waits that are
 * due. The queues hold plain pointers to waits owned elsewhere, so a wait deregisters in its
 * destructor, which only nulls its slot until the end of a run compacts the queue. Routines
 * awaiting a LaunchHandle are resumed through the shared HandOverState.
 */
#include "engine/tasks/Scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/base/Exceptions.h"

namespace Engine::Tasks {

namespace {
Scheduler* current = nullptr;

// Frame times are floats: 120 frames of 1/60 s must make two seconds, not a hair less.
constexpr double DelayTolerance = 1e-6;
} // namespace

namespace Detail {

struct HandOverState {
    enum class Status { Queued, HandedOver, Canceled };
    Status State = Status::Queued;
    // Not owned: a handle takes itself out through StopWaiting when it is destroyed or reassigned.
    std::vector<LaunchHandle*> Waiters;

    void Finish(Status status) {
        State = status;
        // A resumed waiter may end other waiters' routines, which then leave this list.
        while (!Waiters.empty()) {
            LaunchHandle* waiter = Waiters.front();
            Waiters.erase(Waiters.begin());
            // Emptied before the resume, because the resumed routine may destroy the handle, whose
            // StopWaiting then has nothing left to do.
            auto awaiting = std::exchange(waiter->_awaiting, {});
            awaiting.resume();
        }
    }
};

Scheduler* CurrentScheduler() noexcept { return current; }

void AdoptRoutine(Scheduler* owner, void* frame) { owner->_routines.insert(frame); }

void ReleaseRoutine(Scheduler* owner, void* frame) { owner->_routines.erase(frame); }

void ReportFailure(const FailureHandler& handler, const std::exception_ptr& failure) noexcept {
    if (!failure || !handler || IsCancellation(failure)) return;
    try {
        handler(failure);
    } catch (...) {
        // The handler is the last stop of a failure; there is nowhere further to send it.
    }
}

} // namespace Detail

// ---- waits ----------------------------------------------------------------------------------

Wait::Wait(Kind kind, LoopPhase phase, int count, double seconds, DelayTime time, CancellationToken token)
    : _kind(kind), _phase(phase), _count(count), _seconds(seconds), _time(time), _token(std::move(token)) {}

Wait::~Wait() {
    if (_scheduler) _scheduler->Unregister(*this);
}

bool Wait::await_ready() noexcept {
    // Checked before the zero count, so even WaitFrames(0) throws on a cancelled token. Returning
    // true skips the suspension, and await_resume turns the outcome into an exception.
    if (_token.IsCancellationRequested()) {
        _outcome = Outcome::Canceled;
        return true;
    }
    // A zero delay has no such shortcut: WaitSeconds(0) still waits for a Regular run.
    if (_kind == Kind::Runs && _count == 0) {
        _outcome = Outcome::Completed;
        return true;
    }
    if (!Scheduler::Current()) {
        _outcome = Outcome::NoScheduler;
        return true;
    }
    return false;
}

void Wait::await_suspend(std::coroutine_handle<> awaiting) { Scheduler::Current()->Register(*this, awaiting); }

void Wait::await_resume() const {
    switch (_outcome) {
    case Outcome::Canceled:
        throw OperationCanceledException();
    case Outcome::NoScheduler:
        throw InvalidOperationException("There is no scheduler to wait on");
    default:
        return;
    }
}

Wait WaitFrames(int count, LoopPhase phase, CancellationToken token) {
    if (count < 0) throw ArgumentOutOfRangeException("count", "The frame count can not be negative");
    return Wait(Wait::Kind::Runs, phase, count, 0.0, DelayTime::Scaled, std::move(token));
}

Wait WaitNextFrame(LoopPhase phase, CancellationToken token) { return WaitFrames(1, phase, std::move(token)); }

Wait WaitSeconds(double seconds, DelayTime time, CancellationToken token) {
    // The negated comparison also refuses NaN, which `seconds < 0.0` would let through.
    if (!(seconds >= 0.0)) throw ArgumentOutOfRangeException("delay", "The delay can not be negative");
    return Wait(Wait::Kind::Delay, LoopPhase::Regular, 0, seconds, time, std::move(token));
}

// ---- launch handle ----------------------------------------------------------------------------

LaunchHandle& LaunchHandle::operator=(const LaunchHandle& other) {
    if (this != &other) {
        StopWaiting();
        _state = other._state;
    }
    return *this;
}

LaunchHandle::~LaunchHandle() { StopWaiting(); }

void LaunchHandle::StopWaiting() {
    if (!_awaiting || !_state) return;
    auto& waiters = _state->Waiters;
    waiters.erase(std::remove(waiters.begin(), waiters.end(), this), waiters.end());
    _awaiting = {};
}

bool LaunchHandle::IsCompleted() const {
    // An empty handle counts as completed, so co_await never reaches await_suspend, which
    // dereferences _state.
    return !_state || _state->State != Detail::HandOverState::Status::Queued;
}

bool LaunchHandle::IsCanceled() const { return _state && _state->State == Detail::HandOverState::Status::Canceled; }

bool LaunchHandle::await_ready() const noexcept { return IsCompleted(); }

void LaunchHandle::await_suspend(std::coroutine_handle<> awaiting) {
    _awaiting = awaiting;
    _state->Waiters.push_back(this);
}

void LaunchHandle::await_resume() const {
    if (IsCanceled()) throw TaskCanceledException();
}

// ---- scheduler --------------------------------------------------------------------------------

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto& queue : _phases) queue.Launches.clear();
    // Routines still waiting die with the scheduler; their waits deregister as their frames go.
    while (!_routines.empty()) {
        auto first = _routines.begin();
        void* frame = *first;
        // Erased before the destroy, and begin() is read anew each round, so a destroy that
        // changes the set breaks nothing.
        _routines.erase(first);
        std::coroutine_handle<>::from_address(frame).destroy();
    }
    // Waits still listed belong to frames not destroyed above; without this their destructors
    // would call into a dead scheduler.
    for (auto& queue : _phases) {
        for (Wait* wait : queue.Waits) {
            if (wait) wait->_scheduler = nullptr;
        }
    }
    if (current == this) current = nullptr;
}

Scheduler* Scheduler::Current() { return current; }
void Scheduler::SetCurrent(Scheduler* scheduler) { current = scheduler; }

LaunchHandle Scheduler::Launch(LoopPhase firstPhase, std::optional<CancellationToken> token, RoutineFactory routine,
                               FailureHandler onFailure) {
    if (!routine) throw ArgumentNullException("routine");
    auto state = std::make_shared<Detail::HandOverState>();
    QueueOf(firstPhase).Launches.push_back(Queued{std::move(token), std::move(routine), std::move(onFailure), state});
    return LaunchHandle(state);
}

void Scheduler::Register(Wait& wait, std::coroutine_handle<> awaiting) {
    auto& queue = QueueOf(wait._phase);
    wait._awaiting = awaiting;
    wait._startRun = queue.Runs;
    if (_handOver && !_handOver->Consumed) {
        // The first wait of a routine being handed over stands for a registration made at the
        // launch, before the current run began.
        _handOver->Consumed = true;
        // In run 5 the first wait of a handed-over routine gets start 4, so a one-run wait is due
        // later in that same run; any other wait registered then gets 5 and is due in run 6. A
        // first wait on another phase uses up the context without a shift.
        if (_handOver->Phase == wait._phase) wait._startRun -= 1;
    }
    wait._slot = queue.Waits.size();
    queue.Waits.push_back(&wait);
    wait._scheduler = this;
}

void Scheduler::Unregister(Wait& wait) noexcept {
    // Nulled rather than erased, since RunPhase may be walking this vector and the other waits
    // rely on their slots.
    QueueOf(wait._phase).Waits[wait._slot] = nullptr;
    wait._scheduler = nullptr;
}

void Scheduler::HandOver(Queued& launch, LoopPhase phase) {
    auto state = launch.State;
    if (launch.Token && launch.Token->IsCancellationRequested()) {
        state->Finish(Detail::HandOverState::Status::Canceled);
        return;
    }
    _handOver = HandOverContext{phase};
    Task routine;
    try {
        routine = launch.Routine();
    } catch (...) {
        _handOver.reset();
        Detail::ReportFailure(launch.OnFailure, std::current_exception());
        // A factory that throws still counts as handed over: the failure goes to the handler, and
        // awaiting the handle does not throw.
        state->Finish(Detail::HandOverState::Status::HandedOver);
        return;
    }
    Detail::StartDetached(std::move(routine), std::move(launch.OnFailure), this);
    // Must precede Finish: if the routine never waited, a routine resumed there would take the
    // shifted start for its own wait.
    _handOver.reset();
    state->Finish(Detail::HandOverState::Status::HandedOver);
}

void Scheduler::Compact(PhaseQueue& queue) {
    std::size_t kept = 0;
    for (Wait* wait : queue.Waits) {
        if (!wait) continue;
        // The slot must follow the move, or Unregister would null another wait. [A, null, B]
        // becomes [A, B], with B's slot going from 2 to 1.
        wait->_slot = kept;
        queue.Waits[kept++] = wait;
    }
    queue.Waits.resize(kept);
}

void Scheduler::RunPhase(LoopPhase phase, const PhaseTime& time) {
    if (_running) throw InvalidOperationException("A phase of this scheduler is already running");
    _running = true;
    Scheduler* previous = current;
    current = this;
    auto& queue = QueueOf(phase);
    struct Finish {
        Scheduler& self;
        PhaseQueue& queue;
        Scheduler* previous;
        ~Finish() {
            self.Compact(queue);
            self._running = false;
            // Left alone if a routine set another scheduler during the run.
            if (current == &self) current = previous;
        }
    } finish{*this, queue, previous};

    // Counted before anything is resumed, so a wait registered during this run takes it as already
    // begun.
    ++queue.Runs;

    // Launches made during this run wait for the next one.
    auto launches = std::move(queue.Launches);
    queue.Launches.clear();
    for (auto& launch : launches) HandOver(launch, phase);

    // Waits registered while this loop resumes routines lie beyond `end`: their first run is
    // the next one.
    const std::size_t end = queue.Waits.size();
    // Walks by index, as a resumed routine may append waits and reallocate the vector.
    for (std::size_t i = 0; i < end; ++i) {
        Wait* wait = queue.Waits[i];
        if (!wait) continue;
        bool due = false;
        if (wait->_token.IsCancellationRequested()) {
            wait->_outcome = Wait::Outcome::Canceled;
            due = true;
        } else if (wait->_kind == Wait::Kind::Runs) {
            // A wait for 3 runs registered at run 7 is due at run 10.
            due = queue.Runs - wait->_startRun >= static_cast<std::uint64_t>(wait->_count);
        } else if (queue.Runs > wait->_startRun) {
            // Skipped for a wait registered in this run's hand-overs without the shifted start:
            // its start equals Runs, so this frame's time is not added.
            wait->_waited += wait->_time == DelayTime::Scaled ? time.DeltaTime : time.UnscaledDeltaTime;
            due = wait->_waited + DelayTolerance >= wait->_seconds;
        }
        if (!due) continue;
        if (wait->_outcome == Wait::Outcome::Pending) wait->_outcome = Wait::Outcome::Completed;
        // Slot and back pointer are cleared first, because the resumed routine may destroy the
        // wait; it must not be touched after the resume.
        queue.Waits[i] = nullptr;
        wait->_scheduler = nullptr;
        wait->_awaiting.resume();
    }
}

std::size_t Scheduler::WaitCount() const {
    std::size_t count = 0;
    for (const auto& queue : _phases) count += static_cast<std::size_t>(std::count_if(queue.Waits.begin(), queue.Waits.end(), [](Wait* w) { return w != nullptr; }));
    return count;
}

std::size_t Scheduler::QueuedCount() const {
    std::size_t count = 0;
    // Launches that RunPhase has already taken out to hand over are no longer counted.
    for (const auto& queue : _phases) count += queue.Launches.size();
    return count;
}

} // namespace Engine::Tasks
