// The screen's wave controls: the target picture and the control of each wave kind, the press
// area's hold, and the colour buttons pouring from the wave's emitters.
#include <gtest/gtest.h>

#include "QuendraFixture.h"

namespace {

using namespace QuendraTesting;
using Qd::Logic::Conveyor::ConveyorBucketMode;
using Qd::Ui::Widgets::WidgetQuendraBucket;
using Qd::Ui::Widgets::WidgetQuendraColor;
using Qd::Ui::Widgets::WidgetQuendraColorsRotator;

// Five waves with one object: two bucket waves, two pipe waves and the final one. The tests step
// through them by time: 0.5 + 1.5 s carry them from one wave to the next, and one more second is
// added where the kind changes. Altering the times in the constructor means altering these waits.
class ViewsTest : public QuendraTest {
protected:
    ViewsTest()
        : QuendraTest(WithConveyor(ConveyorText(BucketWave("red") + "," + BucketWave("yellow", "QuendraTargetTop") + "," +
                                                    PipeWave(R"("darkblue", "green")", "Left") + "," + PipeWave(R"("orange")", "") + "," +
                                                    FinalWave(),
                                                1, "00:00:00.5", "00:00:01", "00:00:01.5", "00:00:01"))) {}

    std::string TargetName() { return OpenScreen()->ImageWaveTarget()->GetSprite()->Name; }
    // Returns an empty list when the current control is missing or is not the colour panel. The
    // pointers belong to the panel on show, so fetch them again after each change of wave.
    std::vector<WidgetQuendraColor*> Buttons() {
        auto* panel = dynamic_cast<WidgetQuendraColorsRotator*>(OpenScreen()->CurrentControl());
        return panel ? panel->GetSceneObject().GetComponentsInChildren<WidgetQuendraColor>() : std::vector<WidgetQuendraColor*>{};
    }
    glm::vec2 Centre(const Engine::Component& widget) { return Engine::Ui::RectOf(widget.GetSceneObject()).ScreenPosition(); }
    float Speed(int emitter) { return Provider().FluidEmitters()[static_cast<std::size_t>(emitter)]->Speed(); }
    Engine::Color ShapeColor(int emitter) { return Provider().FluidEmitterShapes()[static_cast<std::size_t>(emitter)]->GetColor(); }
};

TEST_F(ViewsTest, EachWaveShowsItsTargetAndAFreshControlOfItsKind) {
    LaunchAndStart();
    // Lets the first wave put up its target and control before they are read.
    Frames(2);
    EXPECT_EQ(TargetName(), "QuendraTargetBottom");
    auto* first = dynamic_cast<WidgetQuendraBucket*>(OpenScreen()->CurrentControl());
    ASSERT_NE(first, nullptr);

    // The press area dips while a pointer holds it, wherever that pointer goes up.
    const glm::vec2 centre = Centre(*first);
    Shell.Events->PointerDown(0, centre);
    // Kept alive here: the next wave replaces it.
    auto mode = std::dynamic_pointer_cast<ConveyorBucketMode>(ConveyorLogic().CurrentMode());
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->PushingDown());
    Shell.Events->PointerUp(0, {5.0f, 1900.0f});
    EXPECT_FALSE(mode->PushingDown());
    // Pressed again and left down, so the wave changes in the middle of a hold.
    Shell.Events->PointerDown(0, centre);

    Seconds(0.5 + 1.5);
    EXPECT_EQ(TargetName(), "QuendraTargetTop");
    auto* second = dynamic_cast<WidgetQuendraBucket*>(OpenScreen()->CurrentControl());
    ASSERT_NE(second, nullptr);
    // The first control has ended by now, so its pointer is only compared and not followed.
    EXPECT_NE(second, first) << "a wave of the same kind gets a fresh control";
    EXPECT_FALSE(mode->PushingDown()) << "the old control let go of the dip when it ended";

    // One second longer than the wait before, since the kind changes from bucket to pipe.
    Seconds(0.5 + 1.5 + 1.0);
    EXPECT_EQ(TargetName(), "QuendraTargetDots");
    // Both pipe waves show the same target picture, so the number of buttons is what tells them
    // apart: two colours first, then one.
    EXPECT_EQ(Buttons().size(), 2u);
    Seconds(0.5 + 1.5);
    EXPECT_EQ(TargetName(), "QuendraTargetDots");
    ASSERT_EQ(Buttons().size(), 1u) << "the second pipe wave's one colour";
    Seconds(0.5 + 1.5 + 1.0);
    EXPECT_EQ(TargetName(), "Universal_Target_Success");
    EXPECT_EQ(OpenScreen()->CurrentControl(), nullptr);
    // The streamed message is evaluated only when the check fails, and then the list has a first
    // entry to read.
    EXPECT_TRUE(Errors->Messages.empty()) << Errors->Messages.front();
}

