#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/jobs/ConcurrentHashMap.h"
#include "engine/jobs/Jobs.h"

namespace {

using Engine::Jobs::ConcurrentHashMap;

// Every index runs exactly once and batches never exceed the asked size, for the shapes of
// loop the callers use (fewer items than a batch, exact multiples, a ragged last batch).
TEST(JobsTest, ParallelForVisitsEveryIndexOnceInBatchesOfTheAskedSize) {
    struct Case {
        int Count;
        int Batch;
    };
    for (Case c : {Case{0, 4}, Case{1, 4}, Case{3, 4}, Case{4, 4}, Case{1001, 4}, Case{5000, 64}, Case{17, 0}}) {
        std::vector<std::atomic<int>> hits(static_cast<size_t>(c.Count));
        Engine::Jobs::ParallelFor(c.Count, c.Batch, [&](int i) { hits[static_cast<size_t>(i)].fetch_add(1); });
        for (int i = 0; i < c.Count; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << c.Count << "/" << c.Batch << " at " << i;

        std::atomic<int> oversized{0};
        auto handle = Engine::Jobs::ScheduleParallelForErased(c.Count, c.Batch, [&](int begin, int end) {
            if (end - begin > std::max(1, c.Batch)) oversized.fetch_add(1);
        });
        handle.Complete();
        EXPECT_TRUE(handle.IsCompleted());
        EXPECT_EQ(oversized.load(), 0) << c.Count << "/" << c.Batch;
    }
    std::atomic<int> largest{0};
    Engine::Jobs::ParallelForRows(1, [&](int begin, int end) { largest = end - begin; });
    EXPECT_EQ(largest.load(), 1);
}

TEST(JobsTest, ScheduledJobRunsOnWorkersAndCompleteWaitsAndRethrows) {
    std::vector<int> out(1000, 0);
    auto handle = Engine::Jobs::ScheduleParallelFor(1000, 4, [&out](int i) { out[static_cast<size_t>(i)] = i * 2; });
    handle.Complete();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], i * 2);

    auto failing = Engine::Jobs::ScheduleParallelFor(100, 4, [](int i) {
        if (i == 57) throw std::runtime_error("bad index");
    });
    EXPECT_THROW(failing.Complete(), std::runtime_error);
    EXPECT_THROW(Engine::Jobs::ParallelFor(10, 1, [](int) { throw std::runtime_error("x"); }), std::runtime_error);
}

TEST(JobsTest, ThreadLimitOfOneRunsOnTheCaller) {
    Engine::Jobs::ThreadLimit limit(1);
    EXPECT_EQ(Engine::Jobs::MaxThreads(), 1);
    const auto caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    Engine::Jobs::ParallelForRows(512, [&](int, int) {
        if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
    });
    EXPECT_EQ(elsewhere.load(), 0);
}

