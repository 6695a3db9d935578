/*
 * Checks the match timer from the tap that starts it to the results dialog, for a round length
 * given to the fixture as text. The fixture supplies definitions and a confirmed record; a test
 * launches, subscribes its counters, taps, then steps frames and compares the timer's ticks with
 * what the screen shows. Ten thousand ticks make a millisecond. The derived fixtures change just
 * the round: 8 s starts inside the warning span, and 2 s reaches the results quickly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GulvaneFixture.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace GulvaneTesting;

class TimerTest : public GulvaneTest {
protected:
    explicit TimerTest(const std::string& round = "00:00:12")
        : GulvaneTest(Options({{"Definitions/Gulvane/Levels", LevelsText(8, 3)},
                               {"Definitions/Gulvane/Game", GameText(5.0, "00:00:00.5", round)},
                               {"Definitions/Gulvane/ChickenAi", CalmChickensText()}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }
    int warnings = 0;
    int timeUps = 0;
    // Call this after the launch and before the tap: with a short round the warning has already
    // been raised when TapToStart returns, and a later subscription would miss it.
    void Count() {
        Timer().OnTimeWarning.Subscribe([this] { ++warnings; });
        Timer().OnTimeUp.Subscribe([this] { ++timeUps; });
    }
};

TEST_F(TimerTest, TheCountdownTakesWholeMillisecondsWarnsOnceAtTenAndEndsTheMatch) {
    LaunchAndStart();
    Count();
    auto* screen = OpenScreen();
    auto* timer = screen->Timer();
    EXPECT_FALSE(timer->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(screen->JoystickZone()->GetSceneObject().ActiveSelf());
    // Nothing counts before the tap.
    Frames(30);
    EXPECT_EQ(Timer().TimeLeftTicks(), 12 * Gv::Logic::TimerLogic::TicksPerSecond);
    TapToStart();
    EXPECT_TRUE(timer->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(screen->TapArea()->GetSceneObject().ActiveSelf());
    // Read after the tap, so the difference below covers one frame and not the frames the tap
    // itself may use.
    const auto before = Timer().TimeLeftTicks();
    Frames(1);
    // 1/60 s is 17 ms, not 16.67.
    EXPECT_EQ(before - Timer().TimeLeftTicks(), 170'000);
    // 109,000,000 ticks are 10.9 s, which reads as 10 whole seconds. The warning has been raised
    // by then, so it does not wait for exactly 10.0 s.
    FramesUntil([this] { return Timer().TimeLeftTicks() <= 109'000'000; });
    EXPECT_EQ(Timer().TimeLeftInSeconds(), 10);
    EXPECT_EQ(warnings, 1);
    Frames(1);
    EXPECT_EQ(timer->LabelTimeLeft()->GetText(), "10");
    EXPECT_NEAR(timer->ImageTimeLeft()->FillAmount(), Timer().TimeLeftProgress(), 0.01f);
    FramesUntil([this] { return timeUps > 0; }, 1000);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(timeUps, 1);
    EXPECT_EQ(Timer().TimeLeftTicks(), 0);
    EXPECT_FALSE(screen->JoystickZone()->GetSceneObject().ActiveSelf());
    // The time-up sequence plays, then the results open.
    EXPECT_GE(FramesUntil([this] { return OpenResults() != nullptr; }, 120), 10);
    // A skip after the end sets a tenth on the stopped timer and nothing more happens.
    Timer().Cheat_SkipTimeToTheEnd();
    Frames(30);
    EXPECT_EQ(Timer().TimeLeftTicks(), 1'000'000);
    EXPECT_EQ(timeUps, 1);
}

TEST_F(TimerTest, SkippingToTheEndFinishesTheMatchWithinAFewFrames) {
    LaunchAndStart();
    Count();
    TapToStart();
    Frames(10);
    Timer().Cheat_SkipTimeToTheEnd();
    // The skip raises nothing by itself; the warning comes from a later timer step that finds the
    // time under the threshold.
    EXPECT_EQ(warnings, 0);
    // A tenth of a second is 100 ms, and six steps of 17 ms make 102 ms, so the end is due around
    // the sixth frame.
    int frames = FramesUntil([this] { return timeUps > 0; }, 30);
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 7);
    EXPECT_EQ(warnings, 1);
}

class ShortTimerTest : public TimerTest {
protected:
    ShortTimerTest() : TimerTest("00:00:08") {}
};

TEST_F(ShortTimerTest, AMatchOfTenSecondsOrLessWarnsAtTheFirstStep) {
    LaunchAndStart();
    Count();
    TapToStart();
    EXPECT_EQ(warnings, 1);
}

class ResultsTest : public TimerTest {
protected:
    ResultsTest() : TimerTest("00:00:02") {}
};

TEST_F(ResultsTest, TheResultsShowARowPerPlayerThenRankThemAndShowTheCrown) {
    LaunchAndStart();
    TapToStart();
    ASSERT_GE(FramesUntil([this] { return OpenResults() != nullptr; }, 400), 0);
    auto* results = OpenResults();
    ASSERT_EQ(results->Rows().size(), 4u);
    EXPECT_FALSE(results->Crown()->ActiveSelf());
    std::vector<std::string> names;
    for (const auto& row : results->Rows()) names.push_back(row.Get()->LabelName()->GetText());
    std::vector<std::string> sorted = names;
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted, (std::vector<std::string>{"Goldie", "Plum", "Rusty", "You"}));
    // An unreadable colour gives transparent black.
    for (const auto& row : results->Rows())
        if (row.Get()->LabelName()->GetText() == "Plum") EXPECT_EQ(row.Get()->SliderFill()->GetColor(), Engine::Color::Clear());
    Frames(2);
    std::vector<float> tops;
    for (const auto& row : results->Rows()) tops.push_back(Engine::Ui::RectOf(row.Get()->GetSceneObject()).AnchoredPosition().y);
    EXPECT_TRUE(std::ranges::is_sorted(tops, std::greater<>()));
    // After 1.6 s the layout no longer places the rows but the crown is still hidden; another 1.1
    // s brings the crown, and the final row positions are read after that.
    Seconds(1.6);
    EXPECT_FALSE(results->Layout()->Enabled());
    EXPECT_FALSE(results->Crown()->ActiveSelf());
    Seconds(1.1);
    EXPECT_TRUE(results->Crown()->ActiveSelf());
    // Each row slid to its rank, highest progress at the top; equal ones keep the shuffled order.
    std::vector<std::pair<float, float>> placed;
    for (const auto& row : results->Rows())
        placed.emplace_back(Engine::Ui::RectOf(row.Get()->GetSceneObject()).AnchoredPosition().y, row.Get()->SliderProgress()->Value());
    // Pairs compare by height first, so descending order puts the top row first, and its progress
    // must be no less than that of the row below.
    std::ranges::sort(placed, std::greater<>());
    for (std::size_t i = 1; i < placed.size(); ++i) EXPECT_GE(placed[i - 1].second, placed[i].second);
}

} // namespace
