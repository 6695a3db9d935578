/*
 * Tests the dump: items leave the vehicle's tank one by one, a count of received items grows, and
 * whole groups of three turn into cash piles. Visits are played by raising the trigger's enter and
 * exit events by hand with the vehicle's collider, so the timing does not depend on driving there.
 * The usual order is to launch, let two frames pass, take trash, enter and then let time run. Two
 * counters matter throughout: the items received so far and the part of them already turned into
 * piles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MossquilFixture.h"

namespace {

using namespace MossquilTesting;

class FacilityTest : public MossquilTest {
protected:
    // The interval sets the pace of unloading. The game text sets three items per pile and 10 cash
    // per pile, the numbers that the expectations below rest on.
    explicit FacilityTest(std::string interval = "00:00:00.5")
        : MossquilTest(Options({{"Definitions/Mossquil/Characters",
                                 CharactersText({{"A", "CarpetCharacter_1", 20, 4.0, 0, 3, 0.5, interval}})},
                                {"Definitions/Mossquil/Game", GameText(3, 10, "00:00:00.5", "00:00:00.3")}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }

    Engine::Collider& VehicleBody() { return *Vehicle().GetSceneObject().GetComponent<Engine::Collider>(); }
    void Enter() { Provider().TrashFacility().Trigger().OnEnter().Invoke(VehicleBody()); }
    void Leave() { Provider().TrashFacility().Trigger().OnExit().Invoke(VehicleBody()); }
    // The loose trash is looked up anew on each call, so no pointer from an earlier visit is used
    // again. The fatal check needs a void function, and it returns from this helper without ending
    // the calling test.
    void Take(int count) {
        auto loose = LooseTrash();
        ASSERT_GE(loose.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) Suck(*loose[static_cast<std::size_t>(i)]);
    }
    int TrashCount() {
        int count = 0;
        for (auto* trash : Engine::SceneManager::Current().FindComponents<Mq::Behaviours::TrashBehaviour>())
            count += !trash->GetSceneObject().IsDestroyRequested();
        return count;
    }
    std::vector<Mq::Behaviours::CashBehaviour*> Piles() {
        std::vector<Mq::Behaviours::CashBehaviour*> piles;
        for (auto* pile : Engine::SceneManager::Current().FindComponents<Mq::Behaviours::CashBehaviour>())
            if (!pile->GetSceneObject().IsDestroyRequested()) piles.push_back(pile);
        return piles;
    }
};

TEST_F(FacilityTest, ItemsLeaveOneEachIntervalFromTheFirstFrameOfTheVisit) {
    LaunchAndStart();
    Frames(2);
    const int before = TrashCount();
    Take(4);
    Enter();
    std::vector<int> leaves;
    std::size_t count = Sucker().Count();
    // The limit of 150 frames leaves room for the 90 or so that four items need, and ends the loop
    // if unloading stalls.
    for (int frame = 0; frame < 150 && count > 0; ++frame) {
        Frames(1);
        // A frame is noted once however many items left in it, so two items leaving together would
        // make the list shorter than four.
        if (Sucker().Count() < count) leaves.push_back(frame);
        count = Sucker().Count();
    }
    // The run's first step comes a frame after the entry; then one item every 30 frames.
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_NEAR(leaves[1] - leaves[0], 30, 1);
    EXPECT_NEAR(leaves[2] - leaves[0], 60, 1);
    EXPECT_NEAR(leaves[3] - leaves[0], 90, 1);
    EXPECT_LE(leaves[0], 1);
    // The unloaded items fly into the facility and are gone.
    Seconds(1.2);
    // Carried items still count as trash in the scene, so the number drops by four when the
    // unloaded ones are gone and not when they are taken.
    EXPECT_EQ(TrashCount(), before - 4);
    EXPECT_EQ(Facility().FacilityCapacity(), 4);
}

class QuickFacilityTest : public FacilityTest {
protected:
    // At 60 frames a second this interval is shorter than a frame, so the tank empties quickly and
    // the tests can look at the piles alone.
    QuickFacilityTest() : FacilityTest("00:00:00.01") {}
};

TEST_F(QuickFacilityTest, SevenItemsOweTwoPilesAndTheCountCarriesOverToTheNextVisits) {
    LaunchAndStart();
    Frames(2);
    Take(7);
    Enter();
    Seconds(0.3);
    EXPECT_EQ(Sucker().Count(), 0u);
    EXPECT_TRUE(Piles().empty());
    // After the delay the piles come out one after another.
    Seconds(0.3);
    EXPECT_EQ(Piles().size(), 1u);
    Seconds(0.3);
    EXPECT_EQ(Piles().size(), 2u);
    EXPECT_EQ(Facility().FacilityCapacity(), 7);
    // Of 7 items, 6 are booked for two piles and 1 is left over. After the next item 8 - 6 = 2 is
    // still too few, and after another 9 - 6 = 3 gives the third pile and moves this counter to 9.
    EXPECT_EQ(Facility().LastCashedFacilityCapacity(), 6);
    Leave();

    // The seventh item counts toward the third pile: one more is not enough, two are.
    Take(1);
    Enter();
    Seconds(1.0);
    EXPECT_EQ(Piles().size(), 2u);
    Leave();
    Take(1);
    Enter();
    Seconds(1.0);
    EXPECT_EQ(Piles().size(), 3u);
    EXPECT_EQ(Facility().LastCashedFacilityCapacity(), 9);
}

TEST_F(QuickFacilityTest, LeavingDuringTheDelayLosesTheRunsPilesAndAnEmptyTankOwesNone) {
    LaunchAndStart();
    Frames(2);
    Enter();
    Seconds(1.5);
    EXPECT_TRUE(Piles().empty());
    Leave();

    Take(3);
    Enter();
    Seconds(0.2);
    EXPECT_EQ(Sucker().Count(), 0u);
    Leave();
    Seconds(2.0);
    EXPECT_TRUE(Piles().empty());
    EXPECT_EQ(Facility().FacilityCapacity(), 3);
    // The three items are booked as cashed although no pile came out, so a later visit does not
    // make up for the lost pile.
    EXPECT_EQ(Facility().LastCashedFacilityCapacity(), 3);
}

TEST_F(QuickFacilityTest, PilesLandInTheCashAreaAndEachTouchedOneAddsItsCashWhenItsFlightEnds) {
    LaunchAndStart();
    Frames(2);
    Take(6);
    Enter();
    Seconds(2.5);
    auto piles = Piles();
    ASSERT_EQ(piles.size(), 2u);
    const glm::vec3 area = Provider().VolumeBehaviourCash().GetTransform().Position();
    for (auto* pile : piles) {
        const glm::vec3 at = pile->GetTransform().Position();
        // The tolerances bound how far from the middle of the cash area a pile may land: 1.6 along
        // x and 1.1 along z.
        EXPECT_NEAR(at.x, area.x, 1.6f);
        EXPECT_NEAR(at.z, area.z, 1.1f);
    }
    piles[0]->Trigger().OnEnter().Invoke(VehicleBody());
    // A second touch of the same pile is not listened to any more.
    piles[0]->Trigger().OnEnter().Invoke(VehicleBody());
    piles[1]->Trigger().OnEnter().Invoke(VehicleBody());
    Seconds(0.5);
    // Halfway through the flight the piles shrink but pay nothing yet. At 1.1 seconds the sum is 2
    // x 10 = 20, where a second touch that counted would have made it 30.
    EXPECT_EQ(Cash().Cash, 0);
    EXPECT_LT(piles[0]->GetTransform().LocalScale().x, 1.0f);
    Seconds(0.6);
    EXPECT_EQ(Cash().Cash, 20);
    EXPECT_TRUE(Piles().empty());
}

} // namespace
