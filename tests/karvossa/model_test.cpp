/*
 * Checks the shelf model without a screen, then shows that the shipped first level can be won. The
 * small tests build a level from one-letter shelves and compare shelves and reported place indices
 * after a single transaction. The shipped test reads the real definitions, checks that their ids
 * and templates exist, and searches through copies of the model, using the same transaction that
 * play uses. Models are copied by value throughout, so one state never disturbs another.
 */
#include <gtest/gtest.h>

#include <map>
#include <algorithm>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "KarvossaFixture.h"
#include "engine/base/Exceptions.h"

namespace {

using namespace KarvossaTesting;
using Kv::Logic::ShelfData;
using Kv::Logic::ShelvesLogic;

// A model over one level of one-letter shelves, bottom first.
ShelvesLogic ModelOf(const std::vector<std::string>& shelves) {
    auto defs = std::make_shared<Kv::Definitions::DefinitionsHolder>();
    Kv::Definitions::LevelDef level;
    for (const auto& shelf : shelves) {
        Kv::Definitions::ShelfDef def;
        // Builds a string of one character: the count comes first, then the letter.
        for (char c : shelf) def.Items.emplace_back(1, c);
        level.Shelves.push_back(def);
    }
    defs->Levels.Levels.push_back(level);
    ShelvesLogic logic(defs);
    logic.LoadLevel(0);
    return logic;
}

std::string Text(const ShelfData& shelf) {
    std::string text;
    // Empty places are skipped, so the text shows order but not position; the index lists in the
    // results cover that.
    for (const auto& place : shelf.Places())
        if (place) text += *place;
    return text;
}

TEST(KarvossaModelTest, MovesTakeTheTopRunAsFarAsTheTargetHasRoom) {
    struct Case {
        std::vector<std::string> Shelves;
        std::string From, To;
        // Place indices counted from 0 at the bottom, listed in the order the items move; entry i
        // of both lists belongs to the same item.
        std::vector<std::int32_t> IndexFrom, IndexTo;
        bool Matched;
    };
    for (const auto& c : {
             // The run of two Bs leaves top first and lands from the lowest empty place up.
             Case{{"ABB", "X"}, "A", "XBB", {2, 1}, {1, 2}, false},
             // A run of three onto one empty place moves one.
             Case{{"ACCC", "XYZ"}, "ACC", "XYZC", {3}, {3}, false},
             // Nothing to take, nothing moves.
             Case{{"", "AB"}, "", "AB", {}, {}, false},
             // No room: nothing moves, but a full target of one kind still clears.
             Case{{"A", "BBBB"}, "A", "", {}, {}, true},
             // The last two As join two As and clear at once.
             Case{{"BAA", "AA"}, "B", "", {2, 1}, {2, 3}, true},
             // Three of a kind and another never clear.
             Case{{"B", "AAA"}, "", "AAAB", {0}, {3}, false},
         }) {
        auto logic = ModelOf(c.Shelves);
        // For "ABB" onto "X" the run starts at place 2 and the target has three free places, so
        // both Bs go: 2 to 1, then 1 to 2.
        auto result = logic.MakeTransaction(0, 1);
        EXPECT_EQ(Text(logic.Shelf(0)), c.From) << c.Shelves[0] << " onto " << c.Shelves[1];
        EXPECT_EQ(Text(logic.Shelf(1)), c.To) << c.Shelves[0] << " onto " << c.Shelves[1];
        EXPECT_EQ(result.ShelfIndexFrom, c.IndexFrom) << c.Shelves[0] << " onto " << c.Shelves[1];
        EXPECT_EQ(result.ShelfIndexTo, c.IndexTo) << c.Shelves[0] << " onto " << c.Shelves[1];
        EXPECT_EQ(result.Count(), static_cast<std::int32_t>(c.IndexFrom.size()));
        EXPECT_EQ(result.Matched, c.Matched) << c.Shelves[0] << " onto " << c.Shelves[1];
    }
}

TEST(KarvossaModelTest, ShelvesReportTheirRunAndRefuseWhatTheyCannotDo) {
    ShelfData shelf({"A", "B", "B"});
    std::int32_t start = 0;
    // The out parameter receives the place of the topmost item, here 2, and the count runs down
    // from it over equal ids.
    EXPECT_EQ(shelf.GetTakeableCount(start), 2);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(shelf.GetPutableCount(), 1);
    ShelfData empty;
    EXPECT_EQ(empty.GetTakeableCount(start), 0);
    // An empty shelf reports -1, which is no valid place, so callers must check it before
    // indexing.
    EXPECT_EQ(start, -1);
    std::int32_t place = 0;
    EXPECT_THROW(empty.Take(place), Engine::ArgumentOutOfRangeException);
    ShelfData full({"A", "A", "A", "B"});
    EXPECT_THROW(full.Put("A"), Engine::ArgumentOutOfRangeException);
    EXPECT_FALSE(full.TryMatch());
    EXPECT_EQ(full.GetPutableCount(), 0);
    // Five items exceed the four places of a shelf.
    EXPECT_THROW(ShelfData({"A", "A", "A", "A", "A"}), Engine::ArgumentOutOfRangeException);
    auto logic = ModelOf({"AB"});
    EXPECT_THROW(logic.LoadLevel(1), Engine::ArgumentOutOfRangeException);
    // The model has one shelf, so source 0 is valid and target 3 is what gets refused.
    EXPECT_THROW(logic.MakeTransaction(0, 3), Engine::ArgumentOutOfRangeException);
}

TEST(KarvossaModelTest, TheAuthoringRuleCountsEveryIdInFours) {
    Kv::Definitions::LevelDef level;
    // A counts 2 + 2 and B counts 1 + 1 + 2: the four may be spread over several shelves.
    level.Shelves = {{{"A", "A", "B"}}, {{"B", "A", "A"}}, {{"B", "B"}}};
    EXPECT_TRUE(level.ValidateShelves());
    level.Shelves.push_back({{"C"}});
    EXPECT_FALSE(level.ValidateShelves());
    // Eight Cs pass as a multiple of four, although one shelf holds only four: the rule looks at
    // totals, not at shelf size.
    level.Shelves.back().Items = {"C", "C", "C", "C", "C", "C", "C", "C"};
    EXPECT_TRUE(level.ValidateShelves());
}

class KarvossaShippedTest : public KarvossaTest {
protected:
    // No levels or items are replaced here, unlike with Level(), so the shipped definitions are
    // what gets loaded.
    KarvossaShippedTest() : KarvossaTest(ShellOptions::WithAnalytics()) {}
};

// Breadth-first over the shelf contents: some order of moves clears every shelf.
TEST_F(KarvossaShippedTest, TheShippedFirstLevelFollowsTheRuleAndCanBeCleared) {
    LaunchAndStart();
    auto defs = Get<Kv::Definitions::DefinitionsHolder>();
    ASSERT_FALSE(defs->Levels.Levels.empty());
    const auto& level = defs->Levels.Levels[0];
    EXPECT_TRUE(level.ValidateShelves());
    for (const auto& shelf : level.Shelves)
        for (const auto& id : shelf.Items) {
            // Must stop the test on a missing id, because at() below would throw for it.
            ASSERT_TRUE(defs->Items.Items.count(id)) << id;
            EXPECT_TRUE(Shell.Catalogue.Contains(Games::Skeleton::Names::ContentAddress("Karvossa", defs->Items.Items.at(id).ObjectTemplate)))
                << id;
        }

    // Writes every place, with a dot for an empty one: a shelf of A and B becomes "A,B,.,.,|".
    // Shelf order counts, so the same shelves in another order are a different state.
    auto key = [](const ShelvesLogic& logic) {
        std::string text;
        for (const auto& shelf : logic.Shelves()) {
            for (const auto& place : shelf.Places()) text += place ? *place + "," : ".,";
            text += "|";
        }
        return text;
    };
    ShelvesLogic start(defs);
    start.LoadLevel(0);
    std::set<std::string> seen{key(start)};
    // Used as a stack: the state pushed last is explored next.
    std::vector<ShelvesLogic> open{start};
    bool solved = false;
    // Depth first over the moves that move something, the likeliest first: a clearing, then a
    // move onto the same kind, then the rest.
    while (!open.empty() && !solved) {
        auto state = open.back();
        open.pop_back();
        const auto count = static_cast<std::int32_t>(state.Shelves().size());
        std::vector<std::pair<int, ShelvesLogic>> moves;
        for (std::int32_t from = 0; from < count && !solved; ++from) {
            for (std::int32_t to = 0; to < count && !solved; ++to) {
                if (from == to) continue;
                std::int32_t top = -1;
                std::int32_t targetTop = -1;
                // Called only for the out parameter; the count is ignored, and -1 marks an empty
                // shelf.
                state.Shelf(from).GetTakeableCount(top);
                state.Shelf(to).GetTakeableCount(targetTop);
                const bool sameKind = top >= 0 && targetTop >= 0 &&
                                      state.Shelf(from).Places()[static_cast<std::size_t>(top)] ==
                                          state.Shelf(to).Places()[static_cast<std::size_t>(targetTop)];
                // The transaction changes the model it is called on, so each try works on its own
                // copy.
                auto next = state;
                auto result = next.MakeTransaction(from, to);
                // A try that moves nothing is dropped even if it cleared a full target, so the
                // search relies on clearings that come with a moved item.
                if (result.Count() == 0) continue;
                bool empty = true;
                // Four free places mean an empty shelf, so this stays true only when the whole
                // board is cleared.
                for (const auto& shelf : next.Shelves()) empty = empty && shelf.GetPutableCount() == 4;
                if (empty) solved = true;
                else moves.emplace_back(result.Matched ? 2 : sameKind ? 1 : 0, std::move(next));
            }
        }
        // Ascending, because the stack is read from its end: a clearing, scored 2, is pushed last
        // and tried first.
        std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // States are marked as seen when pushed, so none is opened twice and the search ends even
        // without a solution.
        for (auto& [score, next] : moves)
            if (seen.insert(key(next)).second) open.push_back(std::move(next));
    }
    EXPECT_TRUE(solved);
}

} // namespace
