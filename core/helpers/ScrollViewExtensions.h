#pragma once
// Normalized scroll positions that bring an element of a scroll view's content into view. In the
// horizontal helpers v and c are the widths of the viewport and the content, in the vertical ones
// their heights, and p the current horizontal normalized position (0: content's left edge on the
// viewport's left edge, 1: its right end on the viewport's right edge). Element positions are
// the element's centre measured from the content's start.
//
// Content that is not larger than the viewport does not scroll. Then every helper that returns a
// position returns 0 (PositionToLeftOrRight also reports left), the visibility checks measure
// against the unscrolled content, and the visible range of an element on empty content is the
// element's own position at both ends.
#include <glm/vec2.hpp>

#include "engine/ui/Controls.h"

namespace Core::Runtime::Helpers {

// The horizontal position that centres the local position x in the viewport, clamped to 0 .. 1.
float PositionOfCenterHorizontally(const Engine::Ui::ScrollView& scroll, float localPositionX, float offset);
// The vertical counterpart, for a local position y measured downwards from the content's top
// (so usually negative); clamped to 0 .. 1.
float PositionOfCenterVertically(const Engine::Ui::ScrollView& scroll, float localPositionY);
// The nearest horizontal position at which the element is fully visible; p itself when it is.
float PositionOfVisibilityHorizontally(const Engine::Ui::ScrollView& scroll, float elementPosition, float width);
// Scrolls the element to the left edge (less a margin) while that is reachable, and otherwise to
// the right edge; left tells which.
float PositionToLeftOrRight(const Engine::Ui::ScrollView& scroll, float elementPosition, float width, float margin,
                            bool& left);
// The element's right edge is inside the viewport at the current position.
bool IsVisibleFromTheRight(const Engine::Ui::ScrollView& scroll, float elementPosition, float width);
// Both edges of the element are inside the viewport at the current position.
bool IsFullyVisible(const Engine::Ui::ScrollView& scroll, float elementPosition, float width);
// (e - a, e + a) with a = (v + h) / (2c), over the heights.
glm::vec2 CalculateVisibleRangeForElement(const Engine::Ui::ScrollView& scroll, float elementPosition, float height);
// 1 - row / rows for the item's row in a grid, both counted in whole rows; 1 (the top) when the
// items fill less than one row. itemsPerRow must be positive (argument-out-of-range otherwise).
float PositionOfRowVertically(const Engine::Ui::ScrollView& scroll, int totalCount, int itemsPerRow, int itemIndex);

} // namespace Core::Runtime::Helpers
