#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrathwinFixture.h"
#include "engine/console/DebugConsole.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/VirtualCamera.h"
#include "games/Brathwin/Content/Layout.h"

namespace {

using namespace BrathwinTesting;
using App::Runtime::Ui::UiLayers;
namespace Layout = Games::Brathwin::Content::Layout;

class BrathwinPlayTest : public BrathwinTest {
protected:
    std::vector<Mode> RecordModes() {
        auto modes = std::make_shared<std::vector<Mode>>();
        _modes = modes;
        Switching().OnModeChanged.Subscribe(Engine::Delegate<void(Mode)>([modes](Mode mode) { modes->push_back(mode); }));
        return {};
    }
    std::vector<Mode> Modes() const { return *_modes; }
    nlohmann::json Record() { return nlohmann::json::parse(Shell.Stored(Key()).value_or("null")); }
    int ShelfPriority() { return Provider().ShelfCamera()->Priority; }

private:
    std::shared_ptr<std::vector<Mode>> _modes = std::make_shared<std::vector<Mode>>();
};

// A whole level of one step and the first step of the next, as a returning player plays them:
// the modes in order, the shelf camera, the events, the win dialog, the jar on its shelf place
// with its items and the next level starting from an empty scene.
TEST_F(BrathwinPlayTest, ALevelOfOneStepEndsOnTheShelfAndContinueStartsTheNextLevel) {
    StoreConfirmed(true);
    LaunchAndStart();
    EXPECT_EQ(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
    ASSERT_NE(OpenSoftTutorial(), nullptr);
    EXPECT_FALSE(OpenSoftTutorial()->IsHandShown());
    EXPECT_EQ(Switching().CurrentMode(), Mode::TransitionToSpilling);
    RecordModes();
    std::vector<std::string> events;
    Switching().OnStepCompleted.Subscribe(Engine::Delegate<void()>([&events] { events.push_back("step"); }));
    Switching().OnLevelCompleted.Subscribe(Engine::Delegate<void()>([&events, this] {
        events.push_back("level priority " + std::to_string(ShelfPriority()));
    }));

    ASSERT_GE(FramesUntil([this] { return Switching().CurrentMode() == Mode::Spilling; }), 0);
    auto* jar = Switching().CurrentJar();
    ASSERT_NE(jar, nullptr);
    EXPECT_TRUE(jar->CollectItemsForReparent);
    Engine::Ref<Engine::SceneObject> jarObject(&jar->GetSceneObject());
    EXPECT_EQ(ShelfPriority(), 0);
    // The pack waits over the jar, just above its rim.
    auto packPosition = Switching().CurrentPack()->GetTransform().Position();
    EXPECT_NEAR(packPosition.x, Layout::PackSpilling.x, 1e-4f);
    EXPECT_NEAR(packPosition.y, Layout::PackSpilling.y, 1e-4f);

    FingerDown(ScreenCentre());
    ASSERT_GE(FramesUntil([this] { return Switching().CurrentMode() == Mode::TransitionToShelf; }), 0);
    // The last step's return starts under the shelf camera.
    Frames(1);
    EXPECT_EQ(ShelfPriority(), 100);
    FingerUp(ScreenCentre());
    ASSERT_GE(FramesUntil([this] { return OpenWinDialog() != nullptr; }), 0);
    EXPECT_EQ(Modes(), (std::vector<Mode>{Mode::Spilling, Mode::TransitionToShelf, Mode::Shelf}));
    EXPECT_EQ(events, (std::vector<std::string>{"step", "level priority 100"}));

    // The quota of the shipped first step: 1.2 / 0.05 items, all made; the jar holds most.
    EXPECT_EQ(Release().Created(), 24);
    ASSERT_TRUE(jarObject.Get());
    auto shelfPlace = Layout::ShelfPlace(1);
    auto jarPosition = jarObject.Get()->GetTransform().Position();
    EXPECT_NEAR(glm::distance(jarPosition, shelfPlace), 0.0f, 1e-3f);
    auto items = jarObject.Get()->GetComponentsInChildren<Bw::Behaviours::ItemBehaviour>(true);
    EXPECT_GE(items.size(), 18u);
    for (auto* item : items) {
        EXPECT_EQ(item->Rigidbody(), nullptr);
        EXPECT_EQ(item->Collider(), nullptr);
        EXPECT_NEAR(item->GetTransform().Position().x, shelfPlace.x, Layout::JarRadius + 0.05f);
        EXPECT_GT(item->GetTransform().Position().y, shelfPlace.y);
    }

    // The level is counted before the dialog: level 0 was completed.
    auto record = Record();
    EXPECT_EQ(record["Progress"]["Level"], 1);
    auto completed = SentOf("CompleteLevel");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].Content, R"({"level":0})");
    // Back keeps the win dialog open.
    EXPECT_TRUE(PressBack());
    Frames(2);
    ASSERT_NE(OpenWinDialog(), nullptr);
    auto* button = OpenWinDialog()->ButtonContinue();
    Shell.Click(button->GetSceneObject());
    Frames(2);
    EXPECT_EQ(OpenWinDialog(), nullptr);
    auto clicked = SentOf("ClickContinue");
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].Content, R"({"level":0})");

    // The next level starts from an empty scene: its first step's jar and pack come.
    EXPECT_FALSE(jarObject.Get());
    EXPECT_EQ(Switching().CurrentStep(), 0);
    EXPECT_EQ(Modes().back(), Mode::TransitionToSpilling);
    EXPECT_TRUE(SceneBuild().GoItems().empty());
    PourStep();
    ASSERT_GE(FramesUntil([this] { return Switching().CurrentMode() == Mode::Spilling; }), 0);
    EXPECT_EQ(Switching().CurrentStep(), 1);
    auto modes = Modes();
    // Between two steps: Spilling, TransitionToShelf, Shelf, Spilling.
    ASSERT_GE(modes.size(), 4u);
    EXPECT_EQ(std::vector<Mode>(modes.end() - 4, modes.end()),
              (std::vector<Mode>{Mode::Spilling, Mode::TransitionToShelf, Mode::Shelf, Mode::Spilling}));
    EXPECT_EQ(ShelfPriority(), 0);
    EXPECT_EQ(SceneBuild().GoJars().size(), 2u);
}

