#pragma once
// A canvas graphic that draws a polyline through points of its element's local space, with a
// width and the graphic's colour (so it fades like any graphic). It never takes rays: the points
// lie anywhere, not inside the element's rectangle.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/TypeName.h"
#include "engine/ui/Graphics.h"

namespace Engine::Ui {

class UiLine : public Graphic {
public:
    UiLine() { SetRaycastTarget(false); }

    const std::vector<glm::vec2>& Points() const { return _points; }
    void SetPoints(std::vector<glm::vec2> points) { _points = std::move(points); }
    // In local units; the element's scale applies.
    float Width() const { return _width; }
    void SetWidth(float width) { _width = width < 0.0f ? 0.0f : width; }

    // The points in world space, in order.
    std::vector<glm::vec2> WorldPoints() const;

    bool IsRaycastLocationValid(glm::vec2) const override { return false; }

private:
    std::vector<glm::vec2> _points;
    float _width = 4.0f;
};

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::UiLine, "Engine.Ui.UiLine", "Engine");
