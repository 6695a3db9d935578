/*
 * Checks how WhenAll joins several tasks: when the join ends, which failure it passes on, and what
 * becomes of the tasks when it is dropped. Small step coroutines log the frame they end on, a
 * joining coroutine turns the result into a plain outcome, and the fixture advances the frame
 * number together with the world. Tests compare the log and the outcome after a known number of
 * ticks.
 */
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/HeadlessWorld.h"
#include "engine/base/Exceptions.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WhenAll.h"

using namespace Engine::Tasks;

namespace {

// Waits `frames` frames, notes when it ended, then fails with `failure` unless it is empty.
Task Step(int frames, std::string failure, const int& frame, std::vector<std::string>& ended, std::string name) {
    // A step of 0 frames never suspends, so it ends in the same call that starts it.
    if (frames > 0) {
        auto wait = WaitFrames(frames);
        co_await wait;
    }
    // Logged before the throw, so a failing step shows up in the list too. The list and the frame
    // number are references and must outlive the step.
    ended.push_back(name + "@" + std::to_string(frame));
    if (!failure.empty()) throw std::runtime_error(failure);
}

struct Outcome {
    bool Done = false;
    std::string Failure;
};

// The tasks are taken by value, so the coroutine's frame owns them; the outcome is only borrowed
// and must outlive it.
Task Join(std::vector<Task> tasks, Outcome& outcome) {
    try {
        Task all = WhenAll(std::move(tasks));
        co_await all;
    } catch (const std::exception& failure) {
        outcome.Failure = failure.what();
    }
    // Reached after success and after a caught failure alike, so Failure has to be read to tell
    // them apart.
    outcome.Done = true;
}

// Borrows the task, so whoever calls this still owns it and decides when it is destroyed.
Task AwaitTask(Task& task) { co_await task; }

struct Fixture {
    Testing::HeadlessWorld World;
    int Frame = 0;
    std::vector<std::string> Ended;

    Task Make(const std::string& name, int frames, std::string failure = {}) {
        return Step(frames, std::move(failure), Frame, Ended, name);
    }
    void Tick() {
        // Raised before the world ticks, so a step that waits one frame logs "@1" and not "@0".
        ++Frame;
        World.Tick();
    }
};

} // namespace

TEST(WhenAllTest, RunsTheTasksSideBySideAndEndsWithTheLast) {
    Fixture f;
    Outcome outcome;
    std::vector<Task> tasks;
    tasks.push_back(f.Make("a", 1));
    tasks.push_back(f.Make("b", 3));
    tasks.push_back(f.Make("c", 2));
    // Run one after another, the waits would take 1 + 3 + 2 = 6 frames; side by side they take 3.
    Forget(Join(std::move(tasks), outcome));
    f.Tick();
    f.Tick();
    EXPECT_FALSE(outcome.Done) << "b is still waiting";
    f.Tick();
    EXPECT_TRUE(outcome.Done) << "three waits of at most 3 frames run side by side";
    EXPECT_EQ(outcome.Failure, "");
    EXPECT_EQ(f.Ended, (std::vector<std::string>{"a@1", "c@2", "b@3"}));
}

TEST(WhenAllTest, WaitsForTheOthersAfterAFailureThenRethrowsTheFirstToFail) {
    Fixture f;
    Outcome outcome;
    std::vector<Task> tasks;
    // The later failure stands first in the list, so a join that picked by position would report
    // "second".
    tasks.push_back(f.Make("late failure", 2, "second"));
    tasks.push_back(f.Make("early failure", 1, "first"));
    tasks.push_back(f.Make("success", 3));
    Forget(Join(std::move(tasks), outcome));
    f.Tick();
    f.Tick();
    EXPECT_FALSE(outcome.Done) << "a failure must not end the join while a task still runs";
    f.Tick();
    ASSERT_TRUE(outcome.Done);
    EXPECT_EQ(outcome.Failure, "first");
    EXPECT_EQ(f.Ended, (std::vector<std::string>{"early failure@1", "late failure@2", "success@3"}));
}

TEST(WhenAllTest, CompletesAtOnceWhenNothingWaits) {
    struct Case {
        const char* Name;
        std::vector<int> Frames; // -1 is a task without a routine
        const char* Failure;
        size_t Ended;
    };
    const Case cases[] = {
        {"no tasks", {}, "", 0},
        {"tasks that never wait", {0, 0}, "", 2},
        {"a task without a routine", {0, -1}, "The task has no routine to await", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Fixture f;
        Outcome outcome;
        std::vector<Task> tasks;
        for (int frames : c.Frames) tasks.push_back(frames < 0 ? Task{} : f.Make("t", frames));
        // No tick follows: the join has to finish inside this call.
        Forget(Join(std::move(tasks), outcome));
        EXPECT_TRUE(outcome.Done);
        EXPECT_EQ(outcome.Failure, c.Failure);
        EXPECT_EQ(f.Ended.size(), c.Ended);
    }
}

TEST(WhenAllTest, DestroyingTheJoinMidwayDestroysTheTasks) {
    Fixture f;
    Outcome outcome;
    {
        std::vector<Task> tasks;
        tasks.push_back(f.Make("short", 1));
        tasks.push_back(f.Make("long", 5));
        Task join = Join(std::move(tasks), outcome);
        // Started by awaiting it from a routine the test owns, then dropped half-way.
        Task outer = AwaitTask(join);
        Forget(std::move(outer));
        f.Tick();
        EXPECT_EQ(f.Ended, (std::vector<std::string>{"short@1"}));
    }
    // With the tick inside the block these reach frame 6, past frame 5, where "long" would have
    // logged its end.
    f.Tick(); // the waits registered by the destroyed frames must be gone
    f.Tick();
    f.Tick();
    f.Tick();
    f.Tick();
    EXPECT_FALSE(outcome.Done);
    EXPECT_EQ(f.Ended, (std::vector<std::string>{"short@1"}));
}
