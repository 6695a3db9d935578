// What the player sees of the content: every basket shows each item it holds, side by side
// within its floor, for every item size and count a basket can be given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PendrixFixture.h"
#include "games/Pendrix/Behaviours/BasketBehaviour.h"
#include "games/Pendrix/Behaviours/SlotMarkerBehaviour.h"

namespace {

using namespace PendrixTesting;
using Pd::Definitions::Items::ItemSize;

class PendrixContentTest : public PendrixTest {};

TEST_F(PendrixContentTest, EveryBasketLayoutShowsEachItemApart) {
    StartPlaying();
    auto basketTemplate = Shell.Resources->LoadResourcePreloaded<Engine::ObjectTemplate>(Pd::Content::BasketTemplateName);
    ASSERT_NE(basketTemplate, nullptr);
    // Generated levels give small items up to five to a basket, authored ones up to four.
    for (int value = static_cast<int>(ItemSize::Size1x1); value <= static_cast<int>(ItemSize::Size4x2); ++value) {
        // The loop runs over the enum's integer values, so it covers the table only while Size1x1
        // stays the lowest value, Size4x2 the highest and none between them is missing.
        const auto size = static_cast<ItemSize>(value);
        const glm::ivec2 cells = ItemSizeTools::GetSize(size);
        for (int quantity = 1; quantity <= 5; ++quantity) {
            SCOPED_TRACE(Pd::Definitions::Items::ItemSizeName(size) + " x" + std::to_string(quantity));
            // A fresh basket for each size and count keeps pivots of an earlier combination out of
            // this one.
            auto* basket = basketTemplate->Instantiate();
            auto* behaviour = basket->GetComponent<Pd::Behaviours::BasketBehaviour>();
            behaviour->GeneratePivotItems(size, quantity);
            const auto& pivots = behaviour->Pivots();
            ASSERT_EQ(static_cast<int>(pivots.size()), quantity);
            for (int a = 0; a < quantity; ++a) {
                // Local positions compare directly only under a common parent, which is why the
                // next check expects each pivot under the layout node of this quantity.
                const glm::vec3 p = pivots[static_cast<size_t>(a)]->GetTransform().LocalPosition();
                EXPECT_EQ(pivots[static_cast<size_t>(a)]->GetTransform().Parent()->GetSceneObject().Name(), "Quantity" + std::to_string(quantity))
                    << "each count has a layout node of its own";
                for (int b = a + 1; b < quantity; ++b) {
                    const glm::vec3 q = pivots[static_cast<size_t>(b)]->GetTransform().LocalPosition();
                    // Two items overlap when their footprints meet on one level.
                    const bool apartX = std::abs(p.x - q.x) >= static_cast<float>(cells.x) * Pd::Content::CellSize - 1e-3f;
                    // The footprint's y runs along the z axis: two 4x2 items need 4 cells between
                    // them in x or 2 in z. The slack of 1e-3 lets items that just touch pass in
                    // spite of rounding.
                    const bool apartZ = std::abs(p.z - q.z) >= static_cast<float>(cells.y) * Pd::Content::CellSize - 1e-3f;
                    const bool apartY = std::abs(p.y - q.y) >= 0.4f;
                    // Distance on a single axis is enough, so items may also be stacked at least
                    // 0.4 apart in height.
                    EXPECT_TRUE(apartX || apartZ || apartY) << "items " << a << " and " << b << " overlap";
                }
            }
            Engine::DestroyImmediate(basket);
        }
    }
}

TEST_F(PendrixContentTest, SlotMarkersLieOnTheFloorAndCoverTheItemsFootprint) {
    StartPlaying();
    ASSERT_TRUE(PressBack()); // the soft tutorial's dialog
    const float floor = Scene().CurrentLunchBox().Box->GetTransform().Position().y;
    for (int basket = 0; basket < static_cast<int>(Scene().Baskets().size()); ++basket) {
        ClickBasket(basket);
        const glm::ivec2 cells = ItemSizeTools::GetSize(Placing().GetItemDefFromBasketIndex(basket).Size);
        // Nothing is placed during this test, so each basket must find room in the empty box.
        // Without this check an empty slot list would skip the loop and pass.
        ASSERT_FALSE(Placing().Slots().Slots().empty());
        for (const auto& slot : Placing().Slots().Slots()) {
            auto* marker = slot.SlotObject->GetComponent<Pd::Behaviours::SlotMarkerBehaviour>();
            ASSERT_NE(marker, nullptr);
            auto& plate = marker->Plate()->GetTransform();
            EXPECT_NEAR(plate.Position().y, floor, 0.06f) << "the marker lies on the floor, not in the air";
            // The plate is scaled in whole cells, x by columns and z by rows: a 1x3 item gives a
            // scale of 1 in x and 3 in z.
            EXPECT_FLOAT_EQ(plate.LocalScale().x, static_cast<float>(cells.x));
            EXPECT_FLOAT_EQ(plate.LocalScale().z, static_cast<float>(cells.y));
        }
    }
}

} // namespace
