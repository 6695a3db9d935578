/*
 * Drives a drag by calling the throw logic's finger handlers directly. Down picks a particle,
 * updates draw the line from the finger's point on the drag plane to it, and the lift applies the
 * force and clears both. ParticleIndex links the three calls: while it is -1, updates and lifts do
 * nothing. Forces are read straight after the lift, before another frame can run the solver.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "BrunvikFixture.h"

namespace {

using namespace BrunvikTesting;

class BrunvikThrowTest : public BrunvikTest {
protected:
    // The force is fixed at 250 so that the expected throw can be worked out in numbers. The throw
    // logic is resolved from the launched game, so the subscriptions come after the launch.
    BrunvikThrowTest() : BrunvikTest(Options({{"Definitions/Brunvik/Throw", R"({"Force": 250.0})"}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
        LaunchAndStart();
        Throw().OnFrumbleInteractionStarted().Subscribe({this, &BrunvikThrowTest::CountStarted});
        Throw().OnFrumbleInteractionFinished().Subscribe({this, &BrunvikThrowTest::CountFinished});
    }

    void CountStarted() { ++Started; }
    void CountFinished() { ++Finished; }

    // A point of the sky, far from every particle, and the camera's ray through it.
    glm::vec2 Sky() { return {ScreenSize().x * 0.15f, ScreenSize().y * 0.8f}; }
    Engine::Ray SkyRay() { return Provider().Camera()->ScreenPointToRay(Sky(), ScreenSize()); }
    // A point at t along the ray, off it sideways by offset.
    glm::vec4 OnRay(float t, float offset) {
        const auto ray = SkyRay();
        const glm::vec3 direction = glm::normalize(ray.Direction);
        // The cross product with the up axis is at right angles to the ray, so offset is the exact
        // distance from the ray and t the distance along it. A vertical ray would give a zero
        // vector that cannot be normalized.
        const glm::vec3 side = glm::normalize(glm::cross(direction, glm::vec3(0, 1, 0)));
        return glm::vec4(Solver().PointToSolver(ray.Origin + direction * t + side * offset), 0.0f);
    }

    int Started = 0;
    int Finished = 0;
};

TEST_F(BrunvikThrowTest, AFingerOnTheFoodPicksAParticleDrawsTheLineAndThrowsItTowardTheFingersPoint) {
    auto& item = *Frumbles()[1];
    const auto down = ScreenPointOfParticle(Particles(item).front());
    Throw().HandleFingerDown(FingerAt(down));
    const int held = Throw().ParticleIndex();
    ASSERT_NE(held, -1);
    EXPECT_EQ(Solver().SoftBodyOfParticle(held), item.Softbody());
    EXPECT_EQ(Started, 1);
    Frames(1);
    EXPECT_TRUE(Animator().GetCurrentStateInfo(0).IsName("MouthOpen")) << "she opens her mouth";

    const auto up = ScreenPointOf(Mouth());
    Throw().HandleFingerUpdate(FingerAt(up));
    // A reference to the renderer's live list, so read it before the lift clears the line.
    const auto& line = Provider().LineRenderer()->Positions;
    ASSERT_EQ(line.size(), 2u);
    EXPECT_LT(glm::distance(line[0], Mouth()), 1e-3f) << "from the finger's point on the plane";
    EXPECT_LT(glm::distance(line[1], Solver().PointToWorld(glm::vec3(Solver().Position(held)))), 1e-5f);

    // Position and inverse mass are taken before the lift, as the force is computed from their
    // values at that moment.
    const glm::vec4 position = Solver().Position(held);
    const float w = Solver().InverseMass(held);
    Throw().HandleFingerUp(FingerAt(up));
    // The pull is the way from particle to finger point times Force, divided by the inverse mass.
    // For 0.1 units and an inverse mass of 0.5 that is 0.1 * 250 / 0.5 = 50, which accelerates the
    // particle by 25; the mass cancels out.
    const glm::vec3 expected = (Solver().PointToSolver(Mouth()) - glm::vec3(position)) * 250.0f / w;
    EXPECT_LT(glm::distance(glm::vec3(Solver().ExternalForce(held)), expected), 1e-2f);
    EXPECT_TRUE(Provider().LineRenderer()->Positions.empty());
    EXPECT_EQ(Throw().ParticleIndex(), -1);
    EXPECT_EQ(Finished, 1);
    EXPECT_EQ(Events("FrumbleThrown"), 1);
}

TEST_F(BrunvikThrowTest, AFingerThatMissesEveryParticlePicksNothingAndItsMovesAndLiftDoNothing) {
    Throw().HandleFingerDown(FingerAt(Sky()));
    EXPECT_EQ(Throw().ParticleIndex(), -1);
    Throw().HandleFingerUpdate(FingerAt(ScreenPointOf(Mouth())));
    Throw().HandleFingerUp(FingerAt(ScreenPointOf(Mouth())));
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(Started + Finished, 0);
    EXPECT_EQ(Events("FrumbleThrown"), 0);
    EXPECT_TRUE(Provider().LineRenderer()->Positions.empty());
    Frames(1);
    EXPECT_TRUE(Animator().GetCurrentStateInfo(0).IsName("Idle"));
}

// The pick keeps a particle unless a later one is both nearer along the ray and nearer to it;
// particles behind the camera count as at its origin.
TEST_F(BrunvikThrowTest, ThePickDependsOnTheParticlesOrder) {
    const auto& a = Particles(*Frumbles()[0]);
    // Only these two particles are moved near the sky ray, so the others cannot win the pick.
    const int first = a[0], second = a[1];
    struct Case {
        const char* What;
        glm::vec4 First, Second;
        int Expected;
    } cases[] = {
        {"level on both counts: the lower index stays", OnRay(2.0f, 0.005f), OnRay(2.0f, 0.005f), first},
        {"nearer on both counts: the later one", OnRay(3.0f, 0.006f), OnRay(2.0f, 0.002f), second},
        {"nearer to the ray but farther along it: the first", OnRay(2.0f, 0.006f), OnRay(3.0f, 0.002f), first},
        {"both behind the camera count as at its origin: the first", OnRay(-1.0f, 0.006f), OnRay(-2.0f, 0.002f), first},
        {"outside its radius: never", OnRay(3.0f, 0.5f), OnRay(2.0f, 0.005f), second},
    };
    // In the second case the later particle wins with 2 against 3 along the ray and 0.002 against
    // 0.006 beside it. In the third it is nearer to the ray but farther along, so the first stays.
    for (const auto& c : cases) {
        Solver().SetPosition(first, c.First);
        Solver().SetPosition(second, c.Second);
        Throw().HandleFingerDown(FingerAt(Sky()));
        EXPECT_EQ(Throw().ParticleIndex(), c.Expected) << c.What;
        // Ends the drag for the next case. No frame runs in between, so the particles stay where
        // they were set and the girl does not begin a wait that would refuse the next pick.
        Throw().HandleFingerUp(FingerAt(Sky()));
    }
}

TEST_F(BrunvikThrowTest, LiftingRightWhereTheParticleIsGivesNoForce) {
    const int index = Particles(*Frumbles()[2]).front();
    const auto point = ScreenPointOf(Mouth() + glm::vec3(0.2f, -0.1f, 0.0f));
    // The projection gives an optional, and dereferencing it relies on the ray meeting the plane.
    const glm::vec3 onPlane = *Provider().DragPlane()->ProjectScreenPoint(*Provider().Camera(), point, ScreenSize());
    // The particle now sits where the finger projects, so the pull is close to zero. The tolerance
    // covers rounding, which is multiplied by 250 and divided by the inverse mass.
    Solver().SetPosition(index, glm::vec4(Solver().PointToSolver(onPlane), 0.0f));
    Throw().HandleFingerDown(FingerAt(point));
    ASSERT_EQ(Throw().ParticleIndex(), index);
    Throw().HandleFingerUp(FingerAt(point));
    EXPECT_LT(glm::length(glm::vec3(Solver().ExternalForce(index))), 1e-2f);
}

TEST_F(BrunvikThrowTest, AParticleTheGirlHoldsDrawsNoLineAndIsNotThrownButTheDragStillEnds) {
    auto& item = *Frumbles()[0];
    Throw().HandleFingerDown(FingerAt(ScreenPointOfParticle(Particles(item).front())));
    const int held = Throw().ParticleIndex();
    ASSERT_NE(held, -1);
    Throw().HandleFingerUpdate(FingerAt(Sky()));
    // A copy of the line drawn while the particle was still free, to compare with after it is
    // pinned.
    const auto line = Provider().LineRenderer()->Positions;
    // Pins the particle by hand as the girl would. The force is divided by this value, so a lift
    // has to leave such a particle alone.
    Solver().SetInverseMass(held, 0.0f);
    Throw().HandleFingerUpdate(FingerAt(ScreenPointOf(Mouth())));
    EXPECT_EQ(Provider().LineRenderer()->Positions, line) << "the line stays as it was";
    Throw().HandleFingerUp(FingerAt(ScreenPointOf(Mouth())));
    EXPECT_EQ(Solver().ExternalForce(held), glm::vec4(0.0f));
    EXPECT_EQ(Finished, 1);
    // The drag counts as finished and is logged even though nothing was thrown.
    EXPECT_EQ(Events("FrumbleThrown"), 1);
    EXPECT_TRUE(Provider().LineRenderer()->Positions.empty());
}

TEST_F(BrunvikThrowTest, NoDragStartsWhileTheGirlIsBusy) {
    Throw().NotifyGirlWaitingForFrumble();
    Throw().HandleFingerDown(FingerAt(ScreenPointOfParticle(Particles(*Frumbles()[1]).front())));
    EXPECT_EQ(Throw().ParticleIndex(), -1);
    EXPECT_EQ(Started, 0);
    // The same touch succeeds once she is free, which shows that the refusal came from her being
    // busy and not from a missed particle.
    Throw().NotifyGirlNotWaitingForFrumble();
    Throw().HandleFingerDown(FingerAt(ScreenPointOfParticle(Particles(*Frumbles()[1]).front())));
    EXPECT_NE(Throw().ParticleIndex(), -1);
}

} // namespace
