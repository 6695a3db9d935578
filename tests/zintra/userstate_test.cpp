/*
 * Checks how Zintra's stored state changes when commands run, without playing through touches:
 * score limits, tutorial completion, the step from authored to generated levels, and what remains
 * when a command fails. Each fixture but the last replaces just the definitions its rule needs.
 * Commands then go through the executor or the debug console, and the outcome is read from the
 * live state, the stored record or both. The last test replaces nothing and checks that the
 * registered definitions fit together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ZintraFixture.h"
#include "engine/base/Exceptions.h"
#include "engine/console/DebugConsole.h"
#include "engine/ui/Sprite.h"

namespace {

using namespace ZintraTesting;

// Skips the gate but leaves the tutorial undone and the score at its initial value.
const char* Confirmed = R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})";

class ZintraScoreTest : public ZintraTest {
protected:
    // A new player starts above the maximum.
    ZintraScoreTest() : ZintraTest(Options({{"Definitions/Zintra/Iq", IqText(10, -30, 500, 0, 100)}})) {}
};

TEST_F(ZintraScoreTest, TheScoreStartsAtInitialAndIsClampedFromTheFirstAnswerOn) {
    LaunchAndStart();
    auto iq = State().Iq();
    // 500 stands although the maximum is 100: the limits are applied when an answer changes the
    // score, not when a new player receives it.
    EXPECT_EQ(iq->CurrentIq(), 500);
    int changes = 0;
    iq->OnIqStateChanged().Subscribe([&changes] { ++changes; });
    auto executor = Get<Zn::UserState::CommandExecutor>();
    struct Step {
        bool Correct;
        int Expected;
    };
    // 500 + 10 is cut to 100, and so is 100 + 10. Steps of -30 then give 70, 40 and 10; 10 - 30 is
    // raised to 0, a further -30 stays there, and + 10 gives 10.
    for (const auto& step : {Step{true, 100}, Step{true, 100}, Step{false, 70}, Step{false, 40}, Step{false, 10}, Step{false, 0},
                             Step{false, 0}, Step{true, 10}}) {
        if (step.Correct) executor->ExecuteAddCorrectAnswerCommand();
        else executor->ExecuteAddIncorrectAnswerCommand();
        EXPECT_EQ(iq->CurrentIq(), step.Expected);
        // Read after every step, because each command has to store its result at once.
        EXPECT_EQ(Record()["Iq"]["CurrentIq"], step.Expected);
    }
    // The second and seventh steps leave the score as it was, so an event raised only for a new
    // value would give 6.
    EXPECT_EQ(changes, 8) << "every answer raises the event, also one that changes nothing";
}

// The stored 42 takes the place of the initial 500, which is meant for a player with no score yet.
TEST_F(ZintraScoreTest, AStoredScoreIsKept) {
    LaunchAndStart(R"({"Iq": {"CurrentIq": 42}})");
    EXPECT_EQ(State().Iq()->CurrentIq(), 42);
}

class ZintraLevelsTest : public ZintraTest {
protected:
    // The two levels differ in size, so the size of a generated level tells which of them it
    // follows.
    ZintraLevelsTest() : ZintraTest(Options({{"Definitions/Zintra/Levels", LevelsText({{"red"}, {"blue", "green", "yellow"}})}})) {}
};

TEST_F(ZintraLevelsTest, AnswersAndLevelChangesCompleteTheTutorialEveryTime) {
    LaunchAndStart(Confirmed);
    int completions = 0;
    State().Tutorial()->OnTutorialCompleted().Subscribe([&completions] { ++completions; });
    auto executor = Get<Zn::UserState::CommandExecutor>();
    executor->ExecuteAddIncorrectAnswerCommand();
    EXPECT_TRUE(Record()["Tutorial"]["IsTutorialCompleted"]);
    executor->ExecuteAddCorrectAnswerCommand();
    executor->ExecuteChangeLevelCommand();
    executor->ExecuteCompleteTutorialCommand();
    // One event for each of the four commands. The tutorial is complete after the first, and the
    // event is still raised for the other three, so subscribers have to cope with repeats.
    EXPECT_EQ(completions, 4);
}

TEST_F(ZintraLevelsTest, PastTheAuthoredLevelsEachChangeStoresANewGeneratedLevel) {
    LaunchAndStart(Confirmed);
    auto& console = Engine::Console::DebugConsole::Instance();
    console.RunOrThrow("ChangeLevelCommand");
    // The authored levels are 0 and 1, so the second change runs past the end. Level becomes 2 and
    // stays there, while VirtualLevel starts counting from 0.
    console.RunOrThrow("ChangeLevelCommand");
    auto record = Record();
    EXPECT_EQ(record["Progress"]["Level"], 2);
    EXPECT_EQ(record["Progress"]["InVirtualMode"], true);
    EXPECT_EQ(record["Progress"]["VirtualLevel"], 0);
    auto defs = Get<Zn::Definitions::DefinitionsHolder>();
    std::set<std::string> levels;
    for (int change = 0; change < 12; ++change) {
        // Fetched again on each pass, since the change at the end of the loop puts a new level in
        // place.
        const auto& pairs = State().Progress()->LevelDef()->Pairs;
        ASSERT_EQ(pairs.size(), 3u) << "as many pairs as the last authored level";
        std::set<std::string> first, second;
        std::string text;
        for (const auto& id : pairs) {
            first.insert(defs->PairOf(id).FirstSprite);
            second.insert(defs->PairOf(id).SecondSprite);
            // The ids are joined in order, so the same pairs in another order count as a different
            // level.
            text += id + ",";
        }
        // A set drops duplicates, so three entries mean that no two pairs share a first picture;
        // the same holds for the second. A repeated picture would leave the player unable to tell
        // two pairs apart.
        EXPECT_EQ(first.size(), 3u);
        EXPECT_EQ(second.size(), 3u);
        levels.insert(text);
        EXPECT_EQ(Record()["VirtualLevel"]["Level"]["Pairs"].size(), 3u);
        console.RunOrThrow("ChangeLevelCommand");
        // Pass 0 leads from generated level 0 to 1, and pass 11 ends at 12.
        EXPECT_EQ(Record()["Progress"]["VirtualLevel"], change + 1);
        EXPECT_EQ(Record()["Progress"]["Level"], 2);
    }
    EXPECT_GT(levels.size(), 1u) << "the generated levels are drawn at random";
    // Score commands leave the columns as they are; there is no set-level command.
    auto* column = TheScreen().CandidatesLeft();
    console.RunOrThrow("AddCorrectAnswerCommand");
    console.RunOrThrow("AddIncorrectAnswerCommand");
    EXPECT_EQ(TheScreen().CandidatesLeft(), column);
    // The column still shows the single pair of the first authored level, although the state is
    // many levels further on: level changes run from the console have not rebuilt it.
    EXPECT_EQ(column->Count(), 1);
    // Run reports a failure in its result, where RunOrThrow would end the test.
    EXPECT_FALSE(console.Run("SetLevelCommand 0").Ok);
}

// The last authored level has two pairs, so a generated one needs two different first pictures,
// and CircleRed is the only one on offer. The second pictures all differ, which leaves the first
// ones as the sole reason to fail.
class ZintraImpossibleLevelTest : public ZintraTest {
protected:
    // Every pair shows the same first picture: no generated level can pass.
    ZintraImpossibleLevelTest()
        : ZintraTest(Options({{"Definitions/Zintra/Levels", LevelsText({{"a", "b"}})},
                              {"Definitions/Zintra/Pairs",
                               R"({"Pairs": {"a": {"FirstSprite": "CircleRed", "SecondSprite": "HeartRed"},)"
                               R"( "b": {"FirstSprite": "CircleRed", "SecondSprite": "HeartBlue"},)"
                               R"( "c": {"FirstSprite": "CircleRed", "SecondSprite": "HeartGreen"}}})"}})) {}
};

TEST_F(ZintraImpossibleLevelTest, AGeneratorThatFindsNoLevelFailsAndKeepsTheRecord) {
    LaunchAndStart(Confirmed);
    // Taken after the launch, so whatever starting the game stores is already part of it.
    auto before = Shell.Stored(Key());
    auto executor = Get<Zn::UserState::CommandExecutor>();
    try {
        // With one authored level, the first change already calls for a generated one.
        executor->ExecuteChangeLevelCommand();
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        ADD_FAILURE() << "the level change should fail";
    } catch (const Engine::InvalidOperationException& failure) {
        EXPECT_NE(std::string(failure.what()).find("pairwise different first sprites"), std::string::npos) << failure.what();
    }
    EXPECT_EQ(Shell.Stored(Key()), before);
    // The live state has to stay put along with the record, or the next command could store a
    // half-made level change.
    EXPECT_EQ(State().Progress()->Level(), 0);
    EXPECT_FALSE(State().Progress()->InVirtualMode());
}

class ZintraShippedTest : public ZintraTest {};

TEST_F(ZintraShippedTest, TheShippedDefinitionsFitPlay) {
    LaunchAndStart();
    auto defs = Get<Zn::Definitions::DefinitionsHolder>();
    const auto& levels = defs->Levels.Levels;
    ASSERT_GE(levels.size(), 2u);
    for (const auto& level : levels) {
        EXPECT_FALSE(level.Pairs.empty());
        for (const auto& id : level.Pairs) EXPECT_NO_THROW(defs->PairOf(id)) << id;
    }
    // Comparing the size of each set with the number of pairs shows whether a picture is used
    // twice.
    std::set<std::string> first, second;
    for (const auto& [id, pair] : defs->Pairs.Pairs) {
        first.insert(pair.FirstSprite);
        second.insert(pair.SecondSprite);
        EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::Ui::Sprite>(pair.FirstSprite)) << id;
        EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::Ui::Sprite>(pair.SecondSprite)) << id;
    }
    // A generated level takes as many pairs as the last authored one, so there must be at least
    // that many. With all pictures different, any choice of distinct pairs is a valid level.
    EXPECT_GE(defs->Pairs.Pairs.size(), levels.back().Pairs.size());
    EXPECT_EQ(first.size(), defs->Pairs.Pairs.size()) << "all first sprites different";
    EXPECT_EQ(second.size(), defs->Pairs.Pairs.size()) << "all second sprites different";
    const auto& iq = defs->Iq;
    EXPECT_GT(iq.Maximum, 0);
    // An initial score within the limits means the first answer moves it by the defined amount,
    // with no jump like the one from 500 to 100.
    EXPECT_GE(iq.Initial, iq.Minimum);
    EXPECT_LE(iq.Initial, iq.Maximum);
    ASSERT_FALSE(defs->Dialogs.Dialogs.empty());
    for (const auto& dialog : defs->Dialogs.Dialogs)
        EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::Ui::Sprite>(dialog.Image)) << dialog.Image;
    // The launch had no stored record, so the score has to come from the definitions.
    EXPECT_EQ(State().Iq()->CurrentIq(), iq.Initial);
}

} // namespace
