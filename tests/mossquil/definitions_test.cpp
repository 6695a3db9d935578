/*
 * Checks the content that the game ships with and how the vehicle chain is read from its
 * definitions. The first test launches on the shipped files and walks levels, vehicles, game
 * values and trash, carrying the skin indices found in the levels over to the vehicles' sprites.
 * The other fixtures swap in their own characters text before the launch, because the definitions
 * are read while loading. Launch and Start are separate steps, so a test can tell content that
 * loads from content that can be played.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "MossquilFixture.h"

namespace {

using namespace MossquilTesting;

class ShippedDefinitionsTest : public MossquilTest {};

// The rules the park needs of its content: a scene, a chain of vehicles that grow, a first
// upgrade a few unloads pay for, a sprite for every level's skin, trash that can be drawn.
TEST_F(ShippedDefinitionsTest, TheShippedDefinitionsGiveAPlayablePark) {
    Launch();
    auto defs = Get<Mq::Definitions::DefinitionsHolder>();
    const auto& levels = defs->Levels.Levels;
    ASSERT_GE(levels.size(), 2u);
    ASSERT_TRUE(levels.front().Scene);
    EXPECT_TRUE(Shell.Catalogue.Contains(*levels.front().Scene));
    // Each distinct skin index is gathered here once, because every vehicle below must have a
    // sprite for each of them.
    std::set<std::int32_t> skins;
    for (const auto& level : levels) skins.insert(level.ButtonSkinIndex);
    skins.insert(0); // generated levels

    const auto& chain = defs->Characters.Characters;
    ASSERT_GE(chain.size(), 3u);
    const Mq::Definitions::CharacterDef* previous = nullptr;
    bool roofed = false;
    for (const auto& [key, vehicle] : chain) {
        ASSERT_TRUE(vehicle.ObjectTemplate) << key;
        EXPECT_TRUE(Shell.Resources->FindHandler(*vehicle.ObjectTemplate) != nullptr) << key;
        EXPECT_GT(vehicle.SpeedMetersPerSecond, 0.0f) << key;
        EXPECT_GT(vehicle.PuddleSuckPerSecond, 0.0f) << key;
        EXPECT_GE(vehicle.AmountSmallTrashPositionsPerTowerLevel, 1) << key;
        EXPECT_GT(vehicle.FacilityUnsuckItemInterval.count(), 0) << key;
        for (auto skin : skins) {
            // The cast turns a negative index into a huge unsigned number, so this one check
            // refuses both ends of the range. It must stay fatal, as the next line indexes with
            // the same value.
            ASSERT_LT(static_cast<std::size_t>(skin), vehicle.UpgradeButtonSprites.size()) << key;
            EXPECT_TRUE(Shell.Resources->FindHandler(vehicle.UpgradeButtonSprites[static_cast<std::size_t>(skin)]) != nullptr) << key;
        }
        // The first vehicle has nothing to be compared with. From the second on, capacity and
        // speed must rise strictly, so two equal neighbours fail as well.
        if (previous) {
            EXPECT_GT(vehicle.MaxCapacity, previous->MaxCapacity) << key;
            EXPECT_GT(vehicle.SpeedMetersPerSecond, previous->SpeedMetersPerSecond) << key;
        }
        auto objectTemplate = Shell.Resources->LoadResourcePreloaded<Engine::ObjectTemplate>(*vehicle.ObjectTemplate);
        auto* made = objectTemplate->Instantiate();
        auto* behaviour = made->GetComponent<Mq::Behaviours::CarpetCharacterBehaviour>();
        ASSERT_NE(behaviour, nullptr) << key;
        // One vehicle with a roof is enough for the whole chain. The flag stays true once it is
        // set, and it is checked after the loop.
        roofed = roofed || behaviour->RoofAnimator();
        // Removed at once, so that the instances do not pile up in the scene from one vehicle to
        // the next.
        Engine::DestroyImmediate(made);
        previous = &vehicle;
    }
    EXPECT_TRUE(roofed);

    // A first upgrade that a few unloads of the first vehicle pay for.
    const auto& game = defs->Game;
    // Both values must be above zero before the estimate below, which divides by the first and
    // multiplies by the second.
    ASSERT_GT(game.CashPilePerItems, 0);
    ASSERT_GT(game.CashPerCashPile, 0);
    const auto& first = chain.begin()->second;
    const auto& second = std::next(chain.begin())->second;
    // The cast keeps the division fractional. With a capacity of 20, 3 items per pile and 10 cash
    // per pile it gives about 66.7, so the second vehicle would have to cost more than 66.7 and at
    // most about 266.7.
    const double perUnload = static_cast<double>(first.MaxCapacity) / game.CashPilePerItems * game.CashPerCashPile;
    EXPECT_GT(second.UpgradeCost, perUnload);
    EXPECT_LE(second.UpgradeCost, 4.0 * perUnload);
    EXPECT_GT(game.MagnitudeForStartMoving, 0.0f);
    EXPECT_LE(game.TrashItemsScaleMin, game.TrashItemsScaleMax);

    const auto& trash = defs->TrashItems.TrashItems;
    EXPECT_GE(trash.size(), 4u);
    int big = 0;
    for (const auto& [key, kind] : trash) {
        EXPECT_GT(kind.Probability, 0) << key;
        ASSERT_TRUE(kind.ObjectTemplate) << key;
        EXPECT_TRUE(Shell.Resources->FindHandler(*kind.ObjectTemplate) != nullptr) << key;
        // The flag adds 1 for each big kind, and at least one such kind must exist.
        big += kind.BigObject;
    }
    EXPECT_GE(big, 1);
}

class ChainOrderTest : public MossquilTest {
protected:
    ChainOrderTest() : MossquilTest(Options({{"Definitions/Mossquil/Characters", ThreeVehicles()}})) {}
};

TEST_F(ChainOrderTest, TheChainRunsInKeyOrderWhateverTheOrderOfTheFile) {
    // Stored ahead of the launch, because the load reads the stored state.
    Shell.Store->SetString(Key(), ConfirmedRecord);
    LaunchAndStart();
    EXPECT_EQ(Upgrade().CharacterDef().ObjectTemplate, "CarpetCharacter_1");
    // The vehicle in use is not in this list, so a chain of three leaves two. The check is fatal
    // because the next lines index into the list.
    ASSERT_EQ(Upgrade().RemainingCharacters().size(), 2u);
    EXPECT_EQ(Upgrade().RemainingCharacters()[0].first, "Mid");
    EXPECT_EQ(Upgrade().RemainingCharacters()[1].first, "Zed");
}

TEST_F(ChainOrderTest, AGeneratedLevelIsStoredWithItsSkinIndexAlone) {
    Shell.Store->SetString(Key(), ConfirmedRecord);
    LaunchAndStart();
    auto& console = Engine::Console::DebugConsole::Instance();
    // The two changes together must go past the last authored level, so their number depends on
    // the length of the level list in use.
    console.Run("ChangeLevelCommand");
    console.Run("ChangeLevelCommand");
    auto record = nlohmann::json::parse(Shell.Stored(Key()).value());
    EXPECT_TRUE(record["Progress"]["InVirtualMode"].get<bool>());
    // The whole object is compared, so any further field written for a generated level would fail
    // here.
    EXPECT_EQ(record["VirtualLevel"]["Level"], nlohmann::json::parse(R"({"ButtonSkinIndex": 0})"));
}

class NoVehicleTest : public MossquilTest {
protected:
    NoVehicleTest() : MossquilTest(Options({{"Definitions/Mossquil/Characters", R"({"Characters": {}})"}})) {}
};

// The launch itself must succeed with an empty chain, as the failure is expected from Start. An
// exception of another type is not caught here and fails the test too.
TEST_F(NoVehicleTest, AnEmptyChainFailsTheStartNamingTheFile) {
    Launch();
    try {
        Start();
        FAIL() << "the start went on without a vehicle";
    } catch (const Engine::InvalidOperationException& failure) {
        EXPECT_NE(std::string(failure.what()).find("Characters"), std::string::npos);
    }
}

} // namespace
