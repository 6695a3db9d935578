/*
 * Checks the Durnaby module from outside: what a launch opens, what is stored and sent, which
 * console commands exist, and whether the shipped definitions fit the shipped content. The tests
 * read results back from the shell's store, its analytics events and the scene. They keep the
 * shipped definitions, so a change to those can fail them. A stored record has to be in place
 * before the launch that should see it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DurnabyFixture.h"
#include "engine/console/DebugConsole.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ObjectTemplate.h"

namespace {

using namespace DurnabyTesting;

class DurnabyModuleTest : public DurnabyTest {
protected:
    // No resource is replaced, and analytics is switched on because the first test counts sent
    // events.
    DurnabyModuleTest() : DurnabyTest(Options({}, true)) {}

    // Filters by owner, since the console is one shared instance that may hold commands of others;
    // sorting makes the comparison independent of registration order.
    std::vector<std::string> ModuleCommands(const void* owner) {
        std::vector<std::string> names;
        for (const auto& command : Engine::Console::DebugConsole::Instance().Commands())
            if (command.Owner == owner) names.push_back(command.Name);
        std::ranges::sort(names);
        return names;
    }
    // With nothing stored this parses to JSON null, so reading a value from it throws and fails
    // the test instead of passing quietly.
    nlohmann::json Record() { return nlohmann::json::parse(Shell.Stored(Key()).value_or("null")); }
};

TEST_F(DurnabyModuleTest, ANewUserGetsTheBeltBehindThePrivacyGateWhichStoresTheRecordAndSendsOneEvent) {
    auto entry = LaunchAndStart();
    EXPECT_EQ(Engine::SceneManager::Current().ActiveScene().Name(), "Durnaby");
    ASSERT_NE(OpenScreen(), nullptr);
    auto* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ModuleCommands(entry.get()),
              (std::vector<std::string>{"ChangeLevelCommand", "CompleteTutorialCommand", "ConfirmPrivacyPolicyCommand", "SendTestAnalytics"}));
    EXPECT_EQ(Shell.Audio->Starts.front().Clip, "MainTheme");
    EXPECT_NEAR(Shell.Audio->Starts.front().Volume, 0.2f, 1e-6f);
    // Five seconds of play come before the dialog is answered, which shows that the later record
    // stems from the confirmation.
    Seconds(5);
    EXPECT_FALSE(Shell.Stored(Key())) << "play stores nothing";

    Shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(dialog->ButtonPlay()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_TRUE(Record()["PrivacyPolicy"]["IsPrivacyPolicyConfirmed"].get<bool>());
    ASSERT_EQ(Shell.LoggedEvents().size(), 1u);
    EXPECT_EQ(Shell.LoggedEvents().front().Name, "ConfirmPrivacyPolicy");
    Stop();
    // The local entry pointer still names the owner after Stop, so leftover commands would be
    // found.
    EXPECT_TRUE(ModuleCommands(entry.get()).empty());
}

TEST_F(DurnabyModuleTest, AConfirmedUserGetsNoGate) {
    Shell.Store->SetString(Key(), ConfirmedRecord);
    LaunchAndStart();
    EXPECT_NE(OpenScreen(), nullptr);
    EXPECT_EQ(OpenDialog(), nullptr);
}

// With the one empty level shipped, a returning user's level 0 stays an authored level; with no
// level at all the first level change goes into generated levels at once.
TEST_F(DurnabyModuleTest, TheLevelCommandMovesIntoGeneratedLevelsAfterTheOneShippedLevel) {
    Shell.Store->SetString(Key(), ConfirmedRecord);
    LaunchAndStart();
    auto progress = Get<Dn::UserState::Controller::UserStateController>()->Progress();
    EXPECT_FALSE(progress->InVirtualMode()) << "the shipped level keeps a returning user at level 0";
    // The first change takes Level from 0 to 1 and stores a generated level; the second raises the
    // separate VirtualLevel counter to 1.
    Engine::Console::DebugConsole::Instance().RunOrThrow("ChangeLevelCommand");
    EXPECT_EQ(Record()["Progress"]["Level"].get<int>(), 1);
    EXPECT_TRUE(Record()["Progress"]["InVirtualMode"].get<bool>());
    EXPECT_TRUE(Record()["VirtualLevel"]["Level"].is_object());
    Engine::Console::DebugConsole::Instance().RunOrThrow("ChangeLevelCommand");
    EXPECT_EQ(Record()["Progress"]["VirtualLevel"].get<int>(), 1);

    auto& defs = *Get<Dn::Definitions::DefinitionsHolder>();
    // Empties the holder the game scope shares, then builds a second controller on a fresh state,
    // so the progress made above plays no part.
    defs.Levels.Levels.clear();
    auto state = std::make_shared<Dn::UserState::State::RootState>();
    Dn::UserState::Controller::UserStateController controller(state);
    controller.Progress()->ChangeLevel();
    EXPECT_EQ(controller.Progress()->Level(), 1);
    EXPECT_TRUE(controller.Progress()->InVirtualMode());
}

// The shipped definitions against the shipped content: nine items, each naming a real template
// that rides as a kinematic body with a collider and the item behaviour; a moving belt and a
// positive interval.
TEST_F(DurnabyModuleTest, TheShippedItemsNameRealTemplatesThatRideAsKinematicBodies) {
    // Loading alone is enough here: definitions, scene and belt mesh are checked without
    // Initialize.
    Launch();
    auto defs = Get<Dn::Definitions::DefinitionsHolder>();
    EXPECT_EQ(defs->Levels.Levels.size(), 1u);
    EXPECT_GT(defs->Conveyor.Speed, 0.0f);
    EXPECT_GT(defs->Conveyor.SpawnInterval.count(), 0);
    const auto& names = Dn::Content::ItemTemplateNames();
    ASSERT_EQ(defs->Items.Items.size(), 9u);
    for (const auto& [key, item] : defs->Items.Items) {
        EXPECT_TRUE(item.Enabled) << key;
        ASSERT_NE(std::ranges::find(names, item.ObjectTemplate), names.end()) << key;
        auto itemTemplate = Shell.Resources->LoadResourcePreloaded<Engine::ObjectTemplate>(item.ObjectTemplate);
        auto* object = itemTemplate->Instantiate();
        auto* behaviour = object->GetComponent<Dn::Behaviours::DurnabyItemBehaviour>();
        ASSERT_NE(behaviour, nullptr) << key;
        ASSERT_NE(behaviour->Rigidbody(), nullptr) << key;
        EXPECT_TRUE(behaviour->Rigidbody()->IsKinematic()) << key;
        EXPECT_FALSE(object->GetComponentsInChildren<Engine::Collider>().empty()) << key;
        // Removes the object at once, so the instances do not pile up in the scene.
        Engine::DestroyImmediate(object);
    }
    auto* belt = Provider().MeshRendererDurnaby();
    ASSERT_NE(belt, nullptr);
    EXPECT_GT(belt->Filter()->SharedMesh()->VertexCount(), 0) << "the belt is built with the scene";
    ASSERT_NE(Provider().Path(), nullptr);
    EXPECT_GT(Provider().Path()->Length(), 5.0f);
}

} // namespace
