/*
 * Covers what happens around a shot rather than the shot itself: enemies running to cover and
 * firing, deaths, the damage flash, score texts, the rifle's aim pose and touches that must not
 * aim. Most tests start from a confirmed record and drive one logic object directly, by a console
 * command, a forced state or a raised event, then tick frames and read the scene. Two further
 * fixtures change the start: one swaps in a minimal level, the other stores no record, so the
 * privacy dialog stays open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "VextraneFixture.h"
#include "engine/base/Exceptions.h"
#include "engine/scene/Scene.h"

namespace {

using namespace VextraneTesting;

class VextraneEnemiesTest : public VextraneTest {
protected:
    void SetUp() override {
        StoreConfirmed();
        LaunchAndStart();
    }
    float DistanceToCover(Vx::Behaviours::EnemyBehaviour& enemy) {
        // Measured from the animator's transform, since that is the one the run moves.
        return glm::distance(enemy.Animator()->GetTransform().Position(), enemy.PivotForCover().Position());
    }
};

TEST_F(VextraneEnemiesTest, AnAlertSendsEveryEnemyToItsCoverOnceThenTheyTurnAndShoot) {
    int damaged = 0;
    Enemies().OnEnemyDamagedPlayer.Subscribe(Engine::Delegate<void()>([&damaged] { ++damaged; }));
    std::vector<std::string> slideStates;
    auto& slider = Enemy("EnemyB");
    // Subscribed before the alert, because the slide is a passing state that a later look at the
    // animator could miss.
    slider.Animator()->OnStateEntered.Add(
        Engine::Delegate<void(int, const std::string&)>([&slideStates](int, const std::string& state) { slideStates.push_back(state); }));
    auto& runner = Enemy("EnemyA");
    const glm::vec3 start = runner.Animator()->GetTransform().Position();

    Engine::Console::DebugConsole::Instance().Run("AlertEnemies");
    // The second alert is deliberate: a repeat must not disturb enemies that are already on their
    // way.
    Engine::Console::DebugConsole::Instance().Run("AlertEnemies");
    EXPECT_TRUE(Enemies().Alerted());
    Frames(2);
    EXPECT_TRUE(runner.Animator()->GetBool(Vx::Logic::EnemyLogic::Run));
    // Waits up to 600 frames, ten seconds, for the Run flag to drop. The two frames before it
    // matter, since a flag not yet raised would end this wait at once.
    ASSERT_GE(FramesUntil([&] { return !runner.Animator()->GetBool(Vx::Logic::EnemyLogic::Run); }, 600), 0) << "the run reaches cover";
    EXPECT_LE(DistanceToCover(runner), Vx::Logic::EnemyLogic::CoverDistance);
    EXPECT_GT(glm::distance(start, runner.Animator()->GetTransform().Position()), 5.0f);
    // 36 frames for the turn and for the aim weight to rise to its full 1.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(runner.AimSolver()->Weight(), 1.0f);
    EXPECT_EQ(runner.AimSolver()->Target(), &Provider().RifleCamera().GetTransform());
    // Turned to the player about the vertical axis only.
    const glm::vec3 facing = runner.Animator()->GetTransform().Forward();
    const glm::vec3 toPlayer = Provider().RifleCamera().GetTransform().Position() - runner.Animator()->GetTransform().Position();
    EXPECT_NEAR(facing.y, 0.0f, 1e-4f);
    // The height difference is dropped before normalising, since the camera need not be level with
    // the enemy. A dot product above 0.999 allows an error of about 2.5 degrees.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(toPlayer.x, 0.0f, toPlayer.z)), facing), 0.999f);

    ASSERT_GE(FramesUntil([&] { return !slider.Animator()->GetBool(Vx::Logic::EnemyLogic::Run); }, 900), 0);
    EXPECT_NE(std::find(slideStates.begin(), slideStates.end(), "Slide"), slideStates.end()) << "a sliding enemy slides into cover";

    // Bursts of shots reach the player: each shot damages once, and shots vanish beyond.
    Seconds(8.0);
    EXPECT_GT(damaged, 3);
}

TEST_F(VextraneEnemiesTest, AnEnemyKilledBeforeTheAlertNeverRunsAndLeavesTheMap) {
    auto& early = Enemy("EnemyC");
    const glm::vec3 start = early.Animator()->GetTransform().Position();
    std::vector<std::shared_ptr<Vx::Logic::EnemyLogic>> died;
    Enemies().OnEnemyDied.Subscribe(
        Engine::Delegate<void(std::shared_ptr<Vx::Logic::EnemyLogic>)>([&died](std::shared_ptr<Vx::Logic::EnemyLogic> e) { died.push_back(e); }));
    Enemies().NotifyDead(early);
    // The first call removes the enemy from the list, so the second finds nothing to remove and
    // must raise no second event.
    Enemies().NotifyDead(early);
    ASSERT_EQ(died.size(), 1u) << "only a registered enemy dies";
    EXPECT_EQ(died[0]->Behaviour(), &early);
    EXPECT_EQ(Enemies().EnemyLogics().size(), 4u);
    EXPECT_EQ(GameScreen().EnemyMap()->IconCount(), 4u);
    Enemies().Alert();
    Seconds(2.0);
    // Compared exactly, without a tolerance: a dead enemy must not move at all in the 120 frames
    // after the alert.
    EXPECT_EQ(early.Animator()->GetTransform().Position(), start);
    EXPECT_FALSE(early.Animator()->GetBool(Vx::Logic::EnemyLogic::Run));
}

TEST_F(VextraneEnemiesTest, TheDamageVignetteFlashesOnlyWhileAimingAndRestartsFromFullColour) {
    auto& screen = GameScreen();
    auto* vignette = screen.DamageVignette();
    const Engine::Color original = screen.VignetteOriginalColor();
    EXPECT_FLOAT_EQ(vignette->GetColor().a, 0.0f) << "transparent until the first hit";
    // The states are forced so that each hit lands in a known one. Here the flash has never
    // started, so the alpha must still be 0 after the hit.
    Switch().SetState(SwitchState::Killcam);
    Enemies().OnEnemyDamagedPlayer.Invoke();
    Frames(2);
    EXPECT_FLOAT_EQ(vignette->GetColor().a, 0.0f);

    Switch().SetState(SwitchState::Sniping);
    Enemies().OnEnemyDamagedPlayer.Invoke();
    // Checked before any frame runs: the event itself sets the full colour, and only the fade
    // needs time.
    EXPECT_EQ(vignette->GetColor(), original);
    Seconds(0.5);
    // After 30 frames the fade must be strictly between its ends. This value is kept to compare
    // with after the hit in flight.
    const float halfway = vignette->GetColor().a;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, original.a);
    // A hit in the bullet's flight freezes the fade where it is.
    Switch().SetState(SwitchState::Bullet);
    Enemies().OnEnemyDamagedPlayer.Invoke();
    Seconds(0.6);
    EXPECT_FLOAT_EQ(vignette->GetColor().a, halfway);
    // Running out of shots does not turn the flash off. The new hit starts from the full colour
    // again, not from the frozen alpha, and 66 frames are enough for it to fade out.
    Switch().SetState(SwitchState::NoAmmo);
    Enemies().OnEnemyDamagedPlayer.Invoke();
    EXPECT_EQ(vignette->GetColor(), original);
    Seconds(1.1);
    EXPECT_NEAR(vignette->GetColor().a, 0.0f, 1e-4f);
}

TEST_F(VextraneEnemiesTest, ScoreTextsSayWhatWasHitGrowStayAndGo) {
    auto& score = *Get<Vx::Logic::ScoreLogic>();
    using Type = Vx::Logic::ScoreLogic::ScoreType;
    auto* head = score.AddScore({0, 2, 10}, Type::HeadShot);
    auto* body = score.AddScore({1, 1, 10}, Type::BodyShot);
    EXPECT_EQ(head->GetComponent<Vx::Behaviours::ScoreBehaviour>()->LabelText()->GetText(), "Headshot +100");
    EXPECT_EQ(body->GetComponent<Vx::Behaviours::ScoreBehaviour>()->LabelText()->GetText(), "Kill +10");
    EXPECT_EQ(head->GetTransform().LocalScale(), glm::vec3(0.0f));
    try {
        // The value 7 matches no score type. The call must throw, and the count below shows that
        // it left no half-made text in the scene next to the two valid ones.
        score.AddScore({0, 0, 0}, static_cast<Type>(7));
        FAIL() << "an unknown score type was accepted";
    } catch (const Engine::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "scoreType") << error.what();
    }
    EXPECT_EQ(Engine::SceneManager::Current().FindComponents<Vx::Behaviours::ScoreBehaviour>().size(), 2u) << "nothing left behind";
    Seconds(1.0);
    EXPECT_NEAR(head->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    // It turns about the vertical axis only, toward the main camera.
    EXPECT_NEAR(head->GetTransform().EulerAngles().x, 0.0f, 1e-3f);
    // By now 2.5 seconds have passed since the texts were made and both are destroyed, so head and
    // body must not be used from here on.
    Seconds(1.5);
    EXPECT_TRUE(Engine::SceneManager::Current().FindComponents<Vx::Behaviours::ScoreBehaviour>().empty());
}

TEST_F(VextraneEnemiesTest, AReleaseBeforeTheAimPoseLeavesTheRifleShownAndGoesBackFromWhereItIs) {
    auto& weapon = Provider().PlayerWeapon();
    auto& model = weapon.Animator()->GetTransform();
    const glm::vec3 hip = model.LocalPosition();
    const glm::vec3 aim{Defs().Game.WeaponAimPositionX, Defs().Game.WeaponAimPositionY, Defs().Game.WeaponAimPositionZ};
    // Pitched far up and away from the enemies, so that the release finds no lock and lowers the
    // rifle instead of firing.
    Provider().PlayerWeapon().GetTransform().SetEulerAngles({-80.0f, 0.0f, 0.0f});
    FingerDown(ScreenCentre());
    // Six frames, a tenth of a second, stop the move part way. The two distance checks prove that
    // the pose is neither at the hip nor at the aim position.
    Frames(6);
    const glm::vec3 partial = model.LocalPosition();
    EXPECT_GT(glm::distance(partial, hip), 0.01f);
    EXPECT_GT(glm::distance(partial, aim), 0.01f);
    FingerUp(ScreenCentre());
    Frames(2);
    EXPECT_FALSE(weapon.RenderersHidden());
    // Had the way back started from the full aim pose, the model would be further from the hip
    // here than it was at the release.
    EXPECT_LT(glm::distance(model.LocalPosition(), hip), glm::distance(partial, hip)) << "back from the partial pose";
    Seconds(0.5);
    EXPECT_LT(glm::distance(model.LocalPosition(), hip), 1e-4f);
    EXPECT_FALSE(weapon.RenderersHidden());
}

// A level with one shot, no zoom angle and no kill camera time.
class VextraneBareLevelTest : public VextraneTest {
protected:
    // Static because it is called to build the base class argument, before the object exists.
    static ShellOptions Options() {
        auto options = ShellOptions::WithAnalytics();
        // Replaces the shipped level list under the same resource name, so this single level is
        // the whole game.
        options.Resources["Definitions/Vextrane/Levels"] =
            R"({"Levels": [{"Zoom": {"ZoomName": "bare", "CameraFov": 0}, "Ammo": 1, "KillcamTime": "00:00:00"}]})";
        return options;
    }
    VextraneBareLevelTest() : VextraneTest(Options()) {}
    void SetUp() override {
        StoreConfirmed();
        LaunchAndStart();
    }
};

TEST_F(VextraneBareLevelTest, NoZoomKeepsTheViewAndNoKillcamTimeEndsTheKillCameraAtOnceIntoNoAmmo) {
    // Copied by value before aiming, because the camera's own field is what the hold could change.
    const float fov = *Provider().RifleCamera().FieldOfView;
    FingerDown(ScreenCentre());
    Frames(30);
    EXPECT_FLOAT_EQ(*Provider().RifleCamera().FieldOfView, fov);
    EXPECT_EQ(GameScreen().Scope()->LabelZoomLevel()->GetText(), "bare");
    FingerUp(ScreenCentre());
    Frames(1);
    ASSERT_EQ(Switch().State(), SwitchState::TransitionSnipingToBullet);
    std::vector<SwitchState> states;
    // Subscribed after the shot, so the list begins with Bullet and lacks the transition already
    // under way.
    Switch().OnStateChanged.Subscribe(Engine::Delegate<void(SwitchState)>([&states](SwitchState state) { states.push_back(state); }));
    std::vector<int> priorities;
    // The priority is read inside the callback, since a look after the wait could not tell whether
    // it was reset before or after the event.
    Killcam().OnKillcamEnd.Subscribe(Engine::Delegate<void()>([this, &priorities] { priorities.push_back(Provider().KillcamCamera().Priority); }));
    ASSERT_GE(FramesUntil([this] { return Switch().State() == SwitchState::NoAmmo; }, 900), 0);
    ASSERT_EQ(priorities.size(), 1u);
    EXPECT_EQ(priorities[0], 0) << "the priority is back before the end is told";
    // The only shot is spent, so the kill camera leads to NoAmmo where a level with shots left
    // would return to Sniping.
    EXPECT_EQ(states, (std::vector<SwitchState>{SwitchState::Bullet, SwitchState::Killcam, SwitchState::NoAmmo}));
    FingerDown(ScreenCentre());
    Frames(3);
    EXPECT_EQ(Input().FingerIndex(), Vx::Logic::InputLogic::NoFinger) << "nothing leaves NoAmmo";
    FingerUp(ScreenCentre());
    Frames(1);
}

// Has no SetUp, so no confirmed record is stored and each start opens the privacy dialog.
class VextraneGateTest : public VextraneTest {};

TEST_F(VextraneGateTest, ATouchOnThePrivacyDialogHidesNoHintAndAimsNothing) {
    LaunchAndStart();
    auto* dialog = Shell.View<PrivacyDialog>(App::Runtime::Ui::UiLayers::Dialog);
    ASSERT_NE(dialog, nullptr);
    // The touch has to land on a dialog control, so the point is taken from the toggle's own
    // rectangle instead of the middle of the screen.
    const glm::vec2 onToggle = Engine::Ui::RectOf(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle")).ScreenPosition();
    FingerDown(onToggle);
    Frames(3);
    EXPECT_EQ(Input().FingerIndex(), Vx::Logic::InputLogic::NoFinger);
    EXPECT_TRUE(GameScreen().HintTapToAim()->ActiveSelf());
    FingerUp(onToggle);
    Frames(1);
    EXPECT_EQ(Ammo().AmmoLeft(), 3);
}

} // namespace
