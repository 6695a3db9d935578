/*
 * Loads two small modules built on the same skeleton as Template, to show that its parts can be
 * left out or replaced. Pebble keeps only the privacy confirmation, while Quarry brings its own
 * render quality level and manager but no generated levels. Each test builds an entry directly and
 * loads it through the shell, then reads the resulting scopes, views, console, quality setting or
 * journal. Quality settings and the journal are reached outside the fixture, so tests that depend
 * on their contents reset them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameModuleFixture.h"
#include "TestModules.h"
#include "engine/platform/QualitySettings.h"

namespace {

using namespace GameTesting;
using namespace GameTesting::Modules;
using App::Runtime::Ui::UiLayers;
using Engine::Platform::QualitySettings;
using Games::Skeleton::AssetKind;
using Games::Skeleton::Preload;

// ---- a module that keeps the privacy-policy confirmation alone ----

class PrivacyOnlyModuleTest : public ::testing::Test {
protected:
    using Entry = PebbleTraits::GameEntry;

    PrivacyOnlyModuleTest() { RegisterPebble(Shell.Catalogue); }

    ShellWorld Shell;
};

TEST_F(PrivacyOnlyModuleTest, ItLoadsItsObjectsAndSpritesBindsThePrivacyRecordAloneAndOpensOnlyItsScreen) {
    Entry entry("Pebble");
    App::Runtime::Login::StartSettings settings;
    settings.UserId = "u";
    auto tasks = entry.GetLoadTasks(settings);
    // The tasks are inspected before they are moved into the run below. The cast to a reference
    // throws if the first task is of another type, which fails the test.
    EXPECT_EQ(dynamic_cast<PebbleTraits::LoadResourcesTask&>(*tasks[0]).Preloads(),
              (std::vector<Preload>{{"Pebble_Objects", AssetKind::ObjectTemplates}, {"Pebble_Sprites", AssetKind::Sprites}}));
    auto run = Shell.RunLoadTasks(std::move(tasks));
    ASSERT_FALSE(run->Failure) << Engine::Describe(run->Failure).Message;

    auto controller = DependencyScope::Game().Resolve<PebbleTraits::UserStateController>();
    // The privacy controller found in the user-state scope must be the very one the module's
    // controller holds, or a confirmation made through one would be missed by the other.
    EXPECT_EQ(DependencyScope::UserState().Resolve<UserStateCore::Runtime::Controller::PrivacyPolicyController>(),
              controller->PrivacyPolicy());
    EXPECT_EQ(entry.Container()->Count(), 0u);
    EXPECT_EQ(Shell.ViewCount(UiLayers::Screen), 1u);
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 0u);

    entry.Initialize();
    auto& console = Engine::Console::DebugConsole::Instance();
    // A module with a single piece of state registers a single command, and it is withdrawn when
    // the entry terminates.
    ASSERT_EQ(console.Commands().size(), 1u);
    ASSERT_TRUE(console.Run("ConfirmPrivacyPolicyCommand").Ok);
    // Compares the exact text, so an additional section or different indentation would fail. The
    // key ends in the user id set above.
    EXPECT_EQ(Shell.Stored("UserState_Pebble_u"), "{\n  \"PrivacyPolicy\": {\n    \"IsPrivacyPolicyConfirmed\": true\n  }\n}");
    entry.Terminate();
    EXPECT_TRUE(console.Commands().empty());
}

// ---- a module with a render quality level of its own and no generated levels ----

class QualityModuleTest : public ::testing::Test {
protected:
    using Entry = QuarryTraits::GameEntry;

    QualityModuleTest() {
        // The registry lives only for the constructor. What the tests rely on is the quality level
        // that registration adds, which remains in QualitySettings.
        Engine::Modules::CodeModuleRegistry registry;
        Games::Skeleton::RegisterGameModule<QuarryTraits>(registry, &RegisterQuarry);
    }

    ShellWorld Shell;
};

TEST_F(QualityModuleTest, RegistrationAddsTheLevelAndTheResourceStepSwitchesToIt) {
    ASSERT_GE(QualitySettings::IndexOf("Quarry"), 0);
    // Checked before loading, so the switch seen afterwards is the work of the load and not of
    // registration.
    EXPECT_NE(QualitySettings::CurrentLevelName(), "Quarry");
    Entry entry("Quarry");
    Shell.Load(entry);
    EXPECT_EQ(QualitySettings::CurrentLevelName(), "Quarry");
}

TEST_F(QualityModuleTest, ItsOwnManagerTakesItsPlaceInTheOrderAndItsCloseActionRuns) {
    // The journal outlasts a single test, and entries from an earlier one would break the exact
    // comparisons below.
    QuarryJournal().clear();
    Entry entry("Quarry");
    Shell.Load(entry);
    EXPECT_EQ(entry.Container()->Count(), 4u);
    ASSERT_NE(DependencyScope::Game().TryResolve<QuarryLogic>(), nullptr);

    entry.Initialize();
    EXPECT_EQ(QuarryJournal(), std::vector<std::string>{"QuarryLogic up"});
    EXPECT_TRUE(Shell.Sound->Music().Source()->IsPlaying());
    auto* dialog = Shell.View<QuarryTraits::PrivacyDialog>(UiLayers::Dialog);
    ASSERT_NE(dialog, nullptr);
    // Pressed before Terminate, so the close action is recorded between the manager's start and
    // its shutdown.
    dialog->NotifyBackPressed();
    entry.Terminate();
    EXPECT_EQ(QuarryJournal(), (std::vector<std::string>{"QuarryLogic up", "dialog closed", "QuarryLogic down"}));
}

TEST_F(QualityModuleTest, AModuleWhoseLevelIsMissingKeepsTheCurrentOneWithAWarning) {
    // Drops the level that the fixture's constructor registered. Index 1 is then chosen so that a
    // fall back to the first level would be noticed.
    QualitySettings::ResetForTests();
    QualitySettings::SetQualityLevel(1);
    Entry entry("Quarry");
    Shell.Load(entry);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(Shell.CountLog(Engine::Logging::LogLevel::Warning, "no render quality level Quarry"), 1);
}

TEST_F(QualityModuleTest, WithoutGeneratedLevelsAStoredLevelBeyondTheLastIsClamped) {
    Shell.Store->SetString("UserState_Quarry_player-1", R"({"Progress": {"Level": 9}})");
    Entry entry("Quarry");
    Shell.Load(entry);
    auto progress = DependencyScope::Game().Resolve<QuarryTraits::UserStateController>()->Progress();
    // Template would continue in generated levels from here. Quarry has none, so the stored 9
    // comes down to 2, its last authored index, and the mode stays off.
    EXPECT_EQ(progress->Level(), 2);
    EXPECT_FALSE(progress->InVirtualMode());
    EXPECT_EQ(Shell.CountLog(Engine::Logging::LogLevel::Warning, "clamped to level 2"), 1);
}

} // namespace
