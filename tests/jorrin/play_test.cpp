/*
 * Plays Jorrin through its own loop: a finger over the drop plane spawns pieces, sector triggers
 * count those of the wanted colour, and the percentage decides when Complete is offered.
 * Completing saves the next level and opens the win dialog, and Continue builds the next form. The
 * tests enter this chain at different points, by touch, key, click, console command or a trigger's
 * event, and read the result from the logic objects, the screen, the stored record and the sent
 * events. Touches and keys are picked up as frames run, so frames are stepped before their effect
 * is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JorrinFixture.h"
#include "engine/input/Keyboard.h"
#include "engine/render/MeshFilter.h"

namespace {

using namespace JorrinTesting;
using App::Runtime::Ui::UiLayers;
namespace Defs = Games::Jorrin::Definitions;
using CompletionCheck = Games::Jorrin::Logic::LevelCompletionCheckLogic;

TEST(JorrinCompletion, EachSectorIsCappedBeforeTheMeanWhichIsCutTowardZero) {
    auto sectors = [](std::vector<int> required) {
        std::vector<Defs::FormSectorDef> defs;
        for (int r : required) defs.push_back({r});
        return defs;
    };
    struct Case {
        std::vector<int> Required;
        std::vector<std::size_t> Held;
        int Percent;
    };
    const std::vector<Case> cases{
        {{10, 20}, {5, 25}, 75},          // 50 and 100 (capped)
        {{1, 1, 1000}, {1, 1, 999}, 99},  // 100, 100, 99.9
        {{0, 10}, {0, 5}, 75},            // a sector wanting nothing is full
        {{0}, {3}, 100},
        {{}, {}, 0},                      // no sectors
        {{4, 4}, {0, 0}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CompletionCheck::CompletionPercent(sectors(c.Required), c.Held), c.Percent);
}

class JorrinPlayTest : public JorrinTest {
protected:
    std::vector<std::string> ButtonKeys() {
        std::vector<std::string> keys;
        for (const auto& [key, widget] : TheScreen()->ColorsRotator()->WidgetColors()) keys.push_back(key);
        return keys;
    }
    // A button under an inactive parent counts as hidden, and so does a null one.
    bool Shown(const Engine::Ui::Button* button) { return button && button->GetSceneObject().ActiveInHierarchy(); }
    std::string Label() { return TheScreen()->LabelPercentCompletion()->GetText(); }
};

// The returning player's level 0 filled sector by sector: only the pieces of a sector's colour
// count; at the threshold Complete shows; the win dialog ignores back; Continue builds the next
// form with its own buttons at 0%; progress and events carry level 0.
TEST_F(JorrinPlayTest, FillingTheSectorsCompletesTheLevelAndContinueBuildsTheNext) {
    StoreConfirmed();
    LaunchAndStart();
    Frames(2);
    EXPECT_EQ(Label(), "0%");
    EXPECT_FALSE(Shown(TheScreen()->ButtonRestart()));
    EXPECT_FALSE(Shown(TheScreen()->ButtonComplete()));
    EXPECT_EQ(ButtonKeys(), (std::vector<std::string>{"Red", "Pink"}));
    EXPECT_FALSE(SceneBuild().ColorHolder()->ActiveSelf());

    // Pink pieces in the red sector add nothing.
    FillSector(0, "Pink", 1);
    EXPECT_EQ(Completion().CollidersInSector(0), 0u);
    // The pink pieces are not counted but they do exist, which is enough to show Restart and the
    // holder.
    EXPECT_GT(Throwing().JorrinSpawned(), 0);
    EXPECT_TRUE(Shown(TheScreen()->ButtonRestart()));
    EXPECT_TRUE(SceneBuild().ColorHolder()->ActiveSelf());

    FillSector(0, "Red");
    EXPECT_GE(Completion().CollidersInSector(0), 12u);
    // Sector 0 is full and sector 1 empty: (100 + 0) / 2 = 50. Surplus pieces in the first sector
    // do not raise it.
    EXPECT_EQ(Label(), "50%");
    EXPECT_FALSE(Shown(TheScreen()->ButtonComplete()));
    FillSector(1, "Pink");
    EXPECT_EQ(Label(), "100%");
    ASSERT_TRUE(Shown(TheScreen()->ButtonComplete()));

    // Z and the button both complete, once.
    Engine::Input::CurrentKeyboard().Tap(Engine::Input::KeyCode::Z);
    // The click follows the key press with no frame between them, so the second request arrives
    // before the dialog could have covered the button.
    Shell.Click(TheScreen()->ButtonComplete()->GetSceneObject());
    Frames(3);
    ASSERT_NE(OpenWinDialog(), nullptr);
    EXPECT_EQ(Shell.History.GetAllViews(UiLayers::Dialog).size(), 1u) << "one win dialog";
    // The stored level has moved on to 1 while the dialog still belongs to level 0, so a relaunch
    // from this point would build the next level.
    EXPECT_EQ(Record()["Progress"]["Level"], 1) << "one saved step, before the dialog";
    EXPECT_EQ(TheScreen()->CanvasGroup()->Alpha(), 0.0f);
    // The press is accepted, so it is passed to no other view, yet the dialog stays open.
    EXPECT_TRUE(PressBack());
    Frames(2);
    ASSERT_NE(OpenWinDialog(), nullptr);
    EXPECT_TRUE(SentOf("CompleteLevel").empty());

    Shell.Click(OpenWinDialog()->ButtonContinue()->GetSceneObject());
    Frames(3);
    EXPECT_EQ(OpenWinDialog(), nullptr);
    EXPECT_EQ(SceneBuild().GoForm()->Name(), "StarForm");
    EXPECT_TRUE(SceneBuild().Jorrin().empty());
    EXPECT_EQ(Label(), "0%");
    // StarForm wants yellow in sectors 0 and 2 and orange in sector 1: three sectors, two buttons.
    EXPECT_EQ(ButtonKeys(), (std::vector<std::string>{"Yellow", "Orange"})) << "a repeated colour has one button";
    EXPECT_TRUE(TheScreen()->ColorsRotator()->Find("Yellow")->IsSelected());
    EXPECT_FALSE(TheScreen()->ColorsRotator()->Find("Orange")->IsSelected());
    EXPECT_FALSE(Shown(TheScreen()->ButtonRestart()));
    EXPECT_FALSE(SceneBuild().ColorHolder()->ActiveSelf());
    EXPECT_EQ(TheScreen()->CanvasGroup()->Alpha(), 1.0f);
    auto clicked = SentOf("ClickContinue");
    auto completed = SentOf("CompleteLevel");
    ASSERT_EQ(clicked.size(), 1u);
    ASSERT_EQ(completed.size(), 1u);
    // The events name the level just finished, 0, and not the stored 1.
    EXPECT_EQ(clicked[0].Content, R"({"level":0})");
    EXPECT_EQ(completed[0].Content, R"({"level":0})");
    // The reference model shows the new level's wanted colours.
    auto* reference = SceneBuild().GoFormRef()->GetComponent<Jr::Behaviours::FormRefBehaviour>();
    EXPECT_EQ(reference->GoParts()[1]->GetComponent<Engine::Render::MeshRenderer>()->SharedMaterial()->Name, "OrangeMat");
}

TEST_F(JorrinPlayTest, AHeldFingerDropsPiecesAtTheTimeoutInTheSelectedColourAndTheHolderFollows) {
    StoreConfirmed();
    LaunchAndStart();
    Frames(60);
    Throwing().NotifyBasketClicked("Pink");
    const glm::vec2 point = OverSector(1);
    FingerDown(point);
    Frames(1);
    EXPECT_EQ(Throwing().JorrinSpawned(), 1) << "the first piece of a drag drops at once";
    // 0.06 s is 3.6 frames, and a drop can happen only on a whole frame, so the gap becomes 4.
    // Over 60 frames the pieces fall on frames 1, 5, 9 and so on up to 57, which makes 15; the
    // tolerance of 1 absorbs a small shift.
    Frames(59);
    // 0.06 s apart at 60 frames a second: every fourth frame.
    EXPECT_NEAR(Throwing().JorrinSpawned(), 15, 1);
    auto holder = SceneBuild().ColorHolder()->GetTransform().Position();
    EXPECT_NEAR(holder.y, Provider().PlaneForDrop()->Origin().y + 2.0f, 1e-4f);
    const int baseColor = Engine::Assets::Material::PropertyToId("_BaseColor");
    auto pink = *Engine::Color::TryParseHtml(Defs().Color("Pink").Color);
    EXPECT_EQ(SceneBuild().ColorHolder()->GetComponentInChildren<Engine::Render::MeshRenderer>(true)->SharedMaterial()->GetColor(baseColor), pink);
    // Each piece paints its own copy; the template's shared material stays white.
    auto& pieces = SceneBuild().Jorrin();
    ASSERT_FALSE(pieces.empty());
    auto* renderer = pieces.front()->GetSceneObject().GetComponentInChildren<Engine::Render::MeshRenderer>(true);
    EXPECT_TRUE(renderer->HasOwnMaterial());
    EXPECT_EQ(renderer->SharedMaterial()->GetColor(baseColor), pink);
    EXPECT_EQ(pieces.front()->ColorId, "Pink");
    // A new copy of the template reveals whether painting reached the shared material; looking at
    // the dropped pieces could not show that.
    auto* fresh = Get<Core::Runtime::ResourceStorage::ResourceManager>()->LoadResourcePreloaded<Engine::ObjectTemplate>("Ball")->Instantiate();
    EXPECT_EQ(fresh->GetComponentInChildren<Engine::Render::MeshRenderer>(true)->SharedMaterial()->GetColor(baseColor), Engine::Color::White());
    Engine::DestroyImmediate(fresh);

    // A second finger takes over; lifting the first changes nothing, lifting the second stops.
    const int startsBefore = Shell.Audio->CountOf("JorrinThrowStart");
    // Index 1 is a second pointer while index 0 is still down. The newer finger takes the drag,
    // and the takeover counts as a new start without a stop sound for the old one.
    FingerDown(point + glm::vec2(20.0f, 0.0f), 1);
    Frames(1);
    EXPECT_EQ(Throwing().FingerIndex(), 1);
    EXPECT_EQ(Shell.Audio->CountOf("JorrinThrowStart"), startsBefore + 1);
    FingerUp(point, 0);
    Frames(1);
    EXPECT_EQ(Throwing().FingerIndex(), 1);
    EXPECT_EQ(Shell.Audio->CountOf("JorrinThrowStop"), 0);
    FingerUp(point, 1);
    Frames(1);
    EXPECT_EQ(Throwing().FingerIndex(), Games::Jorrin::Logic::BallThrowingLogic::NoFinger);
    EXPECT_EQ(Shell.Audio->CountOf("JorrinThrowStop"), 1);
    EXPECT_TRUE(SceneBuild().ColorHolder()->ActiveSelf()) << "the holder stays where it was";
}

TEST_F(JorrinPlayTest, ATouchThatStartsOnAColourButtonDropsNothingAndSelectsThatColour) {
    StoreConfirmed();
    LaunchAndStart();
    Frames(2);
    auto* pink = TheScreen()->ColorsRotator()->Find("Pink");
    ASSERT_NE(pink, nullptr);
    const glm::vec2 point = Engine::Ui::RectOf(pink->GetSceneObject()).ScreenPosition();
    // The press is given to the UI events and to the raw touch state, as a real touch would reach
    // both. With the touch state alone no button would be pressed, and with the events alone the
    // throwing logic would have nothing to ignore.
    Shell.Events->PointerDown(0, point);
    FingerDown(point);
    // Ten frames are more than two drop intervals, so a drag that had started would have spawned
    // pieces.
    Frames(10);
    Shell.Events->PointerUp(0, point);
    FingerUp(point);
    Frames(1);
    EXPECT_EQ(Throwing().JorrinSpawned(), 0);
    EXPECT_EQ(Shell.Audio->CountOf("JorrinThrowStart"), 0);
    EXPECT_EQ(Throwing().ColorId(), "Pink");
    EXPECT_TRUE(pink->IsSelected());
    EXPECT_FALSE(TheScreen()->ColorsRotator()->Find("Red")->IsSelected());
}

TEST_F(JorrinPlayTest, RestartRemovesEveryPieceAndSelectsTheFirstColourAgain) {
    StoreConfirmed();
    LaunchAndStart();
    Frames(2);
    // A with nothing dropped does nothing.
    Engine::Input::CurrentKeyboard().Tap(Engine::Input::KeyCode::A);
    Frames(2);
    FillSector(0, "Red", 1);
    auto* pink = TheScreen()->ColorsRotator()->Find("Pink");
    Shell.Click(pink->GetSceneObject());
    Frames(1);
    ASSERT_EQ(Throwing().ColorId(), "Pink");
    ASSERT_FALSE(SceneBuild().Jorrin().empty());
    // This is a copy of the list, so it survives the restart, and its references can tell that the
    // pieces are destroyed. A reference to the list itself would be empty afterwards and the loop
    // would check nothing.
    std::vector<Engine::Ref<Jr::Behaviours::BallBehavior>> pieces = SceneBuild().Jorrin();
    auto* form = SceneBuild().GoForm();

    Engine::Input::CurrentKeyboard().Tap(Engine::Input::KeyCode::A);
    Frames(2);
    for (const auto& piece : pieces) EXPECT_FALSE(piece.Get());
    EXPECT_TRUE(SceneBuild().Jorrin().empty());
    EXPECT_EQ(Throwing().JorrinSpawned(), 0);
    EXPECT_EQ(Throwing().ColorId(), "Red");
    EXPECT_EQ(Completion().CollidersInSector(0), 0u);
    EXPECT_EQ(SceneBuild().GoForm(), form) << "the form stays";
    EXPECT_TRUE(SceneBuild().ColorHolder()->ActiveSelf()) << "the holder stays";
    Frames(1);
    EXPECT_FALSE(Shown(TheScreen()->ButtonRestart()));
    // The buttons follow a restart: the first colour's is selected again.
    EXPECT_TRUE(TheScreen()->ColorsRotator()->Find("Red")->IsSelected());
}

TEST_F(JorrinPlayTest, APieceThatMissesTheFormFallsAndIsRemovedBelowMinusTwo) {
    StoreConfirmed();
    LaunchAndStart();
    Frames(2);
    auto& piece = SceneBuild().BuildBall({4.5f, 3.0f, 0.0f}, "Red", Engine::Color::White());
    Engine::Ref<Jr::Behaviours::BallBehavior> ref(&piece);
    float lastSeen = 3.0f;
    // The height is read before the tick, so lastSeen ends as the last position at which the piece
    // was alive. The loop gives up after 600 frames, or 10 s.
    for (int frame = 0; frame < 600 && ref.Get(); ++frame) {
        lastSeen = ref->GetTransform().Position().y;
        Frames(1);
    }
    EXPECT_FALSE(ref.Get()) << "nothing may catch it";
    // Seen alive down to -2 and a frame's fall below it at the most.
    EXPECT_LT(lastSeen, -1.5f);
    EXPECT_GT(lastSeen, -2.6f);
    EXPECT_TRUE(SceneBuild().Jorrin().empty());
}

TEST_F(JorrinPlayTest, ACompletionIgnoresFurtherRequestsUntilItEnds) {
    StoreConfirmed();
    LaunchAndStart();
    Frames(2);
    LevelChanging().ChangeLevel();
    LevelChanging().ChangeLevel();
    // The console command asks for the same completion as the two calls, so the three requests
    // together must end in one saved step and one dialog.
    ASSERT_TRUE(Engine::Console::DebugConsole::Instance().Run("ChangeLevel").Ok);
    Frames(3);
    EXPECT_EQ(Record()["Progress"]["Level"], 1);
    EXPECT_EQ(Shell.History.GetAllViews(UiLayers::Dialog).size(), 1u);
    Shell.Click(OpenWinDialog()->ButtonContinue()->GetSceneObject());
    Frames(3);
    EXPECT_FALSE(LevelChanging().IsChangingLevel());
    LevelChanging().ChangeLevel();
    Frames(3);
    EXPECT_EQ(Record()["Progress"]["Level"], 2) << "the next completion runs";
}

TEST_F(JorrinPlayTest, TheDebugLevelCommandAdvancesOnlyTheStoredLevel) {
    StoreConfirmed();
    LaunchAndStart();
    Frames(2);
    // ChangeLevelCommand is not ChangeLevel: it raises the stored level and opens no dialog, and
    // the built form stays until the next launch reads the record.
    ASSERT_TRUE(Engine::Console::DebugConsole::Instance().Run("ChangeLevelCommand").Ok);
    Frames(2);
    EXPECT_EQ(SceneBuild().GoForm()->Name(), "HeartForm");
    EXPECT_EQ(OpenWinDialog(), nullptr);
    LaunchAndStart();
    Frames(2);
    EXPECT_EQ(SceneBuild().GoForm()->Name(), "StarForm");
}

TEST_F(JorrinPlayTest, KeyQStartsEveryListedParticleSystem) {
    StoreConfirmed();
    LaunchAndStart();
    Frames(2);
    // The systems are still stopped after W, so the check after Q cannot pass on systems that were
    // already playing.
    Engine::Input::CurrentKeyboard().Tap(Engine::Input::KeyCode::W);
    Frames(2);
    for (const auto& system : Provider().ParticleSystems()) EXPECT_FALSE(system->IsPlaying());
    Engine::Input::CurrentKeyboard().Tap(Engine::Input::KeyCode::Q);
    Frames(2);
    // Without this the loops would pass on an empty list.
    ASSERT_FALSE(Provider().ParticleSystems().empty());
    for (const auto& system : Provider().ParticleSystems()) EXPECT_TRUE(system->IsPlaying());
}

// The sector sets driven through the triggers' own events: a piece counts once per sector it lies
// in with that sector's colour, stops counting when it leaves, and a piece of another colour
// changes nothing either way.
TEST_F(JorrinPlayTest, APieceCountsInEverySectorOfItsColourThatItLiesIn) {
    // Level 1 is stored because its form wants one colour in two sectors, which this test needs.
    Shell.Store->SetString(Key(), R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Tutorial": {"IsTutorialCompleted": true},
        "Progress": {"Level": 1, "InVirtualMode": false, "VirtualLevel": 0}})");
    LaunchAndStart();
    Frames(2);
    ASSERT_EQ(SceneBuild().GoForm()->Name(), "StarForm");
    auto& collectors = SceneBuild().GoForm()->GetComponent<Jr::Behaviours::FormBehaviour>()->Collectors();
    // Far above the form, so no physics contact interferes.
    auto& yellow = SceneBuild().BuildBall({0.0f, 50.0f, 0.0f}, "Yellow", Engine::Color::White());
    auto& orange = SceneBuild().BuildBall({2.0f, 50.0f, 0.0f}, "Orange", Engine::Color::White());
    auto& yellowCollider = *yellow.GetComponent<Engine::Collider>();
    auto& orangeCollider = *orange.GetComponent<Engine::Collider>();

    // Sectors 0 and 2 want yellow, sector 1 orange.
    collectors[0]->OnEnter().Invoke(yellowCollider);
    collectors[2]->OnEnter().Invoke(yellowCollider);
    // Sector 2 receives the same collider twice; a plain counter would reach 2 here.
    collectors[2]->OnEnter().Invoke(yellowCollider);
    collectors[0]->OnEnter().Invoke(orangeCollider);
    EXPECT_EQ(Completion().CollidersInSector(0), 1u);
    EXPECT_EQ(Completion().CollidersInSector(1), 0u);
    EXPECT_EQ(Completion().CollidersInSector(2), 1u) << "once, however often it enters";
    // Orange was never counted in sector 0, so its exit must not lower the count that yellow
    // holds.
    collectors[0]->OnExit().Invoke(orangeCollider);
    EXPECT_EQ(Completion().CollidersInSector(0), 1u) << "a piece of another colour leaving changes nothing";
    collectors[0]->OnExit().Invoke(yellowCollider);
    EXPECT_EQ(Completion().CollidersInSector(0), 0u);
    EXPECT_EQ(Completion().CollidersInSector(2), 1u);

    // A restart starts every set empty.
    LevelChanging().RestartLevel();
    // Yellow was still counted in sector 2 before the restart and no exit event was sent, so it is
    // the restart itself that empties the set.
    EXPECT_EQ(Completion().CollidersInSector(2), 0u);
    EXPECT_EQ(Completion().LevelCompletionPercent(), 0);
}

// ---- privacy gate and soft tutorial -----------------------------------------------------------

TEST_F(JorrinPlayTest, TheSoftTutorialFollowsThePrivacyGateAndEndsAtTheFirstTouch) {
    // No record is stored, so the privacy policy counts as unconfirmed and the gate opens.
    LaunchAndStart();
    auto* gate = Shell.View<PrivacyDialog>(UiLayers::Dialog);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(OpenSoftTutorial(), nullptr);
    Shell.Click(*gate->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(gate->ButtonPlay()->GetSceneObject());
    Frames(2);
    auto* tutorial = OpenSoftTutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->IsHandShown());
    // The hand appears after about a second: 2 + 54 frames are 0.93 s and too early, and 12 more
    // make 1.13 s.
    Seconds(0.9);
    EXPECT_FALSE(tutorial->IsHandShown());
    Seconds(0.2);
    EXPECT_TRUE(tutorial->IsHandShown());
    EXPECT_TRUE(SentOf("CompleteTutorial").empty());
    // A touch on a colour button counts.
    const glm::vec2 button = Engine::Ui::RectOf(TheScreen()->ColorsRotator()->Find("Pink")->GetSceneObject()).ScreenPosition();
    FingerDown(button);
    Frames(2);
    FingerUp(button);
    Frames(1);
    EXPECT_FALSE(tutorial->IsHandShown());
    EXPECT_EQ(SentOf("CompleteTutorial").size(), 1u);
    EXPECT_EQ(Record()["Tutorial"]["IsTutorialCompleted"], true);
    EXPECT_EQ(SentOf("ConfirmPrivacyPolicy").size(), 1u);
}

// Back closes the gate without confirming, and the tutorial follows as it does after Play. Back on
// the tutorial closes that too, but sets no completed flag and sends no event.
TEST_F(JorrinPlayTest, BackOnTheGateStillOpensTheTutorialAndBackThereEndsItWithoutTheFlag) {
    LaunchAndStart();
    ASSERT_TRUE(PressBack());
    Frames(2);
    EXPECT_EQ(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
    ASSERT_NE(OpenSoftTutorial(), nullptr);
    Seconds(0.5);
    ASSERT_TRUE(PressBack());
    Frames(2);
    EXPECT_EQ(OpenSoftTutorial(), nullptr);
    // The wait passes the moment at which the hand would have appeared, and the touch that follows
    // would have completed an open tutorial; neither may have an effect after the close.
    Seconds(1.0);
    FingerDown(OverSector(0));
    Frames(2);
    EXPECT_TRUE(SentOf("CompleteTutorial").empty());
    EXPECT_FALSE(State()->Tutorial()->IsTutorialCompleted());
    EXPECT_FALSE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    // The gate shows again at the next launch.
    LaunchAndStart();
    EXPECT_NE(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
}

TEST_F(JorrinPlayTest, AConfirmedPlayerSeesNeitherTheGateNorTheTutorial) {
    // The tutorial flag is stored as false, so the test shows that a confirmed policy alone is
    // enough to keep the tutorial from opening.
    StoreConfirmed(false);
    LaunchAndStart();
    Frames(2);
    EXPECT_EQ(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
    EXPECT_EQ(OpenSoftTutorial(), nullptr);
}

} // namespace
