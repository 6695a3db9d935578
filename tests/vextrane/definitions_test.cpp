/*
 * Checks the data the game runs on: the shipped definitions, the rules that reject bad ones, the
 * saved user record and the privacy dialog that writes to it. Tests that only read data stop at
 * Launch, while those that need ammo, widgets or the dialog also start the game. Level changes go
 * through the command executor into the stored record, and a relaunch then shows what the next
 * start makes of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "VextraneFixture.h"

namespace {

using namespace VextraneTesting;
namespace Defs = Vx::Definitions;

class VextraneDefinitionsTest : public VextraneTest {};

TEST_F(VextraneDefinitionsTest, TheShippedFilesMeetEveryRequirementAndNameWhatTheModuleFetches) {
    Launch();
    auto& defs = Defs();
    EXPECT_TRUE(defs.FindBrokenRequirements().empty());
    // Fatal on a mismatch, because the lines below index both levels.
    ASSERT_EQ(defs.Levels.Levels.size(), 2u);
    EXPECT_NE(defs.Levels.Levels[0].Zoom.CameraFov, defs.Levels.Levels[1].Zoom.CameraFov);
    EXPECT_NE(defs.Levels.Levels[0].Zoom.ZoomName, defs.Levels.Levels[1].Zoom.ZoomName);
    EXPECT_EQ(defs.Levels.Levels[0].Ammo, 3);
    // The qualifier matters: inside a fixture method a bare Seconds would find the helper that
    // ticks frames, not this conversion from a duration.
    EXPECT_DOUBLE_EQ(Defs::Seconds(defs.Levels.Levels[1].KillcamTime), 1.5);
    EXPECT_DOUBLE_EQ(Defs::Seconds(defs.EnemyAi.ShotDelay), 0.25);
    // Steerable before it arrives: even at full speed, the second before steering would not
    // bring the bullet to the enemy.
    EXPECT_LT(defs.Game.BulletSpeed * 1.0f, defs.Game.SpawnBulletDistanceInFrontOfEnemy);
    auto resources = DependencyScope::Application().Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    // These templates are fetched by name, so a renamed or dropped resource would otherwise show
    // up only when the game first asks for it.
    for (const char* name : {"Bullet", "BulletEnemy", "Score", "WidgetBullet", "WidgetEnemyIcon"})
        EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::ObjectTemplate>(name)) << name;
}

TEST(VextraneRequirementsTest, EachBrokenRequirementIsNamed) {
    // Returns a fresh holder on each call, so one case's damage never reaches the next. It sets
    // just enough to break no rule, which the check below confirms before any case runs.
    auto valid = [] {
        Defs::DefinitionsHolder defs;
        defs.Levels.Levels.resize(1);
        defs.Levels.Levels[0].Ammo = 2;
        defs.Game.JoystickMinDistance = 5.0f;
        defs.Game.JoystickMaxDistance = 50.0f;
        defs.Game.BulletSpeed = 10.0f;
        defs.Game.BulletTimeMultiplier = 0.3f;
        return defs;
    };
    EXPECT_TRUE(valid().FindBrokenRequirements().empty());
    struct Case {
        const char* Fragment;
        void (*Break)(Defs::DefinitionsHolder&);
    };
    // Each entry spoils a single value and names a piece of the message it must cause. The dead
    // zone case, for example, raises the minimum to 60 while the maximum stays at 50. Clearing the
    // levels must give one message too, so the ammo rule may not complain about a level that is
    // not there.
    const std::vector<Case> cases{
        {"no level", [](Defs::DefinitionsHolder& d) { d.Levels.Levels.clear(); }},
        {"fewer than 1", [](Defs::DefinitionsHolder& d) { d.Levels.Levels[0].Ammo = 0; }},
        {"dead zone", [](Defs::DefinitionsHolder& d) { d.Game.JoystickMinDistance = 60.0f; }},
        {"BulletSpeed", [](Defs::DefinitionsHolder& d) { d.Game.BulletSpeed = 0.0f; }},
        {"BulletTimeMultiplier", [](Defs::DefinitionsHolder& d) { d.Game.BulletTimeMultiplier = 0.0f; }},
        {"ShootPauseIntervalMin", [](Defs::DefinitionsHolder& d) { d.EnemyAi.ShootPauseIntervalMin = std::chrono::seconds(3); }},
    };
    for (const auto& c : cases) {
        auto defs = valid();
        c.Break(defs);
        auto broken = defs.FindBrokenRequirements();
        ASSERT_EQ(broken.size(), 1u) << c.Fragment;
        EXPECT_NE(broken[0].find(c.Fragment), std::string::npos) << broken[0];
    }
}

TEST_F(VextraneDefinitionsTest, ANewRecordHasTheDefaultsAndSavesWithoutAGeneratedLevel) {
    Launch();
    auto state = State();
    EXPECT_FALSE(state->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    EXPECT_EQ(state->Progress()->Level(), 0);
    EXPECT_FALSE(state->Progress()->InVirtualMode());
    EXPECT_FALSE(state->Tutorial()->IsTutorialCompleted());
    // Any command that saves would do here: the record has to be written once before its stored
    // form can be read.
    Get<Executor>()->ExecuteCompleteTutorialCommand();
    auto stored = Shell.Stored(Key());
    ASSERT_TRUE(stored);
    const auto record = nlohmann::json::parse(*stored);
    EXPECT_TRUE(record["VirtualLevel"].is_object());
    EXPECT_FALSE(record["VirtualLevel"].contains("Level")) << *stored;
    EXPECT_TRUE(record["Tutorial"]["IsTutorialCompleted"].get<bool>());
}

TEST_F(VextraneDefinitionsTest, LevelCommandsChangeTheStoredLevelAndTheNextStartTakesItsShots) {
    StoreConfirmed();
    LaunchAndStart();
    Get<Executor>()->ExecuteChangeLevelCommand();
    EXPECT_EQ(State()->Progress()->Level(), 1);
    EXPECT_EQ(Ammo().AmmoLeft(), 3) << "the running level keeps its shots";
    // Only a restart picks up the new level's shots, so the count goes from 3 to 5 here and not at
    // the command above.
    LaunchAndStart();
    EXPECT_EQ(Ammo().AmmoLeft(), 5);
    EXPECT_EQ(GameScreen().Ammo()->IconCount(), 5u);

    // Past the last authored level: a blank generated level, no shots, and no aiming at all.
    Get<Executor>()->ExecuteChangeLevelCommand();
    EXPECT_TRUE(State()->Progress()->InVirtualMode());
    EXPECT_EQ(State()->Progress()->LevelDef()->Ammo, 0);
    LaunchAndStart();
    EXPECT_EQ(Switch().State(), SwitchState::NoAmmo);
    EXPECT_EQ(GameScreen().Ammo()->IconCount(), 0u);
    FingerDown(ScreenCentre());
    Frames(5);
    // With no shots the touch is not captured at all, so the scope has nothing to follow and stays
    // down.
    EXPECT_EQ(Input().FingerIndex(), Vx::Logic::InputLogic::NoFinger);
    EXPECT_FALSE(GameScreen().Scope()->IsActive());
    FingerUp(ScreenCentre());
    Frames(1);

    // Choosing an authored level by index also leaves virtual mode. The definition changes at
    // once, with no restart, unlike the ammo of a running game.
    Get<Executor>()->ExecuteSetLevelCommand(0);
    EXPECT_FALSE(State()->Progress()->InVirtualMode());
    EXPECT_EQ(State()->Progress()->LevelDef()->Ammo, 3);
}

TEST_F(VextraneDefinitionsTest, TheGateShowsUntilConfirmedAndSendsOnlyTheConfirmation) {
    LaunchAndStart();
    auto* dialog = Shell.View<PrivacyDialog>(App::Runtime::Ui::UiLayers::Dialog);
    ASSERT_NE(dialog, nullptr);
    // No record was stored, so the dialog is open. The toggle has to be ticked before the play
    // button; the click goes to its child object named Toggle.
    Shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(dialog->ButtonPlay()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Dialog), 0u);
    EXPECT_TRUE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    EXPECT_EQ(Sent("ConfirmPrivacyPolicy"), 1);
    // The console command shows that events still reach the log, which gives the zero count for
    // CompleteLevel its meaning.
    Engine::Console::DebugConsole::Instance().Run("SendTestAnalytics");
    EXPECT_EQ(Sent("Test"), 1);
    EXPECT_EQ(Sent("CompleteLevel"), 0);
}

} // namespace
