/*
 * Drives a launched game through level changes and checks which level is played next and what the
 * stored record holds. Numbered levels come from the definitions; after the last of them a
 * generator supplies levels, and the current one is kept in the record so that another launch
 * plays it again. Two tests call the generator directly to check its choice of colours. The last
 * test writes records by hand before launching, because the stored level is checked at launch.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "JorrinFixture.h"

namespace {

using namespace JorrinTesting;
namespace Defs = Games::Jorrin::Definitions;

class JorrinUserStateTest : public JorrinTest {
protected:
    void ChangeLevel() { Get<Executor>()->ExecuteChangeLevelCommand(); }
    std::shared_ptr<const Defs::LevelDef> Level() { return State()->Progress()->LevelDef(); }
    // Besides asking the definitions, this compares the number of colours with the form's sectors,
    // since each sector takes one.
    void ExpectPlayable(const Defs::LevelDef& level) {
        EXPECT_EQ(Defs().WhyUnplayable(level), "");
        EXPECT_EQ(level.Colors.size(), Defs().Form(level.Form).Sectors.size());
    }
};

TEST_F(JorrinUserStateTest, AuthoredLevelsLeadIntoGeneratedLevelsThatSurviveARelaunch) {
    Launch();
    EXPECT_EQ(State()->Progress()->Level(), 0);
    EXPECT_FALSE(State()->Progress()->InVirtualMode());
    EXPECT_EQ(*Level(), Defs().Levels.Levels[0]);
    // A fresh record, once written, has no generated level in it.
    Get<Executor>()->ExecuteCompleteTutorialCommand();
    EXPECT_FALSE(Record()["VirtualLevel"].contains("Level"));

    // Three changes take Level from 0 to 3, and only the third switches to generated levels.
    ChangeLevel();
    ChangeLevel();
    EXPECT_FALSE(State()->Progress()->InVirtualMode());
    ChangeLevel();
    EXPECT_EQ(State()->Progress()->Level(), 3);
    EXPECT_TRUE(State()->Progress()->InVirtualMode());
    EXPECT_EQ(State()->Progress()->VirtualLevel(), 0);
    // Copied by value, so the level changes below can't alter what is compared.
    auto first = *Level();
    ExpectPlayable(first);
    EXPECT_EQ(Record()["VirtualLevel"]["Level"]["Form"], first.Form);

    ChangeLevel();
    // Level stays at 3 from here on; VirtualLevel does the counting, 0 and then 1.
    EXPECT_EQ(State()->Progress()->Level(), 3);
    EXPECT_EQ(State()->Progress()->VirtualLevel(), 1);
    auto second = *Level();
    ExpectPlayable(second);

    Launch();
    EXPECT_EQ(*Level(), second) << "the next launch plays the stored generated level";
}

TEST_F(JorrinUserStateTest, AGeneratedLevelDrawsEachSectorFromFiveShuffledCandidates) {
    Launch();
    auto& generator = *State()->VirtualLevel();
    // One level shows at most five colours, so a larger palette can only appear in the union over
    // many levels.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        generator.GenerateVirtualLevel();
        auto level = *State()->RawState()->VirtualLevel.Level;
        ExpectPlayable(level);
        std::set<std::string> distinct(level.Colors.begin(), level.Colors.end());
        EXPECT_LE(distinct.size(), 5u);
        seen.insert(level.Colors.begin(), level.Colors.end());
    }
    EXPECT_EQ(seen.size(), Defs().Colors.Colors.size()) << "the shuffle lets every colour be a candidate";
}

class JorrinFewColoursTest : public JorrinTest {
protected:
    // Static, because the constructor passes the result to the base before any part of the fixture
    // exists.
    static ShellOptions Options() {
        ShellOptions options = ShellOptions::WithAnalytics();
        options.Resources["Definitions/Jorrin/Colors"] = R"({"Colors": {
            "Red": {"Color": "#FF0000", "Sprite": "BallRed", "MaterialRef": "RedMat"},
            "Blue": {"Color": "#0000FF", "Sprite": "BallBlue", "MaterialRef": "BlueMat"}}})";
        // The authored level keeps to the two colours defined above, as any other name would have
        // no definition.
        options.Resources["Definitions/Jorrin/Levels"] = R"({"Levels": [{"Form": "Fish", "Colors": ["Red", "Blue", "Red", "Blue"]}]})";
        return options;
    }
    JorrinFewColoursTest() : JorrinTest(Options()) {}
};

TEST_F(JorrinFewColoursTest, WithFewerThanFiveColoursEveryColourIsACandidate) {
    Launch();
    auto& state = *State();
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        state.VirtualLevel()->GenerateVirtualLevel();
        const auto& level = *state.RawState()->VirtualLevel.Level;
        ASSERT_EQ(level.Colors.size(), Defs().Form(level.Form).Sectors.size());
        seen.insert(level.Colors.begin(), level.Colors.end());
    }
    // Equality also rules out a colour from outside the two defined ones.
    EXPECT_EQ(seen, (std::set<std::string>{"Blue", "Red"}));
}

// A stored generated level the definitions can no longer play is replaced at launch, with a
// warning, instead of failing every launch; the rest of the record stays.
TEST_F(JorrinUserStateTest, AStoredGeneratedLevelTheDefinitionsCantPlayIsGeneratedAnew) {
    // The three differ in what doesn't fit: the form, a colour name, the number of colours.
    const char* levels[] = {R"({"Form": "Gone", "Colors": ["Red"]})", R"({"Form": "Heart", "Colors": ["Red", "Mauve"]})",
                            R"({"Form": "Fish", "Colors": ["Red"]})"};
    for (const char* stored : levels) {
        // This text stops right after the inner Level key; the stored level and two closing braces
        // complete it.
        Shell.Store->SetString(Key(), std::string(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true},
            "Progress": {"Level": 3, "InVirtualMode": true, "VirtualLevel": 4}, "VirtualLevel": {"Level": )") +
                                          stored + "}}");
        Launch();
        ExpectPlayable(*Level());
        // Still 4: the replacement takes the place of the unplayable level and doesn't count as an
        // advance.
        EXPECT_EQ(State()->Progress()->VirtualLevel(), 4) << stored;
        EXPECT_TRUE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) << stored;
    }
}

} // namespace
