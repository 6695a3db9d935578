// Kills and questions by target or id go through an index, or among a few tweens a walk over them:
// both must find what a walk over every tween found, in the same order, also after a tween's keys
// were set anew. Each case runs once through the index and once through the walk.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/HeadlessWorld.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweening.h"

using namespace Engine;
using namespace Engine::Tweening;

namespace {

class TweenIndexTest : public ::testing::TestWithParam<bool> {
protected:
    TweenIndexTest() {
        bool walk = GetParam();
        TweenManager::Current().SetWalkBelow(walk ? std::numeric_limits<std::size_t>::max() : 0);
    }

    Testing::HeadlessWorld World;
    std::vector<float> Values = std::vector<float>(64, 0.0f);
    std::vector<std::string> Killed;

    Tweener<float> Make(int slot, std::string name) {
        float& value = Values[static_cast<size_t>(slot)];
        return To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 10.0f)
            .OnKill([this, name = std::move(name)] { Killed.push_back(name); });
    }
};

} // namespace

TEST_P(TweenIndexTest, KillsGoInTheOrderTheTweensWereMadeAcrossFrames) {
    int owner = 0;
    Make(0, "a").SetId(&owner);
    Make(1, "other").SetId(5);
    World.Tick(); // a and other are running now, the next ones are not yet
    Make(2, "b").SetTarget(&owner);
    Make(3, "c").SetId(&owner).SetTarget(&owner);
    EXPECT_TRUE(IsTweening(&owner));
    EXPECT_EQ(Kill(&owner), 3);
    EXPECT_EQ(Killed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(IsTweening(&owner));
    EXPECT_EQ(Kill(&owner), 0);
    EXPECT_EQ(Kill(5), 1);
}

TEST_P(TweenIndexTest, KeysSetAnewAreFoundUnderTheNewKeyOnly) {
    World.Tick();
    auto tween = Make(0, "moved").SetId("first");
    World.Tick(); // indexed under "first"
    tween.SetId("second");
    EXPECT_FALSE(TweenManager::Current().IsTweening("first"));
    EXPECT_TRUE(TweenManager::Current().IsTweening("second"));
    // Back and forth: still one tween, killed once.
    tween.SetId(9).SetId("second");
    World.Tick();
    EXPECT_EQ(Kill("first"), 0);
    EXPECT_EQ(Kill(9), 0);
    EXPECT_EQ(Kill("second"), 1);
    EXPECT_EQ(Killed, (std::vector<std::string>{"moved"}));
}

TEST_P(TweenIndexTest, PausedEndedAndNestedTweensAreNotTweening) {
    int owner = 0;
    auto paused = Make(0, "paused").SetTarget(&owner);
    paused.Pause();
    EXPECT_FALSE(IsTweening(&owner)) << "paused";
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 1);
    auto sequence = Sequence::Create().Append(Make(1, "nested").SetId(3));
    EXPECT_FALSE(TweenManager::Current().IsTweening(3)) << "a sequence's item is not a root";
    EXPECT_EQ(Kill(3), 0);
    // Many made and killed over many frames, through the index being made anew.
    for (int round = 0; round < 40; ++round) {
        Make(2 + round % 60, "r").SetId(100 + round);
        World.Tick();
        EXPECT_EQ(Kill(100 + round), 1);
    }
    EXPECT_EQ(Kill(&owner), 1) << "the paused one is still there to kill";
}

TEST_P(TweenIndexTest, ManyKeysAndManyTweensPerKeyStayRightAsTweensLeaveInAnyOrder) {
    // 300 targets with up to three tweens each, so keys share probe runs of the table and a
    // key's list loses tweens at its head, in its middle and at its end.
    constexpr int Targets = 300;
    std::vector<int> targets(Targets);
    std::vector<std::vector<Tween>> tweens(Targets);
    for (int copy = 0; copy < 3; ++copy) {
        for (int i = 0; i < Targets; ++i) {
            if (copy < 1 + i % 3) tweens[static_cast<size_t>(i)].push_back(Make(i % 64, std::to_string(i)).SetTarget(&targets[static_cast<size_t>(i)]));
        }
        if (copy == 0) World.Tick();
    }
    std::vector<int> expected(Targets);
    for (int i = 0; i < Targets; ++i) expected[static_cast<size_t>(i)] = 1 + i % 3;
    // Single tweens killed through their handles leave at the next frame.
    for (int i = 0; i < Targets; i += 5) {
        auto& list = tweens[static_cast<size_t>(i)];
        list[static_cast<size_t>(i / 5) % list.size()].Kill();
        --expected[static_cast<size_t>(i)];
    }
    World.Tick();
    // Every other target killed whole, by the index.
    for (int i = 1; i < Targets; i += 2) {
        EXPECT_EQ(Kill(&targets[static_cast<size_t>(i)]), expected[static_cast<size_t>(i)]) << i;
        expected[static_cast<size_t>(i)] = 0;
    }
    World.Tick();
    for (int i = 0; i < Targets; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IsTweening(&targets[static_cast<size_t>(i)]), expected[static_cast<size_t>(i)] > 0);
    }
    TweenManager::Current().ClearCaches();
    for (int i = 0; i < Targets; i += 2) {
        EXPECT_EQ(Kill(&targets[static_cast<size_t>(i)]), expected[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
}

TEST_P(TweenIndexTest, ATweenRekeyedAfterJoiningASequenceLeavesTheIndexCleanly) {
    int first = 0;
    int second = 0;
    auto nested = Make(0, "nested").SetTarget(&first);
    Make(1, "a").SetTarget(&first);
    EXPECT_TRUE(IsTweening(&first)); // both indexed under first
    auto sequence = Sequence::Create().Append(nested);
    // Its manager has let go of it, so this new key reaches no index; the tween still leaves
    // from where it was indexed when the lists drop it.
    nested.SetTarget(&second);
    Make(2, "b").SetTarget(&first);
    World.Tick();
    EXPECT_FALSE(IsTweening(&second));
    EXPECT_TRUE(IsTweening(&first));
    EXPECT_EQ(Kill(&first), 2);
    EXPECT_EQ(Killed, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Kill(&second), 0);
    sequence.Kill();
}

INSTANTIATE_TEST_SUITE_P(IndexAndWalk, TweenIndexTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Walk" : "Index"; });
