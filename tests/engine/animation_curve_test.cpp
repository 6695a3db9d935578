#include <gtest/gtest.h>

#include <limits>

#include "engine/tween/AnimationCurve.h"

using Engine::AnimationCurve;
using Engine::Keyframe;
using Engine::WeightedMode;

namespace {

Keyframe Weighted(Keyframe key, WeightedMode mode) {
    key.WeightedMode = mode;
    return key;
}

} // namespace

TEST(AnimationCurveTest, EmptyCurveIsZeroAndOneKeyIsConstant) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(-3.0f), 0.0f);
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    AnimationCurve single{Keyframe(2.0f, 7.5f, 3.0f, -1.0f)};
    for (float time : {-10.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(single.Evaluate(time), 7.5f) << time;
}

TEST(AnimationCurveTest, ClampedOutsideTheKeys) {
    AnimationCurve curve{Keyframe(1.0f, 2.0f, 5.0f, 5.0f), Keyframe(3.0f, -4.0f, 5.0f, 5.0f)};
    EXPECT_EQ(curve.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), -4.0f);
    EXPECT_EQ(curve.Evaluate(10.0f), -4.0f);
}

TEST(AnimationCurveTest, HermiteSegmentsScaleTangentsByTheSegmentLength) {
    // Flat ends: the smoothstep 3u^2 - 2u^3.
    AnimationCurve smooth = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
    // A two-second segment with slopes 2 and -1, and a second segment after it: at t = 0.5
    // (u = 0.25) the basis gives 0.140625 * 4 + 0.15625 * 1 + (-0.046875) * (-2) = 0.8125.
    AnimationCurve curve{Keyframe(0.0f, 0.0f, 0.0f, 2.0f), Keyframe(2.0f, 1.0f, -1.0f, 0.0f),
                         Keyframe(3.0f, 3.0f, 0.0f, 0.0f)};
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.8125f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(2.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(2.5f), 2.0f, 1e-6f);
    AnimationCurve line = AnimationCurve::Linear(0.0f, 1.0f, 4.0f, 3.0f);
    EXPECT_NEAR(line.Evaluate(1.0f), 1.5f, 1e-6f);
}

TEST(AnimationCurveTest, WeightedSidesAreSolvedAsBezierSegments) {
    // Weights of 1/3 are the Hermite segment itself.
    AnimationCurve plain{Keyframe(0.0f, 0.0f, 0.0f, 2.0f), Keyframe(2.0f, 1.0f, -1.0f, 0.0f)};
    AnimationCurve thirds{Weighted(Keyframe(0.0f, 0.0f, 0.0f, 2.0f), WeightedMode::Both),
                          Weighted(Keyframe(2.0f, 1.0f, -1.0f, 0.0f), WeightedMode::Both)};
    for (float time : {0.1f, 0.5f, 1.0f, 1.7f}) EXPECT_NEAR(thirds.Evaluate(time), plain.Evaluate(time), 1e-5f) << time;

    // The outgoing handle spans the whole segment; the incoming side is unweighted. References
    // from solving the Bézier with handles (1, 0) and (2/3, 1) for the time.
    AnimationCurve out{Weighted(Keyframe(0.0f, 0.0f, 0.0f, 0.0f, 1.0f / 3.0f, 1.0f), WeightedMode::Out),
                       Keyframe(1.0f, 1.0f, 0.0f, 0.0f)};
    EXPECT_NEAR(out.Evaluate(0.25f), 0.0252222504f, 1e-5f);
    EXPECT_NEAR(out.Evaluate(0.5f), 0.132411552f, 1e-5f);
    EXPECT_NEAR(out.Evaluate(0.75f), 0.5f, 1e-5f);
    EXPECT_NEAR(out.Evaluate(0.9f), 0.954383515f, 1e-5f);

    // Both sides weighted, with slopes, over a two-second segment.
    AnimationCurve both{Weighted(Keyframe(0.0f, 1.0f, 0.0f, 1.0f, 1.0f / 3.0f, 0.8f), WeightedMode::Both),
                        Weighted(Keyframe(2.0f, 0.0f, -2.0f, 0.0f, 0.1f, 1.0f / 3.0f), WeightedMode::In)};
    EXPECT_NEAR(both.Evaluate(0.5f), 1.4106246f, 1e-5f);
    EXPECT_NEAR(both.Evaluate(1.0f), 1.57570809f, 1e-5f);
    EXPECT_NEAR(both.Evaluate(1.5f), 1.28500025f, 1e-5f);

    // A weight on the far side of a key plays no part: the in weight of the first key.
    AnimationCurve farSide{Weighted(Keyframe(0.0f, 0.0f, 0.0f, 2.0f, 0.9f, 1.0f / 3.0f), WeightedMode::In),
                           Keyframe(2.0f, 1.0f, -1.0f, 0.0f)};
    EXPECT_NEAR(farSide.Evaluate(0.5f), plain.Evaluate(0.5f), 1e-6f);
}

TEST(AnimationCurveTest, InfiniteTangentsStepAndKeysStayInTimeOrder) {
    float infinity = std::numeric_limits<float>::infinity();
    AnimationCurve step{Keyframe(0.0f, 1.0f, 0.0f, infinity), Keyframe(1.0f, 5.0f, 0.0f, 0.0f)};
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);

    AnimationCurve curve{Keyframe(2.0f, 2.0f), Keyframe(0.0f, 0.0f)};
    EXPECT_EQ(curve[0].Time, 0.0f);
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 1);
    EXPECT_EQ(curve.Length(), 3);
    EXPECT_NEAR(curve.Evaluate(1.0f), 10.0f, 1e-6f);
    curve.RemoveKey(1);
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.0f, 1e-6f);
}
