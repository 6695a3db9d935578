/*
 * Checks dragging ducks across the pool, painting them with a key, the smile hotkeys and what gets
 * stored. Drag tests come in two forms: some set the pointer and run frames, so physics moves the
 * duck, while others call the finger handlers directly and read the drag state with no frame in
 * between. In both, a finger down picks the body, updates move the target, and CurrentPull gives
 * the resulting force and the point it acts on. Keys are tapped on the simulated keyboard and take
 * effect after frames have run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "PellochFixture.h"
#include "engine/console/DebugConsole.h"
#include "engine/input/Keyboard.h"

namespace {

using namespace PellochTesting;
using App::Runtime::Ui::UiLayers;

// Builds a finger for direct calls to the handlers. Fields that are not set here keep their
// defaults.
Engine::Input::Finger FingerAt(glm::vec2 point, int index = 0, bool overGui = false) {
    Engine::Input::Finger finger;
    finger.Index = index;
    finger.ScreenPosition = point;
    finger.StartedOverGui = overGui;
    return finger;
}

TEST_F(PellochTest, ANewUserPlaysAtOnceAndOnlyTheDebugCommandStoresAnything) {
    auto entry = LaunchAndStart();
    ASSERT_NE(OpenScreen(), nullptr);
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 0u);
    std::vector<std::string> commands;
    for (const auto& command : Engine::Console::DebugConsole::Instance().Commands())
        if (command.Owner == entry.get()) commands.push_back(command.Name);
    EXPECT_EQ(commands, (std::vector<std::string>{"ConfirmPrivacyPolicyCommand"}));
    EXPECT_EQ(Provider().GoPelloch().size(), 5u);
    // The smiles start hidden; key 2 shows its smile alone.
    auto& smiles = *OpenScreen()->Smiles();
    for (const auto& hotkey : smiles.SmileHotkeys()) EXPECT_FALSE(hotkey.SmileObject()->ActiveSelf());
    Shell.World.World->Keyboard().Tap(Engine::Input::KeyCode::Alpha2);
    Frames(2);
    EXPECT_TRUE(smiles.SmileHotkeys()[1].SmileObject()->ActiveSelf());
    EXPECT_FALSE(smiles.SmileHotkeys()[0].SmileObject()->ActiveSelf());
    Frames(120);
    // Nothing may have been written even after two further seconds or so of frames and a key
    // press. The whole record is compared afterwards, so an extra section would fail too.
    EXPECT_FALSE(Shell.Stored(Key()).has_value());

    Engine::Console::DebugConsole::Instance().RunOrThrow("ConfirmPrivacyPolicyCommand");
    EXPECT_EQ(nlohmann::json::parse(Shell.Stored(Key()).value_or("null")),
              nlohmann::json::parse(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})"));
}

TEST_F(PellochTest, AFingerOnADuckDragsItTowardTheFingersPointAndLiftingLetsGo) {
    LaunchAndStart();
    auto& duck = Body(2);
    const glm::vec3 start = duck.GetTransform().Position();
    auto& touch = Touch();
    touch.SetPointer(0, true, ScreenPointOfDuck(2));
    Frames(1);
    // Stops the test here if the grab failed, since the movement checks below mean nothing without
    // a dragged duck.
    ASSERT_EQ(Moving().DraggableRb(), &duck);
    // Moves in x and z alone, keeping the goal at the duck's own height.
    const glm::vec3 goal = start + glm::vec3(1.5f, 0.0f, 1.0f);
    touch.SetPointer(0, true, ScreenPointOf(goal));
    Frames(90);
    EXPECT_LT(glm::distance(duck.GetTransform().Position(), goal), 0.6f) << "the duck follows the finger";
    touch.SetPointer(0, false, ScreenPointOf(goal));
    Frames(1);
    EXPECT_EQ(Moving().DraggableRb(), nullptr);
    EXPECT_FALSE(Moving().CurrentPull().has_value());
    // The other ducks were never pulled.
    EXPECT_LT(glm::length(Body(0).Velocity()), 1e-4f);
}

TEST_F(PellochTest, TouchesOverTheUiOrOnNothingKeepTheDragAStaticColliderEndsItAndAnyLiftedFingerDoes) {
    LaunchAndStart();
    auto& moving = Moving();
    auto& duck = Body(1);
    // No frame runs in this test, so the ducks stay where they are and their screen points remain
    // valid throughout.
    moving.HandleFingerDown(FingerAt(ScreenPointOfDuck(1)));
    ASSERT_EQ(moving.DraggableRb(), &duck);
    const glm::vec2 sky{ScreenSize().x * 0.5f, ScreenSize().y * 0.99f};
    // Points at another duck on purpose: if the UI flag were not respected, the drag would switch
    // to duck 3.
    moving.HandleFingerDown(FingerAt(ScreenPointOfDuck(3), 1, true));
    EXPECT_EQ(moving.DraggableRb(), &duck) << "a touch over the UI is ignored";
    moving.HandleFingerDown(FingerAt(sky, 1));
    EXPECT_EQ(moving.DraggableRb(), &duck) << "a touch on nothing changes nothing";
    // The second finger, updated last, sets the target; lifting it ends the drag.
    moving.HandleFingerUpdate(FingerAt(ScreenPointOfDuck(1), 0));
    moving.HandleFingerUpdate(FingerAt({300.0f, 900.0f}, 1));
    EXPECT_EQ(moving.LastFingerPosition(), glm::vec2(300.0f, 900.0f));
    // Finger 0 began the drag and is still down, yet lifting finger 1 ends it. The logic does not
    // tie a drag to the finger that started it.
    moving.HandleFingerUp(FingerAt({300.0f, 900.0f}, 1));
    EXPECT_EQ(moving.DraggableRb(), nullptr);

    moving.HandleFingerDown(FingerAt(ScreenPointOfDuck(1)));
    ASSERT_EQ(moving.DraggableRb(), &duck);
    moving.HandleFingerDown(FingerAt(ScreenPointOf({0.0f, 0.0f, -3.5f})));
    EXPECT_EQ(moving.DraggableRb(), nullptr) << "the water is a collider without a body";
}

TEST_F(PellochTest, ThePullIsTheMultiplierTimesTheMassTimesTheWayToTheFingersPoint) {
    LaunchAndStart();
    // Changed after the start, so the expected force also shows that the multiplier is read when
    // the pull is worked out.
    Get<Pl::Definitions::DefinitionsHolder>()->Game.DragMultiplier = 3.0f;
    auto& duck = Body(2);
    duck.SetMass(2.0f);
    auto& moving = Moving();
    moving.HandleFingerDown(FingerAt(ScreenPointOfDuck(2)));
    ASSERT_TRUE(moving.CurrentPull().has_value());
    const glm::vec3 grab = moving.CurrentPull()->At;
    // The plane through the grab point, so the finger's point lies level with it.
    Provider().DragPlaneDuckMoving()->GetTransform().SetPosition(grab);
    moving.HandleFingerUpdate(FingerAt(ScreenPointOf(grab)));
    EXPECT_LT(glm::length(moving.CurrentPull()->Force), 0.05f) << "at rest under the finger: no pull";
    // Two units sideways with multiplier 3 and mass 2 give 3 * 2 * 2 = 12 along x. Nothing is
    // expected on y or z, because the plane passes level through the grab point.
    moving.HandleFingerUpdate(FingerAt(ScreenPointOf(grab + glm::vec3(2.0f, 0.0f, 0.0f))));
    const glm::vec3 force = moving.CurrentPull()->Force;
    EXPECT_NEAR(force.x, 12.0f, 0.05f);
    EXPECT_NEAR(force.y, 0.0f, 0.05f);
    EXPECT_NEAR(force.z, 0.0f, 0.05f);

    // A plane the ray can't meet (above the camera) gives no target and no pull.
    Provider().DragPlaneDuckMoving()->GetTransform().SetPosition({0.0f, 50.0f, 0.0f});
    EXPECT_FALSE(moving.CurrentPull().has_value());
    // No frame has run since the grab, so the duck is still at rest and any movement from here on
    // would come from a pull.
    const glm::vec3 before = duck.GetTransform().Position();
    Frames(30);
    EXPECT_LT(glm::distance(duck.GetTransform().Position(), before), 1e-3f);
}

class PellochWithoutMultiplierTest : public PellochTest {
protected:
    static ShellOptions Options() {
        ShellOptions options;
        // An empty object leaves the multiplier at 0, as the test checks first.
        options.Resources = {{"Definitions/Pelloch/Game", "{}"}};
        return options;
    }
    PellochWithoutMultiplierTest() : PellochTest(Options()) {}
};

TEST_F(PellochWithoutMultiplierTest, AGameFileWithoutTheMultiplierMovesNothing) {
    LaunchAndStart();
    EXPECT_EQ(Get<Pl::Definitions::DefinitionsHolder>()->Game.DragMultiplier, 0.0f);
    auto& duck = Body(0);
    const glm::vec3 start = duck.GetTransform().Position();
    Touch().SetPointer(0, true, ScreenPointOfDuck(0));
    Frames(1);
    // The drag itself still starts. The duck stays put because a multiplier of 0 makes the force
    // zero at whatever distance.
    ASSERT_EQ(Moving().DraggableRb(), &duck);
    Touch().SetPointer(0, true, ScreenPointOf(start + glm::vec3(2.0f, 0.0f, 2.0f)));
    Frames(60);
    EXPECT_LT(glm::distance(duck.GetTransform().Position(), start), 1e-3f);
}

TEST_F(PellochTest, WPaintsOneYellowDuckGreenAtATimeAndSaysSoWhenNoneIsLeft) {
    LaunchAndStart();
    // Counts by comparing each duck's first material with the provider's green one. The comparison
    // adds 1 or 0.
    auto greenCount = [this] {
        int count = 0;
        for (auto* duck : Provider().GoPelloch()) count += duck->BodyRenderer()->Materials().front() == Provider().MaterialGreen();
        return count;
    };
    // The count has to grow by exactly one per press. Which duck turns green is left open.
    for (int press = 1; press <= 5; ++press) {
        Shell.World.World->Keyboard().Tap(Engine::Input::KeyCode::W);
        Frames(2);
        EXPECT_EQ(greenCount(), press);
    }
    auto warnings = [this] {
        int count = 0;
        // Matches both type and exact text, so other log entries don't count.
        for (const auto& entry : Shell.World.EngineLogEntries)
            count += entry.Type == Engine::LogType::Warning && entry.Condition == "No more yellow Pelloch";
        return count;
    };
    EXPECT_EQ(warnings(), 0);
    // All five ducks are green by now, so the sixth press has nothing to paint: it must add one
    // warning and leave the count at 5.
    Shell.World.World->Keyboard().Tap(Engine::Input::KeyCode::W);
    Frames(2);
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(greenCount(), 5);
}

} // namespace