TEST_F(ViewsTest, AHeldColourPoursFromTheMatchingEmittersAndAnyReleaseStopsThemAll) {
    LaunchAndStart();
    // Adds up to 5.1 s: two bucket waves of 2 s, one second for the change of kind, and a tenth of
    // a second into the first pipe wave.
    Seconds(0.5 + 1.5 + 0.5 + 1.5 + 1.0 + 0.1);
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    const float speed = Get<Qd::Definitions::DefinitionsHolder>()->Game.EmitterSpeed;
    // With a speed of zero, a pouring emitter could not be told from a stopped one and the checks
    // below would mean nothing.
    ASSERT_GT(speed, 0.0f);
    // Read before the press, to compare with later.
    const auto shapeRight = ShapeColor(1);

    // The first button carries the wave's first colour, "darkblue", and the wave's filter is
    // "Left". Only emitter 0 may start, in that colour.
    Shell.Events->PointerDown(0, Centre(*buttons[0]));
    EXPECT_FLOAT_EQ(Speed(0), speed) << "EmitterLeft holds the filter";
    EXPECT_FLOAT_EQ(Speed(1), 0.0f);
    EXPECT_EQ(ShapeColor(0), Engine::Color::FromBytes(0, 0, 160));
    EXPECT_EQ(ShapeColor(1), shapeRight) << "an emitter that does not match is left as it is";
    // A second finger on the other colour recolours the same emitters; either release stops all.
    Shell.Events->PointerDown(1, Centre(*buttons[1]));
    EXPECT_EQ(ShapeColor(0), Engine::Color::FromBytes(0, 128, 0));
    // The second emitter is started by hand, as the filter would not start it. Otherwise its zero
    // speed after the release would prove nothing.
    Provider().FluidEmitters()[1]->SetSpeed(1.0f);
    // The other finger is still down at this moment, yet the pouring has to stop.
    Shell.Events->PointerUp(0, {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Speed(0), 0.0f);
    EXPECT_FLOAT_EQ(Speed(1), 0.0f) << "stopping reaches every emitter, matching or not";

    // The empty filter of the next pipe wave matches every emitter; the panel's end stops them.
    Shell.Events->PointerUp(1, {0.0f, 0.0f});
    Seconds(0.5 + 1.5);
    buttons = Buttons();
    ASSERT_EQ(buttons.size(), 1u);
    // This press is not released before the panel goes away, so the zero speeds at the end come
    // from the panel's end and not from a pointer going up.
    Shell.Events->PointerDown(0, Centre(*buttons[0]));
    EXPECT_FLOAT_EQ(Speed(0), speed);
    EXPECT_FLOAT_EQ(Speed(1), speed);
    EXPECT_EQ(ShapeColor(1), Engine::Color::FromBytes(255, 165, 0));
    // Carries the test into the final wave, which has no control.
    Seconds(0.5 + 1.5 + 1.0);
    EXPECT_EQ(OpenScreen()->CurrentControl(), nullptr);
    EXPECT_FLOAT_EQ(Speed(0), 0.0f) << "no pouring outlives its panel";
    EXPECT_FLOAT_EQ(Speed(1), 0.0f);
}

class MissingColourTest : public QuendraTest {
protected:
    // "darkblue" is in the colour table and "purple" is not, so one bad key among good ones is
    // enough for the failure.
    MissingColourTest() : QuendraTest(WithConveyor(ConveyorText(PipeWave(R"("darkblue", "purple")", "Left"), 1))) {}
};

TEST_F(MissingColourTest, AColourKeyMissingFromTheTableFailsThePanelAtTheWavesStart) {
    LaunchAndStart();
    Frames(2);
    // The failure arrives as one reported error and does not escape from the frame. The size is
    // asserted first because the next line reads the entry.
    ASSERT_EQ(Errors->Messages.size(), 1u);
    EXPECT_NE(Errors->Messages[0].find("purple"), std::string::npos) << Errors->Messages[0];
}

} // namespace
