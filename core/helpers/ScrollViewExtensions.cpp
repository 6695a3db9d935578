/*
 * Computes normalized scroll positions and visibility from the sizes of a scroll view, without
 * moving the view. Most helpers read one axis into an Extent, and those that return a position
 * from it leave early when nothing scrolls and otherwise divide a distance by the hidden length.
 * Vertical positions count from the bottom, with 1 at the top, so their formulas subtract from or
 * add to 1.
 */
#include "core/helpers/ScrollViewExtensions.h"

#include <algorithm>

#include "engine/base/Exceptions.h"

namespace Core::Runtime::Helpers {

namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

struct Extent {
    float Viewport; // v
    float Content;  // c
    // The content length that does not fit in the viewport. It is the divisor in the position
    // formulas, so Scrolls must be tested first: it rules out zero and negative values.
    float Hidden() const { return Content - Viewport; }
    bool Scrolls() const { return Hidden() > 0.0f; }
    // How far the content is scrolled at normalized position p.
    float Scrolled(float p) const { return Scrolls() ? p * Hidden() : 0.0f; }
};

Extent Horizontal(const Engine::Ui::ScrollView& scroll) { return {scroll.ViewportSize().x, scroll.ContentSize().x}; }
Extent Vertical(const Engine::Ui::ScrollView& scroll) { return {scroll.ViewportSize().y, scroll.ContentSize().y}; }

} // namespace

float PositionOfCenterHorizontally(const Engine::Ui::ScrollView& scroll, float localPositionX, float offset) {
    Extent x = Horizontal(scroll);
    if (!x.Scrolls()) return 0.0f;
    // With a viewport of 100 and content of 300, x = 150 and no offset give (150 - 50) / 200 =
    // 0.5.
    return Clamp01(((localPositionX - x.Viewport / 2.0f) + offset / 2.0f) / x.Hidden());
}

float PositionOfCenterVertically(const Engine::Ui::ScrollView& scroll, float localPositionY) {
    Extent y = Vertical(scroll);
    if (!y.Scrolls()) return 0.0f;
    // With the same sizes, y = -150 gives (50 - 150) / 200 + 1 = 0.5.
    return Clamp01((y.Viewport / 2.0f + localPositionY) / y.Hidden() + 1.0f);
}

float PositionOfVisibilityHorizontally(const Engine::Ui::ScrollView& scroll, float elementPosition, float width) {
    Extent x = Horizontal(scroll);
    if (!x.Scrolls()) return 0.0f;
    float p = scroll.HorizontalNormalizedPosition();
    float left = elementPosition - width / 2.0f;
    float right = elementPosition + width / 2.0f;
    // The left edge is tested first, so it wins when an element wider than the viewport sticks out
    // on both sides.
    if (left - x.Scrolled(p) < 0.0f) return Clamp01(left / x.Hidden());
    // Puts the right edge on the viewport's right edge: viewport 100, content 300, p = 0 and a
    // right edge at 160 give 60 / 200 = 0.3, which scrolls by 60.
    if (right - x.Scrolled(p) > x.Viewport) return Clamp01((right - x.Viewport) / x.Hidden());
    return p;
}

float PositionToLeftOrRight(const Engine::Ui::ScrollView& scroll, float elementPosition, float width, float margin,
                            bool& left) {
    Extent x = Horizontal(scroll);
    left = true;
    if (!x.Scrolls()) return 0.0f;
    // From 1 on, the content ends before the element can reach the left edge, and the right edge
    // is used. With viewport 100, content 300, centre 280, width 20 and margin 5, r is 265 / 200,
    // so the result is 195 / 200 = 0.975.
    float r = (elementPosition - width / 2.0f - margin) / x.Hidden();
    if (r < 0.0f) return 0.0f;
    if (r < 1.0f) return r;
    left = false;
    return Clamp01((elementPosition + width / 2.0f - x.Viewport + margin) / x.Hidden());
}

bool IsVisibleFromTheRight(const Engine::Ui::ScrollView& scroll, float elementPosition, float width) {
    Extent x = Horizontal(scroll);
    float scrolled = x.Scrolled(scroll.HorizontalNormalizedPosition());
    return x.Viewport >= elementPosition + width / 2.0f - scrolled;
}

bool IsFullyVisible(const Engine::Ui::ScrollView& scroll, float elementPosition, float width) {
    Extent x = Horizontal(scroll);
    float scrolled = x.Scrolled(scroll.HorizontalNormalizedPosition());
    return x.Viewport >= elementPosition + width / 2.0f - scrolled && elementPosition - width / 2.0f - scrolled >= 0.0f;
}

glm::vec2 CalculateVisibleRangeForElement(const Engine::Ui::ScrollView& scroll, float elementPosition, float height) {
    Extent y = Vertical(scroll);
    // A ratio of heights, not a length: viewport 100, element 20 and content 600 give 120 / 1200 =
    // 0.1.
    float a = y.Content > 0.0f ? (y.Viewport + height) / (2.0f * y.Content) : 0.0f;
    return {elementPosition - a, elementPosition + a};
}

float PositionOfRowVertically(const Engine::Ui::ScrollView&, int totalCount, int itemsPerRow, int itemIndex) {
    if (itemsPerRow <= 0) throw Engine::ArgumentOutOfRangeException("itemsPerRow", "Items per row must be positive");
    // Integer division drops an incomplete last row: 10 items at 3 per row count as 3 rows, and
    // item 4, in row 1, gets 1 - 1/3.
    int rows = totalCount / itemsPerRow;
    if (rows == 0) return 1.0f;
    int row = itemIndex / itemsPerRow;
    return 1.0f - static_cast<float>(row) / static_cast<float>(rows);
}

} // namespace Core::Runtime::Helpers
