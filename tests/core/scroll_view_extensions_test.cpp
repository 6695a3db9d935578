/*
 * Checks the scroll position helpers against hand-computed numbers. Make builds a view and its
 * content rect, and the tests pass that view to a helper and compare the returned fraction, flag
 * or range. Horizontal fractions run from 0 at the left to 1 at the right, vertical ones from 1 at
 * the top to 0 at the bottom. Element positions are centres, so the edges lie half a width to
 * either side.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/HeadlessWorld.h"
#include "core/helpers/ScrollViewExtensions.h"
#include "engine/base/Exceptions.h"
#include "engine/ui/RectTransform.h"

using namespace Core::Runtime::Helpers;
using Engine::Ui::ScrollView;

namespace {

class ScrollViewExtensionsTest : public ::testing::Test {
protected:
    // A viewport of viewport pixels showing content pixels, scrolled to the horizontal position p.
    ScrollView& Make(glm::vec2 viewport, glm::vec2 content, float p = 0.0f) {
        auto* object = Engine::Ui::CreateUiObject("scroll");
        Engine::Ui::RectOf(*object).SetSizeDelta(viewport);
        auto* scroll = object->AddComponent<ScrollView>();
        auto& contentRect = Engine::Ui::RectOf(*Engine::Ui::CreateUiObject("content", object));
        contentRect.SetSizeDelta(content);
        scroll->SetContent(&contentRect);
        // p is a share of content minus viewport: 0.5 with the sizes below means 0.5 * (600 - 200)
        // = 200 pixels.
        scroll->SetHorizontalNormalizedPosition(p);
        return *scroll;
    }

    Testing::HeadlessWorld World;
};

// v = 200 and c = 600 across, so 400 can be scrolled; v = 100 and c = 500 down.
constexpr glm::vec2 Viewport{200.0f, 100.0f};
constexpr glm::vec2 Content{600.0f, 500.0f};

TEST_F(ScrollViewExtensionsTest, PositionsThatCentreAnElement) {
    auto& scroll = Make(Viewport, Content);
    struct Case {
        float Position, Offset, Expected;
    };
    // Half the offset is added to x and half the viewport taken off: (200 + 20 - 100) / 400 = 0.3.
    // Results outside 0 .. 1 are clamped, as for 50 and 600.
    for (auto [x, offset, expected] : {Case{300, 0, 0.5f}, Case{200, 40, 0.3f}, Case{50, 0, 0.0f}, Case{600, 100, 1.0f}}) {
        EXPECT_FLOAT_EQ(PositionOfCenterHorizontally(scroll, x, offset), expected) << "x " << x << " offset " << offset;
    }
    // y is negative downwards: for -150, 1 - (150 - 50) / 400 = 0.75.
    for (auto [y, expected] : {std::pair{-250.0f, 0.5f}, {-150.0f, 0.75f}, {0.0f, 1.0f}, {-500.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(PositionOfCenterVertically(scroll, y), expected) << "y " << y;
    }
}

TEST_F(ScrollViewExtensionsTest, NearestPositionAtWhichAnElementIsFullyVisible) {
    auto& scroll = Make(Viewport, Content, 0.5f); // scrolled by 200: the view shows 200 .. 400
    struct Case {
        float Element, Width, Expected;
        const char* What;
    };
    // The view moves just far enough. At 150 the left edge gives 130 / 400 = 0.325; at 450 the
    // right edge gives (470 - 200) / 400 = 0.675.
    for (auto c : {Case{250, 40, 0.5f, "inside: unchanged"}, Case{150, 40, 0.325f, "cut on the left"},
                   Case{450, 40, 0.675f, "cut on the right"}, Case{-100, 40, 0.0f, "before the start: clamped"}}) {
        EXPECT_FLOAT_EQ(PositionOfVisibilityHorizontally(scroll, c.Element, c.Width), c.Expected) << c.What;
    }
}

TEST_F(ScrollViewExtensionsTest, PositionToLeftOrRightPrefersTheLeftEdge) {
    auto& scroll = Make(Viewport, Content);
    struct Case {
        float Element, Width, Expected;
        bool Left;
    };
    // With the margin of 10, 100 gives (80 - 10) / 400 = 0.175. At 520 the left edge would need
    // 500 of the 400 available, so the right edge is used: (530 + 10 - 200) / 400 = 0.85.
    for (auto c : {Case{100, 40, 0.175f, true}, Case{20, 40, 0.0f, true}, Case{520, 20, 0.85f, false},
                   Case{590, 20, 1.0f, false}}) {
        // Starts as the opposite of the expected answer, so a helper that never writes the flag
        // fails.
        bool left = !c.Left;
        EXPECT_FLOAT_EQ(PositionToLeftOrRight(scroll, c.Element, c.Width, 10.0f, left), c.Expected) << c.Element;
        EXPECT_EQ(left, c.Left) << c.Element;
    }
}

TEST_F(ScrollViewExtensionsTest, VisibilityAtTheCurrentPosition) {
    auto& scroll = Make(Viewport, Content, 0.5f); // the view shows 200 .. 400
    EXPECT_TRUE(IsVisibleFromTheRight(scroll, 380, 40)) << "right edge exactly on the view's edge";
    EXPECT_FALSE(IsVisibleFromTheRight(scroll, 390, 40));
    EXPECT_TRUE(IsVisibleFromTheRight(scroll, 100, 40)) << "only the right edge is checked";
    EXPECT_TRUE(IsFullyVisible(scroll, 250, 40));
    EXPECT_TRUE(IsFullyVisible(scroll, 390, 20));
    EXPECT_FALSE(IsFullyVisible(scroll, 210, 40));
    EXPECT_FALSE(IsFullyVisible(scroll, 390, 40));
}

TEST_F(ScrollViewExtensionsTest, VisibleRangeAndRowPositions) {
    auto& scroll = Make(Viewport, Content);
    glm::vec2 range = CalculateVisibleRangeForElement(scroll, 0.5f, 100.0f); // a = 200 / 1000
    EXPECT_FLOAT_EQ(range.x, 0.3f);
    EXPECT_FLOAT_EQ(range.y, 0.7f);

    // Ten elements, two to a row, make 5 rows; index 4 is in row 2, so 1 - 2 / 5 = 0.6.
    EXPECT_FLOAT_EQ(PositionOfRowVertically(scroll, 10, 2, 4), 0.6f);
    EXPECT_FLOAT_EQ(PositionOfRowVertically(scroll, 10, 2, 5), 0.6f) << "same row";
    EXPECT_FLOAT_EQ(PositionOfRowVertically(scroll, 10, 3, 9), 0.0f) << "rows counted in whole rows";
    EXPECT_FLOAT_EQ(PositionOfRowVertically(scroll, 2, 3, 1), 1.0f) << "less than one row";
    EXPECT_THROW(PositionOfRowVertically(scroll, 10, 0, 1), Engine::ArgumentOutOfRangeException);
}

TEST_F(ScrollViewExtensionsTest, ContentThatDoesNotScrollGivesTheStart) {
    // Equal sizes leave nothing to divide by and smaller content a negative amount. The vertical
    // helper returns 0 here too, although 0 otherwise means the bottom.
    for (auto content : {Viewport, glm::vec2{150.0f, 80.0f}}) {
        auto& scroll = Make(Viewport, content, 1.0f);
        std::string what = "content " + std::to_string(content.x);
        EXPECT_EQ(PositionOfCenterHorizontally(scroll, 100, 0), 0.0f) << what;
        EXPECT_EQ(PositionOfCenterVertically(scroll, -50), 0.0f) << what;
        EXPECT_EQ(PositionOfVisibilityHorizontally(scroll, 100, 40), 0.0f) << what;
        bool left = false;
        EXPECT_EQ(PositionToLeftOrRight(scroll, 100, 40, 10, left), 0.0f) << what;
        EXPECT_TRUE(left) << what;
        // Nothing is scrolled, whatever the stored position says.
        EXPECT_TRUE(IsFullyVisible(scroll, 20, 40)) << what;
        EXPECT_FALSE(IsVisibleFromTheRight(scroll, 190, 40)) << what;
    }
    auto* empty = Engine::Ui::CreateUiObject("empty")->AddComponent<ScrollView>();
    glm::vec2 range = CalculateVisibleRangeForElement(*empty, 0.5f, 100.0f);
    EXPECT_EQ(range, glm::vec2(0.5f, 0.5f)) << "no content: an empty range";
    EXPECT_EQ(PositionOfCenterHorizontally(*empty, 10, 0), 0.0f);
}

} // namespace