TEST_F(BrathwinPlayTest, PlayWaitsBehindThePrivacyGateAndStartsWhenItClosesEitherWay) {
    LaunchAndStart();
    ASSERT_NE(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
    EXPECT_FALSE(Get<Bw::Logic::LevelChangingLogic>()->Started());
    // The debug confirmation changes only the stored state.
    ASSERT_TRUE(Engine::Console::DebugConsole::Instance().Run("ConfirmPrivacyPolicyCommand").Ok);
    Frames(30);
    EXPECT_NE(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
    EXPECT_EQ(Switching().CurrentMode(), Mode::Shelf);
    EXPECT_TRUE(SceneBuild().GoJars().empty());
    Stop();

    // A new user leaves the gate with back: play starts unconfirmed and nothing is stored.
    LaunchAndStart("player-2");
    ASSERT_NE(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
    EXPECT_TRUE(PressBack());
    Frames(2);
    EXPECT_EQ(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
    EXPECT_EQ(Switching().CurrentMode(), Mode::TransitionToSpilling);
    EXPECT_FALSE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    EXPECT_FALSE(Shell.Stored(Key("player-2")).has_value());
    EXPECT_EQ(Sent("ConfirmPrivacyPolicy"), 0);
    Stop();

    // Play confirms, sends the event once and starts play.
    LaunchAndStart("player-3");
    ConfirmPrivacy();
    EXPECT_EQ(Shell.View<PrivacyDialog>(UiLayers::Dialog), nullptr);
    EXPECT_TRUE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    EXPECT_EQ(Sent("ConfirmPrivacyPolicy"), 1);
    EXPECT_EQ(Switching().CurrentMode(), Mode::TransitionToSpilling);
    EXPECT_NE(OpenSoftTutorial(), nullptr);
}

TEST_F(BrathwinPlayTest, TheHintHandComesHalfASecondIntoPouringAndTheFirstTouchAfterItCompletesTheTutorial) {
    StoreConfirmed(false);
    LaunchAndStart();
    ASSERT_GE(FramesUntil([this] { return Switching().CurrentMode() == Mode::Spilling; }), 0);
    auto* tutorial = OpenSoftTutorial();
    ASSERT_NE(tutorial, nullptr);
    // A touch in the first half second is too early.
    FingerDown(ScreenCentre());
    Frames(3);
    FingerUp(ScreenCentre());
    Frames(2);
    EXPECT_FALSE(tutorial->IsHandShown());
    int shown = FramesUntil([tutorial] { return tutorial->IsHandShown(); }, 60);
    ASSERT_GE(shown, 0);
    EXPECT_EQ(Sent("CompleteTutorial"), 0);
    Frames(10);
    EXPECT_TRUE(tutorial->IsHandShown());
    FingerDown(ScreenCentre());
    Frames(2);
    EXPECT_FALSE(tutorial->IsHandShown());
    EXPECT_EQ(Sent("CompleteTutorial"), 1);
    EXPECT_TRUE(State()->Tutorial()->IsTutorialCompleted());
    EXPECT_EQ(Record()["Tutorial"]["IsTutorialCompleted"], true);
    FingerUp(ScreenCentre());
    Stop();

    // Completed: the dialog opens again but stays empty.
    LaunchAndStart();
    ASSERT_GE(FramesUntil([this] { return Switching().CurrentMode() == Mode::Spilling; }), 0);
    Seconds(1.0);
    ASSERT_NE(OpenSoftTutorial(), nullptr);
    EXPECT_FALSE(OpenSoftTutorial()->IsHandShown());
    EXPECT_EQ(Sent("CompleteTutorial"), 1);
}

TEST_F(BrathwinPlayTest, TheHeldFingerTipsTheShareByTimeAndDragsThePackNoLowerThanTheJar) {
    StoreConfirmed(true);
    LaunchAndStart();
    auto& control = PackControl();
    // Outside Spilling a finger takes no hold.
    FingerDown(ScreenCentre());
    Frames(2);
    EXPECT_EQ(control.FingerIndex(), Bw::Logic::PackRotatingMovingLogic::NoFinger);
    FingerUp(ScreenCentre());
    ASSERT_GE(FramesUntil([this] { return Switching().CurrentMode() == Mode::Spilling; }), 0);

    // One that went down over the interface neither.
    Engine::Input::Finger overUi;
    overUi.Index = 3;
    overUi.StartedOverGui = true;
    control.HandleFingerDown(overUi);
    EXPECT_EQ(control.FingerIndex(), Bw::Logic::PackRotatingMovingLogic::NoFinger);

    // Holding 0.5 s and letting go for 0.2 s leaves 0.3.
    FingerDown(ScreenCentre());
    Frames(1);
    const float atStart = control.RotationPercent();
    Seconds(0.5);
    FingerUp(ScreenCentre());
    Frames(1);
    Seconds(0.2);
    EXPECT_NEAR(control.RotationPercent() - atStart, 0.3f, 1.5f / FramesPerSecond);

    // Dragging far down stops at the jar's rim plus half the pack, x still follows.
    auto& pack = Engine::Deref(Switching().CurrentPack());
    const glm::vec3 before = pack.GetTransform().Position();
    glm::vec2 start = ScreenCentre();
    FingerDown(start);
    Frames(1);
    FingerDown(start + glm::vec2(120.0f, -900.0f));
    Frames(1);
    const glm::vec3 after = pack.GetTransform().Position();
    EXPECT_NEAR(after.y, Layout::JarHeight + Layout::PackHeight * 0.5f, 1e-4f);
    EXPECT_GT(after.x, before.x + 0.2f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);

    // A second finger takes over: the first one's moves and release no longer count.
    FingerDown(start, 1);
    Frames(1);
    EXPECT_EQ(control.FingerIndex(), 1);
    const glm::vec3 held = pack.GetTransform().Position();
    FingerDown(start + glm::vec2(-300.0f, 0.0f), 0);
    Frames(1);
    EXPECT_NEAR(glm::distance(pack.GetTransform().Position(), held), 0.0f, 1e-4f);
    FingerUp(start, 0);
    Frames(1);
    EXPECT_EQ(control.FingerIndex(), 1);
    FingerUp(start, 1);
    Frames(1);
    EXPECT_EQ(control.FingerIndex(), Bw::Logic::PackRotatingMovingLogic::NoFinger);
}

// A ray that misses the plane gives no point: the finger holds and tips the pack, but nothing
// moves until a ray meets the plane again, and that first point only becomes the reference.
TEST_F(BrathwinPlayTest, ARayThatMissesTheMovePlaneMovesNothing) {
    StoreConfirmed(true);
    LaunchAndStart();
    ASSERT_GE(FramesUntil([this] { return Switching().CurrentMode() == Mode::Spilling; }), 0);
    auto& control = PackControl();
    auto& pack = Engine::Deref(Switching().CurrentPack());
    auto& planeTransform = Provider().PlaneForMove()->GetTransform();
    const glm::vec3 planePosition = planeTransform.Position();
    const glm::quat planeRotation = planeTransform.Rotation();
    // Flat and high above the camera: rays through the screen point down, away from it.
    planeTransform.SetPosition({0.0f, 50.0f, 0.0f});
    planeTransform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const glm::vec3 before = pack.GetTransform().Position();
    FingerDown(ScreenCentre());
    Frames(1);
    EXPECT_EQ(control.FingerIndex(), 0);
    FingerDown(ScreenCentre() + glm::vec2(200.0f, 0.0f));
    Frames(1);
    EXPECT_NEAR(glm::distance(pack.GetTransform().Position(), before), 0.0f, 1e-5f);
    EXPECT_GT(control.RotationPercent(), 0.0f);
    planeTransform.SetPosition(planePosition);
    planeTransform.SetRotation(planeRotation);
    Frames(1);
    EXPECT_NEAR(glm::distance(pack.GetTransform().Position(), before), 0.0f, 1e-5f);
    FingerDown(ScreenCentre() + glm::vec2(300.0f, 0.0f));
    Frames(1);
    EXPECT_GT(pack.GetTransform().Position().x, before.x + 0.05f);
    FingerUp(ScreenCentre());
    Frames(1);
}

TEST_F(BrathwinPlayTest, ContinueActsOnceAndTheModuleEndsCleanlyMidFlow) {
    StoreConfirmed(true);
    LaunchAndStart();
    PourStep();
    ASSERT_GE(FramesUntil([this] { return OpenWinDialog() != nullptr; }), 0);
    auto* dialog = OpenWinDialog();
    ASSERT_NE(dialog->ImageWin()->GetSprite(), nullptr);
    EXPECT_EQ(dialog->PivotFace()->ChildCount(), 1);
    // Two presses in one frame: one event, one continue.
    auto* button = dialog->ButtonContinue();
    auto& object = button->GetSceneObject();
    auto point = Engine::Ui::RectOf(object).ScreenPosition();
    Shell.Click(point);
    Shell.Click(point);
    Frames(2);
    EXPECT_EQ(Sent("ClickContinue"), 1);
    EXPECT_EQ(Switching().CurrentMode(), Mode::TransitionToSpilling);
    Frames(20);
    // Ending the module in a move stops every flow without a failure.
    Stop();
    Frames(120);
    EXPECT_FALSE(Shell.Errors->ExceptionsProcessed());
}

TEST_F(BrathwinPlayTest, TheModuleHasThreeDebugCommandsMusicAndItsQualityLevel) {
    // Registration adds the module's quality level; the test's catalogue has the content only.
    Engine::Platform::QualitySettings::AddLevel("Brathwin");
    auto entry = LaunchAndStart();
    std::vector<std::string> names;
    for (const auto& command : Engine::Console::DebugConsole::Instance().Commands())
        if (command.Owner == entry.get()) names.push_back(command.Name);
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ChangeLevelCommand", "CompleteTutorialCommand", "ConfirmPrivacyPolicyCommand"}));
    EXPECT_EQ(Shell.Audio->Starts.front().Clip, "MainTheme");
    EXPECT_EQ(Engine::Platform::QualitySettings::CurrentLevelName(), "Brathwin");
    // The level command changes only the stored level.
    ASSERT_TRUE(Engine::Console::DebugConsole::Instance().Run("ChangeLevelCommand").Ok);
    EXPECT_EQ(State()->Progress()->Level(), 1);
    EXPECT_TRUE(SceneBuild().GoJars().empty());
    Stop();
    EXPECT_TRUE(std::ranges::none_of(Engine::Console::DebugConsole::Instance().Commands(),
                                     [&entry](const auto& command) { return command.Owner == entry.get(); }));
}

} // namespace
