/*
 * Plays the game with simulated fingers and checks what comes of it: card positions, labels,
 * sounds, sent events and the stored record. The fixture sets a pointer and ticks a frame for each
 * touch step. A release far enough to the side starts a flight, and only at its end do the swipe
 * event and the next card come; a shorter one starts a slow return. Tests therefore let simulated
 * time pass before they read counts, and choose the waits to fall before or after the end of such
 * a movement.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkelmarFixture.h"
#include "engine/ui/Raycaster.h"

namespace {

using namespace SkelmarTesting;
using Sk::Ui::Widgets::CardStatus;

// Five cards: right answers right, left, right, left, right.
std::string FiveCards() {
    // The right answers are 7, 4, 12, -2 and 2, against the wrong ones 8, 3, 8, 2 and 1. The last
    // card adds a negative number, which shows how the sign is written in the expression. The
    // second level has a single card, so its label differs from the first level's.
    return R"({"Levels": [{"Operations": [)" + Operation(3, 0, 4, 8, false) + "," + Operation(9, 1, 5, 3, true) + "," +
           Operation(2, 2, 6, 8, false) + "," + Operation(7, 1, 9, 2, true) + "," + Operation(5, 0, -3, 1, false) +
           R"(]}, {"Operations": [)" + Operation(6, 2, 7, 48, true) + "]}]}";
}

class SkelmarPlayTest : public SkelmarTest {
protected:
    SkelmarPlayTest() : SkelmarTest(Options({{"Definitions/Skelmar/Levels", FiveCards()}})) {}

    struct Counts {
        int Left = 0;
        int Right = 0;
    };
    // The game must be started first, because the move logic is resolved from its scope. Both
    // handlers hold the counters through a shared pointer; the subscriptions are not cancelled
    // here, so the counters must be able to outlive the test's own variable.
    std::shared_ptr<Counts> CountSwipes() {
        auto counts = std::make_shared<Counts>();
        auto logic = Get<Sk::Logic::RoffleMoveLogic>();
        logic->OnSwipeLeft().Subscribe([counts] { ++counts->Left; });
        logic->OnSwipeRight().Subscribe([counts] { ++counts->Right; });
        return counts;
    }
};

TEST_F(SkelmarPlayTest, TheDeckIsDealtFirstCardOnTopWithItsAnswers) {
    StartConfirmed();
    auto& screen = TheScreen();
    ASSERT_EQ(screen.LevelsData().size(), 5u);
    EXPECT_EQ(screen.LabelCount()->GetText(), "1/5");
    EXPECT_EQ(Current().LabelExpression()->GetText(), "3+4");
    EXPECT_EQ(screen.LevelsData()[4].Card->LabelExpression()->GetText(), "5+-3");
    // The first card has its right answer on the right, so the wrong 8 goes to the left and 3 + 4
    // = 7 to the right.
    EXPECT_EQ(screen.AnswerLeft()->LabelAnswer()->GetText(), "8");
    EXPECT_EQ(screen.AnswerRight()->LabelAnswer()->GetText(), "7");
    // The current and the next card show; only the current one can be grabbed, and it is the
    // topmost hit over the pile.
    EXPECT_TRUE(Current().GetSceneObject().ActiveSelf());
    EXPECT_TRUE(screen.LevelsData()[1].Card->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(screen.LevelsData()[1].Card->IsActivated());
    EXPECT_FALSE(screen.LevelsData()[2].Card->GetSceneObject().ActiveSelf());
    auto hits = Engine::Ui::GraphicRaycaster::RaycastAll(PilePoint());
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().Object, &Current().GetSceneObject());
}

TEST_F(SkelmarPlayTest, AReleaseShortOfTheThresholdReturnsTheCardAndOneAtItFliesOut) {
    StartConfirmed();
    auto counts = CountSwipes();
    auto* first = &Current();
    // One unit short of the confirm distance of 300 that the fixture's tuning sets.
    Swipe({299.0f, 0.0f});
    EXPECT_EQ(first->Status(), CardStatus::Stay);
    // Half a second falls in the middle of the return, so the card must lie between the release
    // point and the pile; after 1.05 seconds in all it must be home.
    Seconds(0.5);
    EXPECT_GT(CardX(), 0.0f);
    EXPECT_LT(CardX(), 299.0f);
    Seconds(0.55);
    EXPECT_FLOAT_EQ(CardX(), 0.0f);
    EXPECT_EQ(counts->Right, 0);
    EXPECT_EQ(TheScreen().CardNumber(), 0);

    // Exactly 300 to the side already counts: the threshold is inclusive.
    Swipe({300.0f, 40.0f});
    EXPECT_EQ(counts->Right, 0);
    // This is 21 frames and the next wait 6 more, so the flight has to end between frames 21 and
    // 27 after the release.
    Seconds(0.35);
    EXPECT_EQ(counts->Right, 0) << "the event waits for the end of the flight";
    Seconds(0.1);
    EXPECT_EQ(counts->Right, 1);
    EXPECT_EQ(counts->Left, 0);
    EXPECT_EQ(TheScreen().CardNumber(), 1);
    EXPECT_EQ(TheScreen().LabelCount()->GetText(), "2/5");
}

TEST_F(SkelmarPlayTest, TheCardTiltsAndLightsTheSideItIsDraggedTo) {
    StartConfirmed();
    auto& screen = TheScreen();
    glm::vec2 from = PilePoint();
    Down(from);
    MoveTo(from + glm::vec2(-150.0f, 0.0f));
    // The tilt is the drag's share of the rotation distance: 150 / 400 of 20 degrees is 7.5,
    // negative towards the left.
    EXPECT_FLOAT_EQ(Current().GetTransform().LocalEulerAngles().z, -20.0f * 150.0f / 400.0f);
    // The light is measured against the confirm distance instead: 150 / 300 is half. It is full
    // just where a release would count.
    EXPECT_FLOAT_EQ(screen.AnswerLeft()->ImageConfirm()->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(screen.AnswerRight()->ImageConfirm()->GetColor().a, 0.0f);
    MoveTo(from + glm::vec2(0.0f, 300.0f));
    // Straight up: no side, and the tilt stays as it was.
    EXPECT_EQ(Current().Status(), CardStatus::Stay);
    EXPECT_FLOAT_EQ(screen.AnswerLeft()->ImageConfirm()->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(screen.AnswerRight()->ImageConfirm()->GetColor().a, 0.0f);
    MoveTo(from + glm::vec2(500.0f, 0.0f));
    // The status changes during the drag, before the finger is lifted.
    EXPECT_EQ(Current().Status(), CardStatus::SwipeRight);
    // Both values stop at their limits. 500 / 400 of 20 degrees would be 25, and 500 / 300 would
    // be more than full light.
    EXPECT_NEAR(Current().GetTransform().LocalEulerAngles().z, 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(screen.AnswerRight()->ImageConfirm()->GetColor().a, 1.0f);
    Up(from + glm::vec2(500.0f, 0.0f));
}

TEST_F(SkelmarPlayTest, ASecondFingerAndATouchOverAnotherElementGrabNothing) {
    StartConfirmed();
    glm::vec2 from = PilePoint();
    Down(from, 0);
    // The second finger comes down 10 units beside the first, while the first holds the card, and
    // then makes a move that would count as a swipe.
    Down(from + glm::vec2(10.0f, 0.0f), 1);
    MoveTo(from + glm::vec2(-400.0f, 0.0f), 1);
    EXPECT_FLOAT_EQ(CardX(), 0.0f) << "the second finger does not drag";
    Up(from + glm::vec2(-400.0f, 0.0f), 1);
    // Long enough for a flight to end, so a card judged at the second finger's release would show
    // in the card number.
    Seconds(0.5);
    EXPECT_EQ(TheScreen().CardNumber(), 0);
    MoveTo(from + glm::vec2(100.0f, 0.0f), 0);
    EXPECT_FLOAT_EQ(CardX(), 100.0f) << "the first finger still holds the card";
    Up(from + glm::vec2(100.0f, 0.0f), 0);
    // A release at 100 sends the card back. The return must be over here, or the position check
    // below would read a card still on its way.
    Seconds(1.1);

    // A touch on an answer below the pile finds no card.
    auto answer = Engine::Ui::RectOf(TheScreen().AnswerLeft()->GetSceneObject()).ScreenPosition();
    Down(answer);
    MoveTo(answer + glm::vec2(-400.0f, 0.0f));
    Up(answer + glm::vec2(-400.0f, 0.0f));
    // The move was long enough to throw a card out, so a card grabbed by mistake would now be far
    // from 0.
    EXPECT_FLOAT_EQ(CardX(), 0.0f);
    EXPECT_EQ(Get<Sk::Logic::RoffleMoveLogic>()->FingerIndex(), Sk::Logic::RoffleMoveLogic::NoFinger);
}

TEST_F(SkelmarPlayTest, GrabbingAReturningOrFlyingCardStopsItWhereItIs) {
    StartConfirmed();
    auto counts = CountSwipes();
    glm::vec2 from = PilePoint();
    Swipe({200.0f, 0.0f});
    Seconds(0.2);
    float x = CardX();
    ASSERT_GT(x, 0.0f);
    ASSERT_LT(x, 200.0f);
    // The finger goes down where the card is now, not on the pile, because the card has moved away
    // from there.
    Down(from + glm::vec2(x, 0.0f));
    Seconds(0.5);
    EXPECT_FLOAT_EQ(CardX(), x) << "the return stopped";
    // The finger moves 30 units from where it took hold, and the card must move by the same 30
    // without jumping to the pile or to the finger.
    MoveTo(from + glm::vec2(x - 30.0f, 0.0f));
    EXPECT_FLOAT_EQ(CardX(), x - 30.0f) << "the card follows from where it was";
    // Thrown out and caught again in flight: no event for that flight.
    MoveTo(from + glm::vec2(400.0f, 0.0f));
    Up(from + glm::vec2(400.0f, 0.0f));
    // Six frames are a tenth of a second, well inside the flight.
    Frames(6);
    float flying = CardX();
    Down(from + glm::vec2(flying, 0.0f));
    // Longer than a whole flight, so an event from the interrupted one would have come by now.
    Seconds(0.6);
    EXPECT_EQ(counts->Right, 0);
    EXPECT_EQ(TheScreen().CardNumber(), 0);
    // The finger has not moved since the catch, but the card already lies past 300, so the release
    // counts and a new flight begins.
    Up(from + glm::vec2(flying, 0.0f));
    Seconds(0.5);
    EXPECT_EQ(counts->Right, 1) << "judged after the later release";
}

TEST_F(SkelmarPlayTest, SwipesAreJudgedAgainstTheSideOfTheRightAnswerAndTheWinDialogEndsTheDeck) {
    StartConfirmed();
    // Right, wrong, right, right, right.
    for (bool left : {false, false, false, true, false}) {
        Answer(left);
        // The label shows the card number plus one. It is read before the last swipe, while there
        // is still a fifth card.
        if (TheScreen().CardNumber() == 4) EXPECT_EQ(TheScreen().LabelCount()->GetText(), "5/5");
    }
    EXPECT_EQ(TheScreen().CorrectAnswers(), 4);
    EXPECT_EQ(Shell.Audio->CountOf("MatchSuccess"), 4);
    EXPECT_EQ(Shell.Audio->CountOf("MatchWrong"), 1);
    auto* win = WinDialog();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->LabelRightAnswers()->GetText(), "Right answers: 4 of 5");
    EXPECT_NE(win->ImageFace()->GetSprite(), nullptr);
    EXPECT_EQ(Shell.Audio->CountOf("DialogWinShow"), 1);
    EXPECT_EQ(Sent("CompleteLevel"), 1);
    for (const auto& data : TheScreen().LevelsData()) EXPECT_EQ(data.Card.Get(), nullptr) << "every judged card is gone";

    // Neither the back key nor a tap beside it closes the dialog.
    EXPECT_TRUE(win->NotifyBackPressed());
    Shell.Click(glm::vec2(60.0f, 1880.0f));
    Frames(2);
    ASSERT_EQ(WinDialog(), win);
    EXPECT_EQ(Get<Controller>()->Progress()->Level(), 0) << "the level advances only at Continue";

    Shell.Click(win->ButtonContinue()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(WinDialog(), nullptr);
    EXPECT_EQ(Record()["Progress"]["Level"], 1);
    EXPECT_EQ(TheScreen().LabelCount()->GetText(), "1/1");
    EXPECT_EQ(TheScreen().CorrectAnswers(), 0);
    EXPECT_EQ(Current().LabelExpression()->GetText(), "6*7");
    std::vector<std::string> levels;
    for (const auto& [name, values] : Shell.AttributionService->Sent)
        if (name == "CompleteLevel" || name == "ClickContinue") levels.push_back(name + " " + values.at("level"));
    // Both events carry level 0, the level just played, even though the record already says 1. The
    // comparison also fixes their order.
    EXPECT_EQ(levels, (std::vector<std::string>{"CompleteLevel 0", "ClickContinue 0"}));
    EXPECT_EQ(Shell.Audio->CountOf("ButtonClick"), 1);
}

TEST_F(SkelmarPlayTest, TheGateLiesOverTheDealtDeckAndBackClosesItWithoutConfirming) {
    LaunchAndStart();
    ASSERT_NE(PrivacyDialog(), nullptr);
    EXPECT_EQ(TheScreen().LabelCount()->GetText(), "1/5");
    // The gate takes the touch: the card stays.
    Swipe({400.0f, 0.0f});
    Seconds(0.5);
    EXPECT_FLOAT_EQ(CardX(), 0.0f);
    // The back key closes this dialog, unlike the win dialog, but the policy stays unconfirmed and
    // no event is sent.
    EXPECT_TRUE(PrivacyDialog()->NotifyBackPressed());
    Frames(2);
    EXPECT_EQ(PrivacyDialog(), nullptr);
    EXPECT_FALSE(Get<Controller>()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    EXPECT_EQ(Sent("ConfirmPrivacyPolicy"), 0);
    EXPECT_EQ(TheScreen().CardNumber(), 0);
    Answer(false);
    EXPECT_EQ(TheScreen().CardNumber(), 1);
}

class SkelmarEmptyLevelTest : public SkelmarTest {
protected:
    // Two empty lists at once: a first level without cards, and no dialog entries to take a
    // picture from. The second level has one card, so that Continue has something to deal.
    SkelmarEmptyLevelTest()
        : SkelmarTest(Options({{"Definitions/Skelmar/Levels", R"({"Levels": [{"Operations": []}, {"Operations": [)" +
                                                                   Operation(1, 0, 1, 3, true) + "]}]}"},
                               {"Definitions/Skelmar/Dialogs", R"({"Dialogs": []})"}})) {}
};

TEST_F(SkelmarEmptyLevelTest, ALevelWithoutCardsOpensTheWinDialogAtOnceWithoutAPicture) {
    StartConfirmed();
    auto* win = WinDialog();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->LabelRightAnswers()->GetText(), "Right answers: 0 of 0");
    EXPECT_FALSE(win->ImageFace()->GetSceneObject().ActiveSelf());
    // Continue must also lead on from a level in which nothing was swiped.
    Shell.Click(win->ButtonContinue()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(TheScreen().LabelCount()->GetText(), "1/1");
}

} // namespace
