// Frame pacing against a clock the test moves: frames start one period apart, late frames do not
// make the next ones hurry, a new target applies from the next frame, vertical sync paces alone.
#include <gtest/gtest.h>

#include "engine/loop/FramePacer.h"

namespace {

using Engine::FramePacer;

TEST(FramePacerTest, WaitsOutTheRestOfEachPeriod) {
    FramePacer pacer;
    EXPECT_DOUBLE_EQ(pacer.Delay(10.0, 100, 0), 0.0) << "the first frame starts at once";
    EXPECT_NEAR(pacer.Delay(10.004, 100, 0), 0.006, 1e-9) << "the frame took 4 ms of its 10";
    // Woken at 10.020 after a sleep that overshot by 0.001 (one frame ends at 10.019): the
    // deadline is kept, so the overshoot does not add up over the frames.
    EXPECT_NEAR(pacer.Delay(10.019, 100, 0), 0.001, 1e-9);
    EXPECT_NEAR(pacer.Delay(10.021, 100, 0), 0.009, 1e-9) << "the next deadline is 10.030";
}

TEST(FramePacerTest, LateFramesStartAtOnceAndFarBehindStartsThePaceOver) {
    FramePacer pacer;
    pacer.Delay(0.0, 50, 0); // period 0.02, next deadline 0.02
    EXPECT_DOUBLE_EQ(pacer.Delay(0.025, 50, 0), 0.0) << "a little late: no wait";
    EXPECT_NEAR(pacer.Delay(0.030, 50, 0), 0.010, 1e-9) << "the pace holds: next at 0.04";
    EXPECT_DOUBLE_EQ(pacer.Delay(1.0, 50, 0), 0.0) << "a long stall";
    EXPECT_NEAR(pacer.Delay(1.001, 50, 0), 0.019, 1e-9) << "the pace counts from the stall, no burst to catch up";
}

TEST(FramePacerTest, ANewTargetCountsFromTheLastFrameStart) {
    FramePacer pacer;
    pacer.Delay(0.0, 144, 0);
    EXPECT_NEAR(pacer.Delay(0.001, 30, 0), 1.0 / 30.0 - 0.001, 1e-9);
    EXPECT_NEAR(pacer.Delay(1.0 / 30.0 + 0.002, 30, 0), 1.0 / 30.0 - 0.002, 1e-9);
}

TEST(FramePacerTest, NoWaitingUnderVerticalSyncOrWithoutATarget) {
    struct Case {
        int Target;
        int VSync;
    };
    for (auto [target, vSync] : {Case{144, 1}, Case{60, 2}, Case{-1, 0}, Case{0, 0}}) {
        FramePacer pacer;
        for (double now : {0.0, 0.0001, 0.0002}) EXPECT_DOUBLE_EQ(pacer.Delay(now, target, vSync), 0.0) << target << " " << vSync;
    }
    FramePacer pacer;
    pacer.Delay(0.0, 10, 1);
    EXPECT_DOUBLE_EQ(pacer.Delay(0.01, 10, 0), 0.0) << "switching vertical sync off starts the pace afresh";
    EXPECT_NEAR(pacer.Delay(0.02, 10, 0), 0.09, 1e-9);
}

} // namespace