// Many threads race to add overlapping keys: each key ends up with the value of one writer,
// exactly one writer per key is told it won, and that writer's value is the one kept.
// Phases run in order, every chunk once and after all of the phase before, between() once after
// each phase and before the next phase is cut, also around empty phases; on all threads and on one.
TEST(JobsTest, RunPhasesRunsEachPhaseAfterTheOneBeforeAndBetweenOnceEach) {
    for (int threads : {0, 1}) {
        std::unique_ptr<Engine::Jobs::ThreadLimit> limit;
        if (threads == 1) limit = std::make_unique<Engine::Jobs::ThreadLimit>(1);
        // Phase k has chunks(k) chunks; phase 2 is empty and phase 4's size is set by between(3).
        std::vector<int> sizes{7, 300, 0, 1, -1, 64};
        const int phases = static_cast<int>(sizes.size());
        std::vector<std::vector<std::atomic<int>>> hits;
        for (int k = 0; k < phases; ++k) hits.emplace_back(512);
        std::atomic<int> finished{0}, disorder{0};
        std::vector<int> betweens;
        Engine::Jobs::RunPhases(
            phases, [&](int phase) { return sizes[static_cast<size_t>(phase)]; },
            [&](int phase, int chunk) {
                if (finished.load() != phase) disorder.fetch_add(1);
                hits[static_cast<size_t>(phase)][static_cast<size_t>(chunk)].fetch_add(1);
            },
            [&](int phase) {
                betweens.push_back(phase);
                if (phase == 3) sizes[4] = 33;
                finished.store(phase + 1);
            });
        EXPECT_EQ(disorder.load(), 0);
        EXPECT_EQ(betweens, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        for (int k = 0; k < phases; ++k)
            for (int c = 0; c < 512; ++c)
                ASSERT_EQ(hits[static_cast<size_t>(k)][static_cast<size_t>(c)].load(), c < sizes[static_cast<size_t>(k)] ? 1 : 0)
                    << "phase " << k << ", chunk " << c;
    }
}

TEST(JobsTest, RunPhasesHandsTheFirstExceptionToTheCallerAndSkipsTheRest) {
    std::atomic<int> ranAfter{0};
    EXPECT_THROW(Engine::Jobs::RunPhases(
                     3, [](int) { return 50; },
                     [&](int phase, int chunk) {
                         if (phase == 1 && chunk == 10) throw std::runtime_error("bad chunk");
                         if (phase == 2) ranAfter.fetch_add(1);
                     },
                     [](int) {}),
                 std::runtime_error);
    EXPECT_EQ(ranAfter.load(), 0);
    EXPECT_THROW(Engine::Jobs::RunPhases(2, [](int) { return 4; }, [](int, int) {}, [](int phase) {
        if (phase == 0) throw std::runtime_error("bad between");
    }),
                 std::runtime_error);
}

TEST(ConcurrentHashMapTest, FirstWriterWinsUnderContention) {
    ConcurrentHashMap<int, int> map(8192);
    constexpr int Writers = 64;
    constexpr int Keys = 3000;
    std::vector<std::atomic<int>> wins(Keys);
    std::vector<std::atomic<int>> winner(Keys);
    Engine::Jobs::ParallelFor(Writers * Keys, 4, [&](int i) {
        int key = i % Keys;
        int writer = i / Keys;
        if (map.AsParallelWriter().TryAdd(key, writer)) {
            wins[static_cast<size_t>(key)].fetch_add(1);
            winner[static_cast<size_t>(key)].store(writer);
        }
    });
    EXPECT_EQ(map.Count(), Keys);
    for (int key = 0; key < Keys; ++key) {
        ASSERT_EQ(wins[static_cast<size_t>(key)].load(), 1) << key;
        int value = -1;
        ASSERT_TRUE(map.TryGetValue(key, value));
        EXPECT_EQ(value, winner[static_cast<size_t>(key)].load());
    }
    int seen = 0;
    map.ForEach([&](int, int) { ++seen; });
    EXPECT_EQ(seen, Keys);
}

// The map is kept and cleared from step to step: a clearing forgets every key without touching
// the slots, and gives the whole room back, step after step.
TEST(ConcurrentHashMapTest, ClearingForgetsEveryKeyAndGivesTheRoomBack) {
    ConcurrentHashMap<int, int> map(64);
    for (int step = 0; step < 5; ++step) {
        map.Clear();
        EXPECT_EQ(map.Count(), 0);
        for (int key = 0; key < 200; ++key) EXPECT_FALSE(map.ContainsKey(key)) << "step " << step << " key " << key;
        // Each step adds 64 keys of its own (half of them the last step's), from many threads.
        Engine::Jobs::ParallelFor(64 * 8, 4, [&](int i) { map.TryAdd(step * 32 + i % 64, step); });
        EXPECT_EQ(map.Count(), 64);
        EXPECT_EQ(map.Refused(), 0);
        using AddResult = ConcurrentHashMap<int, int>::AddResult;
        EXPECT_EQ(map.TryAddDetailed(1000, 0), AddResult::Full);
        std::set<int> seen;
        map.ForEach([&](int key, int value) {
            EXPECT_EQ(value, step);
            seen.insert(key);
        });
        EXPECT_EQ(seen.size(), 64u);
        EXPECT_EQ(*seen.begin(), step * 32);
        EXPECT_EQ(*seen.rbegin(), step * 32 + 63);
    }
}

TEST(ConcurrentHashMapTest, AFullMapRefusesNewKeysAndKeepsItsEntries) {
    ConcurrentHashMap<int, float> map(8);
    std::set<int> added;
    for (int key : {-1, 0, 7, 100000, 2147483647, -2147483647 - 1, 5, 6}) {
        ASSERT_TRUE(map.TryAdd(key, static_cast<float>(key))) << key;
        added.insert(key);
    }
    using AddResult = ConcurrentHashMap<int, float>::AddResult;
    EXPECT_EQ(map.TryAddDetailed(42, 1.0f), AddResult::Full);
    EXPECT_EQ(map.TryAddDetailed(7, 1.0f), AddResult::Exists);
    EXPECT_EQ(map.Count(), 8);
    EXPECT_EQ(map.Refused(), 1);
    EXPECT_FALSE(map.ContainsKey(42));
    for (int key : added) {
        float value = 0;
        ASSERT_TRUE(map.TryGetValue(key, value));
        EXPECT_EQ(value, static_cast<float>(key));
    }
    // Racing past the capacity never stores more than it.
    ConcurrentHashMap<int, int> small(100);
    Engine::Jobs::ParallelFor(10000, 4, [&](int i) { small.TryAdd(i, i); });
    EXPECT_EQ(small.Count(), 100);
    EXPECT_EQ(small.Refused(), 9900);
    int stored = 0;
    small.ForEach([&](int key, int value) {
        ++stored;
        EXPECT_EQ(key, value);
    });
    EXPECT_EQ(stored, 100);
    small.Clear();
    EXPECT_EQ(small.Count(), 0);
    EXPECT_THROW((ConcurrentHashMap<int, int>(0)), Engine::ArgumentOutOfRangeException);
}

} // namespace
