/*
 * Plays whole shots through touches and frames: hold to aim, release to fire, steer the bullet,
 * watch the kill camera, aim again. The state of the control switch is the thread through these
 * tests, recorded by subscription or awaited with a frame limit, while cameras, icons, scope and
 * time scale are checked against it. Around the full run stand the ways a shot can go differently:
 * no lock, a wall in the path, a second finger, or two bullets in the air. Joystick output and map
 * clamping are pure functions and are tested without a game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "VextraneFixture.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

namespace {

using namespace VextraneTesting;
using Vx::Logic::ControlSwitchLogic;

class VextranePlayTest : public VextraneTest {
protected:
    void SetUp() override {
        StoreConfirmed();
        LaunchAndStart();
    }
    Engine::Render::VirtualCamera& RifleCamera() { return Provider().RifleCamera(); }
    std::size_t AmmoIcons() { return GameScreen().Ammo()->IconCount(); }
    std::size_t EnemyIcons() { return GameScreen().EnemyMap()->IconCount(); }
};

// Pins the starting values that the other tests count from: five enemies, three shots, the tap
// hint shown and the scope down.
TEST_F(VextranePlayTest, AConfirmedUserStartsAimingAtOnceWithAnIconPerEnemyAndShot) {
    EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Dialog), 0u);
    EXPECT_EQ(Switch().State(), SwitchState::Sniping);
    EXPECT_EQ(Enemies().EnemyLogics().size(), 5u);
    EXPECT_EQ(EnemyIcons(), 5u);
    EXPECT_EQ(Ammo().AmmoLeft(), 3);
    EXPECT_EQ(AmmoIcons(), 3u);
    EXPECT_TRUE(GameScreen().HintTapToAim()->ActiveSelf());
    EXPECT_FALSE(GameScreen().HintSwipeToAim()->ActiveSelf());
    EXPECT_FALSE(GameScreen().Scope()->IsActive());
    EXPECT_FLOAT_EQ(GameScreen().Scope()->Alpha(), 0.0f);
}

TEST_F(VextranePlayTest, AShotKillsTheEnemyInSightThroughSlowMotionSteeringAndTheKillCamera) {
    std::vector<SwitchState> states;
    // Subscribed before the finger goes down, so the list holds the shot's complete run of states
    // from its first change.
    Switch().OnStateChanged.Subscribe(Engine::Delegate<void(SwitchState)>([&states](SwitchState state) { states.push_back(state); }));
    auto& target = Enemy("EnemyA");
    auto& behind = Enemy("EnemyB");
    // Taken while the enemy lives, as its death detaches the rifle from it.
    auto* rifle = target.Weapon();
    std::vector<Vx::Logic::HitEnemyInfo> hits;
    BulletLogic().OnHitEnemy.Subscribe(
        Engine::Delegate<void(Vx::Logic::HitEnemyInfo)>([&hits](Vx::Logic::HitEnemyInfo info) { hits.push_back(std::move(info)); }));

    FingerDown(ScreenCentre());
    // Half a second of holding gives the lock, the zoom and the scope time to settle; the checks
    // below read their end values.
    Frames(30);
    EXPECT_EQ(Enemies().GetAimlock(), &target) << "the enemy in the sight is aim-locked";
    EXPECT_TRUE(GameScreen().Scope()->IsActive());
    EXPECT_NEAR(*RifleCamera().FieldOfView, Defs().Levels.Levels[0].Zoom.CameraFov, 0.01f);
    EXPECT_EQ(GameScreen().Scope()->LabelZoomLevel()->GetText(), Defs().Levels.Levels[0].Zoom.ZoomName);
    EXPECT_TRUE(Provider().PlayerWeapon().RenderersHidden()) << "the rifle hides behind the scope once it is up";
    EXPECT_FALSE(GameScreen().HintTapToAim()->ActiveSelf());
    FingerUp(ScreenCentre());
    // One frame handles the release, and everything below must already follow from it: the shot is
    // spent, its icon is gone, the rifle is visible again and the bullet's camera has priority.
    Frames(1);
    EXPECT_EQ(Switch().State(), SwitchState::TransitionSnipingToBullet);
    EXPECT_EQ(Ammo().AmmoLeft(), 2);
    EXPECT_EQ(AmmoIcons(), 2u);
    EXPECT_FALSE(Provider().PlayerWeapon().RenderersHidden());
    EXPECT_EQ(Provider().BulletCamera().Priority, Vx::Logic::ControlBulletLogic::FlyingPriority);

    // One second of real time, slowed game time: then the bullet can be steered.
    Frames(30);
    EXPECT_LT(Engine::Time::TimeScale(), 0.9f);
    EXPECT_EQ(Switch().State(), SwitchState::TransitionSnipingToBullet);
    // 31 frames have passed since the release, and 40 more reach 71, enough to cover the 60 frames
    // of waiting but not much more.
    ASSERT_GE(FramesUntil([this] { return Switch().State() == SwitchState::Bullet; }, 40), 0);
    EXPECT_TRUE(GameScreen().HintSwipeToAim()->ActiveSelf()) << "the swipe hint shows the first time the bullet is steerable";
    // The finger is held without moving. It is enough to be captured and to dismiss the swipe
    // hint, and the bullet still has to reach its enemy afterwards.
    FingerDown(ScreenCentre());
    Frames(2);
    EXPECT_EQ(Input().FingerIndex(), 0) << "a finger in Bullet is taken and steers";
    EXPECT_FALSE(GameScreen().HintSwipeToAim()->ActiveSelf());
    FingerUp(ScreenCentre());
    Frames(1);

    ASSERT_GE(FramesUntil([this] { return Switch().State() == SwitchState::Killcam; }, 600), 0);
    EXPECT_FALSE(Enemies().IsAlive(&target));
    EXPECT_TRUE(Enemies().Alerted()) << "the first kill alerts the enemies";
    EXPECT_TRUE(target.ActiveRagdoll()->IsDead());
    EXPECT_EQ(rifle->GetTransform().Parent(), nullptr) << "the dead enemy's rifle drops to the scene root";
    EXPECT_FALSE(rifle->Rigidbody()->IsKinematic());
    EXPECT_EQ(EnemyIcons(), 4u);
    // The camera takes its priority a frame after the state changes, so checking at once would be
    // too early.
    Frames(1);
    EXPECT_EQ(Provider().KillcamCamera().Priority, Vx::Logic::KillcamLogic::ShownPriority);
    // The kill camera frames the mean head of the killed enemy and of the one behind it on the
    // line, which is listed once for each of its colliders the line meets.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].KilledTarget.Get(), &target) << hits[0].KilledTarget.Get()->GetSceneObject().Name();
    ASSERT_FALSE(hits[0].PotentialTargets.empty());
    // The sum starts with the killed enemy's head and adds one head per listed entry, repeats
    // included. If EnemyB is listed twice, the mean is (A + 2B) / 3, closer to B than the midpoint
    // would be.
    glm::vec3 sum = target.TransformHead().Position();
    for (const auto& potential : hits[0].PotentialTargets) {
        EXPECT_EQ(potential.Get(), &behind);
        sum += potential.Get()->TransformHead().Position();
    }
    const glm::vec3 mean = sum / static_cast<float>(hits[0].PotentialTargets.size() + 1);
    EXPECT_LT(glm::distance(Provider().TransformKillcamTargetGroup().Position(), mean), 1e-3f);
    int scores = 0;
    for (auto* score : Engine::SceneManager::Current().FindComponents<Vx::Behaviours::ScoreBehaviour>()) {
        ++scores;
        // Either text is accepted, because the test does not fix which part of the body the bullet
        // meets. What matters is that one kill gives one score.
        const auto& text = score->LabelText()->GetText();
        EXPECT_TRUE(text == "Kill +10" || text == "Headshot +100") << text;
    }
    EXPECT_EQ(scores, 1);

    // The kill camera lasts the level's time in real time, then aiming is back at full speed.
    ASSERT_GE(FramesUntil([this] { return Switch().State() == SwitchState::Sniping; }, 200), 100);
    EXPECT_EQ(Provider().KillcamCamera().Priority, 0);
    // The time scale is read only after 90 more frames, so that its return to full speed has time
    // to finish.
    Seconds(1.5);
    EXPECT_NEAR(Engine::Time::TimeScale(), 1.0f, 1e-3f);
    EXPECT_EQ(states.front(), SwitchState::TransitionSnipingToBullet);
    EXPECT_EQ(states[1], SwitchState::Bullet);
    EXPECT_EQ(states[2], SwitchState::Killcam);
    EXPECT_EQ(states[3], SwitchState::Sniping);
}

TEST_F(VextranePlayTest, AReleaseWithoutAnAimLockFiresNothingAndLowersTheScope) {
    // Turned away from every enemy, the map holds no enemy inside it.
    Provider().PlayerWeapon().GetTransform().SetEulerAngles({-80.0f, 0.0f, 0.0f});
    Frames(1);
    AimAndFire(20);
    EXPECT_FALSE(Enemies().HasAimlock());
    EXPECT_EQ(Switch().State(), SwitchState::Sniping);
    EXPECT_EQ(Ammo().AmmoLeft(), 3);
    EXPECT_EQ(Sniping().Delta(), glm::vec2(0.0f));
    EXPECT_FALSE(GameScreen().Scope()->IsActive());
    // An icon that still had its locked colour would show that the release forgot to clear the
    // map.
    for (auto* icon : Engine::SceneManager::Current().FindComponents<Vx::Ui::Widgets::WidgetEnemyIcon>())
        EXPECT_EQ(icon->Image()->GetColor(), Vx::Ui::Widgets::WidgetEnemyIcon::FreeColor);
    // Zooming out takes time as well, so the view is compared with the scope's default only after
    // half a second.
    Frames(30);
    EXPECT_NEAR(*Provider().RifleCamera().FieldOfView, GameScreen().Scope()->DefaultFov(), 0.01f);
}

TEST_F(VextranePlayTest, AWallRightAfterTheShotEndsItBeforeItCanBeSteeredAndAimingResumes) {
    auto& eye = Provider().RifleCamera().GetTransform();
    auto& target = Enemy("EnemyA");
    // The bullet starts a set distance short of the enemy, not at the rifle. With an enemy 50 away
    // and a set distance of 20, it would start 30 from the eye, and the wall would stand at 30.6,
    // just ahead of it.
    const float spawn = glm::distance(eye.Position(), target.GetTransform().Position()) - Defs().Game.SpawnBulletDistanceInFrontOfEnemy;
    auto* wall = Engine::SceneObject::Create("TestWall");
    wall->GetTransform().SetPosition(eye.Position() + eye.Forward() * (spawn + 0.6f));
    // Turned with the camera, so the wall stands square across the line of fire.
    wall->GetTransform().SetRotation(eye.Rotation());
    wall->AddComponent<Engine::BoxCollider>(glm::vec3(4.0f, 4.0f, 0.2f));
    AimAndFire(30);
    ASSERT_EQ(Switch().State(), SwitchState::TransitionSnipingToBullet);
    // 50 frames are fewer than the 60 before steering begins, so reaching Sniping within them
    // proves that the wall ended the shot early.
    ASSERT_GE(FramesUntil([this] { return Switch().State() == SwitchState::Sniping; }, 50), 0)
        << "the wall hit in the second before steering ends the shot";
    EXPECT_TRUE(Enemies().IsAlive(&target));
    // A miss alerts the enemies too, not only a kill.
    EXPECT_TRUE(Enemies().Alerted());
    EXPECT_EQ(Provider().BulletCamera().Priority, 0);
    // Runs well past the moment at which steering would have begun. A delayed switch left pending
    // would show up here as Bullet.
    Frames(90);
    EXPECT_EQ(Switch().State(), SwitchState::Sniping) << "the cancelled switch to Bullet never comes";
    Seconds(1.5);
    EXPECT_NEAR(Engine::Time::TimeScale(), 1.0f, 1e-3f);
}

TEST_F(VextranePlayTest, FingersOverTheUiOrBesideTheCapturedOneAreIgnoredFromDownToUp) {
    FingerDown(ScreenCentre(), 0);
    Frames(2);
    EXPECT_EQ(Input().FingerIndex(), 0);
    // The second finger uses index 1 and a different point, so taking it by mistake would change
    // the captured index.
    FingerDown(ScreenCentre() + glm::vec2(200.0f, 0.0f), 1);
    Frames(2);
    EXPECT_EQ(Input().FingerIndex(), 0);
    FingerUp(ScreenCentre(), 1);
    Frames(1);
    // The scope being up shows that the first finger still aims, which the index alone would not
    // prove.
    EXPECT_TRUE(GameScreen().Scope()->IsActive()) << "lifting the second finger releases nothing";
    FingerUp(ScreenCentre(), 0);
    Frames(1);
    EXPECT_EQ(Input().FingerIndex(), Vx::Logic::InputLogic::NoFinger);
}

TEST_F(VextranePlayTest, TheHeldJoystickTurnsTheRifleByTheSameAnglePerFrameUpAndRight) {
    auto& rifle = Provider().PlayerWeapon().GetTransform();
    const glm::vec3 before = rifle.EulerAngles();
    FingerDown(ScreenCentre());
    // This frame captures the finger at the centre, the point its later offset is measured from.
    Frames(1);
    // Setting a pointer that is already down moves it, here to the right and up.
    FingerDown(ScreenCentre() + glm::vec2(100.0f, 60.0f));
    Frames(1);
    // Taken after the first turned frame, so that only whole frames of steady turning lie between
    // the two readings.
    const glm::vec3 first = rifle.EulerAngles();
    Frames(10);
    const glm::vec3 later = rifle.EulerAngles();
    const glm::vec2 delta = Sniping().Delta();
    EXPECT_GT(delta.x, 0.0f);
    EXPECT_GT(delta.y, 0.0f);
    // With a delta of 0.2, ten frames add 2 degrees of yaw. Pitch has the opposite sign, as a
    // smaller X angle looks further up.
    EXPECT_NEAR(later.y - first.y, 10.0f * delta.x, 1e-2f) << "right yaws right, by the same angle each frame";
    EXPECT_NEAR(later.x - first.x, -10.0f * delta.y, 1e-2f) << "up pitches up";
    EXPECT_GT(later.y, before.y);
    FingerUp(ScreenCentre());
    Frames(2);
    EXPECT_EQ(Sniping().Delta(), glm::vec2(0.0f));
}

TEST(VextraneJoystickTest, OutputGrowsFromTheDeadZoneEdgeAndStopsAtTheClamp) {
    struct Case {
        glm::vec2 Offset;
        glm::vec2 Expected;
    };
    // The dead zone is 10 and the clamp 100, and the output is the clamped length less the dead
    // zone, along the same direction. An offset of 60 gives 50, while 300 and 600 are both cut to
    // 100 and give 90. The zero offset has no direction and must still give zero.
    const std::vector<Case> cases{
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{10.0f, 0.0f}, {0.0f, 0.0f}},   // at the dead zone's edge
        {{10.5f, 0.0f}, {0.5f, 0.0f}},   // just beyond it: nearly nothing
        {{0.0f, -60.0f}, {0.0f, -50.0f}},
        {{300.0f, 0.0f}, {90.0f, 0.0f}}, // clamped at 100
        {{600.0f, 0.0f}, {90.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        const glm::vec2 out = Vx::Logic::ControlSwitchLogic::JoystickOutput(c.Offset, 10.0f, 100.0f);
        EXPECT_NEAR(out.x, c.Expected.x, 1e-4f) << c.Offset.x << "," << c.Offset.y;
        EXPECT_NEAR(out.y, c.Expected.y, 1e-4f) << c.Offset.x << "," << c.Offset.y;
    }
}

TEST(VextraneMapTest, TryClampHoldsAValueInsideItsRangeAndSaysSo) {
    using Map = Vx::Ui::Widgets::WidgetEnemyMap;
    // The flag says whether the value was changed, not whether it touches a limit: 2 in a range
    // ending at 2 comes back unchanged with false.
    EXPECT_EQ(Map::TryClamp(-5.0f, -2.0f, 2.0f), std::make_pair(true, -2.0f));
    EXPECT_EQ(Map::TryClamp(5.0f, -2.0f, 2.0f), std::make_pair(true, 2.0f));
    EXPECT_EQ(Map::TryClamp(1.5f, -2.0f, 2.0f), std::make_pair(false, 1.5f));
    EXPECT_EQ(Map::TryClamp(2.0f, -2.0f, 2.0f), std::make_pair(false, 2.0f));
}

} // namespace

namespace {

// A kill camera shorter than a bullet's life after its kill, so a second shot flies beside the first.
class VextraneTwoFlightsTest : public VextraneTest {
protected:
    static ShellOptions Options() {
        auto options = ShellOptions::WithAnalytics();
        options.Resources["Definitions/Vextrane/Levels"] =
            R"({"Levels": [{"Zoom": {"ZoomName": "x4", "CameraFov": 24}, "Ammo": 3, "KillcamTime": "00:00:00.2"}]})";
        return options;
    }
    VextraneTwoFlightsTest() : VextraneTest(Options()) {}
    void SetUp() override {
        StoreConfirmed();
        LaunchAndStart();
    }
    // Counts bullets in the scene, not shots fired, so it drops when a flight ends.
    std::size_t Bullets() { return Engine::SceneManager::Current().FindComponents<Vx::Behaviours::PlayerBulletBehaviour>().size(); }
};

TEST_F(VextraneTwoFlightsTest, OnlyTheNewestFlightDrivesTheStatesAndHoldsTheBulletCamera) {
    AimAndFire(30);
    ASSERT_GE(FramesUntil([this] { return Switch().State() == SwitchState::Killcam; }, 600), 0);
    ASSERT_GE(FramesUntil([this] { return Switch().State() == SwitchState::Sniping; }, 60), 0);
    // The premise of the test: if the first bullet were gone already, the rest would pass without
    // proving anything.
    ASSERT_EQ(Bullets(), 1u) << "the first bullet still flies after its kill";

    // A release at the lock in place fires the second shot, up into the open sky, while the first
    // flies on.
    Provider().PlayerWeapon().GetTransform().SetEulerAngles({-12.0f, 0.0f, 0.0f});
    std::vector<SwitchState> states;
    Switch().OnStateChanged.Subscribe(Engine::Delegate<void(SwitchState)>([&states](SwitchState state) { states.push_back(state); }));
    // The lock is set by hand and the release is sent straight to the switch. Aiming with a finger
    // would take time, in which the first flight could end, and the raised rifle has no enemy in
    // sight to lock.
    Enemies().SetAimlock(&Enemy("EnemyE"));
    Switch().FingerUp();
    ASSERT_EQ(Switch().State(), SwitchState::TransitionSnipingToBullet);
    // The state changes within the call, but the second bullet is counted only after a frame has
    // run.
    Frames(1);
    ASSERT_EQ(Bullets(), 2u);
    ASSERT_GE(FramesUntil([this] { return Bullets() == 1u; }, 600), 0) << "the first flight ends";
    EXPECT_EQ(Provider().BulletCamera().Priority, Vx::Logic::ControlBulletLogic::FlyingPriority)
        << "the end of the older flight leaves the newer one its camera";
    // How far the second shot has got depends on when the first flight ends, so the list may hold
    // the transition alone or the transition and Bullet. A Sniping entry would mean that the older
    // bullet had ended the newer shot.
    EXPECT_TRUE(states.size() == 1 || (states.size() == 2 && states[1] == SwitchState::Bullet)) << "the older flight's end changes no state";
    EXPECT_NE(Switch().State(), SwitchState::Sniping);
    // Two of the level's three shots are spent, one for each flight.
    EXPECT_EQ(Ammo().AmmoLeft(), 1);
}

} // namespace
