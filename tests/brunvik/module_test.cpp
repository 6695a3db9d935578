/*
 * Checks the game around the play itself: loading, the privacy dialog, the launch event, the
 * console commands, the first layout of the scene and the step into generated levels. A test that
 * stores ConfirmedRecord before launching gets no dialog, and its launch is reported during
 * loading; without the record the report waits until the dialog has closed. Launch and Start are
 * called apart where the state between them matters. Results are read from the logged events, the
 * stored JSON and the console's command list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrunvikFixture.h"
#include "engine/console/DebugConsole.h"

namespace {

using namespace BrunvikTesting;

class BrunvikModuleTest : public BrunvikTest {
protected:
    // The console is one instance for the whole process, so commands are told apart by the entry
    // that owns them. Sorting makes the result independent of the order of registration.
    std::vector<std::string> ModuleCommands(const void* owner) {
        std::vector<std::string> names;
        for (const auto& command : Engine::Console::DebugConsole::Instance().Commands())
            if (command.Owner == owner) names.push_back(command.Name);
        std::ranges::sort(names);
        return names;
    }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& event : Shell.LoggedEvents()) names.push_back(event.Name);
        return names;
    }
    // Without a stored record this gives a JSON null instead of a parse error. Reading a bool or
    // int out of it then throws, so a missing record fails the test.
    nlohmann::json Record() { return nlohmann::json::parse(Shell.Stored(Key()).value_or("null")); }
};

TEST_F(BrunvikModuleTest, ANewUserReportsTheLaunchOnlyWhenThePrivacyDialogCloses) {
    auto entry = Launch();
    EXPECT_EQ(Engine::SceneManager::Current().ActiveScene().Name(), "Brunvik");
    EXPECT_EQ(Engine::Platform::QualitySettings::CurrentLevelName(), "Brunvik");
    ASSERT_NE(OpenScreen(), nullptr);
    auto* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Start();
    EXPECT_EQ(ModuleCommands(entry.get()),
              (std::vector<std::string>{"ChangeLevelCommand", "CompleteTutorialCommand", "ConfirmPrivacyPolicyCommand", "SendTestAnalytics"}));
    EXPECT_EQ(Shell.Audio->Starts.front().Clip, "MainTheme");
    Frames(30);
    // Thirty frames with the dialog open log nothing, so it is the dialog that holds the launch
    // report back.
    EXPECT_TRUE(EventNames().empty());

    Shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(dialog->ButtonPlay()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(OpenDialog(), nullptr);
    // The whole list is compared, so a wrong order or a repeated event fails as well.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"ConfirmPrivacyPolicy", "GameLaunched"}));
    EXPECT_TRUE(Record()["PrivacyPolicy"]["IsPrivacyPolicyConfirmed"].get<bool>());
    Stop();
    // The pointer serves only as the owner's identity; the local entry keeps the object alive past
    // Stop.
    EXPECT_TRUE(ModuleCommands(entry.get()).empty());
}

TEST_F(BrunvikModuleTest, TheBackKeyClosesTheDialogWithTheLaunchButWithoutTheConfirmation) {
    LaunchAndStart();
    ASSERT_TRUE(OpenDialog()->NotifyBackPressed());
    Frames(2);
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"GameLaunched"}));
    // Closing with the back key writes no record at all, so the user remains unconfirmed.
    EXPECT_FALSE(Shell.Stored(Key()).has_value());
}

TEST_F(BrunvikModuleTest, AConfirmedUserGetsNoGateAndTheLaunchIsReportedWhileLoading) {
    Shell.Store->SetString(Key(), ConfirmedRecord);
    Launch();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"GameLaunched"})) << "sent by the last load step, before the managers start";
    // Loading alone must not start the attribution service.
    EXPECT_FALSE(Shell.AttributionService->Started);
    Start();
    // One item under each spawn point, in their order, resting on the table.
    const auto pivots = Provider().PivotSpawnPoints();
    ASSERT_EQ(pivots.size(), 3u);
    auto items = Frumbles();
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->GetSceneObject().Parent(), &pivots[i]->GetSceneObject());
        EXPECT_GT(items[i]->GetTransform().Position().y, pivots[i]->Position().y);
        EXPECT_GE(Particles(*items[i]).size(), 60u);
        // Three items of 170 particles would make 510, which still fits the limit of 512 checked
        // below.
        EXPECT_LE(Particles(*items[i]).size(), 170u);
    }
    EXPECT_LE(Solver().ParticleCount(), 512);
    EXPECT_FALSE(Provider().GoThroatChannel()->ActiveSelf());
    EXPECT_EQ(Provider().TransformAttach()->Position(), Mouth());
}

TEST_F(BrunvikModuleTest, TheLevelCommandMovesIntoGeneratedLevelsAfterTheOneShippedLevel) {
    Shell.Store->SetString(Key(), ConfirmedRecord);
    LaunchAndStart();
    EXPECT_FALSE(Get<Bv::UserState::Controller::UserStateController>()->Progress()->InVirtualMode());
    Engine::Console::DebugConsole::Instance().RunOrThrow("ChangeLevelCommand");
    // Levels count from 0, so with one shipped level the step to 1 is already past the end and a
    // generated level is stored.
    EXPECT_EQ(Record()["Progress"]["Level"].get<int>(), 1);
    EXPECT_TRUE(Record()["Progress"]["InVirtualMode"].get<bool>());
    EXPECT_TRUE(Record()["VirtualLevel"]["Level"].is_object());

    // Empties the definitions the running game shares, so this comes last. A controller on a fresh
    // state then shows that even with no shipped level the change goes to 1 and into virtual mode.
    Get<Bv::Definitions::DefinitionsHolder>()->Levels.Levels.clear();
    Bv::UserState::Controller::UserStateController controller(std::make_shared<Bv::UserState::State::RootState>());
    controller.Progress()->ChangeLevel();
    EXPECT_EQ(controller.Progress()->Level(), 1);
    EXPECT_TRUE(controller.Progress()->InVirtualMode());
}

// The shipped tuning: a throw has force, the girl waits, looks and swallows for real lengths of
// time, and the drag plane faces the camera through her mouth.
TEST_F(BrunvikModuleTest, TheShippedDefinitionsAreTunedForPlay) {
    // Loading is enough to read the definitions and the scene; nothing is started.
    Launch();
    auto defs = Get<Bv::Definitions::DefinitionsHolder>();
    EXPECT_EQ(defs->Levels.Levels.size(), 1u);
    EXPECT_GT(defs->Throw.Force, 0.0f);
    EXPECT_GT(defs->Girl.MouthDetectorRadius, 0.05f);
    EXPECT_GT(defs->Girl.WaitForFrumbleInterval.count(), 0);
    EXPECT_GT(defs->Girl.SuckingInterval.count(), 0);
    auto& plane = *Provider().DragPlane();
    const glm::vec3 toCamera = glm::normalize(Provider().Camera()->GetTransform().Position() - plane.Origin());
    // With unit vectors a dot product above 0.9 keeps the plane's normal within about 26 degrees
    // of the direction to the camera.
    EXPECT_GT(glm::dot(plane.Normal(), toCamera), 0.9f);
    EXPECT_LT(glm::distance(plane.Origin(), Mouth()), 1e-4f);
}

} // namespace
