#pragma once
// A flat, coloured (optionally textured) rectangle in the scene, drawn after the opaque meshes in
// sorting-layer order like particles. Sprites are the build's own coloured shapes, so a texture
// is optional and the colour alone is a complete sprite.
#include <array>
#include <memory>
#include <string>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace Engine::Render {

class SpriteRenderer : public Component {
public:
    // Null draws a plain rectangle of Color.
    std::shared_ptr<const Texture> SpriteTexture;
    Engine::Color Color = Engine::Color::White();
    // In the object's local units, centred on the pivot.
    glm::vec2 Size{1.0f, 1.0f};
    // Normalised point of the rectangle that sits on the object's position; (0.5, 0.5) is the centre.
    glm::vec2 Pivot{0.5f, 0.5f};
    bool FlipX = false;
    bool FlipY = false;

    // A name of the sorting-layer table; the backend draws a name it does not know in the
    // bottom layer, since the render layer cannot check the table itself.
    const std::string& SortingLayerName() const { return _sortingLayerName; }
    void SetSortingLayerName(std::string name) { _sortingLayerName = std::move(name); }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // World-space corners: bottom-left, top-left, top-right, bottom-right, in the object's XY plane.
    std::array<glm::vec3, 4> WorldCorners() const;
    // Texture coordinates of the same corners, with the flips applied.
    std::array<glm::vec2, 4> CornerUvs() const;

private:
    std::string _sortingLayerName{"Default"};
    int _sortingOrder = 0;
};

} // namespace Engine::Render

GAMEHOST_TYPE_NAME(Engine::Render::SpriteRenderer, "Engine.Render.SpriteRenderer", "Engine");
