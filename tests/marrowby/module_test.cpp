/*
 * Checks the module as a whole in the test shell: what launching builds, what the console commands
 * and the privacy and win dialogs do, and what ends up in the stored record and the event log. The
 * tests drive it from outside with clicks, frames and command text, then read the results through
 * helpers that look at the console, the log and the store afresh on each call. An earlier record
 * or other definitions have to be in place before launch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MarrowbyFixture.h"
#include "core/ui/UiManager.h"
#include "engine/console/DebugConsole.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Scene.h"
#include "shell/ui/UiLayers.h"

namespace {

using namespace MarrowbyTesting;
using App::Runtime::Ui::Options;

class MarrowbyModuleTest : public MarrowbyTest {
protected:
    // Analytics are on by default because the tests below count logged events.
    explicit MarrowbyModuleTest(ShellOptions options = ShellOptions::WithAnalytics()) : MarrowbyTest(std::move(options)) {}

    // The owner is compared by address and not dereferenced. The caller keeps its entry alive, so
    // the same address can still be looked up after Terminate.
    std::vector<std::string> ModuleCommands(const void* owner) {
        std::vector<std::string> names;
        for (const auto& command : Engine::Console::DebugConsole::Instance().Commands())
            if (command.Owner == owner) names.push_back(command.Name);
        return names;
    }
    int Sent(const std::string& name) {
        // Each comparison adds 0 or 1, so a name that was not logged gives 0.
        int count = 0;
        for (const auto& logged : Shell.LoggedEvents()) count += logged.Name == name;
        return count;
    }
    // With nothing stored the text "null" parses to a JSON null instead of throwing. The ordered
    // type keeps the keys as they stand in the text, which the key order check below relies on.
    nlohmann::ordered_json Record() { return nlohmann::ordered_json::parse(Shell.Stored(Key()).value_or("null")); }
};

TEST_F(MarrowbyModuleTest, TheSevenStepsBuildTheFieldBehindTheScreenAndThePrivacyGate) {
    auto entry = Launch();
    // Both views are expected before Initialize has run, so loading alone has to open them.
    EXPECT_NE(OpenScreen(), nullptr);
    EXPECT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Dialog), 1u);
    entry->Initialize();
    // The screen carries no controls and takes no rays: touches go to the field.
    EXPECT_EQ(OpenScreen()->LabelNextWave()->GetText(), "The monsters step closer after every tap");
    EXPECT_FALSE(OpenScreen()->LabelWaveCounter()->RaycastTarget());
    EXPECT_EQ(Field().Width(), 7);
    EXPECT_EQ(Field().Height(), 7);
    EXPECT_EQ(Shell.Audio->Starts.front().Clip, "MainTheme");
    EXPECT_FLOAT_EQ(Shell.Audio->Starts.front().Volume, 0.2f);
    auto commands = ModuleCommands(entry.get());
    // Sorted so that the order of registration does not matter; the expected list is in
    // alphabetical order.
    std::ranges::sort(commands);
    EXPECT_EQ(commands, (std::vector<std::string>{"ChangeLevelCommand", "CompleteTutorialCommand", "ConfirmPrivacyPolicyCommand",
                                                  "SendTestAnalytics"}));
    // The ground reaches past what any of the cameras sees, so no edge shows as a horizon.
    Engine::SceneObject* ground = nullptr;
    for (auto* object : Engine::SceneManager::Current().AllObjects(false))
        if (object->Name() == "Ground") ground = object;
    ASSERT_NE(ground, nullptr);
    const auto bounds = ground->GetComponent<Engine::Render::MeshRenderer>()->WorldBounds();
    // The smaller of the two horizontal extents is tested, so the ground has to be large in both
    // directions.
    EXPECT_GE(std::min(bounds.Extents.x, bounds.Extents.z), 200.0f);
    entry->Terminate();
    EXPECT_TRUE(ModuleCommands(entry.get()).empty());
}

TEST_F(MarrowbyModuleTest, ConfirmingThePolicyStoresItSendsOneEventAndTheGateStaysClosedNextTime) {
    LaunchAndStart();
    auto* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // The toggle is clicked before the play button, since the button is there to confirm a policy
    // already ticked.
    Shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(dialog->ButtonPlay()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(Sent("ConfirmPrivacyPolicy"), 1);
    auto record = Record();
    std::vector<std::string> keys;
    // Besides the confirmed policy, the saved record must hold the other three sections, in this
    // order.
    for (const auto& [key, value] : record.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"PrivacyPolicy", "Progress", "VirtualLevel", "Tutorial"}));
    Frames(600);
    // Play itself sends nothing.
    EXPECT_EQ(Shell.LoggedEvents().size(), 1u);
}

TEST_F(MarrowbyModuleTest, AConfirmedUserSeesNoGate) {
    Shell.Store->SetString(Key(), R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})");
    LaunchAndStart();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_NE(OpenScreen(), nullptr);
}

TEST_F(MarrowbyModuleTest, ALevelChangeGoesToAGeneratedLevelButTheFieldStaysTheFirstLevels) {
    LaunchAndStart();
    Engine::Console::DebugConsole::Instance().RunOrThrow("ChangeLevelCommand");
    auto progress = State()->Progress();
    // Level 1 and virtual mode go together here: the single command moves progress on and switches
    // to the generated level.
    EXPECT_EQ(progress->Level(), 1);
    EXPECT_TRUE(progress->InVirtualMode());
    auto record = Record();
    EXPECT_EQ(record["VirtualLevel"]["Level"]["Visibility"], nlohmann::ordered_json::array());
    EXPECT_EQ(record["VirtualLevel"]["Level"]["SpawnPositions"], nlohmann::ordered_json::array());
    // Searching the dumped section for "true" keeps the check free of its field names: no flag may
    // be set before the tutorial command, and at least one after it.
    EXPECT_FALSE(record["Tutorial"].dump().find("true") != std::string::npos);
    Engine::Console::DebugConsole::Instance().RunOrThrow("CompleteTutorialCommand");
    EXPECT_NE(Record()["Tutorial"].dump().find("true"), std::string::npos);
    // Run reports failure through Ok where RunOrThrow would throw. The command is not among the
    // four the first test lists.
    EXPECT_FALSE(Engine::Console::DebugConsole::Instance().Run("SetLevelCommand 0").Ok);
}

TEST_F(MarrowbyModuleTest, TheWinDialogReportsTheLevelAndContinues) {
    LaunchAndStart();
    // The dialog is opened directly, so no level has to be won first.
    auto* win = Shell.Ui->CreateDialog<Mb::Ui::Dialogs::DialogMarrowbyWin>("DialogMarrowbyWin", Options::PopupNotCloseable);
    ASSERT_NE(win, nullptr);
    int continued = 0;
    win->BuildView(3, [&continued] { ++continued; });
    EXPECT_EQ(win->LabelMarrowbysLeft()->GetText(), "Marrowbys Left: 3");
    // The event is already logged when the view has been built, before any click.
    EXPECT_EQ(Sent("CompleteLevel"), 1);
    EXPECT_EQ(win->ButtonContinue()->LabelText()->GetText(), "Continue");
    Shell.Click(win->ButtonContinue()->GetSceneObject());
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(Sent("ClickContinue"), 1);
    EXPECT_EQ(Shell.Audio->CountOf("ButtonClick"), 1);
}

// A second level changes nothing in play.
class MarrowbySecondLevelTest : public MarrowbyModuleTest {
protected:
    // Static because it runs while the base class is still waiting for its argument. Inside this
    // class the name hides the Ui Options imported above.
    static ShellOptions Options() {
        auto options = ShellOptions::WithAnalytics();
        options.Resources["Definitions/Marrowby/Levels"] = LevelsText(FullGrid(5, 4), {{0, 2}}, 1);
        return options;
    }
    MarrowbySecondLevelTest() : MarrowbyModuleTest(Options()) {}
};

TEST_F(MarrowbySecondLevelTest, OnlyTheFirstLevelShapesTheField) {
    // Progress says level 1, yet the field must still take its 5 by 4 size and its spawn cell (0,
    // 2) from the definition's first level.
    Shell.Store->SetString(Key(), R"({"Progress": {"Level": 1}})");
    LaunchAndStart();
    EXPECT_EQ(Field().Width(), 5);
    EXPECT_EQ(Field().Height(), 4);
    EXPECT_EQ(Field().GetWavePlaces(), (std::vector<Cell>{{0, 2}}));
}

} // namespace
