/*
 * Tests the vehicle's suction and tank. A touched item is counted at once, flies to a pivot on the
 * vehicle and is later handed out by GetItem, while a touched puddle is drained over time. Items
 * stack in tower levels: opening a level raises the bin volume by 0.25 and, for small items,
 * leaves the unused slots stored for the next ones. Most checks follow three values together, the
 * item count, the height of the bin and the number of stored slots. Replacing the vehicle starts
 * all of them afresh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MossquilFixture.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace MossquilTesting;

// The melon stays defined but has probability 0, so the loose trash in these tests is made of
// small cans.
constexpr const char* SmallTrashOnly =
    R"({"TrashItems": {"Can": {"ObjectTemplate": "SodaCan", "Probability": 1}, "Melon": {"ObjectTemplate": "Watermelon", "Probability": 0, "BigObject": true}}})";

class SuctionTest : public MossquilTest {
protected:
    explicit SuctionTest(std::string characters = ThreeVehicles(), std::string trash = SmallTrashOnly)
        : MossquilTest(Options({{"Definitions/Mossquil/Characters", std::move(characters)},
                                {"Definitions/Mossquil/TrashItems", std::move(trash)},
                                {"Definitions/Mossquil/Game", GameText()}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }

    // Call this after the start, when the tank exists. Signals sent before the call are not
    // recorded.
    void Listen() {
        _subscriptions.ListenGameEvent(Sucker().OnTankOnMaxCapacity,
                                       Core::Runtime::Events::GameEvent<bool>::Handler([this](bool full) { Signals.push_back(full); }));
    }
    // True when particles and mesh are both on. A check for false therefore passes as soon as one
    // of the two is off.
    bool EffectOn() {
        auto* system = Vehicle().Particles.at(0).Get();
        return system->Emission().Enabled && Vehicle().MeshRendererSucker()->Enabled();
    }
    float BinHeight() { return Vehicle().VolumeTrashBin().GetTransform().LocalPosition().y; }
    Engine::Collider& GroundOfDirt() { return *Provider().DirtBehaviours().at(0).Get()->GetSceneObject().GetComponent<Engine::Collider>(); }

    std::vector<bool> Signals;

private:
    // Declared after Signals and so destroyed before it, as the handler registered through it
    // writes to that vector.
    Core::Runtime::EngineTools::Aggregators::SubscribeAggregator _subscriptions;
};

TEST_F(SuctionTest, TheThirdItemFillsTheTankAndStopsTheEffectAndAFourthStaysOnTheGround) {
    LaunchAndStart();
    Listen();
    Frames(2);
    auto loose = LooseTrash();
    ASSERT_GE(loose.size(), 4u);
    Sucker().HandleSuckerEnter(GroundOfDirt());
    EXPECT_TRUE(EffectOn());
    Suck(*loose[0]);
    // Carried from the moment its flight starts.
    EXPECT_EQ(Sucker().Count(), 1u);
    EXPECT_FALSE(loose[0]->GetSceneObject().GetComponent<Engine::Collider>()->Enabled());
    Suck(*loose[1]);
    EXPECT_TRUE(Signals.empty());
    Suck(*loose[2]);
    // Exactly one signal, sent by the third item. The two items before it sent none.
    EXPECT_EQ(Signals, std::vector<bool>{true});
    EXPECT_TRUE(Sucker().IsMaxCapacity());
    EXPECT_FALSE(EffectOn());
    // The dirt is touched again: the effect stays off while full.
    Sucker().HandleSuckerEnter(GroundOfDirt());
    EXPECT_FALSE(EffectOn());
    Suck(*loose[3]);
    Frames(1);
    // The tank refuses the fourth item: the count stays at three and the item keeps its rigid
    // body.
    EXPECT_EQ(Sucker().Count(), 3u);
    EXPECT_NE(loose[3]->GetSceneObject().GetComponent<Engine::Rigidbody>(), nullptr);

    // The flights end on pivots of the vehicle, which carry the items from then on.
    Seconds(1.1);
    EXPECT_EQ(Sucker().FlightCount(), 0u);
    auto* parent = loose[0]->GetTransform().Parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetSceneObject().Name(), "TrashPivot");
    EXPECT_EQ(parent->Parent(), &Vehicle().GetTransform());
}

TEST_F(SuctionTest, SmallItemsShareATowerLevelOfFourSlotsTheLastStoredFirst) {
    LaunchAndStart();
    Frames(2);
    auto loose = LooseTrash();
    ASSERT_GE(loose.size(), 9u);
    const float start = BinHeight();
    // Mid holds 10 and has four slots a level; the first vehicle only three, so upgrade first.
    Upgrade().CreateNextCharacter();
    Frames(1);
    const float midStart = BinHeight();
    std::vector<float> heights;
    std::vector<std::size_t> stored;
    for (int i = 0; i < 9; ++i) {
        Suck(*loose[static_cast<std::size_t>(i)]);
        heights.push_back(BinHeight());
        stored.push_back(Sucker().SmallGenerator().StoredCount());
    }
    (void)start;
    EXPECT_NEAR(heights[0], midStart + 0.25f, 1e-5f);
    // Each opened level gives four slots, and the item that opens it takes one, leaving 3, 2, 1,
    // 0. Items 1, 5 and 9 open levels, so nine items reach 3 x 0.25 = 0.75 above the start.
    EXPECT_EQ(stored, (std::vector<std::size_t>{3, 2, 1, 0, 3, 2, 1, 0, 3}));
    EXPECT_NEAR(heights[3], heights[0], 1e-5f);
    EXPECT_NEAR(heights[4], midStart + 0.5f, 1e-5f);
    EXPECT_NEAR(heights[8], midStart + 0.75f, 1e-5f);

    // Every item given back resets the tower to its first level.
    Sucker().GetItem();
    // Eight items are still on board, yet the height is back at the start and the stored slots are
    // gone, so the next small item opens a level again.
    EXPECT_NEAR(BinHeight(), midStart, 1e-5f);
    EXPECT_EQ(Sucker().SmallGenerator().StoredCount(), 0u);
}

class OneSlotTest : public SuctionTest {
protected:
    // The last number in the vehicle's line gives it a single slot per level. The kinds are mixed
    // three to one, so that small and big items can both turn up among those taken.
    OneSlotTest()
        : SuctionTest(CharactersText({{"A", "CarpetCharacter_1", 10, 4.0, 0, 1}}),
                      R"({"TrashItems": {"Can": {"ObjectTemplate": "SodaCan", "Probability": 3}, "Melon": {"ObjectTemplate": "Watermelon", "Probability": 1, "BigObject": true}}})") {}
};

TEST_F(OneSlotTest, WithOneSlotEverySmallItemOpensALevelAndABigOneAlwaysDoes) {
    LaunchAndStart();
    Frames(2);
    auto loose = LooseTrash();
    const float start = BinHeight();
    int taken = 0;
    for (auto* trash : loose) {
        if (taken == 6) break;
        Suck(*trash);
        ++taken;
        // The height grows by one step per item whatever its size, so the sixth stands 1.5 above
        // the start. No slot is left over, because the one slot of each level is used by the item
        // that opened it.
        EXPECT_NEAR(BinHeight(), start + 0.25f * static_cast<float>(taken), 1e-4f) << "item " << taken << (trash->BigObject ? " (big)" : "");
        EXPECT_EQ(Sucker().SmallGenerator().StoredCount(), 0u);
    }
}

TEST_F(SuctionTest, ABigItemBetweenSmallOnesOpensItsOwnLevelAndTheStoredSlotsRiseWithIt) {
    LaunchAndStart();
    Frames(2);
    auto loose = LooseTrash();
    Upgrade().CreateNextCharacter();
    Frames(1);
    const float start = BinHeight();
    Suck(*loose[0]);
    ASSERT_EQ(Sucker().SmallGenerator().StoredCount(), 3u);
    // Set by hand, since no big kind is spawned here. It has to happen before the item is taken,
    // as the size decides which kind of slot it gets.
    loose[1]->BigObject = true;
    Suck(*loose[1]);
    // One step for the small item and one for the big one make 0.5. The three slots left from the
    // small level remain in store.
    EXPECT_NEAR(BinHeight(), start + 0.5f, 1e-5f);
    EXPECT_EQ(Sucker().SmallGenerator().StoredCount(), 3u);
    EXPECT_EQ(Sucker().BigGenerator().StoredCount(), 0u);
    // The next small item takes a stored slot, now on the raised volume.
    Suck(*loose[2]);
    auto& pivots = Vehicle().GetSceneObject();
    // Starts below any pivot expected on the bin, so the first one found replaces it.
    float highestSmall = -1.0f;
    for (int i = 0; i < pivots.ChildCount(); ++i)
        if (pivots.Child(i)->Name() == "TrashPivot") highestSmall = std::max(highestSmall, pivots.Child(i)->GetTransform().LocalPosition().y);
    // The small item used a slot of the first level, opened at 0.25, but its pivot sits at 0.5,
    // because stored slots move up with the volume.
    EXPECT_NEAR(highestSmall, start + 0.5f, 0.01f);
    EXPECT_EQ(Sucker().SmallGenerator().StoredCount(), 2u);
}

TEST_F(SuctionTest, APuddleInReachShrinksAwayInTwoSecondsAtHalfALevelPerSecond) {
    LaunchAndStart();
    auto* puddle = Provider().PuddleBehaviours().at(0).Get();
    // The reference can still be asked whether the puddle is alive after it has been destroyed.
    Engine::Ref<Mq::Behaviours::PuddleBehaviour> ref(puddle);
    // A single touch is enough: the puddle stays in reach and is drained frame by frame without
    // another event.
    Sucker().HandleSuckerEnter(*puddle->GetSceneObject().GetComponent<Engine::Collider>());
    Seconds(1.0);
    EXPECT_NEAR(puddle->Level(), 0.5f, 0.02f);
    // The level counts up from 0 and the puddle goes at 1. At 0.5 per second it has reached about
    // 0.95 after 1.9 seconds, and 0.2 seconds later it has passed the end.
    Seconds(0.9);
    EXPECT_TRUE(ref.IsAlive());
    Seconds(0.2);
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_FALSE(Sucker().IsPuddleInRange(puddle));
}

TEST_F(SuctionTest, APuddleTouchedWhileFullIsNotSuckedEvenAfterTheTankEmpties) {
    LaunchAndStart();
    Frames(2);
    auto loose = LooseTrash();
    for (int i = 0; i < 3; ++i) Suck(*loose[static_cast<std::size_t>(i)]);
    auto* puddle = Provider().PuddleBehaviours().at(0).Get();
    Sucker().HandleSuckerEnter(*puddle->GetSceneObject().GetComponent<Engine::Collider>());
    // A touch is ignored while the tank is full and is not remembered. Emptying the tank raises no
    // new touch, so the puddle stays at level 0.
    EXPECT_FALSE(Sucker().IsPuddleInRange(puddle));
    while (Sucker().HasItems()) Sucker().GetItem();
    Seconds(1.0);
    EXPECT_FLOAT_EQ(puddle->Level(), 0.0f);
}

TEST_F(SuctionTest, ReplacingTheVehicleEmptiesTheTankTakesTheFlyingItemsAlongAndClearsTheSign) {
    LaunchAndStart();
    Listen();
    Frames(2);
    auto loose = LooseTrash();
    for (int i = 0; i < 3; ++i) Suck(*loose[static_cast<std::size_t>(i)]);
    ASSERT_EQ(Sucker().FlightCount(), 3u);
    // Taken before the upgrade, because the item is destroyed along with the old vehicle.
    Engine::Ref<Engine::SceneObject> flying(&loose[0]->GetSceneObject());
    Upgrade().CreateNextCharacter();
    // The first signal comes from the third item, the second from the replacement, which must
    // report the tank as no longer full.
    EXPECT_EQ(Signals, (std::vector<bool>{true, false}));
    EXPECT_EQ(Sucker().Count(), 0u);
    EXPECT_EQ(Sucker().FlightCount(), 0u);
    Frames(2);
    EXPECT_FALSE(flying.IsAlive());
    // The new vehicle's trigger is the one listened to.
    Suck(*loose[3]);
    EXPECT_EQ(Sucker().Count(), 1u);
}

TEST_F(SuctionTest, AnItemTouchingWithTwoCollidersIsTakenOnce) {
    LaunchAndStart();
    Frames(2);
    auto* trash = LooseTrash().at(0);
    // A second collider on the same object, so one item can be reported twice, as a physics step
    // might do.
    auto* extra = trash->GetSceneObject().AddComponent<Engine::SphereCollider>(0.1f);
    auto& first = *trash->GetSceneObject().GetComponent<Engine::BoxCollider>();
    Sucker().HandleSuckerEnter(first);
    // The item is already on its flight when this report comes, and it must not be counted again.
    Sucker().HandleSuckerEnter(*extra);
    EXPECT_EQ(Sucker().Count(), 1u);
}

TEST_F(SuctionTest, TheItemHandedOutStopsItsFlightAndTheLastOneClosesTheRoof) {
    LaunchAndStart();
    Frames(2);
    // The test needs a vehicle with a roof, which the last one in the chain has.
    Upgrade().Cheat_UpgradeToLastLevel();
    Frames(1);
    auto loose = LooseTrash();
    auto* roof = Vehicle().RoofAnimator();
    ASSERT_NE(roof, nullptr);
    Suck(*loose[0]);
    EXPECT_TRUE(roof->GetBool(Mq::Behaviours::CarpetCharacterBehaviour::RoofOpenedName));
    Suck(*loose[1]);
    auto* item = Sucker().GetItem();
    // Items come out in reverse order, the last one taken first. Its flight ends with it, while
    // that of the other item goes on.
    EXPECT_EQ(item, loose[1]);
    EXPECT_EQ(Sucker().FlightCount(), 1u);
    const glm::vec3 held = item->GetTransform().Position();
    Frames(10);
    // A flight still running would have moved the item during these ten frames.
    EXPECT_EQ(item->GetTransform().Position(), held);
    // One item is still on board, so the roof stays open. It closes when the tank is empty.
    EXPECT_TRUE(roof->GetBool(Mq::Behaviours::CarpetCharacterBehaviour::RoofOpenedName));
    Sucker().GetItem();
    EXPECT_FALSE(roof->GetBool(Mq::Behaviours::CarpetCharacterBehaviour::RoofOpenedName));
}

} // namespace
