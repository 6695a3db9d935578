/*
 * Checks the definition data that levels are built from, and how progress moves from the authored
 * levels into generated ones. Some tests launch the module through the fixture and read the loaded
 * definitions and state; another builds a holder by hand to provoke the requirement messages.
 * Level changes are issued as commands, with no pouring played. A launch has to come first in the
 * fixture tests, and progress carries over from one command to the next, so the order of the calls
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BrathwinFixture.h"
#include "engine/json/Json.h"
#include "games/Brathwin/Content/Layout.h"

namespace {

using namespace BrathwinTesting;
namespace Defs = Games::Brathwin::Definitions;

// Takes the shell options as a parameter so that a derived fixture can swap definition files
// before launch. Level() goes through State() on each call, so it follows a relaunch or level
// change instead of holding on to an earlier level.
class BrathwinDefinitionsTest : public BrathwinTest {
protected:
    explicit BrathwinDefinitionsTest(ShellOptions options = ShellOptions::WithAnalytics()) : BrathwinTest(std::move(options)) {}
    void ChangeLevel() { Get<Executor>()->ExecuteChangeLevelCommand(); }
    std::shared_ptr<const Defs::LevelDef> Level() { return State()->Progress()->LevelDef(); }
};

TEST_F(BrathwinDefinitionsTest, TheShippedFilesMeetEveryRequirement) {
    Launch();
    auto& defs = Defs();
    EXPECT_TRUE(defs.FindBrokenRequirements(Games::Brathwin::Content::Layout::ShelfPlaces).empty());
    // The requirements above were checked against the constant, so the scene must offer the same
    // number of places, or an index accepted there could have no place on the shelf.
    EXPECT_EQ(Provider().ShelfPlaceCount(), Games::Brathwin::Content::Layout::ShelfPlaces);
    EXPECT_EQ(defs.Jars.Jars.size(), 3u);
    EXPECT_EQ(defs.Packs.Packs.size(), 3u);
    ASSERT_EQ(defs.Items.Items.size(), 4u);
    EXPECT_EQ(std::ranges::count_if(defs.Items.Items, [](const auto& entry) { return entry.second.RandomRotation == Defs::ItemRandomRotation::X90; }), 1);
    EXPECT_EQ(std::ranges::count_if(defs.Items.Items, [](const auto& entry) { return !entry.second.EnabledInVirtualLevels; }), 1);
    // Fatal on a mismatch, because the next lines index levels 0 and 1 directly.
    ASSERT_EQ(defs.Levels.Levels.size(), 2u);
    EXPECT_EQ(defs.Levels.Levels[0].Steps.size(), 1u);
    EXPECT_EQ(defs.Levels.Levels[1].Steps.size(), 3u);
    EXPECT_EQ(defs.DialogWins.DialogWins.size(), 3u);
    // Every template and picture the files name is among the module's preloaded assets.
    auto resources = DependencyScope::Application().Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    for (const auto& [id, jar] : defs.Jars.Jars) EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::ObjectTemplate>(jar.ObjectTemplate)) << id;
    for (const auto& [id, pack] : defs.Packs.Packs) EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::ObjectTemplate>(pack.ObjectTemplate)) << id;
    for (const auto& [id, item] : defs.Items.Items)
        for (const auto& name : item.ObjectTemplates) EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::ObjectTemplate>(name)) << id;
    for (const auto& pair : defs.DialogWins.DialogWins) {
        EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::ObjectTemplate>(pair.FaceObjectTemplate));
        EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::Ui::Sprite>(pair.WinImage));
    }
}

TEST(BrathwinDefinitions, MissingKeysReadAsTheirDefaultsAndEachBrokenRequirementIsNamed) {
    // Leaves out the multiplier, the virtual-level flag and the rotation, so the three checks
    // below see defaults.
    auto item = Engine::Json::FromText<Defs::ItemDef>(R"({"ObjectTemplates": ["Penne"], "ItemsPerSecond": 5, "Volume": 0.1})");
    EXPECT_FLOAT_EQ(item.ItemCountMultiplier, 1.0f);
    EXPECT_TRUE(item.EnabledInVirtualLevels);
    EXPECT_EQ(item.RandomRotation, Defs::ItemRandomRotation::Full);

    Defs::DefinitionsHolder defs;
    defs.Jars.Jars["J"] = {"Jar_02", 1.2f, 1.0f};
    defs.Packs.Packs["P"] = {"Pack_01", 0.9f};
    defs.Items.Items["Good"] = item;
    Defs::ItemDef broken;
    // Keeps this item out of the count for generated levels, so "Good" alone is usable there. Its
    // untouched rate, volume and template list give the three item messages.
    broken.EnabledInVirtualLevels = false;
    defs.Items.Items["Broken"] = broken;
    // Step 0 is valid. Step 1 has an unknown jar and shelf place 5 where 3 exist, giving two
    // messages. Two steps against one usable item and one pack give the last two.
    defs.Levels.Levels.push_back({{{"J", "P", "Good", 0}, {"Nope", "P", "Good", 5}}});
    auto lines = defs.FindBrokenRequirements(3);
    const std::vector<std::string> expected{
        "Level 0 step 1 names the jar 'Nope', which is not defined",
        "Level 0 step 1 puts its jar on shelf place 5 of 3",
        "The item 'Broken' releases fewer than 1 item per second",
        "The item 'Broken' has no volume above 0",
        "The item 'Broken' has no object template",
        "The last level has 2 steps but only 1 items may be used in generated levels",
        "The last level has 2 steps but there are only 1 packs"};
    // Compares whole vectors, so the order of the messages counts too: level steps, then items,
    // then the last level's needs.
    EXPECT_EQ(lines, expected);
    EXPECT_THROW(defs.Jar("Nope"), Engine::KeyNotFoundException);
}

// Two authored levels: completing the second enters generated levels; each later completion
// makes a new one; a generated level uses the enabled items and the packs once each.
TEST_F(BrathwinDefinitionsTest, LevelsRunIntoGeneratedOnesThatCopyTheLastLevelsShape) {
    Launch();
    auto progress = State()->Progress();
    EXPECT_EQ(progress->Level(), 0);
    EXPECT_FALSE(progress->InVirtualMode());
    EXPECT_EQ(progress->VirtualLevel(), 0);
    EXPECT_EQ(Level()->Steps.size(), 1u);
    // Two completions take the level from 0 through 1 to 2, which equals the number of authored
    // levels, so index 2 has no authored entry and a generated level takes over.
    ChangeLevel();
    ChangeLevel();
    EXPECT_EQ(progress->Level(), 2);
    EXPECT_TRUE(progress->InVirtualMode());
    EXPECT_EQ(progress->VirtualLevel(), 0);
    auto first = *Level();
    const auto& last = Defs().Levels.Levels.back();
    ASSERT_EQ(first.Steps.size(), last.Steps.size());
    // Sets drop repeats, so three entries gathered from three steps prove that none was used
    // twice.
    std::set<std::string> items, packs;
    for (std::size_t i = 0; i < first.Steps.size(); ++i) {
        const auto& step = first.Steps[i];
        EXPECT_EQ(step.ShelfPivotIndex, last.Steps[i].ShelfPivotIndex);
        EXPECT_TRUE(Defs().Jars.Jars.contains(step.Jar));
        EXPECT_NE(step.Item, "Marshmallow") << "an item kept out of generated levels";
        items.insert(step.Item);
        packs.insert(step.Pack);
    }
    // Exactly as many enabled items and packs as steps: each is used once.
    EXPECT_EQ(items, (std::set<std::string>{"Candy", "Cashew", "CoffeeBean"}));
    EXPECT_EQ(packs.size(), 3u);

    // From here the level number stays at 2 and the virtual level does the counting, here from 0
    // to 1.
    ChangeLevel();
    EXPECT_EQ(progress->Level(), 2);
    EXPECT_EQ(progress->VirtualLevel(), 1);
    // A copy by value, kept to compare with what the relaunched module reads.
    auto second = *Level();

    // The generated level is read back from the stored record, not made again.
    Launch();
    // Asks State() again, since the progress pointer taken earlier dates from before the relaunch.
    EXPECT_EQ(State()->Progress()->VirtualLevel(), 1);
    EXPECT_EQ(Level()->Steps, second.Steps);
}

// A generated level the definitions can't fill fails the command and stores nothing.
class BrathwinShortItemsTest : public BrathwinDefinitionsTest {
protected:
    // Static because it runs to build the base class argument, before this object's own part
    // exists.
    static ShellOptions Options() {
        ShellOptions options = ShellOptions::WithAnalytics();
        // Leaves one usable item, while the shipped last level has three steps to fill.
        options.Resources["Definitions/Brathwin/Items"] =
            R"({"Items": {"Candy": {"ObjectTemplates": ["Candy_01"], "ItemsPerSecond": 12, "Volume": 0.05}}})";
        return options;
    }
    BrathwinShortItemsTest() : BrathwinDefinitionsTest(Options()) {}
};

TEST_F(BrathwinShortItemsTest, AGeneratedLevelThatCannotBeFilledLeavesTheRecordAsItWas) {
    Launch();
    ChangeLevel();
    // Taken after the successful change from level 0 to 1, so the final comparison isolates what
    // the failing command does.
    const auto stored = Shell.Stored(Key());
    EXPECT_THROW(ChangeLevel(), Engine::InvalidOperationException);
    EXPECT_EQ(State()->Progress()->Level(), 1);
    EXPECT_FALSE(State()->Progress()->InVirtualMode());
    EXPECT_EQ(Shell.Stored(Key()), stored);
}

} // namespace
