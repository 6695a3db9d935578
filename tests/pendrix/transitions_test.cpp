/*
 * Plays the lunch-box game through a simulated shell and checks what a player, the stored record
 * and the analytics would see. The tests step time with RunFrames and RunSeconds, act by clicks,
 * taps, the back button or console commands, then read the result from the scene, the state, the
 * dialogs, the sound counts and the sent events. A record must be stored before the launch that is
 * to read it, and time must run before an animated step can be seen. Fixtures differ in shell
 * options: some replace the game's definitions to build stages that the ordinary ones lack.
 * Failures->Messages is checked at the end of many tests, so errors raised along the way surface
 * too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtx/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "PendrixFixture.h"
#include "engine/animation/Animator.h"
#include "engine/console/DebugConsole.h"
#include "engine/log/EngineLog.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"

namespace {

using namespace PendrixTesting;

// An event without content reads as an empty object, because parsing an empty string would throw
// and hide the comparison that was meant to fail.
nlohmann::json Content(const LoggedEvent& event) { return nlohmann::json::parse(event.Content.empty() ? "{}" : event.Content); }

class PendrixTransitionTest : public PendrixTest {
protected:
    PendrixTransitionTest() : PendrixTest(ShellOptions::WithAnalytics()) {}

    // Null when the level has no entry, as for levels finished before the launch, so callers
    // assert on it first. The index itself is not checked and must lie within the current stage.
    Engine::Animation::Animator* LidAnimator(int level) {
        const auto& entry = Scene().LunchBoxes()[static_cast<std::size_t>(level)];
        return entry ? entry->Top->GetComponentInChildren<Engine::Animation::Animator>(true) : nullptr;
    }
    // Follows the chain without null checks: the box must have a "Lid" child carrying a
    // MeshRenderer. The transition test asserts that the child exists before it measures.
    static Engine::Render::Bounds LidBounds(const Pd::Logic::SceneBuilding::LunchBoxesInfo& box) {
        return box.Top->FindChild("Lid")->GetComponent<Engine::Render::MeshRenderer>()->WorldBounds();
    }
    static Engine::Render::Bounds BoxBounds(const Pd::Logic::SceneBuilding::LunchBoxesInfo& box) {
        return box.Box->GetComponentInChildren<Engine::Render::MeshRenderer>(true)->WorldBounds();
    }
    // Returns the first match by name. An object already marked for destruction counts as gone, so
    // a null result means "absent or on its way out".
    Engine::SceneObject* FindObject(const std::string& name) {
        for (auto* object : Shell.World.Scenes().AllObjects(false))
            if (object->Name() == name && !object->IsDestroyRequested()) return object;
        return nullptr;
    }
};

// Follows one transition by the clock: lid swinging after three frames, closing sound within the
// next 0.6 s, lid shut and box fading by 1.2 s, box gone and level recorded by 2.4 s. Changing a
// duration in the game means moving these checkpoints with it.
TEST_F(PendrixTransitionTest, ALevelTransitionClosesTheLidFadesTheBoxRaisesTheTowerAndMovesOn) {
    StartPlaying();
    const float towerY = Scene().LunchBoxTower()->GetTransform().LocalPosition().y;
    // A copy of the entry, so the first box, its lid and its material can still be examined after
    // the level has moved on, whatever becomes of the list's own entry.
    auto firstBox = *Scene().LunchBoxes()[0];
    FillBox();
    // 99 is a count that this test cannot reach, so the later check for 0 also proves that the
    // subscriber ran.
    std::size_t eventsWhenBuilt = 99;
    Levels().OnLevelChanged().Subscribe([&] { eventsWhenBuilt = Events("CompleteLevel").size(); });

    Click(GameScreen()->ButtonOk());
    EXPECT_FALSE(GameScreen()->ButtonOk()->GetSceneObject().ActiveSelf()) << "continue hides at once";
    RunFrames(3);
    ASSERT_NE(LidAnimator(0), nullptr);
    EXPECT_TRUE(firstBox.Top->ActiveSelf());
    EXPECT_EQ(LidAnimator(0)->GetCurrentStateInfo(0).Name, "CloseFromLeft");
    {
        // Swinging, the lid turns about the box's own left edge: the slab's lower left edge
        // stays on the box's left rim, wherever the slab has turned to.
        auto* swinging = firstBox.Top->FindChild("Lid");
        auto& lidTransform = swinging->GetTransform();
        auto lidMesh = swinging->GetComponent<Engine::Render::MeshFilter>()->SharedMesh()->GetBounds();
        // The mesh's lower left corner, taken from mesh space to the world. If the lid turned
        // about its centre, this point would travel with the swing; it stays on the rim only when
        // the rotation runs about that edge.
        glm::vec3 hingeEdge = lidTransform.TransformPoint({lidMesh.Min().x, lidMesh.Min().y, 0.0f});
        // The angle is in radians, so 0.5 is about 29 degrees. Without this guard the edge check
        // would also pass on a lid that is already shut and proves nothing about the hinge.
        EXPECT_GT(glm::angle(lidTransform.LocalRotation()), 0.5f) << "still swinging";
        EXPECT_NEAR(hingeEdge.x, BoxBounds(firstBox).Min().x, 1e-3);
    }
    EXPECT_EQ(Shell.Audio->CountOf("BoxComplete"), 0);
    RunSeconds(0.6f);
    EXPECT_EQ(Shell.Audio->CountOf("BoxComplete"), 1) << "at three quarters of the closing";
    EXPECT_NE(FindObject("ParticlesLunchboxClosing"), nullptr);
    // The items stay in the box while the lid comes down; they are removed only once it has
    // closed, so the player never sees them vanish.
    EXPECT_EQ(Placing().PlacedItems().size(), 3u);
    RunSeconds(0.6f);
    EXPECT_EQ(Placing().PlacedItems().size(), 0u) << "the closed box's items are gone";
    EXPECT_LT(firstBox.Material->MainColor.a, 1.0f) << "fading";
    auto* lid = firstBox.Top->FindChild("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_NEAR(glm::angle(lid->GetTransform().LocalRotation()), 0.0f, 1e-3) << "the lid lies shut on the box";
    EXPECT_NEAR(lid->GetTransform().LocalPosition().x, 0.0f, 1e-3);
    {
        // The first box is the small one: its lid covers it edge to edge, no wider.
        auto lidBounds = LidBounds(firstBox);
        auto boxBounds = BoxBounds(firstBox);
        // Guards the comparison below: with a box of the widest size, a lid built to that size for
        // every box would fit as well.
        ASSERT_LT(boxBounds.Size().x, 5.0f) << "the first level's box must be narrower than the widest";
        // Only x and z are compared, the box's footprint. Heights differ by design, as the lid
        // lies on top.
        for (int axis : {0, 2}) {
            EXPECT_NEAR(lidBounds.Min()[axis], boxBounds.Min()[axis], 1e-3) << "axis " << axis;
            EXPECT_NEAR(lidBounds.Max()[axis], boxBounds.Max()[axis], 1e-3) << "axis " << axis;
        }
    }
    EXPECT_EQ(State()->Progress()->Level(), 0) << "nothing is recorded before the box is gone";
    RunSeconds(1.2f);
    EXPECT_FLOAT_EQ(firstBox.Material->MainColor.a, 0.0f);
    EXPECT_FALSE(firstBox.Box->ActiveSelf());
    EXPECT_FALSE(firstBox.Top->ActiveSelf());
    // The tower rises by one box height per level, which brings the next box to where the finished
    // one stood. With three levels the first box sits at 2h in a tower at -2h; after the move the
    // tower is at -h and the second box, at h, stands at 0.
    EXPECT_NEAR(Scene().LunchBoxTower()->GetTransform().LocalPosition().y, towerY + Defs().LunchBoxes.LunchBoxHeight, 1e-4);
    EXPECT_NEAR(Scene().LunchBoxes()[1]->Box->GetTransform().Position().y, 0.0f, 1e-4) << "the next box stands at the pivot";

    EXPECT_EQ(State()->Progress()->Level(), 1);
    EXPECT_EQ(State()->Currency()->SoftAmount(), 10);
    // Zero rather than 99 or 1: the level-changed signal had fired, and at that moment the event
    // was not yet sent.
    EXPECT_EQ(eventsWhenBuilt, 0u) << "the event follows the new level's baskets";
    auto completed = Events("CompleteLevel");
    ASSERT_EQ(completed.size(), 1u);
    // Both sides are parsed, so key order and spacing in the sent text do not matter.
    EXPECT_EQ(Content(completed[0]), nlohmann::json::parse(R"({"stage": 0, "level": 0})"));
    ASSERT_EQ(Shell.AttributionService->Sent.size(), 1u);
    // The attribution service receives the same numbers as strings, unlike the analytics event.
    EXPECT_EQ(Shell.AttributionService->Sent[0].second, (std::map<std::string, std::string>{{"level", "0"}, {"stage", "0"}}));
    EXPECT_EQ(Scene().Baskets().size(), 3u);
    EXPECT_TRUE(Steps().Count() == 0 && !GameScreen()->ButtonBack()->GetSceneObject().ActiveSelf());

    // The particles appeared within the first 0.6 s or so of the transition, so their five seconds
    // are well over by now, about 7.4 s in.
    RunSeconds(5.0f);
    EXPECT_EQ(FindObject("ParticlesLunchboxClosing"), nullptr) << "the particles go five seconds later";

    // The next level closes from the right, the one after from the left.
    FillBox();
    Click(GameScreen()->ButtonOk());
    RunFrames(3);
    EXPECT_EQ(LidAnimator(1)->GetCurrentStateInfo(0).Name, "CloseFromRight");
    RunSeconds(3.0f);
    EXPECT_EQ(State()->Progress()->Level(), 2);
    EXPECT_TRUE(Failures->Messages.empty());
}

TEST_F(PendrixTransitionTest, AStageEndShowsTheWinDialogWhoseContinueActsOnceAndBuildsTheNextStage) {
    StartPlaying();
    // Two finished levels lead to level 2, the last of the first stage, where the OK button starts
    // a stage transition instead of a level transition.
    FinishLevel();
    FinishLevel();
    FillBox();
    std::size_t eventsWhenCredited = 99;
    // Subscribed after the first two rewards, so it records the event count at the moment of the
    // third. Here the event comes before the reward, whereas in a level transition it follows the
    // new level's build.
    State()->Currency()->OnAmountChanged().Subscribe([&] { eventsWhenCredited = Events("CompleteLevel").size(); });
    Click(GameScreen()->ButtonOk());
    RunFrames(3);
    EXPECT_EQ(eventsWhenCredited, 3u) << "a stage's last level is reported before the stage command runs";
    auto* win = Win();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->LabelTitle()->GetText(), "Stage complete!");
    EXPECT_EQ(win->Currency()->LabelAmount()->GetText(), "20") << "the reward of the stage's last level";
    // The sum of the stage's three rewards: 10 + 15 + 20.
    EXPECT_EQ(State()->Currency()->SoftAmount(), 45) << "already credited when the dialog opens";
    EXPECT_EQ(State()->Progress()->Stage(), 1);
    EXPECT_EQ(Shell.Audio->CountOf("WinShow"), 1);
    auto completed = Events("CompleteLevel");
    ASSERT_EQ(completed.size(), 3u);
    EXPECT_EQ(Content(completed[2]), nlohmann::json::parse(R"({"stage": 0, "level": 2})"));
    EXPECT_TRUE(PressBack()) << "back is consumed";
    EXPECT_EQ(Win(), win) << "and does not close the dialog";
    EXPECT_EQ(Scene().LunchBoxes().size(), 3u) << "the old stage stays until continue";

    // Two clicks in a row: a continue that did not guard itself would send two events and could
    // skip a stage.
    Shell.Click(win->ButtonContinue()->GetSceneObject());
    Shell.Click(win->ButtonContinue()->GetSceneObject());
    RunSeconds(0.5f);
    EXPECT_EQ(Win(), nullptr);
    auto continued = Events("ClickContinue");
    ASSERT_EQ(continued.size(), 1u) << "continue acts once";
    // The progress already stands at stage 1, yet the event names the stage that was finished, 0.
    EXPECT_EQ(Content(continued[0]), nlohmann::json::parse(R"({"stage": 0})"));
    EXPECT_EQ(Scene().LunchBoxes().size(), 1u);
    EXPECT_EQ(Scene().LunchBoxes()[0]->Id, "Wide");
    // A stage of one level: its box at tower-local height 0, the tower at the pivot.
    EXPECT_NEAR(Scene().LunchBoxes()[0]->Box->GetTransform().LocalPosition().y, 0.0f, 1e-5);
    const glm::vec3 pivot = Get<Pd::SceneProvider::PendrixSceneProvider>()->PivotLunchBoxTower()->GetTransform().Position();
    const glm::vec3 tower = Scene().LunchBoxTower()->GetTransform().Position();
    EXPECT_NEAR(glm::distance(tower, pivot), 0.0f, 1e-5);
    EXPECT_EQ(GameScreen()->Strip()->Baskets().size(), 2u);
    EXPECT_TRUE(Placing().PlacedItems().empty());
    // With nothing placed, the occupancy grid equals the box's own map, in which false marks a
    // cell that cannot take an item. Nothing of the previous stage's placements may be left in it.
    EXPECT_EQ(Placing().Occupied(), Defs().LunchBox("Wide").Map);
    EXPECT_TRUE(Failures->Messages.empty());
}

TEST_F(PendrixTransitionTest, PlayRunsThroughTheAuthoredStagesIntoGeneratedOnesThatCanBeFinished) {
    StartPlaying();
    // The authored stages have 3, 1 and 2 levels, so six finishes use them up. FinishLevel also
    // takes the run past the win dialog at a stage's end, as the continue events below show.
    for (int level = 0; level < 6; ++level) FinishLevel();
    EXPECT_EQ(State()->Progress()->Stage(), 3);
    EXPECT_TRUE(State()->Progress()->InVirtualMode());
    // 45 from the first stage, 30 from the second and 45 from the third.
    EXPECT_EQ(State()->Currency()->SoftAmount(), 120);
    FinishLevel();
    FinishLevel();
    EXPECT_EQ(State()->Progress()->VirtualStage(), 1);
    // In generated play Stage stays at 3, the first number after the authored stages, and
    // VirtualStage counts on. Events add the two, so the second generated stage is reported as 3 +
    // 1 = 4.
    EXPECT_EQ(State()->Progress()->Stage(), 3);
    EXPECT_EQ(State()->Currency()->SoftAmount(), 165);
    auto completed = Events("CompleteLevel");
    ASSERT_EQ(completed.size(), 8u);
    EXPECT_EQ(Content(completed[7]), nlohmann::json::parse(R"({"stage": 3, "level": 1})"));
    EXPECT_EQ(Content(Events("ClickContinue").back()), nlohmann::json::parse(R"({"stage": 3})"));
    auto stored = nlohmann::json::parse(StoredRecord());
    EXPECT_EQ(stored["Progress"], nlohmann::json::parse(R"({"Stage": 3, "Level": 0, "InVirtualMode": true, "VirtualStage": 1})"));
    FinishLevel();
    completed = Events("CompleteLevel");
    ASSERT_EQ(completed.size(), 9u);
    EXPECT_EQ(Content(completed[8]), nlohmann::json::parse(R"({"stage": 4, "level": 0})"))
        << "in the second generated stage the event counts stage + virtual stage";

    // The next launch shows the stored generated stage again.
    auto generated = *State()->RawState()->VirtualStage.Stage;
    Launch();
    EXPECT_EQ(State()->Progress()->GetCurrentStage(), generated);
    EXPECT_TRUE(Failures->Messages.empty());
}

// The tutorial flag is written by level transitions only. Stage 1 has a single level, so finishing
// it runs a stage transition and leaves the flag unset; the first finish in stage 2, which has two
// levels, sets it.
TEST_F(PendrixTransitionTest, ASingleLevelStageEndsThroughTheStageTransitionAndLeavesTheTutorialFlag) {
    StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Progress": {"Stage": 1}})");
    LaunchAndStart();
    FinishLevel();
    EXPECT_EQ(State()->Progress()->Stage(), 2);
    EXPECT_FALSE(State()->Tutorial()->IsSelectAndPlaceTutorialCompleted());
    FinishLevel();
    EXPECT_TRUE(State()->Tutorial()->IsSelectAndPlaceTutorialCompleted()) << "a level transition stores it";
}

TEST_F(PendrixTransitionTest, EndingTheModuleDuringATransitionStopsItQuietly) {
    StartPlaying();
    FillBox();
    Click(GameScreen()->ButtonOk());
    // 1.5 s lies between the closed lid (by 1.2 s) and the vanished box (by 2.4 s), so the module
    // ends in the middle of the fade.
    RunSeconds(1.5f);
    // The address serves only as the key under which the logic's tweens are registered. It is
    // never followed, so it may be used after Stop has ended the module.
    const void* logic = &Levels();
    ASSERT_TRUE(Engine::Tweening::IsTweening(logic)) << "the box is fading";
    Stop();
    EXPECT_FALSE(Engine::Tweening::IsTweening(logic)) << "the logic's tweens are killed with it";
    // Longer than the rest of the transition would take, so a step that survived the stop would
    // show up as a failure message or as an event.
    RunSeconds(3.0f);
    EXPECT_TRUE(Failures->Messages.empty());
    EXPECT_EQ(Events("CompleteLevel").size(), 0u);
}

TEST_F(PendrixTransitionTest, DebugCommandsDriveTheTransitionsAndTheRecord) {
    StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Progress": {"Stage": 0, "Level": 2}})");
    LaunchAndStart();
    auto& console = Engine::Console::DebugConsole::Instance();
    // Level 2 is the stage's last, so there is no next level to change to: the command logs a
    // warning and starts no transition.
    console.Run("ChangeLevel");
    RunSeconds(0.5f);
    EXPECT_EQ(Shell.World.CountEngineLog(Engine::LogType::Warning), 1);
    EXPECT_FALSE(Levels().IsChanging());
    console.Run("SendTestAnalytics");
    EXPECT_EQ(Events("Test").size(), 1u);
    console.Run("CheatCurrencyChangeAmountCommand 7");
    EXPECT_EQ(State()->Currency()->SoftAmount(), 7);
    // Runs the whole stage transition with dialog and reward: 7 + 20 = 27. "ChangeStageCommand"
    // further down advances only the record, from stage 1 to 2, so the old stage's three boxes
    // remain.
    console.Run("ChangeStage");
    RunFrames(3);
    ASSERT_NE(Win(), nullptr);
    EXPECT_EQ(Win()->Currency()->LabelAmount()->GetText(), "20");
    EXPECT_EQ(State()->Currency()->SoftAmount(), 27);
    console.Run("ChangeStageCommand");
    EXPECT_EQ(State()->Progress()->Stage(), 2) << "the record changes, the scene waits for the next transition";
    EXPECT_EQ(Scene().LunchBoxes().size(), 3u);
}

// The soft tutorial for a player who confirmed the privacy policy but never finished a level.
class PendrixSoftTutorialTest : public PendrixTest {
protected:
    PendrixSoftTutorialTest() : PendrixTest(ShellOptions::WithAnalytics()) {}
    // The record confirms the privacy policy but holds no tutorial flag, so no gate opens and the
    // hand is still due.
    void Start() {
        StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})");
        LaunchAndStart();
    }
    // False also when the tutorial dialog is closed, so tests can ask at any time. HandScreen has
    // no such guard and needs a shown hand.
    bool HandShown() { return Tutorial() && Tutorial()->IsHandShown(); }
    glm::vec2 HandScreen() { return Engine::Ui::RectOf(Tutorial()->Hand()->GetSceneObject()).ScreenPosition(); }
    // A finger held in the empty sky above the boxes.
    void HoldFinger(bool down) { Shell.World.World->Touch().SetPointer(3, down, {540.0f, 1650.0f}); }
};

TEST_F(PendrixSoftTutorialTest, TheHandShowsAfterASecondWithoutTouchOverABasketThenOverTheFirstSlot) {
    Start();
    ASSERT_NE(Tutorial(), nullptr);
    HoldFinger(true);
    RunSeconds(3.0f);
    EXPECT_FALSE(HandShown()) << "a finger on the screen keeps the hand away";
    HoldFinger(false);
    // Waiting counts from the release: nothing at 0.9 s, the hand by 1.2 s. The three seconds with
    // the finger down do not count.
    RunSeconds(0.9f);
    EXPECT_FALSE(HandShown());
    RunSeconds(0.3f);
    ASSERT_TRUE(HandShown());
    auto basket = Engine::Ui::RectOf(GameScreen()->Strip()->Baskets()[0]->GetSceneObject()).ScreenPosition();
    EXPECT_NEAR(HandScreen().x, basket.x, 1.0f);
    EXPECT_NEAR(HandScreen().y, basket.y, 1.0f);

    // Selecting a basket changes what the hand points at, from the first basket to the first free
    // slot for the selected item.
    ClickBasket(1);
    HoldFinger(true);
    RunFrames(2);
    EXPECT_FALSE(HandShown()) << "a touch hides it";
    HoldFinger(false);
    RunSeconds(0.9f);
    EXPECT_FALSE(HandShown()) << "a second after the last touch";
    RunSeconds(0.3f);
    ASSERT_TRUE(HandShown());
    auto slot = ScreenPointOf(Placing().Slots().Slots().front().SlotObject->GetTransform().Position());
    EXPECT_NEAR(HandScreen().x, slot.x, 1.0f);
    EXPECT_NEAR(HandScreen().y, slot.y, 1.0f);

    TapSlotAt({0, 0});
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(Events("CompleteTutorial").size(), 1u);
    RunSeconds(4.0f);
    EXPECT_FALSE(HandShown()) << "the first placement ends the tutorial for the run";
    Place(0, {1, 0});
    EXPECT_EQ(Events("CompleteTutorial").size(), 1u);
    EXPECT_FALSE(State()->Tutorial()->IsSelectAndPlaceTutorialCompleted()) << "the level transition stores the flag";
}

TEST_F(PendrixSoftTutorialTest, TheHandAnimatesOnlyWhileShownAndNeverTwice) {
    Start();
    ASSERT_NE(Tutorial(), nullptr);
    auto& tweens = Engine::Tweening::TweenManager::Current();
    // Other tweens may be running already, so the test compares against this baseline instead of
    // expecting zero.
    const int idle = tweens.ActiveCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RunSeconds(1.2f);
        ASSERT_TRUE(HandShown());
        EXPECT_TRUE(Tutorial()->Hand()->IsAnimating());
        EXPECT_EQ(tweens.ActiveCount(), idle + 1) << "one loop, however often the hand has shown";
        // The touch hides the hand and restarts the one-second wait, so each round needs its full
        // 1.2 s again.
        HoldFinger(true);
        RunFrames(2);
        HoldFinger(false);
        ASSERT_FALSE(HandShown());
        EXPECT_FALSE(Tutorial()->Hand()->IsAnimating()) << "hiding the hand stops its loop";
        EXPECT_EQ(tweens.ActiveCount(), idle);
    }
    // The hand is hidden after the last round, so the first call shows it and the second meets a
    // running loop. That loop must be replaced; otherwise the count would be idle + 2.
    Tutorial()->ShowTutorialForBasket();
    Tutorial()->ShowTutorialForBasket();
    EXPECT_EQ(tweens.ActiveCount(), idle + 1) << "showing a shown hand again restarts its one loop";
}

TEST_F(PendrixSoftTutorialTest, ASelectedBasketWithoutSlotsShowsNothing) {
    Start();
    // The juice in the middle column leaves no room for the sandwich.
    Place(1, {1, 0});
    ClickBasket(0);
    ASSERT_EQ(Placing().BasketIndex(), 0);
    ASSERT_TRUE(Placing().Slots().Slots().empty());
    EXPECT_FLOAT_EQ(Scene().Baskets()[0].Root->GetTransform().LocalScale().x, 1.5f) << "selected all the same";
    // One sound came from placing the juice, which selects its basket, and one from the click on
    // the sandwich.
    EXPECT_EQ(Shell.Audio->CountOf("BasketSelect"), 2);
    EXPECT_EQ(Placing().GetFirstSlotWorldPosition(), std::nullopt);
    // Called directly, without the one-second wait: with no slot there is no position to point at,
    // and the hand must stay hidden.
    Tutorial()->ShowTutorialForSlot();
    EXPECT_FALSE(HandShown());
    EXPECT_TRUE(Failures->Messages.empty());
}

TEST_F(PendrixSoftTutorialTest, WithTheFlagStoredTheHandNeverShowsAndTheFirstBackClosesTheDialog) {
    StartPlaying();
    RunSeconds(4.0f);
    EXPECT_FALSE(HandShown());
    Place(0, {0, 0});
    EXPECT_TRUE(Events("CompleteTutorial").empty());
    ASSERT_TRUE(GameScreen()->ButtonBack()->GetSceneObject().ActiveSelf());
    // The tutorial dialog is open even though its hand never shows, and back goes to the open
    // dialog before it reaches the game's undo. That is why two presses are needed to take one
    // item back.
    EXPECT_TRUE(PressBack());
    EXPECT_EQ(Tutorial(), nullptr) << "the first back closes the tutorial dialog";
    EXPECT_EQ(Placing().PlacedItems().size(), 1u) << "instead of undoing";
    EXPECT_TRUE(PressBack());
    EXPECT_TRUE(Placing().PlacedItems().empty());
}

// Adds nothing to the base fixture and runs with its default options. The tests further down reach
// it because all unnamed namespaces of one source file are the same namespace.
class PendrixPlayTouchTest : public PendrixTest {};

class PendrixLaunchTest : public PendrixTest {
protected:
    PendrixLaunchTest() : PendrixTest(ShellOptions::WithAnalytics()) {}
};

// No record is stored first, so this is a new player's launch: the gate lies above the tutorial
// dialog, and closing it uncovers the tutorial.
TEST_F(PendrixLaunchTest, TheGateOpensAboveTheTutorialAndPlayStoresTheConfirmationWithoutASound) {
    LaunchAndStart();
    auto& dialogs = Shell.History.GetLayerHistory(App::Runtime::Ui::UiLayers::Dialog);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs.back()->View(), Privacy());
    auto* gate = Privacy();
    Shell.Click(*gate->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(gate->ButtonPlay()->GetSceneObject());
    EXPECT_EQ(Events("ConfirmPrivacyPolicy").size(), 1u);
    EXPECT_EQ(Shell.Audio->CountOf("ButtonClick"), 0);
    EXPECT_EQ(Privacy(), nullptr);
    EXPECT_TRUE(nlohmann::json::parse(StoredRecord())["PrivacyPolicy"]["IsPrivacyPolicyConfirmed"]);
    EXPECT_NE(Tutorial(), nullptr);

    // The next launch opens the screen and the tutorial dialog only; the music waits for the
    // module's start.
    const int themes = Shell.Audio->CountOf("MainTheme");
    Launch();
    EXPECT_EQ(Privacy(), nullptr);
    EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Dialog), 1u);
    EXPECT_EQ(Shell.Audio->CountOf("MainTheme"), themes);
}

TEST_F(PendrixLaunchTest, BackOnTheGateClosesItFirstAndStoresNothing) {
    LaunchAndStart();
    EXPECT_TRUE(PressBack());
    EXPECT_EQ(Privacy(), nullptr);
    EXPECT_NE(Tutorial(), nullptr);
    // The text StoredRecord gives when no record was written: closing the gate by back confirms
    // nothing.
    EXPECT_EQ(StoredRecord(), "<none>");
    EXPECT_TRUE(Events("ConfirmPrivacyPolicy").empty());
}

// Definitions of the test's own: a stage of four levels stored at level 2, and a colour that is
// no colour.
class PendrixSceneTest : public PendrixTest {
protected:
    // Static because it runs in the constructor's initializer list, before the base class exists.
    static ShellOptions Options() {
        ShellOptions options;
        std::string level = R"({"LunchBox": "Small", "Color": "%s", "Baskets": [{"ItemId": "Sandwich"}, {"ItemId": "Juice"}, {"ItemId": "Banana"}], "Reward": 1})";
        // Works on a copy of the level text, so each call finds the placeholder again. The four
        // colours cover a name, short hex, text that is no colour, and hex with an alpha part.
        auto make = [&level](const char* color) {
            std::string text = level;
            text.replace(text.find("%s"), 2, color);
            return text;
        };
        options.Resources["Definitions/Pendrix/Stages"] =
            R"({"Stages": [{"Levels": [)" + make("red") + "," + make("#00f") + "," + make("not a colour") + "," + make("#FFFFFF80") + "]}]}";
        return options;
    }
    PendrixSceneTest() : PendrixTest(Options()) {}
};

TEST_F(PendrixSceneTest, TheTowerHoldsTheRemainingLevelsWithTheCurrentBoxAtThePivot) {
    StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Progress": {"Level": 2}})");
    LaunchAndStart();
    const float h = Defs().LunchBoxes.LunchBoxHeight;
    const auto& boxes = Scene().LunchBoxes();
    // The list keeps one entry for each level of the stage, so indices match level numbers, but
    // levels already finished get no box.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_FALSE(boxes[0]);
    EXPECT_FALSE(boxes[1]);
    ASSERT_TRUE(boxes[2] && boxes[3]);
    // Boxes stack from the last level upwards, a box standing at (last level - level) * h: level 2
    // at h, level 3 at 0. The tower is lowered by the current box's height, -h, which puts that
    // box at the pivot.
    EXPECT_NEAR(boxes[2]->Box->GetTransform().LocalPosition().y, h, 1e-5);
    EXPECT_NEAR(boxes[3]->Box->GetTransform().LocalPosition().y, 0.0f, 1e-5);
    EXPECT_NEAR(Scene().LunchBoxTower()->GetTransform().Position().y, -h, 1e-5);
    auto* table = Scene().LunchBoxTower()->FindChild("LunchBoxTable");
    ASSERT_NE(table, nullptr);
    EXPECT_NEAR(table->GetTransform().LocalPosition().y, -0.5f * h, 1e-5);
    EXPECT_FALSE(boxes[2]->Top->ActiveSelf());
    // Box and lid share one material; a colour that does not parse is white, with a warning.
    auto* lidMaterial = boxes[2]->Top->GetComponentInChildren<Engine::Render::MeshMaterial>(true);
    ASSERT_NE(lidMaterial, nullptr);
    // One shared material is what lets a single alpha change fade box and lid together.
    EXPECT_EQ(lidMaterial->Material.get(), boxes[2]->Material.get());
    EXPECT_EQ(boxes[2]->Material->MainColor, Engine::Color::White());
    EXPECT_EQ(Shell.CountLog(Engine::Logging::LogLevel::Warning, "Small"), 1);
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.5.
    EXPECT_NEAR(boxes[3]->Material->MainColor.a, 128.0f / 255.0f, 1e-3);
    // The basket without a layout node for its size stacks its pivots at the default height.
    auto& juice = *Scene().Baskets()[1].Root;
    ASSERT_EQ(juice.Pivots().size(), 1u);
    EXPECT_EQ(juice.Pivots()[0]->Name(), "Pivot0");
    EXPECT_FLOAT_EQ(juice.Pivots()[0]->GetTransform().LocalPosition().y, juice.DefaultHeight());
}

} // namespace

namespace {

// A stage whose only level offers no basket in a box without free cells.
class PendrixEmptyLevelTest : public PendrixTest {
protected:
    // Replaces both the stages and the box definitions. The map is a single cell marked false, so
    // no cell can take an item.
    static ShellOptions Options() {
        ShellOptions options;
        options.Resources["Definitions/Pendrix/Stages"] =
            R"({"Stages": [{"Levels": [{"LunchBox": "Closed", "Color": "gray", "Baskets": [], "Reward": 3}]}]})";
        options.Resources["Definitions/Pendrix/LunchBoxes"] =
            R"({"LunchBoxHeight": 1, "LunchBoxes": {"Closed": {"ObjectTemplate": "LunchBoxSmall", "Map": [[false]]}}})";
        return options;
    }
    PendrixEmptyLevelTest() : PendrixTest(Options()) {}
};

TEST_F(PendrixEmptyLevelTest, AStripWithoutBasketsScrollsByAWholeStepAndTheBoxCountsAsFull) {
    StartPlaying();
    auto* strip = GameScreen()->Strip();
    EXPECT_TRUE(strip->Baskets().empty());
    EXPECT_FLOAT_EQ(strip->ScrollStep(), 1.0f);
    strip->HandleButtonRight();
    RunSeconds(0.3f);
    // Guards against a division by the number of baskets, zero here, which would leave the scroll
    // position infinite or not a number.
    EXPECT_TRUE(std::isfinite(strip->ScrollView()->HorizontalNormalizedPosition()));
    EXPECT_EQ(strip->GetTargetForTutorialSelectBasket(), nullptr);
    // With no cell to fill, the level counts as complete before anything is placed.
    EXPECT_TRUE(Placing().IsLevelCompleted());
    EXPECT_TRUE(Failures->Messages.empty());
}

TEST_F(PendrixPlayTouchTest, AFingerThatStartedOverTheUiPlacesNothing) {
    StartPlaying();
    ClickBasket(0);
    auto slot = ScreenPointOf(Placing().Slots().Slots().front().SlotObject->GetTransform().Position());
    auto strip = Engine::Ui::RectOf(GameScreen()->Strip()->Baskets()[1]->GetSceneObject()).ScreenPosition();
    auto& touch = Shell.World.World->Touch();
    touch.SetPointer(0, true, strip);
    // A frame must pass while the finger is over the strip, so that the touch is seen to begin
    // there and not over the slot.
    RunFrames(1);
    touch.SetPointer(0, true, slot);
    RunFrames(3);
    touch.SetPointer(0, false, slot);
    RunFrames(1);
    EXPECT_TRUE(Placing().PlacedItems().empty());
    // The counter-check: a new touch at the same point does place the item, so it was the start
    // over the UI that blocked the first one.
    Tap(slot);
    EXPECT_EQ(Placing().PlacedItems().size(), 1u);
}

TEST_F(PendrixPlayTouchTest, TheWinDialogsRewardButtonOpensTheNoticeAndChangesNoReward) {
    StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Progress": {"Stage": 1}})");
    LaunchAndStart();
    Engine::Console::DebugConsole::Instance().Run("ChangeStage");
    RunFrames(3);
    ASSERT_NE(Win(), nullptr);
    auto* multiply = Win()->ButtonRewardMultiply();
    ASSERT_NE(multiply, nullptr);
    EXPECT_EQ(multiply->LabelText()->GetText(), "Double the reward");
    Shell.Click(multiply->GetSceneObject());
    EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Error), 1u);
    // 30 is the stage's plain reward on a balance that began at 0, so the button neither credits
    // anything more nor changes the amount shown.
    EXPECT_EQ(State()->Currency()->SoftAmount(), 30);
    EXPECT_EQ(Win()->Currency()->LabelAmount()->GetText(), "30");
}

TEST_F(PendrixPlayTouchTest, ItemMaterialsCopyTheRenderersColourTextureAndSmoothness) {
    StartPlaying();
    auto* object = Engine::SceneObject::Create("Dish");
    object->AddComponent<Engine::Render::MeshFilter>();
    auto* renderer = object->AddComponent<Engine::Render::MeshRenderer>();
    auto source = std::make_shared<Engine::Assets::Material>();
    source->Name = "Glaze";
    using MaterialIds = Pd::Logic::SceneBuilding::MaterialBuildLogic;
    // Setting the base colour also sets MainColor, which the assertion below confirms before the
    // copy is tested.
    source->SetColor(MaterialIds::BaseColor(), Engine::Color::Red());
    source->SetTexture(MaterialIds::BaseMap(), std::make_shared<Engine::Render::Texture>(2, 2));
    // Set only to show that it is left behind: the built material answers with the clear colour.
    source->SetColor(Engine::Assets::Material::PropertyToId("_EmissionColor"), Engine::Color::Green());
    source->SetFloat(Engine::Assets::Material::PropertyToId("_Smoothness"), 0.8f);
    ASSERT_EQ(source->MainColor, Engine::Color::Red()) << "\"_BaseColor\" is the colour renderers draw with";
    object->AddComponent<Engine::Render::MeshMaterial>()->Material = source;
    auto materials = Get<Pd::Logic::SceneBuilding::MaterialBuildLogic>()->BuildItemMaterials(*renderer);
    ASSERT_EQ(materials.size(), 1u);
    // The built name joins the material's index and the source's name, here 0 and "Glaze".
    EXPECT_EQ(materials[0]->Name, "Item0_Glaze");
    EXPECT_EQ(materials[0]->MainColor, Engine::Color::Red());
    EXPECT_EQ(materials[0]->GetTexture(MaterialIds::BaseMap()), source->MainTexture);
    EXPECT_EQ(materials[0]->MainTexture, source->MainTexture);
    EXPECT_EQ(materials[0]->GetColor(Engine::Assets::Material::PropertyToId("_EmissionColor")), Engine::Color::Clear())
        << "only colour, texture and smoothness are taken over";
    EXPECT_FLOAT_EQ(materials[0]->GetFloat(Pd::Logic::SceneBuilding::MaterialBuildLogic::Smoothness()), 0.8f);
    // The lunch-box material is a copy of its own, so fading one box fades no other.
    auto a = Get<Pd::Logic::SceneBuilding::MaterialBuildLogic>()->BuildLunchBoxMaterial(Engine::Color::Blue());
    EXPECT_NE(a.get(), Scene().LunchBoxes()[0]->Material.get());
    EXPECT_EQ(a->MainColor, Engine::Color::Blue());
}

} // namespace
