#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "TessalyFixture.h"

namespace {

using namespace TessalyTesting;

// The shipped definitions against the shipped content: items name real templates in look-alike
// pairs, levels name real items, and every definition level has a scene level with shelves of
// both shapes among them and a camera that hands over on each change.
TEST_F(TessalyTest, TheShippedDefinitionsNameRealTemplatesAndEveryLevelHasASceneLevel) {
    Launch();
    auto defs = Get<Ts::Definitions::DefinitionsHolder>();
    const auto& templates = Ts::Content::ItemTemplateNames();
    EXPECT_EQ(templates.size(), 16u);
    EXPECT_EQ(defs->Items.Items.size(), 16u);
    for (const auto& [key, item] : defs->Items.Items) {
        EXPECT_NE(std::ranges::find(templates, item.ObjectTemplate), templates.end()) << key;
        EXPECT_GT(item.ItemSizeX, 0.0f) << key;
        EXPECT_GT(item.ItemSizeZ, 0.0f) << key;
    }
    const auto& levels = defs->Levels.Levels;
    ASSERT_GE(levels.size(), 3u);
    EXPECT_EQ(static_cast<int>(levels.size()), Provider().LevelCount()) << "one definition level per scene level";
    bool round = false, square = false;
    int previousPriority = 100;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_TRUE(defs->Items.Items.contains(levels[i].MainItem)) << i;
        EXPECT_TRUE(defs->Items.Items.contains(levels[i].WrongItem)) << i;
        EXPECT_NE(levels[i].MainItem, levels[i].WrongItem) << i;
        auto* level = Provider().LevelBehaviour(static_cast<int>(i));
        ASSERT_NE(level, nullptr) << i;
        ASSERT_NE(level->Camera(), nullptr) << i;
        EXPECT_LT(level->Camera()->Priority, previousPriority) << "level " << i << " starts below the one before it";
        previousPriority = level->Camera()->Priority;
        ASSERT_FALSE(level->Shelfs().empty()) << i;
        for (auto* shelf : level->Shelfs()) {
            round |= dynamic_cast<Ts::Behaviours::CircleShelfBehaviour*>(shelf) != nullptr;
            square |= dynamic_cast<Ts::Behaviours::SquareShelfBehaviour*>(shelf) != nullptr;
            EXPECT_NE(shelf->GetComponent<Engine::Collider>(), nullptr) << "level " << i << " has a shelf without a collider";
        }
    }
    EXPECT_TRUE(round);
    EXPECT_TRUE(square);
    EXPECT_GT(defs->Game.ExplosionForce, 0.0f);
    EXPECT_GT(defs->Game.ExplosionRadius, 0.0f);
}

// Every shipped level offers main places, so the odd item never has to stand on an additional
// place, and the sizes the item templates take fit their place.
TEST_F(TessalyTest, EveryShippedLevelBuildsWithItsOddItemOnAMainPlace) {
    LaunchAndStart();
    auto defs = Get<Ts::Definitions::DefinitionsHolder>();
    for (int i = 0; i < Provider().LevelCount(); ++i) {
        const auto& items = LevelItems(i);
        std::set<const Engine::Transform*> main;
        std::size_t places = 0;
        for (auto* shelf : Provider().LevelBehaviour(i)->Shelfs()) {
            for (auto* pivot : shelf->MainPivots()) main.insert(pivot);
            places += shelf->MainPivots().size() + shelf->AdditionalPivots().size();
        }
        EXPECT_EQ(items.ItemCount(), places) << i;
        const auto* oddPlace = items.WrongItem()->GetTransform().Parent();
        EXPECT_TRUE(main.contains(oddPlace)) << "level " << i;
        const auto& main0 = defs->Items.Items.at(defs->Levels.Levels[static_cast<std::size_t>(i)].MainItem);
        auto* box = items.Items()[1]->GetComponent<Engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << i;
        EXPECT_LE(box->Size().x, main0.ItemSizeX) << "level " << i << ": the copies would overlap";
    }
}

} // namespace
