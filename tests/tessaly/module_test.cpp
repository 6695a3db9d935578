/*
 * Checks the module's life around the play itself: what a new user meets, what is stored, what a
 * second launch begins with, and which definitions stop it from starting. The first two tests use
 * the shared fixture and start the module fully. The last builds a separate world for each bad
 * pair of definitions, loads it, and expects Initialize to throw with a telling message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TessalyFixture.h"
#include "engine/console/DebugConsole.h"
#include "engine/log/EngineLog.h"

namespace {

using namespace TessalyTesting;
using App::Runtime::Ui::UiLayers;

// Picks commands by the owner pointer they were registered with, so those of other owners are left
// out. The names keep the console's order, which the caller compares exactly.
std::vector<std::string> ModuleCommands(const void* owner) {
    std::vector<std::string> names;
    for (const auto& command : Engine::Console::DebugConsole::Instance().Commands())
        if (command.Owner == owner) names.push_back(command.Name);
    return names;
}

TEST_F(TessalyTest, ANewUserPlaysAtOnceWithoutAGateAndOnlyTheDebugCommandWritesTheRecord) {
    auto entry = LaunchAndStart();
    ASSERT_NE(OpenScreen(), nullptr);
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 0u) << "the module has no privacy dialog";
    EXPECT_TRUE(OpenScreen()->DefaultReaction()->ActiveSelf());
    EXPECT_EQ(Levels().CurrentLevel(), 0);
    EXPECT_TRUE(Shell.Audio->Starts.empty()) << "the module has no music";
    EXPECT_EQ(ModuleCommands(entry.get()), (std::vector<std::string>{"ChangeLevel", "ConfirmPrivacyPolicyCommand"}));
    Frames(120);
    EXPECT_FALSE(Shell.Stored(Key()).has_value());

    Engine::Console::DebugConsole::Instance().RunOrThrow("ConfirmPrivacyPolicyCommand");
    // With no record stored, the fallback text parses to a JSON null, so the test fails at the
    // comparison below instead of on a parse error.
    auto record = nlohmann::json::parse(Shell.Stored(Key()).value_or("null"));
    EXPECT_EQ(record, nlohmann::json::parse(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})"));
    Stop();
    EXPECT_TRUE(ModuleCommands(entry.get()).empty());
}

TEST_F(TessalyTest, ALaunchAfterPlayingLevelsStartsAgainAtLevelZero) {
    LaunchAndStart();
    for (int level = 0; level < 3; ++level) {
        TapOdd(level);
        // Lets the delayed level change happen first, since the next tap needs the next level to
        // be the current one.
        Frames(65);
    }
    ASSERT_EQ(Levels().CurrentLevel(), 3);
    // Ended as the shell ends a module: its views closed, its scopes emptied.
    Stop();
    Shell.Ui->CloseView(OpenScreen());
    // Emptying both scopes unbinds the objects of the first run, so the second launch cannot
    // resolve a logic object that still stands at level 3.
    DependencyScope::Game().UnbindAll();
    DependencyScope::UserState().UnbindAll();
    LaunchAndStart();
    EXPECT_EQ(Levels().CurrentLevel(), 0);
    EXPECT_TRUE(LevelItems(0).WrongItem()->ActiveSelf());
}

// A world whose definitions are replaced before the load.
struct BrokenWorld : TessalyTest {
    explicit BrokenWorld(ShellOptions options) : TessalyTest(std::move(options)) {}
    // The gtest base class leaves TestBody pure virtual, so it needs a body before a world can be
    // created by hand, outside TEST_F.
    void TestBody() override {}
    using TessalyTest::Launch;
};

TEST(TessalyBrokenDefinitionsTest, ALevelThatCanNotBeBuiltKeepsTheModuleFromStarting) {
    struct Case {
        std::string Name;
        std::string Items;
        std::string Levels;
        std::string Message;
    };
    const std::string items = R"({"Items": {"A": {"ObjectTemplate": "Mug", "ItemSizeX": 0.5, "ItemSizeZ": 0.5},
                                           "B": {"ObjectTemplate": "MugStriped", "ItemSizeX": 0.5, "ItemSizeZ": 0.5},
                                           "Flat": {"ObjectTemplate": "Mug", "ItemSizeX": 0, "ItemSizeZ": 0.5},
                                           "Huge": {"ObjectTemplate": "Mug", "ItemSizeX": 90, "ItemSizeZ": 90}}})";
    // Message is a part of the expected error text. In the last case six definition levels meet a
    // scene with five, so index 5 is the first without a scene level.
    const Case cases[] = {
        {"an unknown main item", items, R"({"Levels": [{"MainItem": "Nope", "WrongItem": "B"}]})", "The given key 'Nope'"},
        {"an unknown odd item", items, R"({"Levels": [{"MainItem": "A", "WrongItem": "Nope"}]})", "The given key 'Nope'"},
        {"a size that is not positive", items, R"({"Levels": [{"MainItem": "Flat", "WrongItem": "B"}]})", "positive ItemSizeX"},
        // The round table still has its centre place for such an item; the long one has none.
        {"shelves with no place for such items", items,
         R"({"Levels": [{"MainItem": "Huge", "WrongItem": "B"}, {"MainItem": "Huge", "WrongItem": "B"}]})", "level 1 have no place"},
        {"more levels than the scene has", items,
         R"({"Levels": [{"MainItem": "A", "WrongItem": "B"}, {"MainItem": "A", "WrongItem": "B"}, {"MainItem": "A", "WrongItem": "B"},
                        {"MainItem": "A", "WrongItem": "B"}, {"MainItem": "A", "WrongItem": "B"}, {"MainItem": "A", "WrongItem": "B"}]})",
         "The scene has no level 5"},
    };
    for (const auto& c : cases) {
        ShellOptions options;
        options.Resources = {{"Definitions/Tessaly/Items", c.Items}, {"Definitions/Tessaly/Levels", c.Levels}};
        BrokenWorld world(options);
        auto entry = world.Launch();
        try {
            // Called on the entry directly, so the fixture does not count the module as started
            // and its destructor will not call Terminate.
            entry->Initialize();
            ADD_FAILURE() << c.Name << ": the module started";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << c.Name << ": " << error.what();
        }
    }
}

} // namespace
