/*
 * Checks the rules under the game's content, from the cell grid up to the shipped definitions. The
 * grid and record tests work on small values built in place, while the shipped definitions are
 * loaded from resources and compared with the content tables that list box layouts and item looks.
 * The last fixtures start the game with one definition resource replaced and compare the full
 * error text, whether the failure was thrown or only reported.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "PendrixFixture.h"
#include "core/serialization/DefaultSerializer.h"
#include "support/definitions/ConfigLoader.h"

namespace {

using namespace PendrixTesting;
using Pd::Definitions::Items::ItemSize;

// The outer vector holds columns and the inner one rows, so a cell is read as grid[x][y], and true
// means free. Full(5, 4) is five vectors of four cells.
CellGrid Full(int columns, int rows) { return CellGrid(static_cast<std::size_t>(columns), std::vector<bool>(static_cast<std::size_t>(rows), true)); }

// Each position found takes its cells before the scan goes on, rows first within a column. For 2x2
// on 5x4 that gives rows 0 and 2 in column 0, then the same in column 2; column 4 has no neighbour
// to its right to complete a footprint.
TEST(PendrixGridTools, TheGreedySearchYieldsNonOverlappingPositionsColumnByColumn) {
    struct Case {
        const char* What;
        CellGrid Grid;
        glm::ivec2 Size;
        std::vector<glm::ivec2> Expected;
    };
    CellGrid withHole = Full(3, 2);
    // Blocks the first cell the scan would reach, so five of the six cells remain and the first
    // result moves to {0, 1}.
    withHole[0][0] = false;
    const std::vector<Case> cases{
        {"2x2 on 5x4: the fifth column gets nothing", Full(5, 4), {2, 2}, {{0, 0}, {0, 2}, {2, 0}, {2, 2}}},
        {"1x1 yields every free cell, x-major", withHole, {1, 1}, {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {"3x1 on 5x1 takes only the first", Full(5, 1), {3, 1}, {{0, 0}}},
        {"wider than the grid", Full(2, 4), {3, 1}, {}},
        {"deeper than the grid", Full(4, 2), {1, 3}, {}},
        {"a full grid", CellGrid(3, std::vector<bool>(3, false)), {1, 1}, {}},
        {"the lowest position wins a conflict", Full(3, 3), {2, 2}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        // Copied before the search, because the comparison below must notice a search that marks
        // cells in the caller's grid.
        auto before = c.Grid;
        EXPECT_EQ(ArrayTools::GetFreeSlots(c.Grid, c.Size).ToVector(), c.Expected) << c.What;
        EXPECT_EQ(c.Grid, before) << c.What << ": the grid handed in is left as it was";
    }
    // Zero means that no cell is free; a single blocked cell among free ones is not enough.
    EXPECT_TRUE(ArrayTools::Is2DArrayZero(CellGrid(3, std::vector<bool>(3, false))));
    EXPECT_FALSE(ArrayTools::Is2DArrayZero(withHole));
}

TEST(PendrixGridTools, EachEnumerationScansItsOwnCopy) {
    auto slots = ArrayTools::GetFreeSlots(Full(2, 2), {1, 1});
    EXPECT_EQ(slots.ToVector().size(), 4u);
    // The second pass must find all four cells again. If enumerating used up a shared grid, it
    // would come back empty.
    EXPECT_EQ(slots.ToVector().size(), 4u);
}

TEST(PendrixGridTools, FootprintsCoverTheirCellsAndTheTableHoldsTenSizes) {
    CellGrid grid = Full(4, 3);
    // The arguments are size, then start: 2 columns by 3 rows from {1, 0} block columns 1 and 2
    // entirely. That is 6 of the 12 cells, leaving columns 0 and 3 free for the checks below.
    ArrayTools::SetValue(grid, {2, 3}, {1, 0}, false);
    EXPECT_FALSE(ArrayTools::CanBeOccupied(grid, {1, 1}, {2, 2}));
    EXPECT_TRUE(ArrayTools::CanBeOccupied(grid, {1, 3}, {3, 0}));
    // The start lies on a blocked cell, but a width of 0 leaves no cell to test.
    EXPECT_TRUE(ArrayTools::CanBeOccupied(grid, {0, 2}, {1, 0})) << "a footprint of no width always fits";
    EXPECT_EQ(ArrayTools::CountFree(grid), 6);

    // Written out by hand with columns first, so that swapped pairs such as 1x2 and 2x1 are
    // caught.
    const std::vector<std::pair<ItemSize, glm::ivec2>> table{
        {ItemSize::Size1x1, {1, 1}}, {ItemSize::Size1x2, {1, 2}}, {ItemSize::Size2x2, {2, 2}}, {ItemSize::Size2x1, {2, 1}},
        {ItemSize::Size2x3, {2, 3}}, {ItemSize::Size3x2, {3, 2}}, {ItemSize::Size3x1, {3, 1}}, {ItemSize::Size1x3, {1, 3}},
        {ItemSize::Size3x3, {3, 3}}, {ItemSize::Size4x2, {4, 2}}};
    for (auto [size, cells] : table) EXPECT_EQ(ItemSizeTools::GetSize(size), cells) << static_cast<int>(size);
    // Caught by hand instead of with a throw macro because the parameter name carried by the
    // exception is checked as well. Size4x2 is 9, so 10 lies just past the last size.
    try {
        ItemSizeTools::GetSize(static_cast<ItemSize>(10));
        FAIL() << "value 10 has no footprint";
    } catch (const Engine::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "itemSize");
    }
}

TEST(PendrixDefinitions, RecordsReadTheirKeysAndKeepTheirDefaultsWhereAKeyIsMissing) {
    Core::Runtime::Serialization::DefaultSerializer serializer;
    auto box = serializer.DeserializeString<Pd::Definitions::LunchBoxes::LunchBoxDef>(R"({"ObjectTemplate": "B"})");
    // The record gives no Map, so this is the default grid of 5 columns by 4 rows, with every cell
    // blocked.
    ASSERT_EQ(box.Map.size(), 5u);
    EXPECT_EQ(box.Map[0].size(), 4u);
    EXPECT_TRUE(ArrayTools::GetFreeSlots(box.Map, {1, 1}).ToVector().empty()) << "the default box offers no position";

    auto read = serializer.DeserializeString<Pd::Definitions::LunchBoxes::LunchBoxDef>(R"({"Map": [[true, false], [true, true], [false, true]]})");
    // The outer JSON array is read as columns, like CellGrid: three columns of two rows here, not
    // three rows.
    EXPECT_EQ(read.Map, (CellGrid{{true, false}, {true, true}, {false, true}}));
    auto basket = serializer.DeserializeString<Pd::Definitions::BasketDef>(R"({"ItemId": "Apple"})");
    EXPECT_EQ(basket.Quantity, 1);
    auto item = serializer.DeserializeString<Pd::Definitions::Items::ItemDef>(R"({"ObjectTemplates": ["A"], "Size": 9})");
    EXPECT_EQ(item.Size, ItemSize::Size4x2);
    // Sizes are stored as numbers in both directions, so renumbering the enum would change the
    // meaning of existing definition files.
    EXPECT_NE(serializer.SerializeString(item).find("\"Size\": 9"), std::string::npos) << serializer.SerializeString(item);
}

TEST(PendrixDefinitions, AddItemsListsEveryTemplateNotYetUsed) {
    Pd::Definitions::Items::ItemsDef items;
    items.Items["Apple"].ObjectTemplates = {"AppleRed", "AppleGreen"};
    items.AddItems({"AppleRed", "Pear", "AppleGreen", "Plum"});
    // Both Apple templates are already in use, so only Pear and Plum are added. Each new item
    // takes its template's name as its id and starts at size 1x1.
    ASSERT_EQ(items.Items.size(), 3u);
    EXPECT_EQ(items.Items.at("Pear").ObjectTemplates, std::vector<std::string>{"Pear"});
    EXPECT_EQ(items.Items.at("Plum").Size, ItemSize::Size1x1);
}

// A player must tell the items from the box they go into: every level's box colour stands well
// apart from the colour of each item its baskets hold, and the last stage, the model of the
// generated ones (which draw from every item), stands apart from all items.
TEST(PendrixDefinitions, ItemsStandOutFromTheirBox) {
    DefinitionsCore::Runtime::ConfigLoaderTyped<Pd::Definitions::DefinitionsHolder> loader("Definitions/Pendrix");
    loader.LoadFromResources();
    auto defs = loader.DefsHolderTyped();
    auto lookOf = [](const std::string& templateName) -> Engine::Color {
        for (const auto& look : Pd::Content::ItemLooks())
            if (look.TemplateName == templateName) return look.Color;
        // Records a failure without leaving the test, so one run reports every template that has
        // no look.
        ADD_FAILURE() << "no look for " << templateName;
        return {};
    };
    // Distance in 0..255 steps of red, green and blue; 100 keeps a yellow banana off a yellow box.
    auto apart = [](Engine::Color a, Engine::Color b) {
        // Colour channels run from 0 to 1 and are scaled to 255 first. Differences of 60, 80 and 0
        // give a distance of exactly 100, which still passes.
        const float dr = (a.r - b.r) * 255.0f, dg = (a.g - b.g) * 255.0f, db = (a.b - b.b) * 255.0f;
        return std::sqrt(dr * dr + dg * dg + db * db);
    };
    const auto& stages = defs->Stages.Stages;
    for (std::size_t s = 0; s < stages.size(); ++s) {
        for (std::size_t l = 0; l < stages[s].Levels.size(); ++l) {
            const auto& level = stages[s].Levels[l];
            const auto box = Engine::Color::TryParseHtml(level.Color);
            ASSERT_TRUE(box) << level.Color;
            // A set, so an item held by several baskets, or added again for the last stage, is
            // checked once.
            std::set<std::string> itemIds;
            for (const auto& basket : level.Baskets) itemIds.insert(basket.ItemId);
            if (s + 1 == stages.size())
                for (const auto& [id, item] : defs->Items.Items) itemIds.insert(id);
            // Every template of an item has to pass, not just the first, since a basket shows an
            // item's templates in turn.
            for (const auto& id : itemIds)
                for (const auto& name : defs->Item(id).ObjectTemplates)
                    EXPECT_GE(apart(*box, lookOf(name)), 100.0f) << "stage " << s << " level " << l << ": " << name << " on " << level.Color;
        }
    }
}

// The shipped definitions: every level can be finished through the slots the game offers, the
// stages include one of a single level, and every name they use exists in the content.
TEST(PendrixDefinitions, TheShippedStagesCanAllBeFinishedWithTheShippedContent) {
    DefinitionsCore::Runtime::ConfigLoaderTyped<Pd::Definitions::DefinitionsHolder> loader("Definitions/Pendrix");
    loader.LoadFromResources();
    auto defs = loader.DefsHolderTyped();
    const auto& stages = defs->Stages.Stages;
    ASSERT_GE(stages.size(), 3u);
    bool singleLevelStage = false;
    for (std::size_t s = 0; s < stages.size(); ++s) {
        ASSERT_FALSE(stages[s].Levels.empty()) << "stage " << s;
        // Once one stage has set the flag, later stages can't clear it.
        singleLevelStage |= stages[s].Levels.size() == 1;
        for (std::size_t l = 0; l < stages[s].Levels.size(); ++l) {
            const auto& level = stages[s].Levels[l];
            // An expectation rather than an assertion, so the remaining levels are still tried and
            // reported after one fails.
            EXPECT_TRUE(SolveLevel(*defs, level)) << "stage " << s << " level " << l << " can't be filled exactly";
            EXPECT_TRUE(Engine::Color::TryParseHtml(level.Color)) << level.Color;
        }
    }
    EXPECT_TRUE(singleLevelStage);

    // Gathers the template names of boxes and items, against which the names in the item
    // definitions are looked up below.
    std::set<std::string> templates;
    for (const auto& layout : Pd::Content::LunchBoxLayouts()) templates.insert(layout.TemplateName);
    for (const auto& look : Pd::Content::ItemLooks()) templates.insert(look.TemplateName);
    for (const auto& [id, box] : defs->LunchBoxes.LunchBoxes) {
        bool found = false;
        for (const auto& layout : Pd::Content::LunchBoxLayouts()) {
            if (layout.TemplateName != box.ObjectTemplate) continue;
            found = true;
            // The cells of a box are written down twice, in the layout table and in the
            // definitions. Changing one map without the other fails here.
            EXPECT_EQ(layout.Map, box.Map) << "the mesh of " << box.ObjectTemplate << " is built for other cells than box " << id;
        }
        EXPECT_TRUE(found) << box.ObjectTemplate;
    }
    for (const auto& [id, item] : defs->Items.Items) {
        ASSERT_FALSE(item.ObjectTemplates.empty()) << id;
        for (const auto& name : item.ObjectTemplates) {
            EXPECT_TRUE(templates.contains(name)) << name;
            for (const auto& look : Pd::Content::ItemLooks()) {
                if (look.TemplateName == name) {
                    EXPECT_EQ(look.Size, item.Size) << name << " is drawn for another footprint";
                }
            }
        }
    }
    // Slots are spaced by the definitions' slot sizes, while the basket layouts are measured in
    // CellSize. The two must be equal, and are compared without tolerance.
    EXPECT_EQ(defs->Game.SlotSizeX, Pd::Content::CellSize);
    EXPECT_EQ(defs->Game.SlotSizeY, Pd::Content::CellSize);
}

// Content the reader accepts but play can't use names its file and member path in the error.
class PendrixBrokenContentTest : public PendrixTest {
protected:
    explicit PendrixBrokenContentTest(std::map<std::string, std::string> resources) : PendrixTest(Options(std::move(resources))) {}
    // Static, because it runs to build the base class argument, before this object's own part
    // exists.
    static ShellOptions Options(std::map<std::string, std::string> resources) {
        ShellOptions options;
        options.Resources = std::move(resources);
        return options;
    }
    // The failure of the action, whether it was raised or reached the error pipeline.
    template <class Action>
    std::string FailureOf(Action action) {
        try {
            action();
        } catch (const std::exception&) {
            // Describe is given the exception in flight, so it has to be called inside the
            // handler.
            return Engine::Describe(std::current_exception()).Message;
        }
        // Reached only if nothing was thrown. The first reported message is taken, since later
        // ones may merely follow from it; the placeholder avoids calling front on an empty list.
        return Failures->Messages.empty() ? "<none>" : Failures->Messages.front();
    }
};

class PendrixUnknownItemTest : public PendrixBrokenContentTest {
protected:
    // The JSON is well formed and only the item id is unknown. The error is expected to name the
    // Items file, where the lookup fails, and not Stages, where the id is written.
    PendrixUnknownItemTest()
        : PendrixBrokenContentTest({{"Definitions/Pendrix/Stages",
                                     R"({"Stages": [{"Levels": [{"LunchBox": "Small", "Color": "red", "Baskets": [{"ItemId": "Pizza"}]}]}]})"}}) {}
};

TEST_F(PendrixUnknownItemTest, AnItemIdNoMapHoldsNamesTheFileAndTheKey) {
    EXPECT_EQ(FailureOf([this] {
                  StartPlaying();
                  // The extra frames give a failure that is reported after the start time to reach
                  // the recorded messages.
                  RunFrames(5);
              }),
              "Definitions/Pendrix/Items: The given key 'Pizza' was not present in the dictionary. (at Items.Pizza)");
}

class PendrixNamelessSlotTest : public PendrixBrokenContentTest {
protected:
    PendrixNamelessSlotTest()
        : PendrixBrokenContentTest({{"Definitions/Pendrix/Game", R"({"SlotObjectTemplate": "", "BasketObjectTemplate": "Basket", "SlotSizeX": 1.0, "SlotSizeY": 1.0})"}}) {}
};

TEST_F(PendrixNamelessSlotTest, AMissingResourceNameNamesTheFileAndTheMember) {
    // Starting stays outside FailureOf because the failure belongs to the next step: the slot
    // template is needed when a basket is selected.
    StartPlaying();
    EXPECT_EQ(FailureOf([this] { Placing().NotifyBasketSelected(0); }),
              "Definitions/Pendrix/Game: Resource name can not be null or empty (at SlotObjectTemplate)");
}

} // namespace
