/*
 * Checks how vehicles are upgraded and how they are steered. Upgrade tests fire the station's
 * trigger events by hand, count the upgrade logic's events through Listen, and compare the cash
 * and the character objects in the scene. Steering tests either move a simulated pointer through
 * the frame loop or hand finger records straight to the input logic, whose Direction then moves
 * the root. Each test launches the module first, since the accessors it uses reach into the
 * running game.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "MossquilFixture.h"
#include "engine/loop/Time.h"

namespace {

using namespace MossquilTesting;

class VehicleTest : public MossquilTest {
protected:
    VehicleTest() : MossquilTest(Options({{"Definitions/Mossquil/Characters", ThreeVehicles()}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }

    // Call it after the launch and before the action under test, because the counters see just
    // what is raised from then on. The handlers capture this, and the aggregator is declared after
    // the counters, so it is destroyed before them.
    void Listen() {
        using Core::Runtime::Events::GameEvent;
        _subscriptions.ListenGameEvent(Upgrade().OnCharacterChanged, GameEvent<>::Handler([this] { ++Changed; }));
        _subscriptions.ListenGameEvent(Upgrade().OnCharacterUpgradePossibilityOpen,
                                       GameEvent<const Mq::Definitions::CharacterDef&>::Handler(
                                           [this](const Mq::Definitions::CharacterDef& next) { Offers.push_back(*next.ObjectTemplate); }));
        _subscriptions.ListenGameEvent(Upgrade().OnCharacterUpgradePossibilityClosed, GameEvent<>::Handler([this] { ++Closed; }));
    }
    // Borrows the collider of a dirt area, which is no vehicle, to show that the station does not
    // ask who entered.
    Engine::Collider& AnyCollider() { return *Provider().DirtBehaviours().at(0).Get()->GetSceneObject().GetComponent<Engine::Collider>(); }
    void EnterStation() { Provider().UpgradeFacility().Trigger().OnEnter().Invoke(AnyCollider()); }
    void LeaveStation() { Provider().UpgradeFacility().Trigger().OnExit().Invoke(AnyCollider()); }
    // The frame after the change lets the loop turn the pointer state into finger events.
    // Positions read afterwards already include that frame.
    void Finger(int index, bool down, glm::vec2 point) {
        Shell.World.World->Touch().SetPointer(index, down, point);
        Frames(1);
    }

    int Changed = 0;
    int Closed = 0;
    std::vector<std::string> Offers;

private:
    Core::Runtime::EngineTools::Aggregators::SubscribeAggregator _subscriptions;
};

TEST_F(VehicleTest, TheStationOffersTheNextVehicleToAnyColliderAndTheUpgradeTakesItsCostBelowZero) {
    LaunchAndStart();
    Listen();
    // Less than the price of 10, so the upgrade has to leave 3 - 10 = -7 instead of being refused.
    Cash().Cash = 3;
    EnterStation();
    EXPECT_EQ(Offers, std::vector<std::string>{"CarpetCharacter_10"});
    LeaveStation();
    EXPECT_EQ(Closed, 1);
    // Destruction is deferred, so the old vehicle can still be asked about its destroy request
    // right after the upgrade. Don't use this pointer once a frame has run.
    auto* first = &Vehicle();
    Upgrade().CreateNextCharacter();
    EXPECT_EQ(Cash().Cash, -7);
    EXPECT_EQ(Changed, 1);
    // One closing came from leaving the station, the second from the upgrade itself.
    EXPECT_EQ(Closed, 2);
    EXPECT_EQ(Upgrade().CharacterDef().ObjectTemplate, "CarpetCharacter_10");
    EXPECT_TRUE(first->GetSceneObject().IsDestroyRequested());
    EXPECT_EQ(Vehicle().GetTransform().Parent(), &Provider().TransformCharacterSpawn());
    Frames(1);
    EXPECT_EQ(CountObjects("CarpetCharacter_1"), 0);
    EXPECT_EQ(CountObjects("CarpetCharacter_10"), 1);
}

TEST_F(VehicleTest, TheDebugCommandPaysForEveryLaterVehicleAndTheLastIsNeverOffered) {
    LaunchAndStart();
    Listen();
    Engine::Console::DebugConsole::Instance().Run("UpgradeToLastLevel");
    // Three vehicles are defined, so going from the first to the last raises two changes.
    EXPECT_EQ(Changed, 2);
    EXPECT_EQ(Cash().Cash, -35);
    EXPECT_EQ(Upgrade().CharacterDef().ObjectTemplate, "CarpetCharacter_50");
    EXPECT_TRUE(Upgrade().RemainingCharacters().empty());
    EnterStation();
    EXPECT_TRUE(Offers.empty());
    // A click that still arrives changes nothing.
    Upgrade().CreateNextCharacter();
    EXPECT_EQ(Changed, 2);
    EXPECT_EQ(Cash().Cash, -35);
}

TEST_F(VehicleTest, ASwipeDrivesAtFullSpeedOnlyBeyondTheDeadZoneAlongTheCameraHeading) {
    LaunchAndStart();
    const glm::vec3 start = Root().Position();
    const glm::vec2 down{500.0f, 900.0f};
    // The first contact fixes the point that later positions are measured from, so the offsets
    // below are swipe lengths.
    Finger(0, true, down);
    // Exactly the dead zone's length: no driving.
    Finger(0, true, down + glm::vec2(20.0f, 0.0f));
    Frames(30);
    EXPECT_EQ(Root().Position(), start);
    EXPECT_EQ(Input().Direction, glm::vec3(0.0f));
    // Any longer swipe drives at the vehicle's whole speed: screen up is the camera's forward.
    Finger(0, true, down + glm::vec2(0.0f, 400.0f));
    // Taken after the frame that began the drive, so the second that follows covers steady motion
    // at 4 units per second.
    const glm::vec3 before = Root().Position();
    Seconds(1.0);
    EXPECT_NEAR(glm::length(Root().Position() - before), 4.0f, 0.1f);
    EXPECT_GT(Root().Position().z, before.z);
    EXPECT_NEAR(Root().Position().x, before.x, 1e-3f);
    // Lifting stops at once and keeps the heading.
    const glm::quat heading = Root().Rotation();
    // The finger lifts far to the left of where it was. If the lift were handled as a last move,
    // the heading compared below would change.
    Finger(0, false, down + glm::vec2(-300.0f, 0.0f));
    const glm::vec3 stopped = Root().Position();
    Frames(10);
    EXPECT_EQ(Root().Position(), stopped);
    EXPECT_EQ(Root().Rotation(), heading);
}

TEST_F(VehicleTest, TheCameraYawTurnsTheSwipe) {
    LaunchAndStart();
    // With a yaw of 90 degrees a swipe up the screen points along world +x. The pitch of 50 must
    // not shorten the direction, hence the expected length of 1.
    Provider().Camera()->GetTransform().SetEulerAngles({50.0f, 90.0f, 0.0f});
    Engine::Input::Finger finger;
    finger.Index = 3;
    Input().HandleFingerDown(finger);
    finger.ScaledSwipeDelta = {0.0f, 100.0f};
    Input().HandleFingerUpdate(finger);
    EXPECT_NEAR(Input().Direction.x, 1.0f, 1e-4f);
    EXPECT_NEAR(Input().Direction.z, 0.0f, 1e-4f);
}

TEST_F(VehicleTest, AFingerFromTheUiNeverSteersAndASecondFingerTakesOver) {
    LaunchAndStart();
    // Finger records are passed straight to the handlers here, so the order of downs, moves and
    // lifts is exact and no frame comes between them.
    Engine::Input::Finger ui;
    ui.Index = 1;
    ui.StartedOverGui = true;
    ui.ScaledSwipeDelta = {200.0f, 0.0f};
    Input().HandleFingerDown(ui);
    Input().HandleFingerUpdate(ui);
    EXPECT_EQ(Input().Direction, glm::vec3(0.0f));

    Engine::Input::Finger first;
    first.Index = 0;
    first.ScaledSwipeDelta = {100.0f, 0.0f};
    Input().HandleFingerDown(first);
    Input().HandleFingerUpdate(first);
    // A swipe of 100 gives a direction of length 1: the swipe sets the heading, not the speed.
    EXPECT_NEAR(Input().Direction.x, 1.0f, 1e-4f);
    // The UI finger lifting does not stop the vehicle.
    Input().HandleFingerUp(ui);
    EXPECT_NEAR(glm::length(Input().Direction), 1.0f, 1e-4f);

    Engine::Input::Finger second;
    second.Index = 2;
    second.ScaledSwipeDelta = {0.0f, -100.0f};
    // The latest finger down becomes the steering one. From here the first finger's moves and its
    // lift are both ignored, and the direction goes back to zero when the second finger lifts.
    Input().HandleFingerDown(second);
    Input().HandleFingerUpdate(first);
    EXPECT_NEAR(Input().Direction.x, 1.0f, 1e-4f); // the first finger's moves are ignored now
    Input().HandleFingerUpdate(second);
    EXPECT_NEAR(Input().Direction.z, -1.0f, 1e-4f);
    Input().HandleFingerUp(first);
    EXPECT_NEAR(Input().Direction.z, -1.0f, 1e-4f);
    Input().HandleFingerUp(second);
    EXPECT_EQ(Input().Direction, glm::vec3(0.0f));
    EXPECT_EQ(Input().FingerIndex(), Mq::Logic::CharacterInputLogic::NoFinger);
}

TEST_F(VehicleTest, TheNextFrameAfterAnUpgradeDrivesAtTheNewSpeedAndAStoppedClockDrivesNothing) {
    LaunchAndStart();
    // Set directly, without a finger, so the same direction is in force before and after the
    // upgrade and the distance shows the new vehicle's speed of 5 instead of 4.
    Input().Direction = {1.0f, 0.0f, 0.0f};
    Upgrade().CreateNextCharacter();
    const glm::vec3 start = Root().Position();
    Seconds(1.0);
    EXPECT_NEAR(Root().Position().x - start.x, 5.0f, 0.1f);
    Engine::Time::SetTimeScale(0.0f);
    const glm::vec3 frozen = Root().Position();
    Frames(30);
    // The time scale is static state shared by the whole test program, so it is put back before
    // the check and later tests don't run with a stopped clock.
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(Root().Position(), frozen);
}

} // namespace
