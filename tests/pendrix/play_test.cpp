/*
 * Plays the game the way a player does, with basket clicks, slot taps, buttons and the back key,
 * and checks what follows in the grid, the counters, the sounds and the widgets. Each test starts
 * the game first, and the steps after that build on each other, since the selection, the occupied
 * cells and the list of placed items carry over. Later levels are reached by finishing the earlier
 * ones. Expected slots come either from lists worked out by hand or from a new search on the
 * current grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PendrixFixture.h"
#include "shell/errors/DialogSystemError.h"

namespace {

using namespace PendrixTesting;
using Engine::Platform::HapticPreset;

// The first shipped level: a 3x3 box with Sandwich (2x2), Juice (1x3) and Banana (2x1); the
// second: a 4x4 box with Sandwich x2, Carrot (1x2) x2 and Apple x4 (two templates).
class PendrixPlayTest : public PendrixTest {
protected:
    // Started, with the soft-tutorial dialog closed by the first back press.
    void StartWithoutTutorialDialog() {
        StartPlaying();
        // The dialog takes the first back press. Tests that use the back key for undo must get rid
        // of it first, or their own press would only close the dialog.
        ASSERT_TRUE(PressBack());
        ASSERT_EQ(Tutorial(), nullptr);
    }
    // Keeps the order of the slot list, so comparisons check the sequence as well as the
    // positions.
    std::vector<glm::ivec2> SlotStarts() {
        std::vector<glm::ivec2> starts;
        for (const auto& slot : Placing().Slots().Slots()) starts.push_back(slot.Start);
        return starts;
    }
    // Searches the current grid from scratch for this basket's footprint. Comparing it with
    // SlotStarts shows whether the slots on offer still match the occupied cells.
    std::vector<glm::ivec2> FreshSearch(int basket) {
        return ArrayTools::GetFreeSlots(Placing().Occupied(), ItemSizeTools::GetSize(Placing().GetItemDefFromBasketIndex(basket).Size))
            .ToVector();
    }
    float BasketScale(int basket) { return Scene().Baskets()[static_cast<std::size_t>(basket)].Root->GetTransform().LocalScale().x; }
    std::vector<bool> ShownItems(int basket) {
        std::vector<bool> shown;
        for (const auto& item : Scene().Baskets()[static_cast<std::size_t>(basket)].Items) shown.push_back(item->ActiveSelf());
        return shown;
    }
    // A missing button counts as not active.
    bool Active(Engine::Ui::Button* button) { return button && button->GetSceneObject().ActiveSelf(); }
    void ToSecondLevel() {
        FinishLevel();
        // Levels count from 0, so 1 is the second one.
        ASSERT_EQ(State()->Progress()->Level(), 1);
    }
};

TEST_F(PendrixPlayTest, ClickingABasketSelectsItAndClickingItAgainDeselectsIt) {
    StartPlaying();
    ClickBasket(0);
    EXPECT_EQ(Placing().BasketIndex(), 0);
    EXPECT_FLOAT_EQ(BasketScale(0), 1.5f);
    // The sandwich is 2x2 and the box 3x3: after {0, 0} every other start would overlap it or
    // leave the box.
    EXPECT_EQ(SlotStarts(), (std::vector<glm::ivec2>{{0, 0}}));
    EXPECT_EQ(Shell.Audio->CountOf("BasketSelect"), 1);

    ClickBasket(1);
    EXPECT_EQ(Placing().BasketIndex(), 1);
    // Selecting another basket ends the previous selection, so its scale returns to 1 without a
    // second click on it.
    EXPECT_FLOAT_EQ(BasketScale(0), 1.0f);
    EXPECT_FLOAT_EQ(BasketScale(1), 1.5f);
    // The 1x3 juice fills a whole column of the 3x3 box and so fits once in each of the three.
    EXPECT_EQ(SlotStarts(), (std::vector<glm::ivec2>{{0, 0}, {1, 0}, {2, 0}}));

    ClickBasket(1);
    EXPECT_EQ(Placing().BasketIndex(), -1);
    EXPECT_TRUE(SlotStarts().empty());
    EXPECT_FLOAT_EQ(BasketScale(1), 1.0f);
    // Three clicks but two sounds, because deselecting is silent.
    EXPECT_EQ(Shell.Audio->CountOf("BasketSelect"), 2);
}

TEST_F(PendrixPlayTest, PlacingCoversTheCellsCountsTheBasketDownAndEndsTheSelectionOfAnEmptyBasket) {
    StartPlaying();
    ClickBasket(0);
    TapSlotAt({0, 0});
    // Looks at the cell diagonal to the tapped one, to show that the whole 2x2 footprint is
    // blocked and not only its start.
    EXPECT_FALSE(ArrayTools::CanBeOccupied(Placing().Occupied(), {1, 1}, {1, 1}));
    EXPECT_EQ(Counters().Baskets()[0]->Amount(), 0);
    // The basket held a single sandwich, so one placement empties it.
    EXPECT_EQ(Placing().BasketIndex(), -1) << "the emptied basket is deselected";
    EXPECT_TRUE(SlotStarts().empty());
    EXPECT_EQ(ShownItems(0), std::vector<bool>{false});
    ASSERT_EQ(Placing().PlacedItems().size(), 1u);
    EXPECT_EQ(Placing().PlacedItems()[0]->Name(), "ItemSandwich");
    EXPECT_EQ(Shell.Audio->CountOf("ItemPlace"), 1);
    EXPECT_EQ(Engine::Platform::Haptics::RequestedPresets(), std::vector<HapticPreset>{HapticPreset::LightImpact});

    // An emptied basket ignores clicks and plays nothing.
    ClickBasket(0);
    EXPECT_EQ(Placing().BasketIndex(), -1);
    EXPECT_EQ(Shell.Audio->CountOf("BasketSelect"), 1);

    // A footprint that no longer fits anywhere still selects, without slots.
    ClickBasket(1);
    // The sandwich blocks rows 0 and 1 of columns 0 and 1. The juice needs three free rows in one
    // column, which only column 2 still has.
    EXPECT_EQ(SlotStarts(), (std::vector<glm::ivec2>{{2, 0}}));
    TapSlotAt({2, 0});
    EXPECT_EQ(Engine::Platform::Haptics::RequestedPresets().size(), 2u) << "every placement pulses, nothing else does";
}

TEST_F(PendrixPlayTest, TheRemainingSlotsAreWhatANewSearchWouldGiveAndItemsShowTheirTemplatesInTurn) {
    StartPlaying();
    ToSecondLevel();
    // Apples: 4 items, templates red and green alternating; each placement takes the last one.
    EXPECT_EQ(ShownItems(2), (std::vector<bool>{true, true, true, true}));
    std::vector<std::string> shown;
    for (const auto& item : Scene().Baskets()[2].Items) shown.push_back(item->Name());
    // With two templates, items 0 and 2 take the first and items 1 and 3 the second.
    EXPECT_EQ(shown, (std::vector<std::string>{"ItemAppleRed", "ItemAppleGreen", "ItemAppleRed", "ItemAppleGreen"}));
    ClickBasket(2);
    // A 1x1 item fits every cell of the empty 4x4 box.
    EXPECT_EQ(SlotStarts().size(), 16u);
    TapSlotAt({1, 1});
    // The basket still holds apples and stays selected, so its slots must follow the changed grid
    // without another click.
    EXPECT_EQ(SlotStarts(), FreshSearch(2));
    TapSlotAt({3, 3});
    TapSlotAt({0, 0});
    std::vector<std::string> placed;
    for (const auto& item : Placing().PlacedItems()) placed.push_back(item->Name());
    // Items leave the basket from the end: index 3 is green, 2 is red and 1 is green, which leaves
    // the red one at index 0.
    EXPECT_EQ(placed, (std::vector<std::string>{"ItemAppleGreen", "ItemAppleRed", "ItemAppleGreen"}));
    EXPECT_EQ(ShownItems(2), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(SlotStarts(), FreshSearch(2));
}

TEST_F(PendrixPlayTest, UndoTakesBackTheNewestPlacementsWithoutChangingTheSelection) {
    StartWithoutTutorialDialog();
    ToSecondLevel();
    // Two different baskets are used so that the order of undo shows: the apple, placed last, must
    // come back before the sandwich.
    Place(0, {0, 0});  // sandwich
    Place(2, {3, 3});  // apple
    ClickBasket(1);    // carrots selected
    auto* screen = GameScreen();
    EXPECT_TRUE(Active(screen->ButtonBack()));
    EXPECT_FALSE(Active(screen->ButtonOk()));

    Click(screen->ButtonBack());
    EXPECT_EQ(Counters().Baskets()[2]->Amount(), 4);
    EXPECT_TRUE(ArrayTools::CanBeOccupied(Placing().Occupied(), {1, 1}, {3, 3}));
    // The undone apple came from basket 2, yet the carrots in basket 1 stay selected.
    EXPECT_EQ(Placing().BasketIndex(), 1);
    EXPECT_EQ(SlotStarts(), FreshSearch(1)) << "the selected basket's slots are built again on the freed grid";
    Click(screen->ButtonBack());
    EXPECT_EQ(Counters().Baskets()[0]->Amount(), 2);
    EXPECT_TRUE(Placing().PlacedItems().empty());
    EXPECT_EQ(SlotStarts(), FreshSearch(1));
    // The sandwich had covered {0, 0}, so that start is offered again only after the second undo.
    EXPECT_EQ(SlotStarts().front(), glm::ivec2(0, 0));
    EXPECT_FALSE(Active(screen->ButtonBack())) << "nothing left to undo";
    EXPECT_FALSE(PressBack()) << "the back key is not consumed without undo";
}

TEST_F(PendrixPlayTest, TheScreenPlaysItsMusicClicksItsButtonsAndRestartsTheHost) {
    StartWithoutTutorialDialog();
    EXPECT_EQ(Shell.Audio->CountOf("MainTheme"), 1) << "the music manager starts the theme";
    auto* screen = GameScreen();
    // Clicks are counted from here, so sounds played during the start don't matter.
    const int clicks = Shell.Audio->CountOf("ButtonClick");
    // Undo is offered only while something is placed, so an item has to go in before its button
    // can be clicked.
    Place(0, {0, 0});
    Click(screen->ButtonBack());
    EXPECT_EQ(Shell.Audio->CountOf("ButtonClick"), clicks + 1) << "Undo clicks";
    // The undo left the box empty. It has to be full before Continue shows.
    FillBox();
    Click(screen->ButtonOk());
    EXPECT_EQ(Shell.Audio->CountOf("ButtonClick"), clicks + 2) << "Continue clicks";

    // Checked before the click as well, so that the entry found afterwards must come from the
    // restart button.
    EXPECT_FALSE(Shell.World.Log->Contains("Restart reason: User"));
    Click(screen->ButtonRestart());
    EXPECT_TRUE(Shell.World.Log->Contains("Restart reason: User")) << "Restart restarts the host for the player";
}

TEST_F(PendrixPlayTest, UndoingThePlacementThatEmptiedABasketLeavesItUnselected) {
    StartWithoutTutorialDialog();
    Place(0, {0, 0});
    ASSERT_EQ(Placing().BasketIndex(), -1);
    EXPECT_TRUE(PressBack()) << "the back key undoes while the back button shows";
    EXPECT_EQ(Counters().Baskets()[0]->Amount(), 1);
    EXPECT_EQ(ShownItems(0), std::vector<bool>{true});
    // Undo returns the item but not the selection that the placement had ended.
    EXPECT_EQ(Placing().BasketIndex(), -1);
    EXPECT_TRUE(SlotStarts().empty());
}

TEST_F(PendrixPlayTest, AFullBoxOffersContinueOnlyWithTheImpressionAndNoUndo) {
    StartWithoutTutorialDialog();
    FillBox();
    auto* screen = GameScreen();
    EXPECT_TRUE(Active(screen->ButtonOk()));
    EXPECT_FALSE(Active(screen->ButtonBack()));
    EXPECT_TRUE(screen->ImageImpression()->GetSceneObject().ActiveSelf());
    EXPECT_NE(screen->ImageImpression()->GetSprite(), nullptr);
    EXPECT_EQ(Shell.Audio->CountOf("ImpressionShow"), 1);
    EXPECT_FALSE(PressBack());
    // The three items fill the 3x3 box exactly, with 4 + 3 + 2 = 9 cells. The count still being 3
    // shows that the back press took nothing back.
    EXPECT_EQ(Placing().PlacedItems().size(), 3u) << "no undo once the box is full";
}

TEST_F(PendrixPlayTest, SkipLevelAndNoAdsOpenTheNoticeAndChangeNothing) {
    StartPlaying();
    using App::Runtime::Ui::Dialogs::System::DialogSystemError;
    for (auto* button : {GameScreen()->ButtonSkipLevel(), GameScreen()->ButtonNoAds()}) {
        Click(button);
        auto* notice = Shell.View<DialogSystemError>(App::Runtime::Ui::UiLayers::Error);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->LabelTitle()->GetText(), "Coming soon");
        EXPECT_TRUE(notice->NotifyBackPressed()) << "back is consumed";
        // Back is reported as handled although the notice stays open; its own button is what
        // closes it. The layer must be empty again at the end of each pass for this count to hold
        // in the next.
        EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Error), 1u) << "and does not close it";
        auto* closeButton = notice->GetSceneObject().GetComponentInChildren<App::Runtime::Ui::Widgets::Button::WidgetButton>();
        ASSERT_NE(closeButton, nullptr);
        Shell.Click(closeButton->GetSceneObject());
        EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Error), 0u);
    }
    // Each pass clicks twice, once to open the notice and once to close it, but only two of the
    // four clicks play this sound.
    EXPECT_EQ(Shell.Audio->CountOf("ButtonClick"), 2);
    EXPECT_EQ(State()->Progress()->Level(), 0);
    EXPECT_EQ(State()->Currency()->SoftAmount(), 0);
}

TEST_F(PendrixPlayTest, TheStripScrollsByOneBasketPerPressAndStartsAtTheLeftOnEveryLevel) {
    StartPlaying();
    auto* strip = GameScreen()->Strip();
    EXPECT_EQ(strip->Baskets().size(), 3u);
    EXPECT_FLOAT_EQ(strip->ScrollStep(), 1.0f / 3.0f) << "a row that fits does not scroll";
    ToSecondLevel();
    // Finishing the second level leads to one with four baskets, a row too wide for the strip.
    FinishLevel();
    ASSERT_EQ(strip->Baskets().size(), 4u);
    EXPECT_FLOAT_EQ(strip->ScrollView()->HorizontalNormalizedPosition(), 0.0f);
    // Reads the position anew on each call, so the same lambda serves before and after scrolling.
    auto x = [strip](std::size_t i) { return Engine::Ui::RectOf(strip->Baskets()[i]->GetSceneObject()).ScreenPosition().x; };
    const float spacing = x(1) - x(0);
    auto fullyShown = [strip](std::size_t i) {
        auto& rect = Engine::Ui::RectOf(strip->Baskets()[i]->GetSceneObject());
        return Core::Runtime::Helpers::IsFullyVisible(*strip->ScrollView(), rect.LocalPosition().x, rect.Size().x);
    };
    ASSERT_FALSE(fullyShown(3));
    EXPECT_TRUE(strip->Baskets()[0]->IsBasketShown());
    EXPECT_FALSE(strip->Baskets()[3]->IsBasketShown()) << "a basket half out of the strip is not drawn under the arrows";
    // One press moves the row by one basket, or less where the row ends sooner.
    const float overhang = strip->ScrollView()->ContentSize().x - strip->ScrollView()->ViewportSize().x;
    // Without any overhang the row could not move, and the checks on scrolling would show nothing.
    ASSERT_GT(overhang, 0.0f);
    const float before = x(0);
    strip->HandleButtonRight();
    // Scrolling takes time, so the position is read only after it has had time to settle.
    RunSeconds(0.3f);
    // With a spacing of 200 and an overhang of 150, for example, the row would move 150 and stop
    // at its end.
    EXPECT_NEAR(before - x(0), std::min(spacing, overhang), 1.0f) << "one press, one basket";
    EXPECT_TRUE(fullyShown(3)) << "the next basket comes in whole";
    EXPECT_TRUE(strip->Baskets()[3]->IsBasketShown());
    EXPECT_FALSE(strip->Baskets()[0]->IsBasketShown());
    strip->HandleButtonRight();
    RunSeconds(0.3f);
    EXPECT_NEAR(strip->ScrollView()->HorizontalNormalizedPosition(), 1.0f, 1e-4);
    // Four presses with no frame between them ask for more than the row can scroll; it must stop
    // at 0.
    for (int press = 0; press < 4; ++press) strip->HandleButtonLeft();
    RunSeconds(0.3f);
    EXPECT_NEAR(strip->ScrollView()->HorizontalNormalizedPosition(), 0.0f, 1e-4);
    // Each widget keeps its 3D basket under it on the baskets' plane.
    for (std::size_t i = 0; i < strip->Baskets().size(); ++i) {
        auto* basket = strip->Baskets()[i]->Basket();
        ASSERT_NE(basket, nullptr);
        // The 3D position is projected to the screen, where it can be compared with the widget's
        // place to within one unit.
        auto screen = ScreenPointOf(basket->GetTransform().Position());
        auto widget = Engine::Ui::RectOf(strip->Baskets()[i]->GetSceneObject()).ScreenPosition();
        EXPECT_NEAR(screen.x, widget.x, 1.0f);
        EXPECT_NEAR(screen.y, widget.y, 1.0f);
    }
}

TEST_F(PendrixPlayTest, TheTutorialTargetIsTheFirstBasketWidgetFullyInViewElseTheFirstOne) {
    StartPlaying();
    ToSecondLevel();
    FinishLevel();
    auto* strip = GameScreen()->Strip();
    ASSERT_EQ(strip->Baskets().size(), 4u) << "a row wider than the strip";
    auto widget = [strip](std::size_t i) -> Engine::Transform* { return &Engine::Ui::RectOf(strip->Baskets()[i]->GetSceneObject()); };
    EXPECT_EQ(strip->GetTargetForTutorialSelectBasket(), widget(0));
    // Sets the position directly instead of pressing an arrow, so there is no scrolling to wait
    // for.
    strip->ScrollView()->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_EQ(strip->GetTargetForTutorialSelectBasket(), widget(1)) << "the first widget is partly scrolled out";
    // A viewport narrower than one widget shows none of them whole.
    auto& viewport = Engine::Ui::RectOf(strip->ScrollView()->GetSceneObject());
    viewport.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    viewport.SetSize({100.0f, 200.0f});
    // Asked through the screen this time, which must give the same answer as the strip. With no
    // widget wholly in view, the first one is the fallback.
    EXPECT_EQ(GameScreen()->GetTargetForTutorialSelectBasket(), widget(0));
}

TEST_F(PendrixPlayTest, TheCoinCounterCountsUpAndATwoChangeRunEndsOnTheNewestAmount) {
    StartPlaying();
    auto* counter = GameScreen()->Currency();
    EXPECT_EQ(counter->LabelAmount()->GetText(), "0");
    Commands()->ExecuteCheatCurrencyChangeAmountCommand(100);
    // Stops inside the count-up, where the label must lie strictly between the old and the new
    // amount.
    RunSeconds(0.5f);
    int halfway = std::stoi(counter->LabelAmount()->GetText());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 100);
    // Arrives while the first count-up is still running. That one jumps to its end, so the label
    // reads at least 100 one frame later and then climbs from 100 to 150.
    Commands()->ExecuteCheatCurrencyChangeAmountCommand(50);
    RunFrames(1);
    EXPECT_GE(std::stoi(counter->LabelAmount()->GetText()), 100) << "the first count-up was completed at once";
    RunSeconds(1.1f);
    EXPECT_EQ(counter->LabelAmount()->GetText(), "150");
}

TEST_F(PendrixPlayTest, ABasketFollowsACameraThatMovedAndGoesBackUnderItsWidgetWhenMovedAside) {
    StartPlaying();
    auto* strip = GameScreen()->Strip();
    ASSERT_FALSE(strip->Baskets().empty());
    auto* widget = strip->Baskets()[0].Get();
    auto* basket = widget->Basket();
    ASSERT_NE(basket, nullptr);
    // Reads both positions on each call, so it can be asked again after the camera or the basket
    // has moved.
    auto underWidget = [&] {
        auto screen = ScreenPointOf(basket->GetTransform().Position());
        auto place = Engine::Ui::RectOf(widget->GetSceneObject()).ScreenPosition();
        return std::abs(screen.x - place.x) < 1.0f && std::abs(screen.y - place.y) < 1.0f;
    };
    EXPECT_TRUE(underWidget());
    auto* camera = Get<Pd::SceneProvider::PendrixSceneProvider>()->Camera();
    glm::vec3 before = basket->GetTransform().Position();
    // The widget keeps its place on the screen, so the basket must move in the world to stay under
    // it.
    camera->GetTransform().SetPosition(camera->GetTransform().Position() + glm::vec3(0.5f, 0.0f, 0.0f));
    RunFrames(1);
    EXPECT_NE(basket->GetTransform().Position(), before) << "the ray through the widget moved with the camera";
    EXPECT_TRUE(underWidget());
    // Moves only the basket, so an update that ran just on camera or strip changes would leave it
    // there.
    basket->GetTransform().SetPosition(basket->GetTransform().Position() + glm::vec3(0.0f, 0.0f, 3.0f));
    RunFrames(1);
    EXPECT_TRUE(underWidget()) << "put back, though neither the strip nor the camera moved";
}

} // namespace

// Each slot marks the centre of its footprint half a box height above the box, on a grid centred
// on the box with x toward +X and y toward -Z; checked for every footprint of the second level.
TEST_F(PendrixPlayTest, SlotsStandOverTheCentreOfTheirFootprintOnTheBoxGrid) {
    StartWithoutTutorialDialog();
    ToSecondLevel();
    const auto& game = Defs().Game;
    const float h = Defs().LunchBoxes.LunchBoxHeight;
    const glm::vec3 p = Scene().CurrentLunchBox().Box->GetTransform().Position();
    // The outer size of the grid counts columns along x, the inner one rows along z.
    const float l0 = static_cast<float>(Placing().Occupied().size());
    const float l1 = static_cast<float>(Placing().Occupied().front().size());
    for (int basket : {0, 1, 2}) {
        SCOPED_TRACE(basket);
        // Each click selects another basket and replaces the slots. Nothing is placed, so every
        // footprint is searched on the empty box.
        ClickBasket(basket);
        const glm::vec2 size = ItemSizeTools::GetSize(Placing().GetItemDefFromBasketIndex(basket).Size);
        ASSERT_FALSE(Placing().Slots().Slots().empty());
        for (const auto& slot : Placing().Slots().Slots()) {
            const glm::vec2 start = slot.Start;
            // For a 2x2 item at {0, 0} on the 4x4 box with slot sizes of 1, x is 0 + 1 - 2 = -1
            // and z is 2 - (0 + 1) = 1 from the box centre. A larger start.y lowers z.
            const glm::vec3 expected{p.x + (game.SlotSizeX * start.x + game.SlotSizeX * size.x * 0.5f - game.SlotSizeX * l0 * 0.5f),
                                     p.y + h * 0.5f,
                                     p.z + (game.SlotSizeY * l1 * 0.5f - (game.SlotSizeY * start.y + game.SlotSizeY * size.y * 0.5f))};
            const glm::vec3 actual = slot.SlotObject->GetTransform().Position();
            EXPECT_NEAR(actual.x, expected.x, 1e-4f) << start.x << "," << start.y;
            EXPECT_NEAR(actual.y, expected.y, 1e-4f) << start.x << "," << start.y;
            EXPECT_NEAR(actual.z, expected.z, 1e-4f) << start.x << "," << start.y;
        }
    }
}
