/*
 * Tests the module as a whole: what loading builds, what gets stored and logged, and how console
 * commands and debug keys act on a running match. The fixture turns analytics on and supplies
 * three levels in the same scene. Tests act through clicks, console lines and key taps, then read
 * the result from the scene, the stored record or the event log. Two derived fixtures change one
 * condition each, the console or the level list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GulvaneFixture.h"
#include "engine/console/DebugConsole.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/QualitySettings.h"

namespace {

using namespace GulvaneTesting;

class GulvaneModuleTest : public GulvaneTest {
protected:
    // The levels hold 6, 7 and 8 chickens with capacities of 3, 4 and 5, which the expected
    // numbers below rest on.
    explicit GulvaneModuleTest(bool console = true, const std::string& levels = LevelsText(6, 3, "GulvaneRun", 2))
        : GulvaneTest(Options({{"Definitions/Gulvane/Levels", levels}, {"Definitions/Gulvane/ChickenAi", CalmChickensText()}}, true, console)) {
        // The quality level has to exist before Launch, which makes it the current one.
        Engine::Platform::QualitySettings::AddLevel("Gulvane");
    }

    std::vector<std::string> ModuleCommands(const void* owner) {
        std::vector<std::string> names;
        for (const auto& command : Engine::Console::DebugConsole::Instance().Commands())
            if (command.Owner == owner) names.push_back(command.Name);
        return names;
    }
    // With nothing stored this parses to a JSON null instead of throwing.
    nlohmann::ordered_json Record() { return nlohmann::ordered_json::parse(Shell.Stored(Key()).value_or("null")); }
    void Run(const std::string& line) { Engine::Console::DebugConsole::Instance().Run(line); }
};

TEST_F(GulvaneModuleTest, TheLoadBuildsTheFirstLevelsArenaBehindTheGateWithTheModulesCommands) {
    // A stored level deep in the list does not choose the scene.
    Shell.Store->SetString(Key(), R"({"Progress": {"Level": 2, "InVirtualMode": false, "VirtualLevel": 0}})");
    auto entry = Launch();
    EXPECT_EQ(Engine::SceneManager::Current().ActiveScene().Name(), "GulvaneRun");
    EXPECT_EQ(Engine::Platform::QualitySettings::CurrentLevelName(), "Gulvane");
    EXPECT_NE(OpenScreen(), nullptr);
    EXPECT_NE(OpenDialog(), nullptr);
    Start();
    // The flock of the stored level.
    EXPECT_EQ(Chickens().Chickens().size(), 8u);
    // The names come from the shipped Game file, as this fixture replaces just the levels and the
    // chicken definitions.
    EXPECT_EQ(Hole(0).LabelName()->GetText(), "You");
    EXPECT_EQ(Hole(3).LabelName()->GetText(), "Plum");
    auto commands = ModuleCommands(entry.get());
    // Sorted so that the order of registration does not matter.
    std::ranges::sort(commands);
    EXPECT_EQ(commands, (std::vector<std::string>{"ChangeLevelCommand", "CompleteTutorialCommand", "ConfirmPrivacyPolicyCommand",
                                                  "SendTestAnalytics", "SetAiStealOnlyFromPlayer", "SetLevelCommand", "SkipTimeToTheEnd"}));
    EXPECT_EQ(Shell.Audio->Starts.front().Clip, "MainTheme");
    Stop();
    // The test still holds the entry, so its address stays valid for the comparison after Stop.
    EXPECT_TRUE(ModuleCommands(entry.get()).empty());
}

TEST_F(GulvaneModuleTest, NothingIsStoredBeforeTheConfirmationWhichStoresTheNewRecordAndOneEvent) {
    LaunchAndStart();
    // One second of play behind the open dialog must not write a record.
    Frames(60);
    EXPECT_FALSE(Shell.Stored(Key()));
    auto* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(dialog->ButtonPlay()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(OpenDialog(), nullptr);
    auto record = Record();
    EXPECT_TRUE(record["PrivacyPolicy"]["IsPrivacyPolicyConfirmed"].get<bool>());
    EXPECT_EQ(record["Progress"]["Level"].get<int>(), 0);
    // A whole match sends nothing and stores nothing more.
    TapToStart();
    Run("SkipTimeToTheEnd");
    ASSERT_GE(FramesUntil([this] { return OpenResults() != nullptr; }, 200), 0);
    // Compared with the copy taken right after the confirmation, so any change made by the match
    // would show.
    EXPECT_EQ(Record(), record);
    ASSERT_EQ(Shell.LoggedEvents().size(), 1u);
    EXPECT_EQ(Shell.LoggedEvents().front().Name, "ConfirmPrivacyPolicy");
}

TEST_F(GulvaneModuleTest, LevelCommandsChangeTheHoleCapacityAndAnUnplayableRecordFallsBackToTheLastLevel) {
    Shell.Store->SetString(Key(), ConfirmedRecord);
    LaunchAndStart();
    auto& state = *Get<Controller>();
    // Reads the state anew on each call, so it follows the commands run in between.
    auto current = [&] { return Gv::Logic::CurrentArenaLevel(state, *Get<Gv::Definitions::DefinitionsHolder>()); };
    EXPECT_EQ(current().ChickensAmountInHole, 3);
    Run("ChangeLevelCommand");
    EXPECT_EQ(current().ChickensAmountInHole, 4);
    Run("ChangeLevelCommand");
    // The list ends at index 2, so this third change moves to level 3 and into virtual mode.
    Run("ChangeLevelCommand");
    // Past the last level: the generated record is empty, so the last level's numbers hold.
    EXPECT_TRUE(state.Progress()->InVirtualMode());
    EXPECT_EQ(state.Progress()->Level(), 3);
    EXPECT_EQ(state.Progress()->LevelDef()->ChickensAmountInHole, 0);
    // The generated level has a capacity of 0 and cannot be played, so the third level's 5 and 8
    // are used.
    EXPECT_EQ(current().ChickensAmountInHole, 5);
    EXPECT_EQ(current().ChickenSpawnCount, 8);
    Run("ChangeLevelCommand");
    // From here on the virtual counter advances while Level stays at 3.
    EXPECT_EQ(state.Progress()->VirtualLevel(), 1);
    EXPECT_EQ(state.Progress()->Level(), 3);
    Run("SetLevelCommand 1");
    EXPECT_FALSE(state.Progress()->InVirtualMode());
    EXPECT_EQ(current().ChickensAmountInHole, 4);
    EXPECT_EQ(Record()["Progress"]["Level"].get<int>(), 1);
    // A level past the list goes on in generated levels, as a stored one would.
    Run("SetLevelCommand 7");
    EXPECT_TRUE(state.Progress()->InVirtualMode());
    EXPECT_EQ(current().ChickensAmountInHole, 5);
}

TEST_F(GulvaneModuleTest, TheDebugKeysSendComputerHolesToStealQThreeWOne) {
    Shell.Store->SetString(Key(), ConfirmedRecord);
    LaunchAndStart();
    auto& keyboard = Engine::Input::CurrentKeyboard();
    keyboard.Tap(Engine::Input::KeyCode::W);
    // The tap is picked up by the frame that follows it.
    Frames(1);
    const auto& ai = Holes().AiMovingLogics();
    EXPECT_TRUE(ai[0]->StealPosition());
    EXPECT_FALSE(ai[1]->StealPosition());
    keyboard.Tap(Engine::Input::KeyCode::Q);
    Frames(1);
    // Q sends three, which includes the one that W had already sent.
    EXPECT_TRUE(ai[2]->StealPosition());
}

class GulvaneWithoutConsoleTest : public GulvaneModuleTest {
protected:
    // The console is the only difference from the base fixture, so the unchanged steal flags are
    // down to it.
    GulvaneWithoutConsoleTest() : GulvaneModuleTest(false) {}
};

TEST_F(GulvaneWithoutConsoleTest, TheDebugKeysDoNothingWithoutAConsole) {
    Shell.Store->SetString(Key(), ConfirmedRecord);
    LaunchAndStart();
    Engine::Input::CurrentKeyboard().Tap(Engine::Input::KeyCode::Q);
    Frames(2);
    for (const auto& ai : Holes().AiMovingLogics()) EXPECT_FALSE(ai->StealPosition());
}

class GulvaneBrokenLevelsTest : public GulvaneModuleTest {
protected:
    // A flock and capacity of 0 in the single level leave nothing playable to fall back to.
    GulvaneBrokenLevelsTest() : GulvaneModuleTest(true, LevelsText(0, 0)) {}
};

TEST_F(GulvaneBrokenLevelsTest, ALevelListWithoutAPlayableLevelFailsTheStartWithAClearError) {
    Shell.Store->SetString(Key(), ConfirmedRecord);
    Launch();
    // Loading still succeeds; the error comes from Initialize, so the fixture does not terminate
    // the entry afterwards.
    EXPECT_THROW(Start(), Engine::InvalidOperationException);
}

} // namespace
