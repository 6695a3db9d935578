/*
 * Tests how holes are steered, by the player's joystick and by the computer. Input takes one of
 * two routes: a test calls UpdateInput directly, or moves a simulated finger over the joystick
 * zone, and both end in the input logic's Direction. The computer tests call MoveTo or the steal
 * command and watch the hole's position. The speed of 6 m/s at 60 frames a second makes one full
 * step 0.1 m, on which the expected distances rest.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "GulvaneFixture.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace GulvaneTesting;

class SteeringTest : public GulvaneTest {
protected:
    SteeringTest()
        : GulvaneTest(Options({{"Definitions/Gulvane/Levels", LevelsText(4, 3)}, {"Definitions/Gulvane/Game", GameText(6.0)},
                               {"Definitions/Gulvane/ChickenAi", CalmChickensText()}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }

    Gv::Ui::Widgets::WidgetJoystickZone& Zone() { return *OpenScreen()->JoystickZone(); }
    glm::vec2 Centre() { return Engine::Ui::RectOf(Zone().GetSceneObject()).ScreenPosition(); }
    // Each call is one pointer state followed by one frame, so the game sees every change.
    // Repeating down for the same index is a move.
    void Finger(int index, bool down, glm::vec2 point) {
        Shell.World.World->Touch().SetPointer(index, down, point);
        Frames(1);
    }
};

TEST_F(SteeringTest, TheJoystickTurnsWithTheCameraAndIgnoresSmallDeflections) {
    LaunchAndStart();
    auto& camera = Provider().Camera()->GetTransform();
    camera.SetEulerAngles({60.0f, 90.0f, 0.0f});
    // The first two arguments give the direction and the third the deflection. The length of 50
    // drops out, as the result has length 1.
    Input().UpdateInput(0.0f, 50.0f, 1.0f);
    // Straight up on the knob is the camera's forward on the ground: +x at a yaw of 90 degrees.
    EXPECT_NEAR(Input().Direction.x, 1.0f, 1e-4f);
    EXPECT_NEAR(Input().Direction.z, 0.0f, 1e-4f);
    // A zero vector must give a zero direction, although normalizing it would divide by zero.
    Input().UpdateInput(0.0f, 0.0f, 0.5f);
    EXPECT_EQ(Input().Direction, glm::vec3(0.0f));

    TapToStart();
    auto& hole = Hole(0).GetTransform();
    glm::vec3 start = hole.Position();
    // A deflection of 0.09 counts as resting, so half a second of frames does not move the hole.
    Input().UpdateInput(1.0f, 0.0f, 0.09f);
    Frames(30);
    EXPECT_EQ(hole.Position(), start);
    // Set once; the input keeps this value through the 60 frames that follow.
    Input().UpdateInput(1.0f, 0.0f, 1.0f);
    Frames(60);
    // A second at full deflection: 6 m along the camera's right, which is world -z here.
    EXPECT_NEAR(glm::length(hole.Position() - start), 6.0f, 0.15f);
    EXPECT_NEAR(hole.Position().x, start.x, 1e-3f);
    EXPECT_LT(hole.Position().z, start.z);
    EXPECT_EQ(hole.Position().y, start.y);
}

TEST_F(SteeringTest, TheFloatingJoystickFollowsTheFingerThatPlacedItAndClampsAtItsRim) {
    LaunchAndStart();
    TapToStart();
    ASSERT_TRUE(Zone().GetSceneObject().ActiveInHierarchy());
    // Off the zone's centre, so the checks below prove that the joystick appears under the finger
    // and not at a fixed place.
    const glm::vec2 down = Centre() + glm::vec2(-100.0f, -300.0f);
    Finger(0, true, down);
    auto* joystick = Zone().Joystick();
    ASSERT_NE(joystick, nullptr);
    auto& rect = Engine::Ui::RectOf(joystick->GetSceneObject());
    EXPECT_NEAR(rect.ScreenPosition().x, down.x, 0.5f);
    EXPECT_NEAR(rect.ScreenPosition().y, down.y, 0.5f);
    // Resting without a move leaves the hole where it is.
    glm::vec3 start = Hole(0).GetTransform().Position();
    Frames(10);
    EXPECT_EQ(Input().Direction, glm::vec3(0.0f));
    EXPECT_EQ(Hole(0).GetTransform().Position(), start);

    // Three radii to the right: the knob sits on the rim, the deflection is full.
    const float radius = rect.Size().x * 0.5f;
    Finger(0, true, down + glm::vec2(3.0f * radius, 0.0f));
    auto knob = Engine::Ui::RectOf(joystick->ImageKnob()->GetSceneObject()).AnchoredPosition();
    EXPECT_NEAR(knob.x, radius, 1e-3f);
    EXPECT_NEAR(knob.y, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(Input().Direction), 1.0f, 1e-4f);

    // A second finger changes nothing, neither down nor moving nor up.
    Finger(1, true, Centre() + glm::vec2(200.0f, 200.0f));
    // The same pointer means that the second finger neither replaced nor moved the joystick's
    // owner.
    EXPECT_EQ(Zone().Joystick(), joystick);
    Finger(1, true, Centre() + glm::vec2(250.0f, -200.0f));
    Finger(1, false, Centre() + glm::vec2(250.0f, -200.0f));
    EXPECT_EQ(Zone().Joystick(), joystick);
    EXPECT_NEAR(glm::length(Input().Direction), 1.0f, 1e-4f);

    Finger(0, false, down + glm::vec2(3.0f * radius, 0.0f));
    // Lifting the finger that placed the joystick removes it and clears the direction, so the hole
    // does not drift on.
    EXPECT_EQ(Zone().Joystick(), nullptr);
    EXPECT_EQ(Input().Direction, glm::vec3(0.0f));
}

TEST_F(SteeringTest, AComputerHoleStepsAtFullSpeedOnTheGroundAndLandsExactlyOnANearTarget) {
    LaunchAndStart();
    auto& ai = *Holes().AiMovingLogics().front();
    auto& hole = Hole(1).GetTransform();
    hole.SetPosition({0.0f, 0.5f, 0.0f});
    Frames(1);
    // The target is 0.05 m away, less than a step of 0.1 m, so the hole lands on it without
    // overshooting and the call returns true. The target's height of 7 is ignored.
    EXPECT_TRUE(ai.MoveTo({0.05f, 7.0f, 0.0f}));
    EXPECT_EQ(hole.Position(), glm::vec3(0.05f, 0.0f, 0.0f));
    EXPECT_FALSE(ai.MoveTo({10.0f, 0.0f, 0.05f}));
    // The far target gives one full step, from 0.05 to about 0.15, and false for not yet arrived.
    // The slight sideways part stays within the tolerance.
    EXPECT_NEAR(hole.Position().x, 0.05f + 6.0f / 60.0f, 1e-3f);
    EXPECT_EQ(hole.Position().y, 0.0f);
}

TEST_F(SteeringTest, TheStealCommandSendsTheFirstComputerHolesToThePlayersPenOnceThenHome) {
    LaunchAndStart();
    // A count of 0 sends nobody, which sets the starting state for the count of 1 below.
    Holes().Cheat_SetAiStealOnlyFromPlayer(0);
    for (const auto& ai : Holes().AiMovingLogics()) EXPECT_FALSE(ai->StealPosition());
    Holes().Cheat_SetAiStealOnlyFromPlayer(1);
    const glm::vec3 steal = Henhouse(0).PointSteal().Position();
    EXPECT_TRUE(Holes().AiMovingLogics()[0]->StealPosition());
    EXPECT_FALSE(Holes().AiMovingLogics()[1]->StealPosition());
    // It moves before the first tap; the tap leaves one loop, and the visit stays.
    Frames(5);
    TapToStart();
    // The steal point is flattened to the ground, because holes move at height 0.
    int frames = FramesUntil([&] { return glm::length(Hole(1).GetTransform().Position() - glm::vec3(steal.x, 0.0f, steal.z)) < 1e-3f; });
    ASSERT_GE(frames, 0);
    Seconds(0.9);
    EXPECT_TRUE(Holes().AiMovingLogics()[0]->StealPosition());
    // The 54 frames already waited and at least 6 more make a visit of no less than 60 frames, or
    // one second.
    EXPECT_GE(FramesUntil([&] { return !Holes().AiMovingLogics()[0]->StealPosition(); }, 900), 6);
    // A count above the number of computer holes sends them all and raises no error.
    Holes().Cheat_SetAiStealOnlyFromPlayer(99);
    for (const auto& ai : Holes().AiMovingLogics()) EXPECT_TRUE(ai->StealPosition());
}

} // namespace
