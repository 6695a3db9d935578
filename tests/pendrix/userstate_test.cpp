/*
 * Drives the game's saved state the way play does: a test stores a raw JSON record if it needs
 * one, launches, runs commands, then compares the live controllers with the record that was
 * written back. The order matters, because a record is read at launch and one stored later would
 * not reach the running state. Small definitions with known rewards make coin sums predictable,
 * while the generation test at the end uses the shipped definitions. Refused commands are checked
 * from both sides, since neither memory nor the stored text may change.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "PendrixFixture.h"

namespace {

using namespace PendrixTesting;

// Comparing parsed values ignores whitespace and key order. Text that is not JSON throws here, so
// a record must have been written first.
nlohmann::json Parsed(const std::string& text) { return nlohmann::json::parse(text); }

// Definitions of the test's own: three stages of 3, 2 and 1 levels on one 2x2 box that a single
// 2x2 item fills, with distinct rewards.
std::map<std::string, std::string> SmallDefinitions() {
    // A printf pattern: the colour goes into %s and the reward into %d, while the box and the item
    // stay the same for each level.
    const char* level = R"({"LunchBox": "Two", "Color": "%s", "Baskets": [{"ItemId": "Block"}], "Reward": %d})";
    auto make = [level](const char* color, int reward) {
        // The filled pattern stays under 100 characters with the colours used here, so 256 bytes
        // leave room; snprintf would cut longer text short and break the JSON.
        char text[256];
        std::snprintf(text, sizeof text, level, color, reward);
        return std::string(text);
    };
    // The rewards are powers of two, so a coin total tells exactly which levels were credited: 7
    // can only be 1 + 2 + 4, and 15 is that plus the 8 of the second stage's first level.
    std::string stages = R"({"Stages": [{"Levels": [)" + make("red", 1) + "," + make("#00FF00", 2) + "," + make("blue", 4) +
                         R"(]}, {"Levels": [)" + make("white", 8) + "," + make("black", 16) + R"(]}, {"Levels": [)" + make("#123456", 32) +
                         "]}]}";
    return {{"Definitions/Pendrix/Stages", stages},
            {"Definitions/Pendrix/Items", R"({"Items": {"Block": {"ObjectTemplates": ["ItemSandwich"], "Size": 2},
                                                        "Bit": {"ObjectTemplates": ["ItemCookie"], "Size": 0}}})"},
            {"Definitions/Pendrix/LunchBoxes",
             R"({"LunchBoxHeight": 1, "LunchBoxes": {"Two": {"ObjectTemplate": "LunchBoxSmall", "Map": [[true, true], [true, true]]}}})"}};
}

// Launches with the small definitions instead of the shipped ones. They are handed to the base
// constructor, so they are in place before a test body can launch.
class PendrixUserStateTest : public PendrixTest {
protected:
    PendrixUserStateTest() : PendrixTest(WithResources(SmallDefinitions())) {}
    // Static because it runs while the base class is still being initialised, before there is an
    // object to call it on.
    static ShellOptions WithResources(std::map<std::string, std::string> resources) {
        ShellOptions options;
        options.Resources = std::move(resources);
        return options;
    }
    // Looked up through State() on each call, so a test that launches a second user does not go on
    // reading the first one's progress.
    Pd::UserState::Controller::ProgressController& Progress() { return *State()->Progress(); }
};

TEST_F(PendrixUserStateTest, AFreshRecordStartsAtTheFirstLevelWithNoCoinsAndIsWrittenAfterTheFirstCommand) {
    Launch();
    // Launching alone stores nothing; the first command below is what creates the record.
    EXPECT_EQ(StoredRecord(), "<none>");
    EXPECT_EQ(Progress().Stage(), 0);
    EXPECT_EQ(Progress().Level(), 0);
    EXPECT_FALSE(Progress().InVirtualMode());
    EXPECT_EQ(Progress().VirtualStage(), 0);
    EXPECT_EQ(State()->Currency()->SoftAmount(), 0);
    EXPECT_FALSE(State()->Tutorial()->IsSelectAndPlaceTutorialCompleted());
    EXPECT_FALSE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    Commands()->ExecuteConfirmPrivacyPolicyCommand();
    auto stored = Parsed(StoredRecord());
    // Compares the whole object, so a section that is missing, extra or renamed fails as well as a
    // wrong value. Without a generated stage the VirtualStage section is an empty object.
    EXPECT_EQ(stored, Parsed(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Currency": {"SoftAmount": 0},
        "Progress": {"Stage": 0, "Level": 0, "InVirtualMode": false, "VirtualStage": 0},
        "Tutorial": {"IsSelectAndPlaceTutorialCompleted": false}, "VirtualStage": {}})"));
    std::vector<std::string> keys;
    for (auto& [key, value] : stored.items()) keys.push_back(key);
    // The parsed object iterates its keys alphabetically, so this proves which keys exist but not
    // how they were written. The next check therefore searches the raw text for the order.
    EXPECT_EQ(keys, (std::vector<std::string>{"Currency", "PrivacyPolicy", "Progress", "Tutorial", "VirtualStage"}));
    EXPECT_LT(StoredRecord().find("PrivacyPolicy"), StoredRecord().find("Currency")) << "keys are written in their order";
}

TEST_F(PendrixUserStateTest, LevelAndStageChangesCreditTheLevelLeftAndMoveOn) {
    Launch();
    // Two changes lead from level 0 to level 2, the last of the first stage's three, and credit
    // the rewards of levels 0 and 1.
    Commands()->ExecuteChangeLevelCommand();
    Commands()->ExecuteChangeLevelCommand();
    EXPECT_EQ(Progress().Level(), 2);
    EXPECT_EQ(State()->Currency()->SoftAmount(), 1 + 2);
    EXPECT_FALSE(Progress().CanChangeLevel());

    const std::string before = StoredRecord();
    // A try block instead of EXPECT_THROW, because the message is checked too. FAIL() leaves the
    // test if nothing is thrown.
    try {
        Commands()->ExecuteChangeLevelCommand();
        FAIL() << "the last level of a stage has no next level";
    } catch (const Engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Can't change level");
    }
    // The refused change must leave the stored text, the coins and the level as they were, so no
    // reward may be credited before the check.
    EXPECT_EQ(StoredRecord(), before);
    EXPECT_EQ(State()->Currency()->SoftAmount(), 3);
    EXPECT_EQ(Progress().Level(), 2);

    Commands()->ExecuteChangeStageCommand();
    EXPECT_EQ(Progress().Stage(), 1);
    EXPECT_EQ(Progress().Level(), 0);
    // Leaving from level 2 credits its 4 on top of 3, and the new stage begins at level 0.
    EXPECT_EQ(State()->Currency()->SoftAmount(), 7);
    // A stage change on its first level credits only that level.
    Commands()->ExecuteChangeStageCommand();
    EXPECT_EQ(Progress().Stage(), 2);
    // 7 + 8 = 15: the 16 of the second level, which was never reached, is not paid.
    EXPECT_EQ(State()->Currency()->SoftAmount(), 15);
    EXPECT_EQ(Parsed(StoredRecord())["Progress"]["Stage"], 2);
}

TEST_F(PendrixUserStateTest, AfterTheLastAuthoredStageEveryStageChangeStoresANewGeneratedStage) {
    // Stage indexes start at 0, so 2 is the last of the three authored stages. The sections left
    // out of the record take their starting values.
    StoreRecord(R"({"Progress": {"Stage": 2}})");
    Launch();
    int changes = 0;
    State()->Currency()->OnAmountChanged().Subscribe([&changes] { ++changes; });
    Commands()->ExecuteChangeStageCommand();
    // 3 is one past the last authored index. From here Stage stands still and VirtualStage counts
    // the generated stages, starting at 0.
    EXPECT_EQ(Progress().Stage(), 3);
    EXPECT_TRUE(Progress().InVirtualMode());
    EXPECT_EQ(Progress().VirtualStage(), 0);
    EXPECT_EQ(State()->Currency()->SoftAmount(), 32);
    // One command gives one announcement, however many values it changes.
    EXPECT_EQ(changes, 1);
    auto first = Progress().GetCurrentStage();
    // The last authored stage is the model: one level with its colour and reward, its box
    // filled by the one item that fits.
    ASSERT_EQ(first.Levels.size(), 1u);
    EXPECT_EQ(first.Levels[0].Color, "#123456");
    EXPECT_EQ(first.Levels[0].Reward, 32);
    EXPECT_EQ(first.Levels[0].LunchBox, "Two");
    auto stored = Parsed(StoredRecord());
    EXPECT_EQ(stored["VirtualStage"]["Stage"]["Levels"][0]["Color"], "#123456");

    // The generated level carries the model's reward of 32, so leaving it brings the total to 32 +
    // 32 = 64.
    Commands()->ExecuteChangeStageCommand();
    EXPECT_EQ(Progress().Stage(), 3);
    EXPECT_EQ(Progress().VirtualStage(), 1);
    EXPECT_EQ(State()->Currency()->SoftAmount(), 64);
}

// A stored counter at the end of its type: the change is refused and the record stays as it was.
TEST_F(PendrixUserStateTest, AStageChangePastTheLargestStoredCountFailsAndChangesNothing) {
    // 2147483647 is the largest 32-bit signed integer, so counting one stage further cannot be
    // represented.
    StoreRecord(R"({"Currency": {"SoftAmount": 5}, "Progress": {"Stage": 3, "InVirtualMode": true, "VirtualStage": 2147483647}})");
    Launch();
    const std::string before = StoredRecord();
    EXPECT_THROW(Commands()->ExecuteChangeStageCommand(), Engine::OverflowException);
    EXPECT_EQ(Progress().VirtualStage(), 2147483647);
    // Still 5: the reward of the stage being left must not stay credited when the counter cannot
    // advance.
    EXPECT_EQ(State()->Currency()->SoftAmount(), 5);
    EXPECT_EQ(StoredRecord(), before);
}

TEST_F(PendrixUserStateTest, TheCheatAmountHasNoBoundAndAMissingCurrencyKeyReadsAsNoCoins) {
    StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Currency": {"SoftAmount": 20}})");
    Launch();
    int changes = 0;
    State()->Currency()->OnAmountChanged().Subscribe([&changes] { ++changes; });
    // 20 - 50 = -30: the amount is neither stopped at zero nor refused.
    Commands()->ExecuteCheatCurrencyChangeAmountCommand(-50);
    EXPECT_EQ(State()->Currency()->SoftAmount(), -30);
    EXPECT_EQ(changes, 1);
    Commands()->ExecuteCompleteSelectAndPlaceTutorialCommand();
    EXPECT_TRUE(Parsed(StoredRecord())["Tutorial"]["IsSelectAndPlaceTutorialCompleted"]);

    // A second user has a record of its own, this time without the Currency section; the first
    // level's reward of 1 is then added to 0.
    StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})", "player-2");
    Launch("player-2");
    EXPECT_EQ(State()->Currency()->SoftAmount(), 0);
    Commands()->ExecuteChangeLevelCommand();
    EXPECT_EQ(Parsed(StoredRecord("player-2"))["Currency"]["SoftAmount"], 1);
}

TEST_F(PendrixUserStateTest, AStoredStageOrLevelBeyondTheDefinitionsIsClampedWithAWarning) {
    struct Case {
        const char* Record;
        int Stage;
        int Level;
    };
    // The stage is clamped first and the level then against that stage. Stage 7 becomes 2, which
    // has a single level, so level 1 becomes 0; stage 1 has two levels, so level 5 becomes 1;
    // negative values become 0.
    const std::vector<Case> cases{
        {R"({"Progress": {"Stage": 7, "Level": 1}})", 2, 0},
        {R"({"Progress": {"Stage": 1, "Level": 5}})", 1, 1},
        {R"({"Progress": {"Stage": -3, "Level": -1}})", 0, 0},
    };
    int user = 0;
    for (const auto& c : cases) {
        // A separate user per case keeps one case's record from being read by the next.
        std::string id = "clamped-" + std::to_string(user++);
        StoreRecord(c.Record, id);
        // The log keeps growing across the cases, so each one compares with the count before its
        // launch. Two phrases are summed because values too high and too low are worded
        // differently.
        int warningsBefore = Shell.CountLog(Engine::Logging::LogLevel::Warning, "clamped") +
                             Shell.CountLog(Engine::Logging::LogLevel::Warning, "below the first");
        Launch(id);
        EXPECT_EQ(Progress().Stage(), c.Stage) << c.Record;
        EXPECT_EQ(Progress().Level(), c.Level) << c.Record;
        EXPECT_GT(Shell.CountLog(Engine::Logging::LogLevel::Warning, "clamped") +
                      Shell.CountLog(Engine::Logging::LogLevel::Warning, "below the first"),
                  warningsBefore)
            << c.Record;
        EXPECT_NO_THROW(Progress().GetCurrentLevel()) << c.Record;
        EXPECT_EQ(StoredRecord(id), c.Record) << "the repair is written with the next command only";
    }
    // Generated stages without a stored one get a new one.
    StoreRecord(R"({"Progress": {"Stage": 3, "InVirtualMode": true}})", "virtual");
    Launch("virtual");
    EXPECT_EQ(Progress().GetCurrentStage().Levels.size(), 1u);
}

// Definitions whose last stage's box no draw of the items can fill exactly: a 3x3 box and only
// a 2x2 item.
class PendrixUnfillableGenerationTest : public PendrixUserStateTest {
protected:
    // Runs after the base constructor has supplied the small definitions and replaces two of them
    // under the same paths, before any launch. A 3x3 box has 9 cells and the item covers 4, so no
    // number of items comes out even.
    PendrixUnfillableGenerationTest() {
        Engine::Resources::TextResources::AddForTests(
            "Definitions/Pendrix/Items", R"({"Items": {"Block": {"ObjectTemplates": ["ItemSandwich"], "Size": 2}}})");
        Engine::Resources::TextResources::AddForTests(
            "Definitions/Pendrix/LunchBoxes",
            R"({"LunchBoxHeight": 1, "LunchBoxes": {"Two": {"ObjectTemplate": "LunchBoxSmall", "Map": [[true, true, true], [true, true, true], [true, true, true]]}}})");
    }
};

TEST_F(PendrixUnfillableGenerationTest, AStageChangeWhoseGenerationFailsChangesNothing) {
    // Stage 2 is the last authored one, so the change has to generate a stage, and that is the
    // step that fails.
    StoreRecord(R"({"Currency": {"SoftAmount": 5}, "Progress": {"Stage": 2}})");
    Launch();
    int changes = 0;
    State()->Currency()->OnAmountChanged().Subscribe([&changes] { ++changes; });
    const std::string before = StoredRecord();
    EXPECT_THROW(Commands()->ExecuteChangeStageCommand(), Engine::InvalidOperationException);
    EXPECT_EQ(State()->Currency()->SoftAmount(), 5);
    EXPECT_EQ(Progress().Stage(), 2);
    EXPECT_FALSE(Progress().InVirtualMode());
    // Generation has to succeed before coins are credited or announced; otherwise a listener would
    // have seen an amount that the failure takes back.
    EXPECT_EQ(changes, 0) << "no coin change is announced";
    EXPECT_EQ(StoredRecord(), before);
}

// The shipped definitions: every generated level can be finished through the offered slots,
// lists each item once and takes its colour and reward from the last authored stage.
class PendrixGenerationTest : public PendrixTest {};

TEST_F(PendrixGenerationTest, GeneratedLevelsFillTheirBoxesExactly) {
    Launch();
    const auto& defs = Defs();
    const auto& model = defs.Stages.Stages.back();
    // Each draw is random, so the rules are checked over 40 of them rather than on one lucky
    // result.
    for (int draw = 0; draw < 40; ++draw) {
        // Called on the controller directly, without a command, so progress and coins play no part
        // here.
        State()->VirtualStage()->GenerateVirtualStage();
        const auto& stage = *State()->RawState()->VirtualStage.Stage;
        ASSERT_EQ(stage.Levels.size(), model.Levels.size());
        for (std::size_t i = 0; i < stage.Levels.size(); ++i) {
            const auto& level = stage.Levels[i];
            EXPECT_EQ(level.Color, model.Levels[i].Color);
            EXPECT_EQ(level.Reward, model.Levels[i].Reward);
            std::set<std::string> items;
            for (const auto& basket : level.Baskets) {
                // insert() reports false in second when the id is already in the set, which
                // exposes an item listed in two baskets.
                EXPECT_TRUE(items.insert(basket.ItemId).second) << basket.ItemId << " listed twice";
                const bool single = defs.Item(basket.ItemId).Size == Pd::Definitions::Items::ItemSize::Size1x1;
                EXPECT_GE(basket.Quantity, 1);
                // Only 1x1 items may be stacked, up to 5 in a basket; larger ones come singly.
                EXPECT_LE(basket.Quantity, single ? 5 : 1);
            }
            EXPECT_TRUE(SolveLevel(defs, level)) << "draw " << draw << " level " << i;
        }
    }
}

} // namespace
