/*
 * Checks coroutine tasks, frame and time waits, cancellation, lifetimes and launches by running
 * them in a simulated frame loop. Loop owns a Scheduler, makes it current and runs its phases in a
 * fixed order, writing the present frame and phase into Where before each one. The small
 * coroutines push Where into a shared vector when they continue, so an expected text such as
 * "2:Regular" pins both the frame and the phase. Forget or Launch starts them, and Outcome
 * collects the failures they end with. The wait functions take no scheduler argument, so a Loop
 * has to exist before a routine waits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"

using namespace Engine::Tasks;

namespace {

const char* NameOf(LoopPhase phase) {
    switch (phase) {
    case LoopPhase::Physics: return "Physics";
    case LoopPhase::Regular: return "Regular";
    case LoopPhase::BeforeLate: return "BeforeLate";
    default: return "AfterLate";
    }
}

// A frame loop in the order of the engine's: one physics step, Regular, the components' updates,
// BeforeLate, the late updates, AfterLate. Hooks stand in for the components' callbacks.
struct Loop {
    Scheduler Tasks;
    // Initialized before the constructor body calls SetCurrent, so it holds the scheduler that was
    // current before this Loop and the destructor can put it back.
    Scheduler* Previous = Scheduler::Current();
    float Dt = 0.1f;
    float TimeScale = 1.0f;
    int Frame = 0;
    std::string Where = "outside";
    std::function<void()> OnUpdate;
    std::function<void()> OnLateUpdate;

    Loop() { Scheduler::SetCurrent(&Tasks); }
    // The members go after this body, Tasks last because it is declared first. Routines destroyed
    // with Tasks are therefore torn down when it is no longer current and when Where and the hooks
    // are already gone, so their destructors must not use those.
    ~Loop() { Scheduler::SetCurrent(Previous); }

    void Run(LoopPhase phase, PhaseTime time) {
        // Set before RunPhase, because routines continue inside that call and read Where at that
        // moment.
        Where = std::to_string(Frame) + ":" + NameOf(phase);
        Tasks.RunPhase(phase, time);
    }
    void Tick() {
        ++Frame;
        // Scaled time comes first and unscaled second. With TimeScale 0.5 and Dt 0.1 a frame
        // passes on 0.05 and 0.1.
        PhaseTime time{Dt * TimeScale, Dt};
        Run(LoopPhase::Physics, time);
        Run(LoopPhase::Regular, time);
        Where = std::to_string(Frame) + ":Update";
        if (OnUpdate) OnUpdate();
        Run(LoopPhase::BeforeLate, time);
        Where = std::to_string(Frame) + ":LateUpdate";
        if (OnLateUpdate) OnLateUpdate();
        Run(LoopPhase::AfterLate, time);
        // A continuation that ran between two ticks would record this text and so fail the
        // comparison with a phase name.
        Where = "after " + std::to_string(Frame);
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) Tick();
    }
};

// The token is copied into the coroutine's frame, but seen and loop stay references and must
// outlive the routine. A negative count throws inside the body, so the failure ends up in the Task
// and not at the caller.
Task AwaitFrames(int count, LoopPhase phase, CancellationToken token, std::vector<std::string>& seen, Loop& loop) {
    auto wait = WaitFrames(count, phase, token);
    co_await wait;
    seen.push_back(loop.Where);
}

Task AwaitSeconds(double seconds, DelayTime time, CancellationToken token, std::vector<std::string>& seen, Loop& loop) {
    auto wait = WaitSeconds(seconds, time, token);
    co_await wait;
    seen.push_back(loop.Where);
}

// Records the failure a detached routine ends with.
struct Outcome {
    std::vector<std::exception_ptr> Failures;
    FailureHandler Handler() {
        return [this](std::exception_ptr failure) { Failures.push_back(failure); };
    }
};

std::string MessageOf(const std::exception_ptr& failure) { return Engine::Describe(failure).Message; }

} // namespace

// ---- frame waits --------------------------------------------------------------------------------

struct FrameWaitCase {
    const char* Name;
    LoopPhase Phase;
    int Count;
    const char* RegisteredIn; // "outside", "update" or "late"
    const char* Expected;
};

TEST(FrameWaits, CompleteAtTheNthRunOfTheirPhaseThatBeginsAfterTheRegistration) {
    // A run counts only if it begins after the registration. Two physics steps asked for in frame
    // 1's update end at "3:Physics", because frame 1's step has already gone by and the steps of
    // frames 2 and 3 are the two counted. AfterLate is still ahead of that update, so one run of
    // it ends in frame 1.
    const FrameWaitCase cases[] = {
        {"next regular from outside the loop", LoopPhase::Regular, 1, "outside", "1:Regular"},
        {"next regular from an update", LoopPhase::Regular, 1, "update", "2:Regular"},
        {"after-late from an update, same frame", LoopPhase::AfterLate, 1, "update", "1:AfterLate"},
        {"before-late from a late update", LoopPhase::BeforeLate, 1, "late", "2:BeforeLate"},
        {"three regular runs", LoopPhase::Regular, 3, "outside", "3:Regular"},
        {"two physics steps", LoopPhase::Physics, 2, "update", "3:Physics"},
        {"zero runs completes at once", LoopPhase::Regular, 0, "update", "1:Update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Loop loop;
        std::vector<std::string> seen;
        Outcome outcome;
        auto start = [&] { Forget(AwaitFrames(c.Count, c.Phase, {}, seen, loop), outcome.Handler()); };
        std::string registeredIn = c.RegisteredIn;
        if (registeredIn == "outside") start();
        // The hook runs on every tick, so without the frame check each of the four ticks would
        // start another routine and add an entry to seen.
        if (registeredIn == "update") loop.OnUpdate = [&] { if (loop.Frame == 1) start(); };
        if (registeredIn == "late") loop.OnLateUpdate = [&] { if (loop.Frame == 1) start(); };
        // The latest expected continuation is in frame 3, so the fourth tick leaves room for a
        // wrong second continuation to show up.
        loop.Tick(4);
        EXPECT_EQ(seen, std::vector<std::string>{c.Expected});
        EXPECT_TRUE(outcome.Failures.empty());
        EXPECT_EQ(loop.Tasks.WaitCount(), 0u);
        EXPECT_EQ(loop.Tasks.RoutineCount(), 0u);
    }
}

// Each new wait is registered while a Regular run is in progress, and that run does not count for
// it. Otherwise all three passes would finish within frame 1.
Task EachFrame(std::vector<std::string>& seen, Loop& loop) {
    for (int i = 0; i < 3; ++i) {
        auto wait = WaitNextFrame(LoopPhase::Regular);
        co_await wait;
        seen.push_back(loop.Where);
    }
}

TEST(FrameWaits, ARoutineWaitingOneRunAtATimeContinuesOncePerFrame) {
    Loop loop;
    std::vector<std::string> seen;
    Forget(EachFrame(seen, loop));
    loop.Tick(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:Regular", "2:Regular", "3:Regular"}));
}

// ---- delays ------------------------------------------------------------------------------------

struct DelayCase {
    const char* Name;
    double Seconds;
    DelayTime Time;
    float TimeScale;
    bool RegisteredInUpdate;
    const char* Expected; // empty: not within the frames run
};

TEST(Delays, AddUpFrameTimesAtTheRegularPhase) {
    // Frame times are summed from the first Regular run after the registration: 120 frames of 1/60
    // s make 2 s, and at half scale 120 frames of 1/120 s make 1 s. Registered in frame 1's
    // update, the sum starts with frame 2 and ends with frame 121. A delay of zero still waits for
    // a run, unlike a frame count of zero, which goes on at once.
    const DelayCase cases[] = {
        {"two seconds at 60 fps", 2.0, DelayTime::Scaled, 1.0f, false, "120:Regular"},
        {"registered mid-frame skips that frame", 2.0, DelayTime::Scaled, 1.0f, true, "121:Regular"},
        {"half time scale doubles it", 1.0, DelayTime::Scaled, 0.5f, false, "120:Regular"},
        {"scaled time stands still at scale 0", 1.0, DelayTime::Scaled, 0.0f, false, ""},
        {"unscaled time goes on at scale 0", 1.0, DelayTime::Unscaled, 0.0f, false, "60:Regular"},
        {"zero waits for the next regular run", 0.0, DelayTime::Scaled, 1.0f, true, "2:Regular"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Loop loop;
        loop.Dt = 1.0f / 60.0f;
        loop.TimeScale = c.TimeScale;
        std::vector<std::string> seen;
        auto start = [&] { Forget(AwaitSeconds(c.Seconds, c.Time, {}, seen, loop)); };
        if (c.RegisteredInUpdate) loop.OnUpdate = [&] { if (loop.Frame == 1) start(); };
        else start();
        // Enough frames for the latest expected end at 121, and more than three unscaled seconds
        // in which the delay at scale 0 must not finish.
        loop.Tick(200);
        std::vector<std::string> expected;
        if (*c.Expected) expected.push_back(c.Expected);
        EXPECT_EQ(seen, expected);
    }
}

TEST(Waits, RefuseNegativeCountsAndDelays) {
    // The exceptions come from the calls themselves, with no co_await, and no Loop is set up here,
    // so the argument checks must work without one.
    EXPECT_THROW(WaitFrames(-1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(WaitSeconds(-0.001), Engine::ArgumentOutOfRangeException);
    // Comparisons with NaN are false, so a check written only as "less than zero" would let this
    // value through.
    EXPECT_THROW(WaitSeconds(std::nan("")), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(WaitDelay(std::chrono::milliseconds(-5)), Engine::ArgumentOutOfRangeException);
}

// ---- cancellation ------------------------------------------------------------------------------

TEST(CancellationSource, ADisposedSourceRefusesItsTokenAndAFurtherCancel) {
    CancellationSource source;
    // Taken before Dispose, since Token() throws afterwards. A token already handed out goes on
    // answering and still reports the cancellation.
    auto token = source.Token();
    source.Cancel();
    source.Cancel(); // a second cancel of a live source does nothing
    source.Dispose();
    EXPECT_THROW(source.Token(), Engine::ObjectDisposedException);
    EXPECT_THROW(source.Cancel(), Engine::ObjectDisposedException);
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), Engine::OperationCanceledException);

    // A default-constructed token belongs to no source, which is why tests can pass {} where
    // cancellation plays no part.
    CancellationToken none;
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
}

TEST(CancellationSource, RunsRegisteredCallbacksOnceInOrder) {
    CancellationSource source;
    auto token = source.Token();
    std::vector<std::string> calls;
    auto first = token.Register([&] { calls.push_back("first"); });
    auto removed = token.Register([&] { calls.push_back("removed"); });
    auto second = token.Register([&] { calls.push_back("second"); });
    // Disposing the registration before the cancel takes its callback out, while the other two
    // keep their order.
    removed.Dispose();
    source.Cancel();
    source.Cancel();
    // The source is already cancelled, so Register runs this callback itself before it returns.
    // The second Cancel above adds no further calls.
    auto late = token.Register([&] { calls.push_back("late, at once"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "late, at once"}));
}

struct CancelCase {
    const char* Name;
    std::function<Wait(CancellationToken)> MakeWait;
    const char* Expected;
};

// make is only a reference and may be bound to a temporary std::function, so it has to be called
// before the first suspension. Where is recorded on both paths, which shows whether the wait
// completed or threw and in which phase that happened.
Task AwaitMade(const std::function<Wait(CancellationToken)>& make, CancellationToken token, std::vector<std::string>& seen,
               Loop& loop) {
    auto wait = make(token);
    try {
        co_await wait;
        seen.push_back("completed " + loop.Where);
    } catch (const Engine::OperationCanceledException&) {
        seen.push_back("cancelled " + loop.Where);
    }
}

TEST(Cancellation, AWaitWhoseTokenIsCancelledEndsAtTheNextRunOfItsPhase) {
    // The cancel comes in frame 1's update. Physics and Regular have already run by then, so those
    // waits end in frame 2, while AfterLate is still to come and ends its wait in frame 1. Cancel
    // does not resume the routine itself, or the text would be "cancelled 1:Update".
    const CancelCase cases[] = {
        {"regular frames", [](CancellationToken t) { return WaitFrames(5, LoopPhase::Regular, t); }, "cancelled 2:Regular"},
        {"after-late frames", [](CancellationToken t) { return WaitFrames(5, LoopPhase::AfterLate, t); }, "cancelled 1:AfterLate"},
        {"physics steps", [](CancellationToken t) { return WaitFrames(5, LoopPhase::Physics, t); }, "cancelled 2:Physics"},
        {"scaled delay", [](CancellationToken t) { return WaitSeconds(10, DelayTime::Scaled, t); }, "cancelled 2:Regular"},
        {"unscaled delay", [](CancellationToken t) { return WaitSeconds(10, DelayTime::Unscaled, t); }, "cancelled 2:Regular"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Loop loop;
        CancellationSource source;
        std::vector<std::string> seen;
        Forget(AwaitMade(c.MakeWait, source.Token(), seen, loop));
        loop.OnUpdate = [&] { if (loop.Frame == 1) source.Cancel(); };
        // Three frames are too few for five runs or ten seconds, so the waits can end only through
        // the cancellation.
        loop.Tick(3);
        EXPECT_EQ(seen, std::vector<std::string>{c.Expected});
        EXPECT_EQ(loop.Tasks.WaitCount(), 0u);
    }
}

TEST(Cancellation, AWaitWithAnAlreadyCancelledTokenEndsAtOnce) {
    Loop loop;
    CancellationSource source;
    source.Cancel();
    std::vector<std::string> seen;
    auto make = [](CancellationToken t) { return WaitSeconds(1, DelayTime::Scaled, t); };
    Forget(AwaitMade(make, source.Token(), seen, loop));
    // No tick has run, so Where still has its initial text: the wait threw without waiting for a
    // phase.
    EXPECT_EQ(seen, std::vector<std::string>{"cancelled outside"});
}

// ---- tasks -------------------------------------------------------------------------------------

TaskOf<int> Answer() {
    auto wait = WaitNextFrame(LoopPhase::BeforeLate);
    co_await wait;
    co_return 42;
}

TaskOf<int> Failing() {
    auto wait = WaitNextFrame(LoopPhase::Regular);
    co_await wait;
    throw Engine::InvalidOperationException("deep failure");
}

Task Middle(int& answer) {
    TaskOf<int> first = Answer();
    answer = co_await first;
    // Middle gets here in frame 1's BeforeLate run, after that frame's Regular run. Failing's wait
    // therefore ends in frame 2, which is why the test sees 42 and no failure after the first
    // tick.
    TaskOf<int> second = Failing();
    answer += co_await second; // never adds
}

TEST(Tasks, CarryResultsAndFailuresThroughNestedAwaits) {
    Loop loop;
    Outcome outcome;
    int answer = 0;
    Forget(Middle(answer), outcome.Handler());
    loop.Tick();
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(outcome.Failures.empty());
    loop.Tick();
    ASSERT_EQ(outcome.Failures.size(), 1u);
    EXPECT_EQ(MessageOf(outcome.Failures[0]), "deep failure");
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(loop.Tasks.RoutineCount(), 0u);
}

Task Caught(std::string& caught) {
    TaskOf<int> failing = Failing();
    try {
        co_await failing;
    } catch (const Engine::InvalidOperationException& e) {
        caught = e.Message();
    }
}

TEST(Tasks, AFailureCanBeCaughtByTheAwaiter) {
    Loop loop;
    Outcome outcome;
    std::string caught;
    Forget(Caught(caught), outcome.Handler());
    loop.Tick();
    EXPECT_EQ(caught, "deep failure");
    EXPECT_TRUE(outcome.Failures.empty());
}

Task CancelledDeep(CancellationToken token) {
    // The token is passed as a parameter, which is copied into the coroutine's frame. A capture
    // would live in the lambda object, a temporary that is gone at the end of this statement,
    // while the coroutine is still suspended.
    Task inner = [](CancellationToken t) -> Task {
        auto wait = WaitFrames(10, LoopPhase::Regular, t);
        co_await wait;
    }(token);
    co_await inner;
}

TEST(Tasks, ForgetDropsCancellationAndReportsOtherFailuresOnce) {
    Loop loop;
    Outcome outcome;
    CancellationSource source;
    Forget(CancelledDeep(source.Token()), outcome.Handler());
    // The unreachable co_return makes the lambda a coroutine, so the exception is stored in its
    // Task. Without it the throw would leave the lambda call before Forget was even entered.
    Forget([]() -> Task { throw Engine::InvalidOperationException("before any wait"); co_return; }(), outcome.Handler());
    ASSERT_EQ(outcome.Failures.size(), 1u);
    EXPECT_EQ(MessageOf(outcome.Failures[0]), "before any wait");
    source.Cancel();
    // The inner wait throws the cancellation in this tick and it passes through both tasks to
    // Forget. The count of failures stays at one because the handler is not called for it.
    loop.Tick();
    EXPECT_EQ(outcome.Failures.size(), 1u);
    EXPECT_EQ(loop.Tasks.RoutineCount(), 0u);
}

// ---- lifetimes ---------------------------------------------------------------------------------

// A coroutine the test owns and can destroy while what it awaits is suspended.
struct Driver {
    struct promise_type {
        Driver get_return_object() { return Driver{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> Handle;
    void Destroy() {
        if (Handle) Handle.destroy();
        Handle = {};
    }
};

// As a local of a coroutine it reports that the frame's locals were destroyed, whether the body
// finished or was cut off while suspended. The separate resumed flag tells these two apart.
struct Flag {
    bool& Set;
    ~Flag() { Set = true; }
};

Task Waiting(int frames, bool& destroyed, bool& resumed) {
    Flag flag{destroyed};
    auto wait = WaitFrames(frames, LoopPhase::Regular);
    co_await wait;
    resumed = true;
}

// The frame owns task, so destroying the Driver destroys the Task, then Waiting's suspended frame,
// and with it the wait.
Driver Drive(int frames, bool& destroyed, bool& resumed) {
    Task task = Waiting(frames, destroyed, resumed);
    co_await task;
}

TEST(Lifetimes, DestroyingAnAwaiterWhileItsTaskWaitsDeregistersTheWait) {
    Loop loop;
    bool destroyed = false, resumed = false;
    Driver driver = Drive(5, destroyed, resumed);
    loop.Tick();
    EXPECT_EQ(loop.Tasks.WaitCount(), 1u);
    driver.Destroy();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(loop.Tasks.WaitCount(), 0u);
    // Runs past the fifth frame, when the wait would have been due, so a leftover registration
    // would show up as a resumption.
    loop.Tick(6);
    EXPECT_FALSE(resumed);
}

TEST(Lifetimes, ARoutineMayDestroyAnotherWhoseWaitIsDueLaterInTheSameRun) {
    Loop loop;
    bool destroyed = false, resumed = false;
    std::optional<Driver> victim;
    // Registered first, so the killer runs first in frame 2's Regular run.
    Forget([](std::optional<Driver>& target) -> Task {
        auto wait = WaitFrames(2, LoopPhase::Regular);
        co_await wait;
        target->Destroy();
    }(victim));
    victim = Drive(2, destroyed, resumed);
    loop.Tick(3);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
}

TEST(Lifetimes, TheSchedulerDestroysTheRoutinesStillWaitingOrQueuedWhenItGoes) {
    bool destroyed = false, resumed = false;
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> queued = captured;
    {
        Loop loop;
        Forget(Waiting(100, destroyed, resumed));
        loop.Tick();
        // Launched after the tick, so it stays in the queue, which does not count as a routine.
        // The factory holds its own copy of captured and is the sole owner after the reset, so the
        // weak pointer expires only if the queued factory is destroyed too.
        loop.Tasks.Launch(LoopPhase::Regular, std::nullopt, [captured] { return Task{}; });
        captured.reset();
        EXPECT_EQ(loop.Tasks.RoutineCount(), 1u);
        EXPECT_EQ(loop.Tasks.QueuedCount(), 1u);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(queued.expired());
}

// ---- launch hand-over --------------------------------------------------------------------------

TEST(Launch, HandsOverAtTheFirstRunOfTheFirstPhaseAndCountsThatRunAsPassed) {
    Loop loop;
    std::vector<std::string> seen;
    Outcome outcome;
    auto handle = loop.Tasks.Launch(
        LoopPhase::Regular, CancellationToken{},
        [&] {
            seen.push_back("started " + loop.Where);
            return AwaitFrames(2, LoopPhase::Regular, {}, seen, loop);
        },
        outcome.Handler());
    EXPECT_FALSE(handle.IsCompleted());
    EXPECT_TRUE(seen.empty());
    loop.Tick();
    EXPECT_TRUE(handle.IsCompleted());
    EXPECT_FALSE(handle.IsCanceled());
    loop.Tick(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"started 1:Regular", "2:Regular"}));
}

TEST(Launch, AFirstDelayCountsTheHandOverFramesTime) {
    Loop loop; // 0.1 s frames
    std::vector<std::string> seen;
    // Frame 1 hands the routine over and adds its 0.1 s, frame 2 adds the other 0.1 s, and the 0.2
    // s are reached at "2:Regular".
    loop.Tasks.Launch(LoopPhase::Regular, std::nullopt,
                      [&] { return AwaitSeconds(0.2, DelayTime::Scaled, {}, seen, loop); });
    loop.Tick(4);
    EXPECT_EQ(seen, std::vector<std::string>{"2:Regular"});
}

TEST(Launch, ALaunchForALaterPhaseIsHandedOverInTheSameFrame) {
    Loop loop;
    std::vector<std::string> seen;
    // AfterLate is still ahead in frame 1, and the hand-over run uses up the single frame waited
    // for. Regular has already run, so the second launch is handed over, and ends, in frame 2.
    loop.OnUpdate = [&] {
        if (loop.Frame != 1) return;
        loop.Tasks.Launch(LoopPhase::AfterLate, std::nullopt,
                          [&] { return AwaitFrames(1, LoopPhase::AfterLate, {}, seen, loop); });
        loop.Tasks.Launch(LoopPhase::Regular, std::nullopt,
                          [&] { return AwaitFrames(1, LoopPhase::Regular, {}, seen, loop); });
    };
    loop.Tick(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:AfterLate", "2:Regular"}));
}

TEST(Launch, ALaunchMadeDuringARunOfItsPhaseWaitsForTheNextRun) {
    Loop loop;
    std::vector<std::string> seen;
    loop.Tasks.Launch(LoopPhase::Regular, std::nullopt, [&]() -> Task {
        // Made from inside a factory, during the very run that is handing over. The new entry must
        // not join that run, or both results would read "1:Regular".
        loop.Tasks.Launch(LoopPhase::Regular, std::nullopt, [&] { return AwaitFrames(1, LoopPhase::Regular, {}, seen, loop); });
        return AwaitFrames(1, LoopPhase::Regular, {}, seen, loop);
    });
    loop.Tick(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:Regular", "2:Regular"}));
}

// Awaiting the handle waits for the hand-over and not for the routine's end. A launch dropped
// because of its token surfaces here as TaskCanceledException.
Task AwaitHandle(LaunchHandle handle, std::vector<std::string>& seen, Loop& loop) {
    try {
        co_await handle;
        seen.push_back("handed over " + loop.Where);
    } catch (const Engine::TaskCanceledException&) {
        seen.push_back("dropped " + loop.Where);
    }
}

TEST(Launch, ARoutineWhoseTokenIsCancelledBeforeTheHandOverNeverStarts) {
    Loop loop;
    CancellationSource source;
    std::vector<std::string> seen;
    Outcome outcome;
    bool started = false;
    auto dropped = loop.Tasks.Launch(
        LoopPhase::Regular, source.Token(),
        [&] {
            started = true;
            return Task{};
        },
        outcome.Handler());
    auto kept = loop.Tasks.Launch(LoopPhase::Regular, CancellationToken{}, [] { return Task{}; });
    Forget(AwaitHandle(dropped, seen, loop));
    Forget(AwaitHandle(kept, seen, loop));
    // The cancel comes before the first tick, but the drop is carried out only when the phase
    // runs, so the awaiter records "dropped 1:Regular" and not "dropped outside". The drop does
    // not go to the failure handler.
    source.Cancel();
    loop.Tick();
    EXPECT_FALSE(started);
    EXPECT_TRUE(dropped.IsCanceled());
    EXPECT_TRUE(outcome.Failures.empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"dropped 1:Regular", "handed over 1:Regular"}));
}

TEST(Launch, FailuresBeforeTheFirstWaitReachTheHandlerAtTheHandOver) {
    Loop loop;
    Outcome outcome;
    std::vector<std::string> seen;
    // Two ways to fail before a first wait: here the coroutine starts and stores the exception in
    // its Task, while the lambda below contains no co_ keyword and throws out of the factory
    // without producing a Task. Both must reach their handler, and a launch that fails this way
    // still counts as handed over, not cancelled.
    auto refused = loop.Tasks.Launch(
        LoopPhase::Regular, std::nullopt, [&] { return AwaitFrames(-1, LoopPhase::Regular, {}, seen, loop); },
        outcome.Handler());
    loop.Tasks.Launch(
        LoopPhase::Regular, std::nullopt, []() -> Task { throw Engine::InvalidOperationException("factory"); },
        outcome.Handler());
    EXPECT_TRUE(outcome.Failures.empty());
    loop.Tick();
    ASSERT_EQ(outcome.Failures.size(), 2u);
    EXPECT_EQ(Engine::Describe(outcome.Failures[0]).ShortTypeName, "ArgumentOutOfRangeException");
    EXPECT_EQ(MessageOf(outcome.Failures[1]), "factory");
    EXPECT_TRUE(refused.IsCompleted());
    EXPECT_FALSE(refused.IsCanceled());
}

Task CountUp(int& count) {
    ++count;
    co_return;
}

// No step waits for a phase, so the whole loop runs inside Forget without a tick. If each finished
// step resumed this coroutine through a nested call, 200000 steps would pile up that many stack
// frames.
Task CountMany(int& count, int times) {
    for (int i = 0; i < times; ++i) {
        Task step = CountUp(count);
        co_await step;
    }
}

TEST(Tasks, ALongLoopOfAwaitsThatCompleteAtOnceKeepsTheStackFlat) {
    Loop loop;
    int count = 0;
    Forget(CountMany(count, 200000));
    EXPECT_EQ(count, 200000);
}
