/*
 * Pins the places that shelves lay out for items of a given size. A shelf gets its dimensions from
 * SetTemplateFields, BuildPivots then creates child objects for the places, and the tests read
 * them back as main places, where the odd item may stand, and additional ones. Expected counts and
 * positions are worked out by hand from the ring and grid rules, with edge cases that must give
 * few places or none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "games/Tessaly/Behaviours/Behaviours.h"
#include "support/HeadlessWorld.h"

namespace {

using Games::Tessaly::Behaviours::CircleShelfBehaviour;
using Games::Tessaly::Behaviours::ShelfBehaviour;
using Games::Tessaly::Behaviours::SquareShelfBehaviour;

std::vector<glm::vec3> Positions(const std::vector<Engine::Transform*>& pivots) {
    std::vector<glm::vec3> positions;
    for (auto* pivot : pivots) positions.push_back(pivot->LocalPosition());
    return positions;
}

// Places counts main and additional places together; CentrePlace tells whether one of the
// additional ones lies at the shelf's origin.
struct CircleCase {
    std::string Name;
    float Radius;
    float ItemWidth;
    std::size_t Places;
    std::size_t Main;
    bool CentrePlace;
};

TEST(TessalyShelfTest, RoundShelvesLayOutUpToThreeRingsAndTakeTheOddItemOnlyOnTheOuterArcTowardMinusZ) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A full ring holds as many items as fit its circumference, rounded down: radius 1 and width
    // 0.5 give 6.28 / 0.5, so 12. For radius 5 and width 1 the step is 0.203 radians, so j = 20 to
    // 29 lie between 4 and 6 radians: 10 main places.
    const CircleCase cases[] = {
        // 12 + 6 + the centre; main are j = 8..11 of the outer ring (4.19 to 5.76 radians).
        {"three rings ending in a centre place", 1.0f, 0.5f, 19, 4, true},
        {"smaller than half an item", 0.2f, 0.5f, 1, 0, true},
        // 31 + 25 + 18: the third ring ends the layout although r 2 would still fit.
        {"three full rings and no centre", 5.0f, 1.0f, 74, 10, false},
        {"a negative radius", -0.5f, 0.5f, 0, 0, false},
        {"a radius that is not a number", nan, 0.5f, 0, 0, false},
    };
    for (const auto& c : cases) {
        Testing::HeadlessWorld world;
        auto* object = Engine::SceneObject::Create("Shelf");
        auto* shelf = object->AddComponent<CircleShelfBehaviour>();
        shelf->SetTemplateFields(c.Radius);
        // The huge second size must not change the result, since the expected counts rest on the
        // width alone.
        shelf->BuildPivots(c.ItemWidth, 123.0f);
        EXPECT_EQ(shelf->MainPivots().size() + shelf->AdditionalPivots().size(), c.Places) << c.Name;
        EXPECT_EQ(shelf->MainPivots().size(), c.Main) << c.Name;
        EXPECT_EQ(object->ChildCount(), static_cast<int>(c.Places)) << c.Name;
        bool centre = false;
        for (auto* pivot : shelf->AdditionalPivots()) centre |= glm::length(pivot->LocalPosition()) < 1e-6f;
        EXPECT_EQ(centre, c.CentrePlace) << c.Name;
        for (auto* pivot : shelf->MainPivots()) {
            const auto p = pivot->LocalPosition();
            float angle = std::atan2(p.z, p.x);
            // atan2 gives values from minus pi to pi, so 4.19 radians arrives as -2.09 and is
            // brought back into the range from 0 to 2 pi.
            if (angle < 0.0f) angle += 6.2831855f;
            EXPECT_GE(angle, 4.0f - 1e-4f) << c.Name;
            EXPECT_LE(angle, 6.0f + 1e-4f) << c.Name;
            EXPECT_NEAR(glm::length(p), c.Radius, 1e-4f) << c.Name << ": only the outer ring";
        }
        for (auto* pivot : shelf->AdditionalPivots()) {
            EXPECT_NEAR(pivot->LocalEulerAngles().y, 180.0f, 1e-3f) << c.Name;
            EXPECT_EQ(pivot->LocalScale(), glm::vec3(1.0f)) << c.Name;
            EXPECT_EQ(&pivot->GetSceneObject().Parent()->GetTransform(), &object->GetTransform()) << c.Name;
        }
    }
}

TEST(TessalyShelfTest, TheOuterRingOfRadiusOneHasItsMainPlacesAtTwelfthsEightToEleven) {
    Testing::HeadlessWorld world;
    auto* shelf = Engine::SceneObject::Create("Shelf")->AddComponent<CircleShelfBehaviour>();
    shelf->SetTemplateFields(1.0f);
    shelf->BuildPivots(0.5f, 0.5f);
    auto main = Positions(shelf->MainPivots());
    ASSERT_EQ(main.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const float angle = static_cast<float>(8 + k) * 3.1415927f * 2.0f / 12.0f;
        EXPECT_NEAR(main[static_cast<std::size_t>(k)].x, std::cos(angle), 1e-5f);
        EXPECT_NEAR(main[static_cast<std::size_t>(k)].z, std::sin(angle), 1e-5f);
    }
}

TEST(TessalyShelfTest, SquareShelvesLayOutAGridFromMinusHalfTheirExtentWithMainPlacesInsideTheLastRow) {
    Testing::HeadlessWorld world;
    auto* shelf = Engine::SceneObject::Create("Shelf")->AddComponent<SquareShelfBehaviour>();
    shelf->SetTemplateFields(2.0f, 1.0f);
    shelf->BuildPivots(0.5f, 0.5f);
    // Width 2 and depth 1 hold four columns and two rows of 0.5. The last row is z = 0, and
    // without its first and last column x = -0.5 and 0 remain. Exact comparison works because
    // multiples of 0.5 are exact in a float.
    EXPECT_EQ(Positions(shelf->MainPivots()), (std::vector<glm::vec3>{{-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}));
    EXPECT_EQ(Positions(shelf->AdditionalPivots()),
              (std::vector<glm::vec3>{{-1.0f, 0.0f, -0.5f}, {-0.5f, 0.0f, -0.5f}, {0.0f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f},
                                      {-1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}}));
    for (auto* pivot : shelf->MainPivots()) EXPECT_EQ(pivot->LocalEulerAngles(), glm::vec3(0.0f));

    struct Case {
        std::string Name;
        float Width, Depth;
        std::size_t Places, Main;
    };
    // Columns and rows are rounded down: 0.9 / 0.5 gives one column and a depth of 1 gives two
    // rows, so 2 places. A main place needs a column on either side, so three columns give one and
    // two give none.
    const Case cases[] = {
        {"narrower than two items", 0.9f, 1.0f, 2, 0},
        {"two columns", 1.0f, 1.0f, 4, 0},
        {"three columns: one main place", 1.5f, 0.5f, 3, 1},
        {"shallower than one item", 2.0f, 0.4f, 0, 0},
        {"no width", 0.0f, 1.0f, 0, 0},
    };
    for (const auto& c : cases) {
        auto* other = Engine::SceneObject::Create(c.Name)->AddComponent<SquareShelfBehaviour>();
        other->SetTemplateFields(c.Width, c.Depth);
        other->BuildPivots(0.5f, 0.5f);
        EXPECT_EQ(other->MainPivots().size() + other->AdditionalPivots().size(), c.Places) << c.Name;
        EXPECT_EQ(other->MainPivots().size(), c.Main) << c.Name;
    }
}

} // namespace
