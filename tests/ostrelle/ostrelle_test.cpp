/*
 * Runs the module in the shell's world and checks the bubble arc, the neck that follows the
 * pointer, bubble highlighting, the privacy gate and the level command. A test launches first,
 * then reaches the screen, definitions and logic through accessors that resolve them from the game
 * scope. Pointer tests turn an offset from the bubble container into a screen point, hover there
 * and read the result after two frames. The turning formula is also tested alone, without a
 * module. The stored record outlives a relaunch inside one test, and the gate test relies on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Random.h"
#include "engine/console/DebugConsole.h"
#include "engine/ui/Canvas.h"
#include "games/GameModuleFixture.h"
#include "games/Ostrelle/OstrelleModule.h"
#include "shell/ui/UiLayers.h"

namespace {

using namespace GameTesting;
namespace Os = Games::Ostrelle;
using App::Runtime::Ui::UiLayers;

class OstrelleTest : public ::testing::Test {
protected:
    using Entry = Os::EntryPoint::GameEntry;
    using Screen = Os::Ui::Screen::ScreenOstrelle;
    using Bubble = Os::Ui::Widgets::WidgetButtonSelector;
    using PrivacyDialog = Os::Ui::Dialogs::DialogOstrellePrivacyPolicy;

    // Content goes into the catalogue before any test loads the module. The options come in as a
    // parameter so that a derived fixture can replace definition files.
    explicit OstrelleTest(ShellOptions options = ShellOptions::WithAnalytics()) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(5);
        Os::Content::RegisterContent(Shell.Catalogue);
    }
    ~OstrelleTest() override {
        if (_entry && _started) _entry->Terminate();
    }

    // May be called twice in a test. The second call ends the running module first, then closes
    // its views, reloads the shared dictionary and empties both scopes, so that the new entry
    // starts without bindings from the old one. The store is left alone, which lets the new launch
    // read what the old one saved. References taken before a relaunch belong to the old module.
    void LaunchAndStart() {
        if (_entry) {
            if (_started) _entry->Terminate();
            for (const char* layer : {UiLayers::Dialog, UiLayers::Screen}) Shell.Ui->CloseAllInLayer(layer, false);
            Shell.Texts->Terminate();
            Shell.Texts->Initialize();
            Shell.Texts->LoadDictionary("Localizations/Universal");
            DependencyScope::Game().UnbindAll();
            DependencyScope::UserState().UnbindAll();
            Frames(1);
        }
        _entry = std::make_shared<Entry>("Ostrelle");
        Shell.Load(*_entry);
        _entry->Initialize();
        _started = true;
    }
    void Frames(int count) { Shell.World.Tick(count); }
    Screen& TheScreen() { return *Shell.View<Screen>(UiLayers::Screen); }
    Os::Definitions::BubblesDef& Bubbles() { return DependencyScope::Game().Resolve<Os::Definitions::DefinitionsHolder>()->Bubbles; }
    Engine::Transform& Neck() { return DependencyScope::Game().Resolve<Os::SceneProvider::OstrelleSceneProvider>()->TransformNeck(); }
    Os::Logic::HeadFollowingLogic& Follower() { return *DependencyScope::Game().Resolve<Os::Logic::HeadFollowingLogic>(); }
    // Bubbles are found by the index at the end of their object name, counted from 0. The index
    // must belong to an existing bubble, as the result is dereferenced unchecked.
    Bubble& BubbleAt(int index) {
        auto* object = TheScreen().ContainerBubbles()->FindChild("WidgetButtonSelector" + std::to_string(index));
        return *object->GetComponent<Bubble>();
    }
    // The screen point of a point in the container's space.
    glm::vec2 ScreenPointOfContainer(glm::vec2 offset) {
        glm::vec2 screen = Engine::Ui::RectOf(*TheScreen().ContainerBubbles()).ScreenPosition();
        // Test screens are as large as the reference resolution: one UI unit is one pixel.
        return screen + offset;
    }
    // Hovering presses nothing. The two frames let the canvas and the logic take in the new
    // position before a test reads them.
    void Hover(glm::vec2 screenPoint) {
        Shell.World.World->Touch().SetHoverPosition(screenPoint);
        Frames(2);
    }
    // Without a stored record this is JSON null. Looking up keys in it yields null, so a
    // comparison fails as a normal expectation instead of throwing.
    nlohmann::json Record() { return nlohmann::json::parse(Shell.Stored("UserState_Ostrelle_player-1").value_or("null")); }

    ShellWorld Shell;

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

TEST_F(OstrelleTest, FiveBubblesLieOnTheArcFromTheTop) {
    LaunchAndStart();
    auto& bubbles = Bubbles();
    ASSERT_EQ(bubbles.Choices.size(), 5u);
    ASSERT_FLOAT_EQ(bubbles.Angle, 120.0f);
    // The arc is an ellipse with half the maximum width and height as radii, and angles run
    // clockwise from the top. An Angle of 120 is centred on the right-hand side, so it spans 30 to
    // 150 degrees, and five bubbles leave four gaps of 30 degrees. The first bubble at 30 degrees
    // is therefore (sin 30 * w, cos 30 * h) = (0.5 w, 0.866 h), and the third at 90 degrees is (w,
    // 0).
    const float w = bubbles.MaxWidth * 0.5f;
    const float h = bubbles.MaxHeight * 0.5f;
    const glm::vec2 expected[] = {{0.5f * w, 0.8660254f * h}, {0.8660254f * w, 0.5f * h}, {w, 0.0f}, {0.8660254f * w, -0.5f * h},
                                  {0.5f * w, -0.8660254f * h}};
    for (int i = 0; i < 5; ++i) {
        auto position = Engine::Ui::RectOf(BubbleAt(i).GetSceneObject()).AnchoredPosition();
        EXPECT_NEAR(position.x, expected[i].x, 0.05f) << i;
        EXPECT_NEAR(position.y, expected[i].y, 0.05f) << i;
        EXPECT_EQ(BubbleAt(i).Label()->GetText(), bubbles.Choices[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(BubbleAt(i).IsHighlighted());
    }
}

class OstrelleOneBubbleTest : public OstrelleTest {
protected:
    // Static, because it is called to build the base class's argument before this object's own
    // part exists.
    static ShellOptions Options() {
        ShellOptions options = ShellOptions::WithAnalytics();
        options.Resources["Definitions/Ostrelle/Bubbles"] =
            R"({"Choices": ["Only"], "MaxWidth": 400, "MaxHeight": 200, "Angle": 60, "HeadYRotationMaximumDelta": 30})";
        return options;
    }
    OstrelleOneBubbleTest() : OstrelleTest(Options()) {}
};

TEST_F(OstrelleOneBubbleTest, ASingleBubbleSitsAtTheStartOfTheArc) {
    LaunchAndStart();
    auto position = Engine::Ui::RectOf(BubbleAt(0).GetSceneObject()).AnchoredPosition();
    // A single bubble leaves no gap to divide the arc by, so it has to take the start angle. With
    // an Angle of 60 centred on the right, the start is (180 - 60) / 2 = 60 degrees, and radii of
    // 200 and 100 give about (173.2, 50).
    EXPECT_NEAR(position.x, std::sin(glm::radians(60.0f)) * 200.0f, 0.05f);
    EXPECT_NEAR(position.y, std::cos(glm::radians(60.0f)) * 100.0f, 0.05f);
}

TEST_F(OstrelleTest, TheNeckTurnsByThePointerAgainstTheReferencePoint) {
    LaunchAndStart();
    const auto& b = Bubbles();
    // The rest angles are the base for all expected values, since the maximum deltas are added to
    // or taken from them.
    const float x0 = Follower().InitHeadX();
    const float y0 = Follower().InitHeadY();
    const float w = b.MaxWidth;
    struct Case {
        glm::vec2 Offset;
        float X;
        float Y;
    };
    // Both offsets are divided by the maximum width, the vertical one too. To the right, the share
    // runs from 0 to 1 and scales the Y delta; to the left it stays 0. Upwards the share scales
    // the up delta, downwards the down delta is subtracted. Offsets of two or three widths show
    // the clamp at a full share.
    const Case cases[] = {
        {{0.0f, 0.0f}, x0, y0},                                               // at the reference point
        {{-0.3f * w, -0.5f * w}, x0 + -0.5f * b.HeadXRotationDownMaximumDelta, y0}, // left and below
        {{0.5f * w, 0.25f * w}, x0 + 0.25f * b.HeadXRotationUpMaximumDelta, y0 + 0.5f * b.HeadYRotationMaximumDelta},
        {{0.25f * w, 0.0f}, x0, y0 + 0.25f * b.HeadYRotationMaximumDelta},     // at the reference height
        {{3.0f * w, 2.0f * w}, x0 + b.HeadXRotationUpMaximumDelta, y0 + b.HeadYRotationMaximumDelta},
        {{3.0f * w, -2.0f * w}, x0 - b.HeadXRotationDownMaximumDelta, y0 + b.HeadYRotationMaximumDelta},
    };
    for (const auto& c : cases) {
        const glm::vec2 point = ScreenPointOfContainer(c.Offset);
        Hover(point);
        auto angles = Neck().LocalEulerAngles();
        // Compares angles modulo 360, so that 359.99 and -0.01 count as equal whichever form the
        // transform returns.
        auto same = [](float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)) < 0.05f; };
        EXPECT_TRUE(same(angles.x, c.X)) << c.Offset.x << "," << c.Offset.y << ": x " << angles.x << " want " << c.X;
        EXPECT_TRUE(same(angles.y, c.Y)) << c.Offset.x << "," << c.Offset.y << ": y " << angles.y << " want " << c.Y;
        // The marker follows the pointer in the screen's space.
        auto marker = Engine::Ui::RectOf(*TheScreen().DebugView()).ScreenPosition();
        EXPECT_NEAR(glm::distance(marker, point), 0.0f, 0.5f);
    }
}

TEST(OstrelleHeadTurn, TheZAngleTakesTheNecksYAngleFromBeforeTheTurn) {
    Os::Definitions::BubblesDef bubbles;
    bubbles.HeadYRotationMaximumDelta = 40.0f;
    bubbles.HeadXRotationUpMaximumDelta = 10.0f;
    bubbles.HeadXRotationDownMaximumDelta = 30.0f;
    // The arguments after the definitions are the rest angles X = 5 and Y = 0, the pointer's
    // shares, and the neck's current angles. Y becomes 0 + 0.25 * 40 = 10, while Z copies the
    // current Y, which is still 0.
    auto first = Os::Logic::HeadFollowingLogic::TurnedAngles(bubbles, 5.0f, 0.0f, {0.25f, 0.0f}, {5.0f, 0.0f, 0.0f});
    EXPECT_EQ(first, glm::vec3(5.0f, 10.0f, 0.0f));
    // Feeding the first result back in makes the delay visible: Z is now 10, the Y angle from
    // before this turn. X is 5 - 0.5 * 30 = -10.
    auto second = Os::Logic::HeadFollowingLogic::TurnedAngles(bubbles, 5.0f, 0.0f, {0.25f, -0.5f}, first);
    EXPECT_EQ(second, glm::vec3(5.0f - 15.0f, 10.0f, 10.0f));
}

TEST_F(OstrelleTest, ABubbleLightsUpWhileThePointerIsOverIt) {
    // Past the gate: the privacy dialog blocks the pointer from the bubbles.
    Shell.Store->SetString("UserState_Ostrelle_player-1", R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})");
    LaunchAndStart();
    auto& bubble = BubbleAt(2);
    // Read before the pointer arrives, so the last check can prove that the original colour comes
    // back.
    const auto unselected = bubble.Label()->GetColor();
    Hover(Engine::Ui::RectOf(bubble.GetSceneObject()).ScreenPosition());
    EXPECT_TRUE(bubble.IsHighlighted());
    EXPECT_EQ(bubble.Label()->GetColor(), Engine::Color::White());
    for (int i : {0, 1, 3, 4}) EXPECT_FALSE(BubbleAt(i).IsHighlighted()) << i;
    // The arc lies to the right of the container's point, so a point 200 to the left is away from
    // the bubbles.
    Hover(ScreenPointOfContainer({-200.0f, 0.0f}));
    EXPECT_FALSE(bubble.IsHighlighted());
    EXPECT_EQ(bubble.Label()->GetColor(), unselected);
}

TEST_F(OstrelleTest, TheGateConfirmsOnceAndTheLevelCommandEntersEmptyGeneratedLevels) {
    LaunchAndStart();
    auto* gate = Shell.View<PrivacyDialog>(UiLayers::Dialog);
    ASSERT_NE(gate, nullptr);
    // The toggle is clicked before the play button, since the policy has to be accepted for the
    // gate to close.
    Shell.Click(*gate->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(gate->ButtonPlay()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
    EXPECT_EQ(Record()["PrivacyPolicy"]["IsPrivacyPolicyConfirmed"], true);
    // Counting the events, instead of looking for one, also catches a confirmation that is logged
    // twice.
    int confirmations = 0;
    for (const auto& logged : Shell.LoggedEvents()) confirmations += logged.Name == "ConfirmPrivacyPolicy";
    EXPECT_EQ(confirmations, 1);

    auto& console = Engine::Console::DebugConsole::Instance();
    ASSERT_TRUE(console.Run("ChangeLevelCommand").Ok);
    EXPECT_EQ(Record()["Progress"]["InVirtualMode"], true);
    EXPECT_EQ(Record()["VirtualLevel"]["Level"], nlohmann::json::object());
    EXPECT_FALSE(console.Run("SetLevelCommand 0").Ok) << "no set-level command";

    // The second launch reads the record saved by the first, so the gate must stay away.
    LaunchAndStart();
    EXPECT_EQ(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
}

} // namespace
