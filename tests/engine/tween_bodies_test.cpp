// Whole-number tweens, eases read along a curve's own length, tweens bound to a cancellation
// token and tweens of a rigid body's pose.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tween/Tweening.h"
#include "support/HeadlessWorld.h"

using namespace Engine;
using namespace Engine::Tweening;

namespace {

constexpr float Step = 0.25f;

class TweenBodiesTest : public ::testing::Test {
protected:
    Testing::HeadlessWorld World;
    void Tick(int frames = 1, float dt = Step) { World.Tick(frames, dt); }
};

TEST_F(TweenBodiesTest, AWholeNumberTweenRoundsToTheNearestAndHalvesToTheEvenNeighbour) {
    // Linear from 0 to 4 over 4 s in steps of 0.25 s (the first update already moves by its
    // step): the exact halves 0.5, 1.5, 2.5 and 3.5 fall on the even neighbours 0, 2, 2 and 4.
    int value = 0;
    std::vector<int> seen;
    To([&value] { return value; }, [&value](int v) { value = v; }, 4, 4.0f).SetEase(Ease::Linear).OnUpdate([&] { seen.push_back(value); });
    Tick(17);
    const std::vector<int> expected{0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(value, 4);
}

TEST_F(TweenBodiesTest, AnEaseAlongACurveReadsItOverItsLastKeysTime) {
    // The curve rises over 0..2 and stays; read along its length, the tween at half time reads
    // the curve at 1, where the plain curve ease would read it at 0.5.
    AnimationCurve curve = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f);
    float along = 0.0f, plain = 0.0f;
    To([&] { return along; }, [&](float v) { along = v; }, 10.0f, 1.0f).SetEaseAlongCurve(curve);
    To([&] { return plain; }, [&](float v) { plain = v; }, 10.0f, 1.0f).SetEase(curve);
    Tick(2); // half a second
    EXPECT_NEAR(along, 5.0f, 1e-4f);
    EXPECT_NEAR(plain, 2.5f, 1e-4f);

    // A dip profile read as a whole number: 1 only while the curve stands above one half.
    int dip = 0;
    std::vector<int> seen;
    AnimationCurve bump({{0.0f, 0.0f}, {0.4f, 0.0f}, {0.45f, 1.0f}, {0.55f, 1.0f}, {0.6f, 0.0f}, {1.0f, 0.0f}});
    To([&] { return dip; }, [&](int v) { dip = v; }, 1, 2.0f).From(0).SetEaseAlongCurve(bump).OnUpdate([&] { seen.push_back(dip); });
    Tick(9);
    // Updates at 1/8 .. 8/8 of the ride: only the one at one half reads the plateau.
    const std::vector<int> expected{0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(seen, expected);
}

TEST_F(TweenBodiesTest, ATweenBoundToATokenIsKilledNotCompletedWhenItIsCancelled) {
    Tasks::CancellationSource source;
    float value = 0.0f;
    bool completed = false, killed = false;
    auto tween = To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 2.0f)
                     .SetEase(Ease::Linear)
                     .SetCancellation(source.Token())
                     .OnComplete([&] { completed = true; })
                     .OnKill([&] { killed = true; });
    Tick(3);
    const float before = value;
    source.Cancel();
    EXPECT_TRUE(tween.IsActive()) << "the kill waits for the next tween update";
    Tick(1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(value, before) << "the value stays where the tween stopped";

    // An already cancelled token kills at the first update; a bound tween that ends on its own
    // leaves nothing behind that a later cancel could reach.
    float other = 0.0f;
    auto late = To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetCancellation(source.Token());
    Tick(1);
    EXPECT_FALSE(late.IsActive());
    EXPECT_FLOAT_EQ(other, 0.0f);
    Tasks::CancellationSource second;
    auto finished = To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.5f).SetCancellation(second.Token());
    Tick(4);
    EXPECT_TRUE(finished.IsComplete());
    second.Cancel();
    Tick(1);
    EXPECT_TRUE(finished.IsComplete());
}

TEST_F(TweenBodiesTest, BodyTweensMoveAndTurnAKinematicBodyAndAreKilledByTheBody) {
    auto* object = SceneObject::Create("Body");
    auto* body = object->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto move = DoMove(*body, {4.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    auto turn = DoRotate(*body, {0.0f, 90.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Tick(2);
    EXPECT_NEAR(object->GetTransform().Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(object->GetTransform().EulerAngles().y, 45.0f, 1e-2f);
    EXPECT_EQ(Tweening::Kill(static_cast<const void*>(body)), 2) << "the body is both tweens' target";
    Tick(4);
    EXPECT_NEAR(object->GetTransform().Position().x, 2.0f, 1e-4f);

    // To Euler angles the short way: from 0 to 270 about y turns back by 90.
    auto* other = SceneObject::Create("Other");
    auto* second = other->AddComponent<Rigidbody>();
    second->SetIsKinematic(true);
    DoRotate(*second, {0.0f, 270.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Tick(2);
    const glm::quat halfway = other->GetTransform().Rotation();
    EXPECT_NEAR(glm::degrees(glm::angle(halfway)), 45.0f, 1e-2f);
    Tick(3);
    EXPECT_NEAR(other->GetTransform().EulerAngles().y, 270.0f, 1e-2f);
}

} // namespace
