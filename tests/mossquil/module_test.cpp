/*
 * Follows the module through its whole life: load steps, the gate with the privacy dialog, play,
 * and stop. The tests look at it from outside, through the active scene, the open views, the
 * console's commands, the stored record and the logged events. A level list of their own gives
 * each level a different scene, so the scene's name tells which level was built. Launch comes
 * before Start, and Stop has to take back what the start and the load registered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MossquilFixture.h"
#include "engine/console/DebugConsole.h"

namespace {

using namespace MossquilTesting;

class MossquilModuleTest : public MossquilTest {
protected:
    explicit MossquilModuleTest(std::string levels = R"({"Levels": [{"DebugName": "One", "Scene": "MossquilRoom", "ButtonSkinIndex": 0},
                                                                   {"DebugName": "Two", "Scene": "MossquilPark", "ButtonSkinIndex": 1}]})")
        : MossquilTest(Options({{"Definitions/Mossquil/Levels", std::move(levels)}}, true)) {}

    // Commands are picked by the address of their owner, so those of others do not disturb the
    // comparison. Sorting makes the order of registration irrelevant, while a command registered
    // twice would still show up twice.
    std::vector<std::string> ModuleCommands(const void* owner) {
        std::vector<std::string> names;
        for (const auto& command : Engine::Console::DebugConsole::Instance().Commands())
            if (command.Owner == owner) names.push_back(command.Name);
        std::ranges::sort(names);
        return names;
    }
    // With nothing stored this gives a JSON null and the parse does not throw.
    nlohmann::ordered_json Record() { return nlohmann::ordered_json::parse(Shell.Stored(Key()).value_or("null")); }
};

TEST_F(MossquilModuleTest, TheLoadBuildsTheFirstLevelsSceneBehindTheGateAndStartsWithTheFirstVehicle) {
    // A stored level further on does not choose the scene.
    Shell.Store->SetString(Key(), R"({"Progress": {"Level": 1, "InVirtualMode": false, "VirtualLevel": 0}})");
    auto entry = Launch();
    EXPECT_EQ(Engine::SceneManager::Current().ActiveScene().Name(), "MossquilRoom");
    // Screen and dialog are open before Start is called, so the load has already put them up.
    EXPECT_NE(OpenScreen(), nullptr);
    EXPECT_NE(OpenDialog(), nullptr);
    Start();
    EXPECT_EQ(CountObjects("CarpetCharacter_1"), 1);
    EXPECT_EQ(Vehicle().GetTransform().Parent(), &Provider().TransformCharacterSpawn());
    EXPECT_EQ(Provider().PuddleBehaviours().size(), 2u);
    EXPECT_EQ(Cash().Cash, 0);
    EXPECT_EQ(ModuleCommands(entry.get()), (std::vector<std::string>{"ChangeLevelCommand", "CompleteTutorialCommand",
                                                                     "ConfirmPrivacyPolicyCommand", "SendTestAnalytics",
                                                                     "SetLevelCommand", "UpgradeToLastLevel"}));
    EXPECT_EQ(Shell.Audio->Starts.front().Clip, "MainTheme");
    Stop();
    // The entry is still held by this test, so its address remains a valid key for finding
    // commands left behind.
    EXPECT_TRUE(ModuleCommands(entry.get()).empty());
}

TEST_F(MossquilModuleTest, OnlyTheConfirmationIsStoredAndSent) {
    LaunchAndStart();
    Frames(30);
    // Thirty frames of play with the dialog unanswered must not write a record.
    EXPECT_FALSE(Shell.Stored(Key()));
    auto* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // Confirming takes two clicks in this order, first the toggle and then Play.
    Shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(dialog->ButtonPlay()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(OpenDialog(), nullptr);
    // Kept as the reference for the comparison after cash and vehicle have changed.
    auto record = Record();
    EXPECT_TRUE(record["PrivacyPolicy"]["IsPrivacyPolicyConfirmed"].get<bool>());
    // Play changes only what lives in memory.
    Cash().Cash = 40;
    Upgrade().CreateNextCharacter();
    Frames(5);
    EXPECT_EQ(Record(), record);
    // Checked at the end, so an event sent by the cash change or the upgrade would be counted as
    // well.
    ASSERT_EQ(Shell.LoggedEvents().size(), 1u);
    EXPECT_EQ(Shell.LoggedEvents().front().Name, "ConfirmPrivacyPolicy");
}

class NoLevelsTest : public MossquilModuleTest {
protected:
    NoLevelsTest() : MossquilModuleTest(R"({"Levels": []})") {}
};

TEST_F(NoLevelsTest, AnEmptyLevelListFailsTheSceneStep) {
    // The load steps are run directly here, because the test needs the run's failure and its list
    // of completed steps.
    auto entry = std::make_shared<Entry>("Mossquil");
    App::Runtime::Login::StartSettings settings;
    settings.UserId = "player-1";
    auto run = Shell.RunLoadTasks(entry->GetLoadTasks(settings));
    // Fatal, since the next line describes the failure and needs one to be there.
    ASSERT_TRUE(run->Failure);
    EXPECT_NE(Engine::Describe(run->Failure).Message.find("Levels"), std::string::npos);
    // Resources, definitions, texts and the stored state came first; nothing after the scene.
    EXPECT_EQ(run->Completed.size(), 4u);
}

} // namespace
