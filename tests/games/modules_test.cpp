// What the two modules built of the skeleton alone have of their own: their names, and for
// Hollisk the missing set-level operation and game values.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameModuleFixture.h"
#include "games/skeleton/Hollisk/HolliskModule.h"
#include "games/skeleton/Orlesk/OrleskModule.h"

namespace {

using namespace GameTesting;
using App::Runtime::Ui::UiLayers;

// True when the call compiles. A missing method makes the concept false instead of stopping the
// build, so its absence can be asserted.
template <class Executor>
concept CanSetLevel = requires(Executor& executor) { executor.ExecuteSetLevelCommand(1); };
template <class Progress>
concept ProgressCanSetLevel = requires(Progress& progress) { progress.SetLevel(1); };

// The positive case shows that the concept can be met at all, so the negative ones below don't
// pass merely through a wrong method name.
static_assert(CanSetLevel<Games::Orlesk::UserState::CommandExecutor>);
static_assert(!CanSetLevel<Games::Hollisk::UserState::CommandExecutor>);
static_assert(!ProgressCanSetLevel<Games::Hollisk::UserState::Controller::ProgressController>);

// Registers both modules in one shell, so a test can load either of them, or one after the other.
class SkeletonModulesTest : public ::testing::Test {
protected:
    SkeletonModulesTest() {
        Games::Orlesk::Content::RegisterContent(Shell.Catalogue);
        Games::Hollisk::Content::RegisterContent(Shell.Catalogue);
    }
    // Keeps the console's own order, which the Hollisk test compares as well as the names.
    std::vector<std::string> CommandNames() {
        std::vector<std::string> names;
        for (const auto& command : Engine::Console::DebugConsole::Instance().Commands()) names.push_back(command.Name);
        return names;
    }

    ShellWorld Shell;
};

TEST_F(SkeletonModulesTest, OrleskRunsTheSkeletonUnderItsOwnNames) {
    Games::Orlesk::EntryPoint::GameEntry entry("Orlesk");
    Shell.Load(entry);
    EXPECT_EQ(Shell.World.Scenes().ActiveScene().Name(), "Orlesk");
    EXPECT_NE(DependencyScope::Game().Resolve<Games::Orlesk::SceneProvider::OrleskSceneProvider>()->Camera(), nullptr);
    EXPECT_NE(Shell.View<Games::Orlesk::Ui::Screen::ScreenOrlesk>(UiLayers::Screen), nullptr);
    auto* dialog = Shell.View<Games::Orlesk::Ui::Dialogs::DialogOrleskPrivacyPolicy>(UiLayers::Dialog);
    ASSERT_NE(dialog, nullptr);

    entry.Initialize();
    EXPECT_EQ(Shell.Sound->Music().Source()->Clip()->Name, "MainTheme");
    // One more than Hollisk lists below: this module also has SetLevelCommand.
    EXPECT_EQ(CommandNames().size(), 5u);
    // Accepts the policy before pressing Play, as a user would; the stored record then shows that
    // the dialog's clicks reached the user's state.
    Shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(dialog->ButtonPlay()->GetSceneObject());
    EXPECT_TRUE(Shell.Stored("UserState_Orlesk_player-1"));
    EXPECT_EQ(Engine::FullTypeName<Games::Orlesk::UserState::Controller::ProgressController>(),
              "Games.Orlesk.UserState.Controller.ProgressController");
    entry.Terminate();
}

TEST_F(SkeletonModulesTest, HolliskHasNoSetLevelAndReadsItsLevelsWithoutGameValues) {
    // Makes sure the text really is absent, so the load below succeeds without it and not because
    // of it.
    EXPECT_FALSE(Engine::Resources::TextResources::Exists("Definitions/Hollisk/Game"));
    Games::Hollisk::EntryPoint::GameEntry entry("Hollisk");
    Shell.Load(entry);
    EXPECT_EQ(DependencyScope::Game().Resolve<Games::Hollisk::Definitions::DefinitionsHolder>()->Levels.Levels.size(), 3u);
    EXPECT_NE(DependencyScope::Game().Resolve<Games::Hollisk::SceneProvider::HolliskSceneProvider>()->Camera(), nullptr);

    entry.Initialize();
    // The whole list is compared, so an extra command fails the test just as a missing one does.
    EXPECT_EQ(CommandNames(), (std::vector<std::string>{"ChangeLevelCommand", "CompleteTutorialCommand",
                                                        "ConfirmPrivacyPolicyCommand", "SendTestAnalytics"}));
    auto& console = Engine::Console::DebugConsole::Instance();
    // An unknown command is reported through the result and does not throw.
    EXPECT_FALSE(console.Run("SetLevelCommand 0").Ok);
    // The level changes through the change command alone.
    ASSERT_TRUE(console.Run("ChangeLevelCommand").Ok);
    // A fresh user starts at level 0, so one change gives 1; the refused command before it left no
    // trace.
    EXPECT_EQ(nlohmann::json::parse(*Shell.Stored("UserState_Hollisk_player-1"))["Progress"]["Level"], 1);
    entry.Terminate();
}

TEST_F(SkeletonModulesTest, TheSameUserKeepsASeparateRecordInEachModule) {
    {
        // The block ends this entry before the other module loads. The command is run through the
        // executor, so the entry needs no Initialize.
        Games::Orlesk::EntryPoint::GameEntry orlesk("Orlesk");
        Shell.Load(orlesk, "shared-user");
        DependencyScope::Game().Resolve<Games::Orlesk::UserState::CommandExecutor>()->ExecuteChangeLevelCommand();
    }
    // The shell outlives the first entry. Its views are closed and both scopes emptied here, so
    // what the second module resolves below was bound by its own launch.
    Shell.Ui->CloseAllInLayer(UiLayers::Dialog, true);
    Shell.Ui->CloseAllInLayer(UiLayers::Screen, true);
    DependencyScope::Game().UnbindAll();
    DependencyScope::UserState().UnbindAll();
    {
        Games::Hollisk::EntryPoint::GameEntry hollisk("Hollisk");
        Shell.Load(hollisk, "shared-user");
        auto progress = DependencyScope::Game().Resolve<Games::Hollisk::UserState::Controller::UserStateController>()->Progress();
        // Orlesk has already saved level 1 for the same user id; reading 0 here shows that the
        // record's key depends on the module too.
        EXPECT_EQ(progress->Level(), 0);
        DependencyScope::Game().Resolve<Games::Hollisk::UserState::CommandExecutor>()->ExecuteCompleteTutorialCommand();
    }
    auto orlesk = nlohmann::json::parse(*Shell.Stored("UserState_Orlesk_shared-user"));
    auto hollisk = nlohmann::json::parse(*Shell.Stored("UserState_Hollisk_shared-user"));
    // Each module changed one value and left the other at its default, so a shared or overwritten
    // record would break at least one of these four checks.
    EXPECT_EQ(orlesk["Progress"]["Level"], 1);
    EXPECT_EQ(orlesk["Tutorial"]["IsTutorialCompleted"], false);
    EXPECT_EQ(hollisk["Progress"]["Level"], 0);
    EXPECT_EQ(hollisk["Tutorial"]["IsTutorialCompleted"], true);
}

} // namespace
