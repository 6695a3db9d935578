/*
 * Plays Zintra through its screen with simulated touches and clicks, and checks what the player
 * would notice: gate, tutorial, lines, score, win dialog and level tracker. The main fixture has
 * authored levels of three and two pairs and a score that gains 5 or loses 3 per answer, so
 * expected scores can be worked out by hand. A test launches the game, drags between pictures,
 * lets frames pass for fades and dialog changes, and then reads widgets, sounds, events and the
 * stored record. In the three-pair level partners are looked up by id, so no test depends on the
 * order of the columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZintraFixture.h"
#include "core/ui/canvas/CanvasLayerCollection.h"
#include "engine/console/DebugConsole.h"

namespace {

using namespace ZintraTesting;
using Zn::Ui::Widgets::WidgetProgressTracker;

class ZintraScreenTest : public ZintraTest {
protected:
    // The best score is 77 and not the default 100, so the win dialog cannot pass by showing the
    // maximum in its place.
    ZintraScreenTest()
        : ZintraTest(Options({{"Definitions/Zintra/Levels", LevelsText({{"red", "blue", "green"}, {"yellow", "pink"}})},
                              {"Definitions/Zintra/Iq", IqText(5, -3, 50, 0, 100, 77)}})) {}
};

TEST_F(ZintraScreenTest, TheGateThenTheSoftTutorialWhichTheFirstAnswerCloses) {
    LaunchAndStart();
    ASSERT_NE(PrivacyDialog(), nullptr);
    EXPECT_EQ(SoftTutorial(), nullptr);
    // A drag under the gate answers nothing.
    Answer(0, PartnerOf(true, 0));
    EXPECT_FALSE(Picture(true, 0)->IsCompleted());
    EXPECT_TRUE(TheScreen().Lines().empty());
    // The toggle is clicked before the button, so that Play is pressed with the policy ticked. The
    // click goes to the child object named Toggle.
    Shell.Click(*PrivacyDialog()->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(PrivacyDialog()->ButtonPlay()->GetSceneObject());
    // The gate needs some frames to close and let the tutorial open.
    Frames(3);
    EXPECT_EQ(PrivacyDialog(), nullptr);
    ASSERT_NE(SoftTutorial(), nullptr);
    EXPECT_EQ(SoftTutorial()->LabelTutorial()->GetText(), "Drag from a picture on the left to its partner on the right");
    // The tutorial blocks nothing: the first answer, a wrong one, is taken and closes it.
    AnswerWrong();
    Frames(2);
    EXPECT_EQ(SoftTutorial(), nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{{"ConfirmPrivacyPolicy", ""}, {"CompleteTutorial", ""}}));
    // 50 - 3 = 47: the answer that closes the tutorial is scored like any other.
    EXPECT_EQ(State().Iq()->CurrentIq(), 47);
}

// Back closes the gate without confirming the policy. The stored tutorial flag is already true, so
// the tutorial seen here is opened by the closing of the gate, not because it was left undone.
TEST_F(ZintraScreenTest, ClosingTheGateByBackOpensTheTutorialEvenWhenItIsDone) {
    LaunchAndStart(R"({"Tutorial": {"IsTutorialCompleted": true}})");
    ASSERT_NE(PrivacyDialog(), nullptr);
    EXPECT_TRUE(PrivacyDialog()->NotifyBackPressed());
    Frames(3);
    EXPECT_FALSE(State().PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    ASSERT_NE(SoftTutorial(), nullptr);
    AnswerRight();
    Frames(2);
    EXPECT_EQ(SoftTutorial(), nullptr);
}

TEST_F(ZintraScreenTest, AConfirmedPlayerSeesTheTutorialUntilTheFirstAnswer) {
    // No frames pass before the check: with the policy confirmed, the tutorial is already open
    // when the launch returns.
    LaunchAndStart(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})");
    EXPECT_NE(SoftTutorial(), nullptr);
}

TEST_F(ZintraScreenTest, TheLastPictureTouchedInEachColumnIsTheAnswer) {
    StartPlaying();
    auto left = [this](int i) { return PointOf(Picture(true, i)->GetSceneObject()); };
    auto right = [this](int i) { return PointOf(Picture(false, i)->GetSceneObject()); };
    // One column only, or nothing: no answer.
    Drag({left(0), left(1), left(2)});
    Drag({glm::vec2(540.0f, 1000.0f), glm::vec2(545.0f, 1010.0f)});
    EXPECT_TRUE(TheScreen().Lines().empty());
    EXPECT_EQ(Shell.Audio->CountOf("MatchWrong") + Shell.Audio->CountOf("MatchSuccess"), 0);
    EXPECT_EQ(State().Iq()->CurrentIq(), 50);
    // Started on the right, wandering: the last left and the last right picture decide.
    const int target = PartnerOf(false, 1);
    // Any left picture but the target will do: target 2 gives decoy 0. The drag meets the left
    // pictures decoy, target and the right pictures 0, 2, 1, so the answer is target with 1. Its
    // end in empty space does not cancel that.
    const int decoy = (target + 1) % 3;
    Drag({right(0), left(decoy), right(2), right(1), left(target), glm::vec2(540.0f, 1000.0f)});
    EXPECT_TRUE(Picture(true, target)->IsCompleted());
    EXPECT_TRUE(Picture(false, 1)->IsCompleted());
    EXPECT_EQ(Shell.Audio->CountOf("MatchSuccess"), 1);
    ASSERT_EQ(TheScreen().Lines().size(), 1u);
    // 50 + 5: a drag is scored once, on release, however many pictures it crosses.
    EXPECT_EQ(State().Iq()->CurrentIq(), 55);
    // A matched picture touched last changes nothing: the earlier one of its column counts.
    const int other = PartnerOf(false, 0);
    // The partners of right 0 and right 1 differ, so other is still open while target is matched.
    // The drag therefore counts as other with right 0, although target was the last left picture
    // it touched.
    Drag({left(other), left(target), right(0)});
    EXPECT_TRUE(Picture(true, other)->IsCompleted());
    EXPECT_EQ(TheScreen().Matches(), 2);
}

TEST_F(ZintraScreenTest, AWrongLineFadesAwayAndTheNextAnswerEndsItsFadeAtOnce) {
    StartPlaying();
    // One step past the partner, wrapping at three, is a wrong picture: partner 2 gives 0.
    const int firstRight = (PartnerOf(true, 0) + 1) % 3;
    Answer(0, firstRight);
    ASSERT_EQ(TheScreen().Lines().size(), 1u);
    auto* line = TheScreen().Lines().front().Get();
    EXPECT_GT(line->Line()->GetColor().a, 0.9f);
    EXPECT_TRUE(Picture(true, 0)->ImageWrongSelected()->GetSceneObject().ActiveSelf());
    // Half a second lands in the middle of the fade, so the next answer has something left to cut
    // short.
    Seconds(0.5);
    EXPECT_GT(line->Line()->GetColor().a, 0.0f);
    EXPECT_LT(line->Line()->GetColor().a, 0.9f);
    // A second wrong answer with other pictures: the first line is gone and the first left
    // picture's flash is transparent as the second line is drawn.
    int secondRight = 0;
    while (secondRight == firstRight || secondRight == PartnerOf(true, 1)) ++secondRight;
    // The loop above rules out at most two of the three right pictures, so it ends by index 2.
    // With firstRight 1 and a partner at 2 it picks 0.
    Answer(1, secondRight);
    EXPECT_EQ(Picture(true, 0)->ImageWrongSelected()->GetColor().a, 0.0f);
    // Still one line and not two: the second has replaced the first, only three frames after the
    // first was seen half faded.
    ASSERT_EQ(TheScreen().Lines().size(), 1u);
    EXPECT_NE(TheScreen().Lines().front().Get(), line);
    // Long enough for a whole fade. The two wrong answers together give 50 - 3 - 3 = 44.
    Seconds(1.1);
    EXPECT_TRUE(TheScreen().Lines().empty());
    EXPECT_EQ(Shell.Audio->CountOf("MatchWrong"), 2);
    EXPECT_EQ(State().Iq()->CurrentIq(), 44);
}

TEST_F(ZintraScreenTest, RightAnswersOpenTheWinDialogWhichOnlyContinueCloses) {
    StartPlaying();
    AnswerRight();
    AnswerRight();
    EXPECT_EQ(WinDialog(), nullptr);
    AnswerRight();
    auto* win = WinDialog();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(TheScreen().Lines().size(), 3u) << "right lines stay";
    // 50 + 3 * 5 = 65, so the score has to be updated before the dialog fills its labels.
    EXPECT_EQ(win->LabelCurrentIq()->GetText(), "Your IQ: 65") << "the last right answer counts";
    EXPECT_EQ(win->LabelBestIq()->GetText(), "Best IQ: 77");
    EXPECT_NE(win->ImageFace()->GetSprite(), nullptr);
    EXPECT_EQ(Shell.Audio->CountOf("DialogWinShow"), 1);
    // The dialog reports the back press as handled and yet stays open. The click that follows
    // lands away from the Continue button and must not close it either.
    EXPECT_TRUE(win->NotifyBackPressed());
    Shell.Click(glm::vec2(40.0f, 1880.0f));
    Frames(2);
    ASSERT_EQ(WinDialog(), win);
    // Further drags find nothing to pick.
    AnswerRight();
    EXPECT_EQ(TheScreen().Matches(), 3);

    Shell.Click(win->ButtonContinue()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(WinDialog(), nullptr);
    // Both events carry 0, the level just finished, so the number has to be taken before Continue
    // moves the player on to level 1.
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{{"CompleteLevel", "0"}, {"ClickContinue", "0"}}));
    auto record = Record();
    EXPECT_EQ(record["Progress"]["Level"], 1);
    EXPECT_EQ(record["Iq"]["CurrentIq"], 65);
    EXPECT_TRUE(TheScreen().Lines().empty());
    EXPECT_EQ(TheScreen().Matches(), 0);
    // The second authored level has replaced the first: two pairs, none of them matched and no
    // line left over.
    EXPECT_EQ(TheScreen().CandidatesLeft()->Count(), 2);
    EXPECT_FALSE(Picture(true, 0)->IsCompleted());
    // The current cell holds the stored level, counted from 0. It is found through CurrentCell
    // because its place in the row need not equal that number.
    EXPECT_EQ(TheScreen().ProgressTracker()->Cells()[TheScreen().ProgressTracker()->CurrentCell()].Number, 1);
}

TEST_F(ZintraScreenTest, TheTrackerKeepsTheCurrentCellAtItsOriginAndTheGapsEven) {
    StartPlaying();
    auto* tracker = TheScreen().ProgressTracker();
    const auto& cells = tracker->Cells();
    ASSERT_EQ(cells.size(), 22u);
    EXPECT_EQ(tracker->CurrentCell(), 0u);
    EXPECT_EQ(cells[0].CellState, WidgetProgressTracker::State::InProgress);
    EXPECT_EQ(cells[0].Item->LabelNumber()->GetText(), "1");
    EXPECT_EQ(cells[1].Item->LabelNumber()->GetText(), "2");
    EXPECT_EQ(cells[2].Item->LabelNumber()->GetText(), "3");
    EXPECT_EQ(cells[21].Item->LabelNumber()->GetText(), "22");
    // The anchored position is taken as the middle of the cell, so each edge is half a width away.
    // Comparing edges and not middles keeps the check right for cells of unequal width.
    auto edges = [](const WidgetProgressTracker::Cell& cell) {
        auto& rect = Engine::Ui::RectOf(cell.Item->GetSceneObject());
        float x = rect.AnchoredPosition().x;
        float half = rect.Rect().Width() / 2.0f;
        return std::pair<float, float>{x - half, x + half};
    };
    // With the current cell pinned at 0, even gaps settle the place of each cell after it.
    EXPECT_FLOAT_EQ(Engine::Ui::RectOf(cells[0].Item->GetSceneObject()).AnchoredPosition().x, 0.0f);
    for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_FLOAT_EQ(edges(cells[i]).first - edges(cells[i - 1]).second, tracker->ItemSpace());
}

TEST_F(ZintraScreenTest, InGeneratedLevelsTheTrackerCountsOnAndTheBarFollowsTheScore) {
    // Two authored levels lie behind the player, who is at generated level 1, so the overall
    // position is 2 + 1 = 3 counted from 0. That one number shows up as current cell 3, as label
    // "4" and as level "3" in the events.
    LaunchAndStart(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Tutorial": {"IsTutorialCompleted": true},)"
                   R"( "Progress": {"Level": 2, "InVirtualMode": true, "VirtualLevel": 1},)"
                   R"( "VirtualLevel": {"Level": {"Pairs": ["pink", "red"]}}, "Iq": {"CurrentIq": 100}})");
    auto* tracker = TheScreen().ProgressTracker();
    const auto& cells = tracker->Cells();
    ASSERT_EQ(cells.size(), 24u);
    EXPECT_EQ(tracker->CurrentCell(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(cells[i].CellState, WidgetProgressTracker::State::Completed);
    EXPECT_EQ(cells[3].Item->LabelNumber()->GetText(), "4");
    EXPECT_EQ(cells[4].Item->LabelNumber()->GetText(), "5");
    EXPECT_EQ(cells[23].Item->LabelNumber()->GetText(), "24");
    auto* bar = TheScreen().LevelIq();
    // A score of 100 with a maximum of 100 fills the bar; one wrong answer leaves 97 / 100 = 0.97.
    EXPECT_FLOAT_EQ(bar->Slider()->Value(), 1.0f);
    EXPECT_EQ(bar->LabelRequired()->GetText(), "Your IQ: 100");
    AnswerWrong();
    EXPECT_FLOAT_EQ(bar->Slider()->Value(), 0.97f);
    EXPECT_EQ(bar->LabelRequired()->GetText(), "Your IQ: 97");
    // The stored level has two pairs, pink and red, so two right answers complete it.
    AnswerRight();
    AnswerRight();
    ASSERT_NE(WinDialog(), nullptr);
    Shell.Click(WinDialog()->ButtonContinue()->GetSceneObject());
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{{"CompleteLevel", "3"}, {"ClickContinue", "3"}}));
    EXPECT_EQ(Record()["Progress"]["VirtualLevel"], 2);
}

// The hit lists are built by hand, topmost first, so the walk is checked without relying on what
// overlaps on the screen.
TEST_F(ZintraScreenTest, APickWalksPastOtherElementsButStopsAtAViewThatBlocksTheBackground) {
    StartPlaying();
    auto* picture = Picture(true, 1);
    Engine::Ui::RaycastResult above;
    above.Object = &TheScreen().GetSceneObject();
    Engine::Ui::RaycastResult onPicture;
    onPicture.Object = &picture->GetSceneObject();
    Engine::Ui::RaycastResult blocker;
    blocker.Object = Shell.Layers->GetSceneObject().FindChild("InputBlocker");
    ASSERT_NE(blocker.Object, nullptr);
    EXPECT_EQ(TheScreen().FindWidgetCandidate({above, onPicture}), picture);
    EXPECT_EQ(TheScreen().FindWidgetCandidate({above, blocker, onPicture}), nullptr);
    // A matched picture is not picked even when it is the only hit. That is why a drag that ends
    // on one keeps the earlier choice in its column.
    picture->SetCompleted();
    EXPECT_EQ(TheScreen().FindWidgetCandidate({onPicture}), nullptr);
}

class ZintraTwinTest : public ZintraTest {
protected:
    // Both pictures in each column carry the id red.
    ZintraTwinTest() : ZintraTest(Options({{"Definitions/Zintra/Levels", LevelsText({{"red", "red"}})}})) {}
};

TEST_F(ZintraTwinTest, APairNamedTwiceMatchesEitherWay) {
    StartPlaying();
    // Crossed indices show that equal ids make a match, not equal places. They are written out
    // because PartnerOf would return 0 for both left pictures, and right 0 has to stay open for
    // the second answer.
    Answer(0, 1);
    Answer(1, 0);
    EXPECT_EQ(TheScreen().Matches(), 2);
    EXPECT_NE(WinDialog(), nullptr);
}

} // namespace
