/*
 * Checks how chickens are chosen as targets, how they flee a hole and where they wander. The
 * fixture sets up a flock of three calm chickens, so movement comes from what a test does and not
 * from wandering. Tests place chickens and holes at exact points, then either call the logic
 * directly or step a few frames for it to react. The distance rules are probed at their borders.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "GulvaneFixture.h"

namespace {

using namespace GulvaneTesting;

class ChickensTest : public GulvaneTest {
protected:
    explicit ChickensTest(double radiusMin = 1.0, double radiusMax = 4.0)
        : GulvaneTest(Options({{"Definitions/Gulvane/Levels", LevelsText(3, 3)}, {"Definitions/Gulvane/ChickenAi", CalmChickensText(radiusMin, radiusMax)}})) {
        // The confirmed record has to be in the store before the module is launched, or the
        // privacy dialog would open.
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }
};

TEST_F(ChickensTest, AComputerHoleTargetsAChickenFartherThanFiveMetresOrElseTheFarthest) {
    LaunchAndStart();
    // The distances from the origin are 5, 3 and 4 m, so none is strictly above 5.
    auto* a = PlaceChicken(0, {5.0f, 0.0f, 0.0f});
    auto* b = PlaceChicken(1, {0.0f, 0.0f, 3.0f});
    auto* c = PlaceChicken(2, {0.0f, 0.0f, 4.0f});
    // Exactly 5 m is no candidate: the farthest stands in.
    EXPECT_EQ(Chickens().GetRandomChicken(glm::vec3(0.0f)), a);
    c->GetTransform().SetPosition({0.0f, 0.0f, 5.01f});
    // The choice is random among candidates, but at 5.01 m this one is the only candidate, so ten
    // draws must agree.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Chickens().GetRandomChicken(glm::vec3(0.0f)), c);
    (void)b;
    EXPECT_TRUE(Chickens().SuckChicken(c));
    // The first call took the chicken out of the flock, so a repeat for the same one is refused
    // and the size drops just once, from 3 to 2.
    EXPECT_FALSE(Chickens().SuckChicken(c));
    EXPECT_EQ(Chickens().Chickens().size(), 2u);
}

TEST_F(ChickensTest, AScaredFreeChickenRunsToASafeDistanceButACagedOneNeverRuns) {
    LaunchAndStart();
    auto* free = PlaceChicken(0, {-6.0f, 0.0f, 0.0f});
    PlaceChicken(1, {6.0f, 0.0f, 0.0f});
    auto& logic = *Chickens().Chickens()[0];
    auto& caged = *Chickens().Chickens()[1];
    caged.PutToCage(&Henhouse(0).CageZone());
    // The hole lands 3 m from the free chicken, inside the safe distance of 5 m.
    Hole(0).GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
    Frames(3);
    EXPECT_TRUE(logic.IsOnRun());
    EXPECT_EQ(free->Animator()->GetCurrentStateInfo().Name, "Run");
    EXPECT_GT(free->Feathers()->Emission().RateOverTimeMultiplier, 0.0f);
    // At a top speed of 3 m/s the missing 2 m take at least 40 frames, well below the limit. The
    // result is ignored because the next line checks the outcome.
    FramesUntil([&] { return !logic.IsOnRun(); }, 300);
    EXPECT_FALSE(logic.IsOnRun());
    EXPECT_GT(glm::length(free->GetTransform().Position() - glm::vec3(-3.0f, 0.0f, 0.0f)), 5.0f);
    // A chicken it runs from away from the hole, not toward it.
    EXPECT_LT(free->GetTransform().Position().x, -6.0f);

    Hole(0).GetTransform().SetPosition({6.0f, 0.0f, 2.5f});
    Frames(3);
    // Asks for the run directly, so the refusal is tested without relying on the hole's trigger.
    caged.SetOnRun(&Hole(0));
    EXPECT_FALSE(caged.IsOnRun());
}

TEST_F(ChickensTest, AWanderingPointLiesInTheDistanceBandAndACagedChickenStaysInsideItsPen) {
    LaunchAndStart();
    auto& logic = *Chickens().Chickens()[0];
    const glm::vec3 from{0.0f, 0.0f, 0.0f};
    // Ten tries at about one in five each: nearly every choice is in the band.
    int inBand = 0;
    for (int i = 0; i < 40; ++i) {
        float distance = glm::length(logic.ChooseWanderingPoint(from) - from);
        inBand += distance > 1.0f && distance < 4.0f;
    }
    // All ten tries miss with a chance of about 0.8^10 = 0.11, so some 36 of 40 choices are
    // expected in the band; 30 leaves room for chance.
    EXPECT_GE(inBand, 30);
    logic.PutToCage(&Henhouse(0).CageZone());
    const glm::vec3 inside = Henhouse(0).CageZone().GetTransform().Position();
    const glm::vec3 centre = Henhouse(0).GetTransform().Position();
    for (int i = 0; i < 20; ++i) {
        auto point = logic.ChooseWanderingPoint(inside);
        // The bounds are half the pen's width and depth, measured from the henhouse and not from
        // the cage zone.
        EXPECT_LT(std::abs(point.x - centre.x), 2.5f);
        EXPECT_LT(std::abs(point.z - centre.z), 2.0f);
        EXPECT_EQ(point.y, 0.0f);
    }
}

class NoBandTest : public ChickensTest {
protected:
    // No distance is both above and below 4, so each try fails and the fallback is used.
    NoBandTest() : ChickensTest(4.0, 4.0) {}
};

TEST_F(NoBandTest, WithAnEmptyDistanceBandEveryChickenWalksToItsFirstDrawnPoint) {
    LaunchAndStart();
    auto& logic = *Chickens().Chickens()[0];
    Engine::Random::SeedForTests(5);
    auto first = Provider().VolumeMainField()->GetRandomPositionInsideVolume();
    // Seeding again replays the same sequence, so the logic's first draw equals the one taken
    // above. Any random draw between this line and the choice would break the match.
    Engine::Random::SeedForTests(5);
    auto chosen = logic.ChooseWanderingPoint(glm::vec3(0.0f));
    EXPECT_EQ(chosen, glm::vec3(first.x, 0.0f, first.z));
}

} // namespace
