/*
 * Drives TaskAggregator through a hand-stepped frame loop and checks on which frame and in which
 * phase its callbacks run. A launch goes to whichever Scheduler is current, so a Loop makes its
 * own scheduler current while it lives, and Tick runs the phases while keeping a label of the
 * present place. Callbacks store that label or a count, and the tests compare it with exact
 * expectations. Failures inside running routines travel through the ErrorHandler to a recording
 * processor, so an empty record also proves that cancelling and terminating are silent. A Loop has
 * to exist before the aggregator that launches on it and has to outlive it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/aggregators/TaskAggregator.h"
#include "core/errors/ErrorHandler.h"
#include "core/errors/IExceptionProcessor.h"
#include "engine/base/Exceptions.h"
#include "engine/tasks/Scheduler.h"

namespace TaskAggregatorTest {

using namespace std::chrono_literals;
using Core::Runtime::EngineTools::Aggregators::DelayFromSeconds;
using Core::Runtime::EngineTools::Aggregators::FramePhase;
using Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Core::Runtime::ErrorsHandling::ErrorHandler;
using Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor;
using Engine::Tasks::CancellationToken;
using Engine::Tasks::LoopPhase;
using Engine::Tasks::Scheduler;
using Engine::Tasks::Task;

// Sees every exception that reaches the pipeline and reports at once, so the next one follows.
class RecordingProcessor : public IExceptionProcessor {
public:
    void ProcessException(std::exception_ptr exception, ErrorHandler::CompletionHandler onComplete) override {
        // Stored before the completion call, so Seen keeps the order of arrival even if completing
        // starts the next exception straight away.
        Seen.push_back(exception);
        onComplete(ErrorHandler::ErrorHandlingEventArgs::Empty);
    }
    std::vector<std::exception_ptr> Seen;
};

std::string MessageOf(const std::exception_ptr& failure) { return Engine::Describe(failure).Message; }

const char* NameOf(LoopPhase phase) {
    switch (phase) {
    case LoopPhase::Physics: return "Physics";
    case LoopPhase::Regular: return "Regular";
    case LoopPhase::BeforeLate: return "BeforeLate";
    // A value outside the three named cases is labelled AfterLate too.
    default: return "AfterLate";
    }
}

// The engine's frame order with one physics step per frame; hooks stand in for the components'
// update and late-update callbacks.
struct Loop {
    Scheduler Tasks;
    // Read by the member initialiser, before the constructor body replaces the current scheduler.
    // Loops can therefore nest: a test's local Loop takes over from the fixture's and gives it
    // back at the end of its scope. They must end in reverse order of creation, or a stale
    // scheduler would become current.
    Scheduler* Previous = Scheduler::Current();
    float Dt = 1.0f / 60.0f;
    float TimeScale = 1.0f;
    int Frame = 0;
    // Label of the place the loop has reached: "launch" before the first tick, "2:Regular" within
    // a phase, "2:Update" around a hook, "after 2" between ticks.
    std::string Where = "launch";
    std::function<void()> OnUpdate;
    std::function<void()> OnLateUpdate;

    Loop() { Scheduler::SetCurrent(&Tasks); }
    ~Loop() { Scheduler::SetCurrent(Previous); }

    void Run(LoopPhase phase, Engine::Tasks::PhaseTime time) {
        Where = std::to_string(Frame) + ":" + NameOf(phase);
        Tasks.RunPhase(phase, time);
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Counted up before the phases run, so the first frame is 1 and a Frame of 0 means
            // that nothing has ticked yet.
            ++Frame;
            // Scaled step first, unscaled second. With TimeScale 0 the first is 0 while the second
            // stays at 1/60 s, which is what the pause tests rely on.
            Engine::Tasks::PhaseTime time{Dt * TimeScale, Dt};
            Run(LoopPhase::Physics, time);
            Run(LoopPhase::Regular, time);
            Where = std::to_string(Frame) + ":Update";
            if (OnUpdate) OnUpdate();
            Run(LoopPhase::BeforeLate, time);
            Where = std::to_string(Frame) + ":LateUpdate";
            if (OnLateUpdate) OnLateUpdate();
            Run(LoopPhase::AfterLate, time);
            Where = "after " + std::to_string(Frame);
        }
    }
};

class TaskAggregatorTest : public ::testing::Test {
protected:
    TaskAggregatorTest() { Errors->RegisterProcessor(Recorder, 1); }

    // Records where each call happens.
    TaskAggregator::Callback Record(std::vector<std::string>& calls) {
        return [this, &calls] { calls.push_back(Looping.Where); };
    }
    // std::stoi reads the leading digits and stops at the colon, so "12:Regular" gives 12. Labels
    // such as "launch" or "after 3" start with no digit and would make it throw.
    std::vector<int> Frames(const std::vector<std::string>& calls) {
        std::vector<int> frames;
        for (const auto& call : calls) frames.push_back(std::stoi(call));
        return frames;
    }

    // Declared first so that its scheduler is current before Aggregator is built and is destroyed
    // after it.
    Loop Looping;
    std::shared_ptr<RecordingProcessor> Recorder = std::make_shared<RecordingProcessor>();
    std::shared_ptr<ErrorHandler> Errors = std::make_shared<ErrorHandler>();
    TaskAggregator Aggregator{Errors};
};

// ---- timing -----------------------------------------------------------------------------------

TEST_F(TaskAggregatorTest, EachFrameCallsOnStartOnlyWhenAskedAndThenOncePerFrameAtRegular) {
    for (bool fireOnStart : {true, false}) {
        SCOPED_TRACE(fireOnStart ? "fireOnStart" : "no fireOnStart");
        // From here to the end of the pass this loop's scheduler is the current one; the fixture's
        // Looping is not ticked.
        Loop loop;
        TaskAggregator aggregator{Errors};
        std::vector<std::string> calls;
        aggregator.LaunchEachFrame([&] { calls.push_back(loop.Where); }, fireOnStart);
        EXPECT_EQ(calls.size(), fireOnStart ? 1u : 0u);
        loop.Tick(3);
        std::vector<std::string> expected{"1:Regular", "2:Regular", "3:Regular"};
        // The start call is made inside LaunchEachFrame itself, when the label still reads
        // "launch". It comes on top of the call in frame 1 and does not replace it.
        if (fireOnStart) expected.insert(expected.begin(), "launch");
        EXPECT_EQ(calls, expected);
        // The vector is destroyed before the aggregator, so the routine is ended while the vector
        // it writes to still exists.
        aggregator.Terminate();
    }
}

TEST_F(TaskAggregatorTest, EachFrameCountsFramesAtItsPhaseFromTheHandOver) {
    struct Case {
        const char* Name;
        int FramesBetween;
        FramePhase Phase;
        const char* LaunchedIn; // "outside", "update" or "late"
        std::vector<std::string> Expected;
    };
    // Counting starts at the first run of the chosen phase after the launch. In frame 1's update,
    // AfterLate is still ahead and counts at once, while Regular has passed and waits for frame 2.
    // A launch in frame 1's late update has missed BeforeLate, so a period of 3 counts frames 2, 3
    // and 4 and calls in 4; the next call would fall in frame 7, past the six ticks.
    const Case cases[] = {
        {"every second frame", 2, FramePhase::Regular, "outside", {"2:Regular", "4:Regular", "6:Regular"}},
        {"after-late launched in an update starts that frame", 1, FramePhase::AfterLate, "update",
         {"1:AfterLate", "2:AfterLate", "3:AfterLate", "4:AfterLate", "5:AfterLate", "6:AfterLate"}},
        {"before-late launched in a late update starts next frame", 3, FramePhase::BeforeLate, "late",
         {"4:BeforeLate"}},
        {"regular launched in an update starts next frame", 1, FramePhase::Regular, "update",
         {"2:Regular", "3:Regular", "4:Regular", "5:Regular", "6:Regular"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Loop loop;
        TaskAggregator aggregator{Errors};
        std::vector<std::string> calls;
        auto launch = [&] { aggregator.LaunchEachFrame([&] { calls.push_back(loop.Where); }, false, c.FramesBetween, c.Phase); };
        // Copied into a std::string so that the comparisons below look at the text and not at
        // pointers.
        std::string launchedIn = c.LaunchedIn;
        if (launchedIn == "outside") launch();
        // The hook runs in each frame, so the check on Frame keeps it to a single launch.
        if (launchedIn == "update") loop.OnUpdate = [&] { if (loop.Frame == 1) launch(); };
        if (launchedIn == "late") loop.OnLateUpdate = [&] { if (loop.Frame == 1) launch(); };
        loop.Tick(6);
        EXPECT_EQ(calls, c.Expected);
        aggregator.Terminate();
    }
}

TEST_F(TaskAggregatorTest, OneShotLaunchesCallOnceAtTheirFrame) {
    std::vector<std::string> nextFrame, thirdFrame, task;
    Aggregator.LaunchOnNextFrame(Record(nextFrame));
    Aggregator.LaunchOnNextFrame(Record(thirdFrame), 3);
    // The body does not run during the launch: its first statement already sees "1:Regular".
    Aggregator.LaunchTask([&](const CancellationToken&) -> Task {
        task.push_back(Looping.Where);
        co_return;
    });
    // Two frames more than the latest expected call, so a one-shot that repeated would show up.
    Looping.Tick(5);
    EXPECT_EQ(nextFrame, std::vector<std::string>{"1:Regular"});
    EXPECT_EQ(thirdFrame, std::vector<std::string>{"3:Regular"});
    EXPECT_EQ(task, std::vector<std::string>{"1:Regular"});
}

TEST_F(TaskAggregatorTest, EachDelayCallsEveryTwoSecondsOfGameTimeAndNeverWhileTimeStands) {
    std::vector<std::string> calls;
    Aggregator.LaunchEachDelay(Record(calls), 2s);
    // 2 s at 1/60 s per frame is 120 frames, so 365 ticks cover three periods and five spare
    // frames. The exact frame numbers also rule out a drift from one period to the next.
    Looping.Tick(365);
    EXPECT_EQ(Frames(calls), (std::vector<int>{120, 240, 360}));

    Loop paused;
    paused.TimeScale = 0.0f;
    TaskAggregator aggregator{Errors};
    int pausedCalls = 0;
    aggregator.LaunchEachDelay([&] { ++pausedCalls; }, 2s);
    // 300 frames are 5 s of unscaled time, enough for two calls if the delay counted the wrong
    // clock.
    paused.Tick(300);
    EXPECT_EQ(pausedCalls, 0);
    aggregator.Terminate();
}

TEST_F(TaskAggregatorTest, AfterDelayInUnscaledTimeRunsWhileScaledTimeStands) {
    struct Case {
        const char* Name;
        bool IgnoreTimeScale;
        float TimeScale;
        std::vector<int> Expected;
    };
    // A 1 s delay takes 60 frames of unscaled time. At half speed each frame adds 1/120 s, so it
    // takes 120. With scaled time standing still the delay never fills up within the 200 ticks.
    const Case cases[] = {
        {"unscaled while paused", true, 0.0f, {60}},
        {"scaled while paused", false, 0.0f, {}},
        {"scaled at half speed", false, 0.5f, {120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Loop loop;
        loop.TimeScale = c.TimeScale;
        TaskAggregator aggregator{Errors};
        std::vector<int> calls;
        aggregator.LaunchAfterDelay([&] { calls.push_back(loop.Frame); }, 1s, c.IgnoreTimeScale);
        loop.Tick(200);
        EXPECT_EQ(calls, c.Expected);
        aggregator.Terminate();
    }
}

TEST_F(TaskAggregatorTest, DelaysFromFloatSecondsAreRoundedToTheMillisecond) {
    // 1234.5 ms goes up to 1235, where cutting off the fraction would give 1234; 0.4 ms in the
    // next line goes down to 0.
    EXPECT_EQ(DelayFromSeconds(1.2345f), 1235ms);
    EXPECT_EQ(DelayFromSeconds(0.0004f), 0ms);
    EXPECT_EQ(DelayFromSeconds(2.0f), 2000ms);
}

// ---- values and tokens ------------------------------------------------------------------------

TEST_F(TaskAggregatorTest, LaunchTaskPassesItsValuesAndThenTheCurrentToken) {
    std::vector<std::string> seen;
    bool cancelledAtEnd = false;
    // The values are taken by reference and read after a wait: they must live with the routine.
    Aggregator.LaunchTask(
        [&](const std::string& a, const int& b, const std::vector<int>& c, const double& d,
            const CancellationToken& token) -> Task {
            // The wait spans two Regular phases, so the task launched second writes its entry
            // first; the expected order below depends on that.
            auto wait = Engine::Tasks::WaitFrames(2, LoopPhase::Regular, token);
            co_await wait;
            seen.push_back(a + " " + std::to_string(b) + " " + std::to_string(c.size()) + " " + std::to_string(d));
            cancelledAtEnd = token.IsCancellationRequested();
        },
        std::string("four values"), 7, std::vector<int>{1, 2, 3}, 0.5);
    Aggregator.LaunchTask([&](bool flag, const CancellationToken&) -> Task {
        seen.push_back(flag ? "flag" : "no flag");
        co_return;
    }, true);
    Looping.Tick(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"flag", "four values 7 3 0.500000"}));
    EXPECT_FALSE(cancelledAtEnd);
    EXPECT_TRUE(Recorder->Seen.empty());
}

// ---- failures ----------------------------------------------------------------------------------

TEST_F(TaskAggregatorTest, ATaskFailureReachesThePipelineOnceAndOtherRoutinesGoOn) {
    std::exception_ptr thrown;
    int perFrame = 0;
    Aggregator.LaunchEachFrame([&] { ++perFrame; });
    // A coroutine lambda reaches its captures through the lambda object. This one writes to
    // `thrown` after a wait, so the object has to stay alive until the routine ends, long after
    // LaunchTask has returned.
    Aggregator.LaunchTask([&](const CancellationToken& token) -> Task {
        auto wait = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
        co_await wait;
        try {
            throw Engine::InvalidOperationException("task broke");
        } catch (...) {
            thrown = std::current_exception();
            // Rethrows the exception that was just stored, which lets the test compare identity
            // and not merely type and message.
            throw;
        }
    });
    Looping.Tick(5);
    ASSERT_EQ(Recorder->Seen.size(), 1u);
    EXPECT_EQ(Recorder->Seen[0], thrown); // the failure object itself
    EXPECT_EQ(perFrame, 5);
}

TEST_F(TaskAggregatorTest, APerFrameCallbackThatFailsOnItsThirdCallIsNotCalledAgain) {
    int calls = 0;
    Aggregator.LaunchEachFrame([&] {
        // The failing call is counted before it throws. Frames 4 to 6 would raise the count beyond
        // 3 if the routine survived its failure.
        if (++calls == 3) throw Engine::InvalidOperationException("third call");
    });
    Looping.Tick(6);
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(Recorder->Seen.size(), 1u);
    EXPECT_EQ(MessageOf(Recorder->Seen[0]), "third call");
}

TEST_F(TaskAggregatorTest, RefusedCountsAndDelaysReachThePipelineAtTheHandOver) {
    Aggregator.LaunchOnNextFrame([] {}, -1);
    Aggregator.LaunchEachFrame([] {}, false, -2);
    Aggregator.LaunchAfterDelay([] {}, -1ms);
    Aggregator.LaunchEachDelay([] {}, -5ms);
    // The launches themselves neither throw nor report. The four refusals arrive during the next
    // tick, one for each launch.
    EXPECT_TRUE(Recorder->Seen.empty());
    Looping.Tick();
    ASSERT_EQ(Recorder->Seen.size(), 4u);
    for (const auto& failure : Recorder->Seen) {
        EXPECT_EQ(Engine::Describe(failure).ShortTypeName, "ArgumentOutOfRangeException");
    }
}

TEST_F(TaskAggregatorTest, AZeroFramePeriodRepeatsOncePerFrameInsteadOfHanging) {
    int calls = 0;
    // Zero is accepted where negative periods are refused, and behaves like a period of 1.
    Aggregator.LaunchEachFrame([&] { ++calls; }, false, 0);
    Looping.Tick(4);
    EXPECT_EQ(calls, 4);
}

TEST_F(TaskAggregatorTest, AFailingFirstCallOnStartPassesToTheCallerAndLaunchesNothing) {
    int calls = 0;
    // With fireOnStart the first call runs on the caller's stack, so its exception leaves
    // LaunchEachFrame directly and the pipeline sees nothing. The ticks afterwards show that no
    // routine was left behind.
    EXPECT_THROW(Aggregator.LaunchEachFrame([&] {
        ++calls;
        throw Engine::InvalidOperationException("on start");
    }, true), Engine::InvalidOperationException);
    Looping.Tick(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Recorder->Seen.empty());
}

// ---- cancel and terminate ----------------------------------------------------------------------

TEST_F(TaskAggregatorTest, ATaskAwaitingWithItsTokenEndsSilentlyOnCancel) {
    std::vector<std::string> steps;
    Aggregator.LaunchTask([&](const CancellationToken& token) -> Task {
        steps.push_back("started");
        auto wait = Engine::Tasks::WaitFrames(100, LoopPhase::Regular, token);
        co_await wait;
        steps.push_back("after the wait");
    });
    Looping.Tick(2);
    Aggregator.Cancel();
    // Ticks after Cancel give the routine the chance to unwind. The wait does not resume normally,
    // so the second step is missing, and the scheduler ends up with no routines.
    Looping.Tick(3);
    EXPECT_EQ(steps, std::vector<std::string>{"started"});
    EXPECT_TRUE(Recorder->Seen.empty());
    EXPECT_EQ(Looping.Tasks.RoutineCount(), 0u);
}

TEST_F(TaskAggregatorTest, AfterCancelNewLaunchesRunAndTheOldRoutinesNeverCallAgain) {
    std::vector<std::string> oldFrame, oldDelay, oldTask, newFrame, newDelay;
    Aggregator.LaunchEachFrame(Record(oldFrame));
    Aggregator.LaunchEachDelay(Record(oldDelay), 50ms);
    Looping.Tick(4);
    Aggregator.LaunchTask([&](const CancellationToken&) -> Task {
        oldTask.push_back(Looping.Where);
        co_return;
    });
    Aggregator.Cancel(); // before the hand-over of the task
    Aggregator.LaunchEachFrame(Record(newFrame));
    Aggregator.LaunchEachDelay(Record(newDelay), 50ms);
    // 50 ms is three frames of 1/60 s. The old delay called in frame 3 and would have been due
    // again in 6, but was cancelled after 4. The new one starts counting in frame 5 and calls in
    // 7.
    Looping.Tick(4);
    EXPECT_EQ(Frames(oldFrame), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Frames(oldDelay), (std::vector<int>{3}));
    EXPECT_TRUE(oldTask.empty());
    EXPECT_EQ(Frames(newFrame), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(Frames(newDelay), (std::vector<int>{7}));
    EXPECT_TRUE(Recorder->Seen.empty());
}

TEST_F(TaskAggregatorTest, ACancelBeforeTheHandOverDropsTokenTakingLaunchesOnly) {
    std::vector<std::string> task, nextFrame, eachFrame, afterDelay;
    Aggregator.LaunchTask([&](const CancellationToken&) -> Task {
        task.push_back(Looping.Where);
        co_return;
    });
    Aggregator.LaunchOnNextFrame(Record(nextFrame));
    Aggregator.LaunchEachFrame(Record(eachFrame));
    // A delay launch reads the source only when it starts, so it takes the fresh one.
    Aggregator.LaunchAfterDelay(Record(afterDelay), 1ms);
    Aggregator.Cancel();
    Looping.Tick(3);
    EXPECT_TRUE(task.empty());
    EXPECT_TRUE(nextFrame.empty());
    EXPECT_TRUE(eachFrame.empty());
    // One frame lasts about 16.7 ms, so a 1 ms delay is already over in the first one.
    EXPECT_EQ(afterDelay, std::vector<std::string>{"1:Regular"});
}

TEST_F(TaskAggregatorTest, AfterTerminateTheAggregatorRefusesItsOperations) {
    Aggregator.Terminate();
    // ADD_FAILURE does not end the test, so the remaining operations are still checked. An
    // exception of another type is not caught here and fails the test.
    auto expectDisposed = [](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const Engine::ObjectDisposedException& e) {
            EXPECT_EQ(e.ObjectName(), "Core.Runtime.EngineTools.Aggregators.TaskAggregator");
        }
    };
    auto routine = [](const CancellationToken&) -> Task { co_return; };
    expectDisposed([&] { Aggregator.Cancel(); });
    expectDisposed([&] { Aggregator.Terminate(); });
    expectDisposed([&] { Aggregator.LaunchTask(routine); });
    expectDisposed([&] { Aggregator.LaunchTask([](int, int, int, int, const CancellationToken&) -> Task { co_return; }, 1, 2, 3, 4); });
    expectDisposed([&] { Aggregator.LaunchOnNextFrame([] {}); });
    int onStart = 0;
    expectDisposed([&] { Aggregator.LaunchEachFrame([&] { ++onStart; }, true); });
    EXPECT_EQ(onStart, 1); // the first call is made before the refusal

    int delayed = 0;
    // Delay launches do not throw after Terminate. They return a handle that completes without
    // calling back and without reporting a failure.
    auto after = Aggregator.LaunchAfterDelay([&] { ++delayed; }, 1ms);
    auto each = Aggregator.LaunchEachDelay([&] { ++delayed; }, 1ms);
    Looping.Tick(5);
    EXPECT_EQ(delayed, 0);
    EXPECT_TRUE(after.IsCompleted());
    EXPECT_TRUE(each.IsCompleted());
    EXPECT_TRUE(Recorder->Seen.empty());
    // Still 1 after five ticks: the refused per-frame launch left no routine running.
    EXPECT_EQ(onStart, 1);
}

TEST_F(TaskAggregatorTest, ARoutineStoppingItsOwnAggregator) {
    // Terminate from its own callback ends a repeating routine silently; Cancel lets it go on
    // with the fresh source, while the aggregator's other routines stop.
    std::vector<std::string> terminating, cancelling, other;
    {
        Loop loop;
        TaskAggregator aggregator{Errors};
        aggregator.LaunchEachFrame([&] {
            terminating.push_back(loop.Where);
            if (terminating.size() == 2) aggregator.Terminate();
        });
        // No Terminate follows in this block, because the callback has already made that call and
        // a second one throws ObjectDisposedException.
        loop.Tick(5);
    }
    {
        Loop loop;
        TaskAggregator aggregator{Errors};
        // AfterLate comes later in a frame than the Regular routine that cancels. The Cancel in
        // frame 2 therefore stops this routine before its second call, which is why only frame 1
        // is expected.
        aggregator.LaunchEachFrame([&] { other.push_back(loop.Where); }, false, 1, FramePhase::AfterLate);
        aggregator.LaunchEachFrame([&] {
            cancelling.push_back(loop.Where);
            if (cancelling.size() == 2) aggregator.Cancel();
        });
        loop.Tick(4);
        aggregator.Terminate();
    }
    EXPECT_EQ(Frames(terminating), (std::vector<int>{1, 2}));
    EXPECT_EQ(Frames(cancelling), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Frames(other), (std::vector<int>{1}));
    EXPECT_TRUE(Recorder->Seen.empty());
}

TEST_F(TaskAggregatorTest, DestroyingTheAggregatorStopsItsRoutines) {
    auto aggregator = std::make_unique<TaskAggregator>(Errors);
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    aggregator->LaunchEachFrame([alive] { ++*alive; });
    // Leaves the copy inside the callback as the sole owner, so the weak pointer expires exactly
    // when the callback is destroyed.
    alive.reset();
    Looping.Tick(2);
    EXPECT_EQ(*watch.lock(), 2);
    aggregator.reset();
    Looping.Tick(2);
    EXPECT_TRUE(watch.expired()); // the routine and its callback are gone
    EXPECT_TRUE(Recorder->Seen.empty());
}

TEST_F(TaskAggregatorTest, TheHandleCompletesAtTheHandOverOrEndsCancelled) {
    // The handle follows the hand-over and not the callback: it is complete after one tick
    // although the callback is due in frame 5. A later Cancel does not turn it into a cancelled
    // one.
    auto handedOver = Aggregator.LaunchOnNextFrame([] {}, 5);
    Looping.Tick();
    auto dropped = Aggregator.LaunchOnNextFrame([] {});
    Aggregator.Cancel();
    EXPECT_TRUE(handedOver.IsCompleted());
    EXPECT_FALSE(handedOver.IsCanceled());
    // Cancel does not settle the handle of a launch still waiting for its hand-over; it becomes
    // cancelled during the next tick.
    EXPECT_FALSE(dropped.IsCompleted());
    Looping.Tick();
    EXPECT_TRUE(dropped.IsCanceled());
}

TEST_F(TaskAggregatorTest, RefusesANullErrorHandler) {
    EXPECT_THROW(TaskAggregator{nullptr}, Engine::ArgumentNullException);
}

} // namespace TaskAggregatorTest
