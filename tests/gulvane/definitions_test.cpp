/*
 * Checks the definitions as the module loads them, first the shipped ones and then a Game file
 * that lacks its players. Both tests read the holder after Launch, without starting a match. The
 * second also shows where a missing player list is caught: loading accepts it and the arena's
 * setup throws.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GulvaneFixture.h"
#include "engine/base/Color.h"

namespace {

using namespace GulvaneTesting;

// Passes no resources, so nothing replaces the shipped definitions.
class ShippedDefinitionsTest : public GulvaneTest {};

// The rules the arena needs of its content.
TEST_F(ShippedDefinitionsTest, TheShippedDefinitionsGiveAPlayableArena) {
    Launch();
    auto defs = Get<Gv::Definitions::DefinitionsHolder>();
    // A fatal check, because front() on an empty list is undefined.
    ASSERT_FALSE(defs->Levels.Levels.empty());
    EXPECT_TRUE(Shell.Catalogue.Contains(defs->Levels.Levels.front().Scene));
    for (const auto& level : defs->Levels.Levels) {
        EXPECT_GE(level.ChickenSpawnCount, 1) << level.DebugName;
        EXPECT_GE(level.ChickensAmountInHole, 1) << level.DebugName;
    }
    const auto& game = defs->Game;
    EXPECT_GT(game.SpeedMetersPerSecond, 0.0f);
    EXPECT_GT(game.UnsuckInterval.count(), 0);
    EXPECT_GE(Gv::Definitions::Seconds(game.RoundDuration), 45.0);
    EXPECT_LE(Gv::Definitions::Seconds(game.RoundDuration), 90.0);
    // Each group takes a player, and the holes refuse to initialize when there are fewer players
    // than groups.
    ASSERT_GE(game.Players.size(), Provider().Groups.size());
    std::set<std::string> names;
    for (const auto& player : game.Players) {
        names.insert(player.Name);
        EXPECT_TRUE(Engine::Color::TryParseHtml(player.UiProgressBarColor)) << player.Name;
    }
    // The set drops duplicates, so equal sizes mean that the names are unique.
    EXPECT_EQ(names.size(), game.Players.size());
    const auto& ai = defs->ChickenAi;
    EXPECT_GT(ai.WanderingSpeed, 0.0f);
    EXPECT_GT(ai.RunSpeedMax, 0.0f);
    // Strictly less, since equal radii leave no distance to choose from. Equal delays are fine and
    // merely fix the pause.
    EXPECT_LT(ai.WanderingNextPointRadiusMin, ai.WanderingNextPointRadiusMax);
    EXPECT_LE(ai.WanderingDelayMin, ai.WanderingDelayMax);
    EXPECT_GE(ai.RunCurve.Keyframes.size(), 2u);
}

class MissingPlayersTest : public GulvaneTest {
protected:
    MissingPlayersTest() : GulvaneTest(Options({{"Definitions/Gulvane/Game", R"({"SpeedMetersPerSecond": 2})"}})) {}
};

TEST_F(MissingPlayersTest, AGameFileWithoutPlayersLeavesAnEmptyListAndTheArenaRefusesToStart) {
    Launch();
    auto defs = Get<Gv::Definitions::DefinitionsHolder>();
    EXPECT_TRUE(defs->Game.Players.empty());
    EXPECT_FLOAT_EQ(defs->Game.SpeedMetersPerSecond, 2.0f);
    // Calls the holes' own Initialize and not Start, which pins the error to them.
    EXPECT_THROW(Holes().Initialize(), Engine::InvalidOperationException);
}

} // namespace
