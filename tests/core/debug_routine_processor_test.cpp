/*
 * Runs small coroutines on the shared debug routine processor in a headless world and checks when
 * they step, end, fail and are released. The two coroutine helpers count steps or throw after one
 * frame. Tests hand them to StartRoutine as callables and then move time on with World.Tick. The
 * first step runs inside StartRoutine, so a running counter stands one above the number of ticks
 * since. GoogleTest builds a new fixture, and so a new world, for each test.
 */
#include <gtest/gtest.h>

#include "support/HeadlessWorld.h"
#include "core/enginetools/DebugRoutineProcessor.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"

using Core::Runtime::EngineTools::DebugRoutineProcessor;
using Engine::Tasks::Task;

namespace {

class DebugRoutineProcessorTest : public ::testing::Test {
protected:
    Testing::HeadlessWorld World;
};

// Counts frames + 1 steps in total, since the last one comes after the final wait. The counter is
// taken by reference, so it must outlive the routine.
Task CountFrames(int& steps, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++steps;
        auto next = Engine::Tasks::WaitNextFrame();
        co_await next;
    }
    ++steps;
}

// Waits once before throwing, so the failure comes from a later step and not from inside
// StartRoutine.
Task FailAfterAFrame(bool cancellation) {
    auto next = Engine::Tasks::WaitNextFrame();
    co_await next;
    if (cancellation) throw Engine::OperationCanceledException();
    throw Engine::InvalidOperationException("routine failed");
}

} // namespace

TEST_F(DebugRoutineProcessorTest, InstanceIsOneKeptObjectUntilItIsDestroyed) {
    auto& first = DebugRoutineProcessor::Instance();
    EXPECT_EQ(&DebugRoutineProcessor::Instance(), &first);
    auto& object = first.GetSceneObject();
    EXPECT_EQ(object.Name(), "-DebugRoutineProcessor");
    EXPECT_EQ(object.GetScene(), &World.Scenes().KeptScene());

    World.Scenes().RegisterScene("Other", [](Engine::Scene&) {});
    World.Scenes().LoadSceneNow("Other");
    EXPECT_EQ(&DebugRoutineProcessor::Instance(), &first) << "it survives a scene load";

    Engine::Ref<DebugRoutineProcessor> old(&first);
    Engine::Destroy(&object);
    World.Tick();
    ASSERT_FALSE(old.IsAlive());
    auto& second = DebugRoutineProcessor::Instance();
    // Compares references and not addresses, as the new object could be given the memory of the
    // old one.
    EXPECT_NE(Engine::Ref<DebugRoutineProcessor>(&second), old);
    EXPECT_EQ(second.GetSceneObject().Name(), "-DebugRoutineProcessor");
}

TEST_F(DebugRoutineProcessorTest, TheFirstStepRunsInsideTheCallAndTheRestFrameByFrame) {
    int steps = 0;
    DebugRoutineProcessor::Instance().StartRoutine([&steps] { return CountFrames(steps, 3); });
    EXPECT_EQ(steps, 1);
    World.Tick();
    EXPECT_EQ(steps, 2);
    // The loop's third step makes 3; the next tick leaves the loop and makes the last count, 4.
    World.Tick(2);
    EXPECT_EQ(steps, 4);
    World.Tick();
    EXPECT_EQ(DebugRoutineProcessor::Instance().RunningRoutineCount(), 0);
}

TEST_F(DebugRoutineProcessorTest, DestroyingTheObjectStopsItsRoutinesAndReleasesThem) {
    auto held = std::make_shared<int>(0);
    // A capturing coroutine lambda: the processor keeps the lambda alive with its task.
    DebugRoutineProcessor::Instance().StartRoutine([held]() -> Task {
        for (;;) {
            ++*held;
            auto next = Engine::Tasks::WaitNextFrame();
            co_await next;
        }
    });
    World.Tick(2);
    EXPECT_EQ(*held, 3);
    // One owner is this test, the other the lambda's capture that the processor keeps.
    EXPECT_EQ(held.use_count(), 2);

    Engine::Destroy(&DebugRoutineProcessor::Instance().GetSceneObject());
    World.Tick(); // the routine still steps in this frame; the object goes at its end
    int stepsAtDestroy = *held;
    World.Tick(3);
    EXPECT_EQ(*held, stepsAtDestroy) << "no step after the processor is gone";
    EXPECT_EQ(held.use_count(), 1) << "the routine and its lambda were released";
    EXPECT_EQ(World.World->Scheduler().WaitCount(), 0u) << "its wait was withdrawn";
}

TEST_F(DebugRoutineProcessorTest, AFailureEndsOnlyItsRoutineAndReachesTheEngineLog) {
    auto& processor = DebugRoutineProcessor::Instance();
    int steps = 0;
    processor.StartRoutine([] { return FailAfterAFrame(false); });
    processor.StartRoutine([] { return FailAfterAFrame(true); });
    processor.StartRoutine([&steps] { return CountFrames(steps, 5); });
    // Without co_await this lambda is a plain function, so it throws when called, before any Task
    // exists.
    processor.StartRoutine([]() -> Task { throw Engine::InvalidOperationException("failed at once"); });
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Exception), 1) << "a failure of the first step is logged at once";

    World.Tick();
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Exception), 2) << "the cancellation stays quiet";
    bool found = false;
    for (const auto& entry : World.EngineLogEntries) found |= entry.Condition.find("routine failed") != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(processor.RunningRoutineCount(), 1);
    // One step in the call, one in the tick above and two here make 4.
    World.Tick(2);
    EXPECT_EQ(steps, 4) << "the other routine goes on";
}

TEST_F(DebugRoutineProcessorTest, StopAllRoutinesStopsThemAtOnce) {
    auto& processor = DebugRoutineProcessor::Instance();
    int steps = 0;
    processor.StartRoutine([&steps] { return CountFrames(steps, 10); });
    processor.StopAllRoutines();
    World.Tick(2);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(processor.RunningRoutineCount(), 0);
    EXPECT_THROW(processor.StartRoutine({}), Engine::ArgumentNullException);
}
