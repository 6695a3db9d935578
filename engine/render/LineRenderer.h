#pragma once
// A polyline of constant width and colour, drawn as a flat strip that turns to face the camera,
// after the opaque meshes in sorting-layer order.
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace Engine::Render {

class LineRenderer : public Component {
public:
    // In world space, or in the object's local space when UseWorldSpace is false.
    std::vector<glm::vec3> Positions;
    // In world units, whatever the object's scale.
    float Width = 0.1f;
    Engine::Color Color = Engine::Color::White();
    bool UseWorldSpace = true;

    // Same table and fallback as SpriteRenderer.
    const std::string& SortingLayerName() const { return _sortingLayerName; }
    void SetSortingLayerName(std::string name) { _sortingLayerName = std::move(name); }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    std::vector<glm::vec3> WorldPositions() const;
    // Two vertices per point (left, right of the line as seen from viewerPosition), so that
    // consecutive pairs form the strip's quads. Points that repeat their predecessor are skipped;
    // fewer than two distinct points give nothing.
    std::vector<glm::vec3> BuildStrip(glm::vec3 viewerPosition) const;

private:
    std::string _sortingLayerName{"Default"};
    int _sortingOrder = 0;
};

} // namespace Engine::Render

GAMEHOST_TYPE_NAME(Engine::Render::LineRenderer, "Engine.Render.LineRenderer", "Engine");
