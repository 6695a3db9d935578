/*
 * Checks the numbers and files the game is built on, and the record it keeps of the player's
 * progress. The arithmetic test stands alone; the others load the game through the fixture and
 * then read the definitions holder or the stored record parsed as JSON. Each test class settles
 * which definition files the game loads by what it passes to its base constructor. Console
 * commands work on the running game, so the launch comes before them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "SkelmarFixture.h"
#include "engine/base/Exceptions.h"
#include "engine/console/DebugConsole.h"
#include "engine/ui/Sprite.h"

namespace {

using namespace SkelmarTesting;
using Sk::Definitions::LevelOperationDef;
using Sk::Definitions::OperatorType;

TEST(SkelmarOperationTest, TheRightAnswerWrapsLike32BitArithmetic) {
    constexpr auto Max = std::numeric_limits<std::int32_t>::max();
    constexpr auto Min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t A;
        OperatorType Operator;
        std::int32_t B;
        std::int32_t Expected;
    };
    // The last four cases leave the 32-bit range. Max + 1 lands on Min and Min - 1 on Max; 65536 *
    // 65536 is 2^32, whose low 32 bits are 0; Min * -1 would be 2^31, one more than Max, and comes
    // back as Min. Signed overflow is undefined in C++, so these results can't rest on plain int
    // arithmetic.
    for (const auto& c : {Case{7, OperatorType::Minus, 9, -2}, Case{3, OperatorType::Plus, 4, 7}, Case{6, OperatorType::Multiply, -7, -42},
                          Case{Max, OperatorType::Plus, 1, Min}, Case{Min, OperatorType::Minus, 1, Max},
                          Case{65536, OperatorType::Multiply, 65536, 0}, Case{Min, OperatorType::Multiply, -1, Min}}) {
        LevelOperationDef operation;
        operation.OperatorA = c.A;
        operation.Operator = c.Operator;
        operation.OperatorB = c.B;
        EXPECT_EQ(operation.CorrectAnswer(), c.Expected) << c.A << " op " << static_cast<int>(c.Operator) << " " << c.B;
    }
    // The number 3 stands for none of the operators used above. Both the answer and the sign must
    // throw for it instead of falling back to some operator.
    LevelOperationDef unknown;
    unknown.Operator = static_cast<OperatorType>(3);
    EXPECT_THROW(unknown.CorrectAnswer(), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Sk::Definitions::OperatorSign(unknown.Operator), Engine::ArgumentOutOfRangeException);
}

// The shipped files, checked against what play needs of them.
class SkelmarShippedTest : public SkelmarTest {
protected:
    // Options() would put the edge-case swipe tuning in place of the shipped file, so the shell
    // options are passed on directly.
    SkelmarShippedTest() : SkelmarTest(ShellOptions::WithAnalytics()) {}
};

TEST_F(SkelmarShippedTest, TheShippedDefinitionsFitPlay) {
    LaunchAndStart();
    auto defs = Get<Sk::Definitions::DefinitionsHolder>();
    ASSERT_GE(defs->Levels.Levels.size(), 2u);
    std::set<OperatorType> operators;
    std::set<bool> sides;
    for (const auto& level : defs->Levels.Levels) {
        EXPECT_FALSE(level.Operations.empty());
        for (const auto& operation : level.Operations) {
            operators.insert(operation.Operator);
            sides.insert(operation.CorrectAnswerInLeft);
            EXPECT_NE(operation.CorrectAnswer(), operation.IncorrectAnswer) << "both answers would be right";
        }
    }
    // The sets drop duplicates, so their sizes count distinct values over all levels together; a
    // single level need not use all three operators or both sides.
    EXPECT_EQ(operators.size(), 3u);
    EXPECT_EQ(sides.size(), 2u) << "right answers on both sides";
    ASSERT_FALSE(defs->Dialogs.Dialogs.empty());
    for (const auto& dialog : defs->Dialogs.Dialogs)
        EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::Ui::Sprite>(dialog.Image)) << dialog.Image;
    // The screen is 1080 units wide and the pile sits in its middle: a swipe must count well
    // before the edge, and a swiped card must fly past it.
    const auto& swipe = defs->Swipe;
    EXPECT_GT(swipe.SwipeConfirmDistance, 100);
    EXPECT_LT(swipe.SwipeConfirmDistance, 400);
    // A card's centre reaches the edge after 540 units, half the screen's width. Part of the card
    // still shows at that moment, so 300 more are asked for.
    EXPECT_GE(swipe.SwipeOutDistance, 540 + 300);
    // The tilt grows with the drag divided by this distance, so zero can't be allowed.
    EXPECT_GT(swipe.SwipeRotationDistance, 0);
    EXPECT_GT(swipe.SwipeMaxRotation, 0.0f);
    EXPECT_EQ(TheScreen().LabelCount()->GetText(), "1/" + std::to_string(defs->Levels.Levels[0].Operations.size()));
}

class SkelmarLevelsTest : public SkelmarTest {
protected:
    // The two levels differ in length, two cards against one, so a copied deck shows which level
    // it came from.
    SkelmarLevelsTest()
        : SkelmarTest(Options({{"Definitions/Skelmar/Levels",
                                R"({"Levels": [{"Operations": [)" + Operation(1, 0, 2, 4, true) + "," + Operation(5, 2, 3, 16, false) +
                                    R"(]}, {"Operations": [)" + Operation(9, 1, 4, 6, false) + "]}]}"}})) {}
};

TEST_F(SkelmarLevelsTest, GeneratedLevelsStoreACopyOfTheFirstDeck) {
    StartConfirmed();
    auto& console = Engine::Console::DebugConsole::Instance();
    // Goes from level 0 to level 1, the last authored one.
    console.RunOrThrow("ChangeLevelCommand");
    auto record = Record();
    EXPECT_FALSE(record["VirtualLevel"].contains("Level")) << "no generated level before the authored ones end";
    // Level 2 equals the number of authored levels, so here the generated ones begin, counted from
    // 0 by their own index.
    console.RunOrThrow("ChangeLevelCommand");
    record = Record();
    EXPECT_EQ(record["Progress"]["Level"], 2);
    EXPECT_EQ(record["Progress"]["InVirtualMode"], true);
    EXPECT_EQ(record["Progress"]["VirtualLevel"], 0);
    const auto operations = record["VirtualLevel"]["Level"]["Operations"];
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(operations[1]["OperatorA"], 5);
    EXPECT_EQ(operations[1]["Operator"], 2);
    EXPECT_EQ(operations[1]["IncorrectAnswer"], 16);
    // The closing quote in the search text matters: "CorrectAnswerInLeft" goes on after the same
    // letters and is allowed, and "IncorrectAnswer" has a small c, so neither matches.
    EXPECT_EQ(record.dump().find("CorrectAnswer\""), std::string::npos) << "the computed answer is not stored";
    console.RunOrThrow("ChangeLevelCommand");
    record = Record();
    EXPECT_EQ(record["Progress"]["VirtualLevel"], 1);
    // The generated index is now 1, yet the deck is still the two cards of the first level: the
    // index does not choose which level is copied.
    EXPECT_EQ(record["VirtualLevel"]["Level"]["Operations"], operations);
    // The deck on the screen stays the first one, and there is no set-level command.
    EXPECT_EQ(TheScreen().LabelCount()->GetText(), "1/2");
    EXPECT_FALSE(console.Run("SetLevelCommand 0").Ok);
}

TEST_F(SkelmarLevelsTest, AFreshRecordHasNoGeneratedLevel) {
    LaunchAndStart();
    Engine::Console::DebugConsole::Instance().RunOrThrow("CompleteTutorialCommand");
    auto record = Record();
    std::vector<std::string> keys;
    // An ordered_json object keeps its keys in the order they were written, so the comparison
    // below checks the order as well as the names. Plain json would sort them.
    for (const auto& [key, value] : record.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"PrivacyPolicy", "Progress", "VirtualLevel", "Tutorial"}));
    EXPECT_EQ(record["VirtualLevel"], nlohmann::ordered_json::object());
    EXPECT_EQ(record["Tutorial"]["IsTutorialCompleted"], true);
}

class SkelmarNoLevelsTest : public SkelmarTest {
protected:
    SkelmarNoLevelsTest() : SkelmarTest(Options({{"Definitions/Skelmar/Levels", R"({"Levels": []})"}})) {}
};

// Nothing to copy: the level change fails and leaves the record as it was.
TEST_F(SkelmarNoLevelsTest, AGeneratedLevelWithoutAuthoredLevelsFailsAndKeepsTheRecord) {
    // LaunchAndStart can't be used, since loading is expected to fail. The load tasks run by hand,
    // and _started stays false, so the fixture's destructor does not terminate an entry that never
    // started.
    _entry = std::make_shared<Entry>("Skelmar");
    App::Runtime::Login::StartSettings settings;
    settings.UserId = "player-1";
    auto run = Shell.RunLoadTasks(_entry->GetLoadTasks(settings));
    EXPECT_TRUE(run->Failure) << "the screen can't deal a level that does not exist";
    auto executor = Get<Sk::UserState::CommandExecutor>();
    // A known text is stored first, so that a write by the failing command would show as a
    // difference.
    Shell.Store->SetString(Key(), "{}");
    EXPECT_THROW(executor->ExecuteChangeLevelCommand(), Engine::InvalidOperationException);
    EXPECT_EQ(Shell.Stored(Key()), "{}");
    // The state in memory must be untouched too, not only the stored text.
    EXPECT_EQ(Get<Controller>()->Progress()->Level(), 0);
    EXPECT_FALSE(Get<Controller>()->Progress()->InVirtualMode());
}

} // namespace
