/*
 * Plays the Durnaby belt frame by frame and checks scrolling, spawning, riding and grabbing. Each
 * fixture replaces the conveyor and item definitions through its constructor, so speed, interval
 * and enabled items are known numbers. Items are tracked by the spawner while they ride; a grab
 * hands them to the move logic, which hangs them on the scene's spring joint. Some tests call the
 * finger handlers directly, and one also goes through the touch device and the frame loop.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "DurnabyFixture.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Time.h"

namespace {

using namespace DurnabyTesting;

class DurnabyPlayTest : public DurnabyTest {
protected:
    // By default the path takes 5 s and an item comes every 2 s; Bone is disabled so that the pick
    // has something to leave out.
    explicit DurnabyPlayTest(double speed = 1.0, const std::string& interval = "00:00:02",
                             std::map<std::string, bool> items = {{"Bone", false}, {"Carrot", true}, {"Donut", true}, {"Heart", true}})
        : DurnabyTest(Options({{"Definitions/Durnaby/Conveyor", ConveyorText(speed, interval)},
                               {"Definitions/Durnaby/Items", ItemsText(items)}})) {}

    std::size_t OnBelt() { return Spawner().Items().size(); }
    int CountNamed(const std::string& name) {
        int count = 0;
        for (auto* object : Engine::SceneManager::Current().ActiveScene().RootObjects()) count += object->Name() == name;
        return count;
    }
};

// ---- belt scrolling --------------------------------------------------------------------------

TEST_F(DurnabyPlayTest, TheBeltScrollsItsOwnCopyOfTheTextureBackAlongVByTheSpeed) {
    LaunchAndStart();
    auto* renderer = Provider().MeshRendererDurnaby();
    const auto& material = Belt().Material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(renderer->Materials().front(), material) << "the belt draws the logic's copy";
    EXPECT_EQ(material->Name, "Belt");
    EXPECT_NE(material->MainTexture, nullptr) << "the copy keeps the stripes";
    // The offset is compared with a starting value, since the launch may already have moved it.
    // Thirty frames at 60 a second are 0.5 s, so v falls by 0.5.
    const float before = Belt().CurrentOffset().y;
    Frames(30);
    EXPECT_NEAR(before - Belt().CurrentOffset().y, 30.0f / 60.0f, 1e-3f) << "one texture unit a second at speed 1";
    EXPECT_EQ(material->GetTextureOffset(Dn::Logic::ConveyorTileMoverLogic::BaseMap()), Belt().CurrentOffset());
    EXPECT_EQ(Belt().CurrentOffset().x, 0.0f);
}

// ---- item flow -------------------------------------------------------------------------------

TEST_F(DurnabyPlayTest, ItemsAppearAtEachIntervalRideThePathAndVanishAtItsEnd) {
    LaunchAndStart();
    std::vector<int> appearances;
    const Dn::Behaviours::DurnabyItemBehaviour* newest = nullptr;
    const Dn::Behaviours::DurnabyItemBehaviour* first = nullptr;
    int firstFrame = 0;
    int removedAfter = -1;
    // Steps one frame at a time, so that appearances and the removal can be dated to a frame.
    for (int frame = 1; frame <= 7 * FramesPerSecond; ++frame) {
        Frames(1);
        const auto& items = Spawner().Items();
        // New items join at the back of the list, so a changed last item means a spawn.
        if (!items.empty() && items.back().Item.Get() != newest) {
            newest = items.back().Item.Get();
            appearances.push_back(frame);
            if (!first) {
                first = newest;
                firstFrame = frame;
            }
        }
        // A null follower means the spawner no longer tracks the item; the distance is counted
        // from the frame in which it appeared.
        if (first && removedAfter < 0 && Spawner().FollowerOf(first) == nullptr) removedAfter = frame - firstFrame;
    }
    // At 2, 4 and 6 seconds of play (within a frame of each).
    ASSERT_GE(appearances.size(), 3u);
    EXPECT_NEAR(appearances[0], 2 * FramesPerSecond, 1);
    EXPECT_NEAR(appearances[1], 4 * FramesPerSecond, 1);
    EXPECT_NEAR(appearances[2], 6 * FramesPerSecond, 1);
    // At speed 1 the path takes 5 s; removal comes in the first frame past 4.995 s.
    EXPECT_NEAR(removedAfter, 0.999 * 5.0 * FramesPerSecond, 2);
    // The first item, in at about frame 120, is gone some 300 frames later, near frame 420 where
    // the loop ends. Those from 4 s and 6 s still ride.
    EXPECT_EQ(OnBelt(), 2u);
}

TEST_F(DurnabyPlayTest, AnItemRidesAlongTheBeltsPathOnItsSurface) {
    LaunchAndStart();
    auto* item = Spawner().SpawnItem();
    ASSERT_NE(item, nullptr);
    auto* path = Provider().Path();
    EXPECT_LT(glm::distance(item->GetTransform().Position(), path->Evaluate(0.0f).Position), 1e-3f) << "it starts at the path's start";
    Seconds(2.5);
    auto* follower = Spawner().FollowerOf(item);
    ASSERT_NE(follower, nullptr);
    // 2.5 s of a 5 s path is a share of 0.5; the tolerance of 0.01 is three frames of travel.
    EXPECT_NEAR(follower->Position(), 0.5f, 0.01f);
    EXPECT_LT(glm::distance(item->GetTransform().Position(), path->Evaluate(follower->Position()).Position), 1e-3f);
    EXPECT_TRUE(item->Rigidbody()->IsKinematic());
}

TEST_F(DurnabyPlayTest, TheRandomPickNeverTakesADisabledItemAndSharesTheOthersEvenly) {
    LaunchAndStart();
    std::map<std::string, int> counts;
    for (int i = 0; i < 600; ++i) {
        auto* item = Spawner().SpawnItem();
        ASSERT_NE(item, nullptr);
        ++counts[item->GetSceneObject().Name()];
        // Destroying the item at once keeps the belt empty through all 600 picks.
        Spawner().Destroy(item);
    }
    EXPECT_EQ(counts.count("Bone"), 0u);
    ASSERT_EQ(counts.size(), 3u);
    // 600 picks over three enabled items give 200 each on average. The spread is about 11.5, so 45
    // allows nearly four deviations, and the fixed seed makes the outcome repeatable.
    for (const auto& [name, count] : counts) EXPECT_NEAR(count, 200, 45) << name;
}

class DurnabyStillBeltTest : public DurnabyPlayTest {
protected:
    // Speed 0 with a short interval separates spawning from movement.
    DurnabyStillBeltTest() : DurnabyPlayTest(0.0, "00:00:01") {}
};

TEST_F(DurnabyStillBeltTest, AtSpeedZeroTheTextureStandsStillAndItemsGatherAtTheStart) {
    LaunchAndStart();
    // Spawns fall at 1 to 6 s; the extra 0.1 s keeps the count from hanging on the very frame of
    // the sixth.
    Seconds(6.1);
    EXPECT_EQ(Belt().CurrentOffset().y, 0.0f);
    EXPECT_EQ(OnBelt(), 6u) << "none is removed";
    for (const auto& tracked : Spawner().Items()) EXPECT_EQ(tracked.Follower.Get()->Position(), 0.0f);
}

class DurnabyNoItemTest : public DurnabyPlayTest {
protected:
    // Both items exist but are disabled, which differs from an empty list.
    DurnabyNoItemTest() : DurnabyPlayTest(1.0, "00:00:01", {{"Bone", false}, {"Donut", false}}) {}
};

TEST_F(DurnabyNoItemTest, WithNoItemEnabledSpawnsAreSkippedWithOneWarning) {
    LaunchAndStart();
    // Three spawns come due, at 1, 2 and 3 s, yet the log may hold a single warning.
    Seconds(3.5);
    EXPECT_EQ(OnBelt(), 0u);
    int warnings = 0;
    for (const auto& entry : Shell.World.EngineLogEntries)
        warnings += entry.Type == Engine::LogType::Warning && entry.Condition == Dn::Logic::ItemSpawnerLogic::NoEnabledItemWarning;
    EXPECT_EQ(warnings, 1);
}

class DurnabyZeroIntervalTest : public DurnabyPlayTest {
protected:
    // A zero interval would make a spawn due at every moment, so the game has to reject it and
    // keep running.
    DurnabyZeroIntervalTest() : DurnabyPlayTest(1.0, "00:00:00") {}
};

TEST_F(DurnabyZeroIntervalTest, AnIntervalThatIsNotPositiveIsReportedAndFillsNothing) {
    LaunchAndStart();
    Frames(30);
    EXPECT_EQ(OnBelt(), 0u);
    EXPECT_TRUE(Shell.Errors->ExceptionsProcessed()) << "the error pipeline was told";
}

// ---- grabbing --------------------------------------------------------------------------------

class DurnabyGrabTest : public DurnabyPlayTest {
protected:
    // The belt stands still and the next timed spawn is an hour away, so the items present are
    // those the test places.
    DurnabyGrabTest() : DurnabyPlayTest(0.0, "01:00:00") {}
};

TEST_F(DurnabyGrabTest, ATouchedItemLeavesTheBeltOnTheSpringFollowsTheFingerAndStaysWhereItFalls) {
    LaunchAndStart();
    auto* item = ItemAt(0.55f);
    auto* body = item->Rigidbody();
    // Read before the grab, as the values that the release must bring back.
    const float drag = item->InitialDrag(), angularDrag = item->InitialAngularDrag();
    auto& moving = Moving();
    moving.HandleFingerDown(FingerAt(ScreenPointOfItem(*item)));
    ASSERT_EQ(moving.ItemBehaviour(), item);
    EXPECT_EQ(Spawner().FollowerOf(item), nullptr) << "the spawner forgot it";
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_EQ(body->Drag(), 3.0f);
    EXPECT_EQ(body->AngularDrag(), 2.0f);
    auto* joint = Provider().SpringJoint();
    EXPECT_EQ(joint->ConnectedBody(), body);
    EXPECT_LT(joint->ConnectedAnchor().y, 0.6f) << "held by the touched point, in the item's space";
    // The spawner forgets the item at once, but the follower component is looked for after a frame
    // has passed.
    Frames(1);
    EXPECT_EQ(item->GetComponent<Engine::Splines::SplineFollower>(), nullptr);

    // Dragged to a point beside the belt, held there, then let go.
    const glm::vec3 goal{-3.0f, 1.6f, 1.5f};
    // From here the finger moves through the touch device, so the frame loop has to pass the
    // movement on to the move logic.
    auto& touch = Shell.World.World->Touch();
    touch.SetPointer(0, true, ScreenPointOf(goal));
    Frames(1);
    EXPECT_LT(glm::distance(joint->GetTransform().Position(), goal), 0.05f) << "the joint's object is at the finger's point";
    // The spring needs time to pull the item over, and a generous 0.9 allows for how it hangs from
    // the joint.
    Seconds(2);
    EXPECT_LT(glm::distance(item->GetTransform().Position(), goal), 0.9f);
    touch.SetPointer(0, false, ScreenPointOf(goal));
    Frames(1);
    EXPECT_EQ(moving.ItemBehaviour(), nullptr);
    EXPECT_EQ(joint->ConnectedBody(), nullptr);
    EXPECT_EQ(body->Drag(), drag);
    EXPECT_EQ(body->AngularDrag(), angularDrag);
    // Release does not return the body to kinematic, as it was on the belt; otherwise it could not
    // fall.
    EXPECT_FALSE(body->IsKinematic());
    Seconds(3);
    const glm::vec3 rest = item->GetTransform().Position();
    EXPECT_LT(rest.y, 0.5f) << "it fell to the floor";
    EXPECT_LT(rest.x, -2.0f);
    Seconds(8);
    EXPECT_LT(glm::distance(item->GetTransform().Position(), rest), 0.05f) << "nothing carries it";
    EXPECT_TRUE(item->GetSceneObject().ActiveInHierarchy());

    // Touched again, it is grabbed as before.
    moving.HandleFingerDown(FingerAt(ScreenPointOfItem(*item)));
    EXPECT_EQ(moving.ItemBehaviour(), item);
}

TEST_F(DurnabyGrabTest, TouchesOverTheUiOnNothingOrOnTheBeltGrabNothingAndAPlaneMissKeepsTheJoint) {
    LaunchAndStart();
    auto* item = ItemAt(0.5f);
    auto& moving = Moving();
    moving.HandleFingerDown(FingerAt(ScreenPointOfItem(*item), 0, true));
    EXPECT_EQ(moving.ItemBehaviour(), nullptr) << "over the UI";
    moving.HandleFingerDown(FingerAt(ScreenPointOf(Provider().Path()->Evaluate(0.2f).Position)));
    EXPECT_EQ(moving.ItemBehaviour(), nullptr) << "the belt carries no item behaviour";
    moving.HandleFingerDown(FingerAt({ScreenSize().x * 0.5f, ScreenSize().y * 0.999f}));
    EXPECT_EQ(moving.ItemBehaviour(), nullptr) << "the sky";
    // An update and a release with nothing held must leave the belt's item alone.
    moving.HandleFingerUpdate(FingerAt(ScreenPointOf({2, 1.6f, 0})));
    moving.HandleFingerUp(FingerAt({0, 0}));
    EXPECT_EQ(Spawner().FollowerOf(item), Spawner().Items().front().Follower.Get()) << "still on the belt";

    moving.HandleFingerDown(FingerAt(ScreenPointOfItem(*item)));
    ASSERT_EQ(moving.ItemBehaviour(), item);
    auto& joint = *Provider().SpringJoint();
    moving.HandleFingerUpdate(FingerAt(ScreenPointOf({2, 1.6f, 0})));
    const glm::vec3 held = joint.GetTransform().Position();
    // A plane turned edge-on to every ray answers no point: the joint stays.
    Provider().DragPlane()->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    Provider().DragPlane()->GetTransform().SetPosition(Provider().Camera()->GetTransform().Position() - glm::vec3(0, 0, 50));
    // The finger goes to x = -2 after x = 2, so any point found on the plane would have moved the
    // joint; exact equality shows it was not touched.
    moving.HandleFingerUpdate(FingerAt(ScreenPointOf({-2, 1.6f, 0})));
    EXPECT_EQ(joint.GetTransform().Position(), held);
}

TEST_F(DurnabyGrabTest, ASecondTouchMovesTheJointToTheSecondItemAndTheFirstKeepsItsDraggedDrag) {
    LaunchAndStart();
    auto* first = ItemAt(0.3f);
    auto* second = ItemAt(0.7f);
    auto& moving = Moving();
    moving.HandleFingerDown(FingerAt(ScreenPointOfItem(*first)));
    moving.HandleFingerDown(FingerAt(ScreenPointOfItem(*second), 1));
    EXPECT_EQ(moving.ItemBehaviour(), second);
    EXPECT_EQ(Provider().SpringJoint()->ConnectedBody(), second->Rigidbody());
    // Finger 0 had taken the first item, yet its release applies to the item now held, the second.
    // The first was dropped from the joint without a release and keeps drag 3 and angular drag 2.
    moving.HandleFingerUp(FingerAt({0, 0}, 0));
    EXPECT_EQ(second->Rigidbody()->Drag(), second->InitialDrag());
    EXPECT_EQ(first->Rigidbody()->Drag(), 3.0f);
    EXPECT_EQ(first->Rigidbody()->AngularDrag(), 2.0f);
    EXPECT_TRUE(Spawner().Items().empty());
}

} // namespace
