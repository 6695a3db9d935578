/*
 * Folds nested masks into one screen rectangle: a walk from the object up to the root intersects
 * the bounds of each enabled mask, taken from its element's world corners.
 */
#include "engine/ui/RectMask.h"

#include <glm/common.hpp>

#include "engine/scene/SceneObject.h"

namespace Engine::Ui {

UiRect ScreenBoundsOf(const RectTransform& rect) {
    auto corners = rect.WorldCorners();
    glm::vec2 min(corners[0]), max(corners[0]);
    for (const auto& corner : corners) {
        min = glm::min(min, glm::vec2(corner));
        max = glm::max(max, glm::vec2(corner));
    }
    return {min, max - min};
}

bool ClipRectOf(const SceneObject& object, UiRect& clip) {
    bool clipped = false;
    glm::vec2 min{0.0f}, max{0.0f};
    for (const SceneObject* node = &object; node; node = node->Parent()) {
        for (auto* mask : node->GetComponents<RectMask>()) {
            if (!mask->IsActiveAndEnabled()) continue;
            UiRect bounds = ScreenBoundsOf(mask->Rect());
            if (!clipped) {
                min = bounds.Min;
                max = bounds.Max();
                clipped = true;
            } else {
                min = glm::max(min, bounds.Min);
                max = glm::min(max, bounds.Max());
            }
        }
    }
    // Masks that do not overlap leave max below min, so the size is held at zero: x from 50 to 30
    // gives width 0, not -20. With no mask, clip keeps the caller's value.
    if (clipped) clip = {min, glm::max(max - min, glm::vec2(0.0f))};
    return clipped;
}

} // namespace Engine::Ui
