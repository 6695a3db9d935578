/*
 * Computes a sprite's quad: positions from Size and Pivot, texture coordinates from the flips,
 * both in the same corner order so they can be paired by index.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

std::array<glm::vec3, 4> SpriteRenderer::WorldCorners() const {
    // Size (2, 1) with the pivot at (0.5, 0.5) spans (-1, -0.5) to (1, 0.5).
    glm::vec2 min = -Pivot * Size;
    glm::vec2 max = min + Size;
    const auto& transform = GetSceneObject().GetTransform();
    return {transform.TransformPoint({min.x, min.y, 0.0f}), transform.TransformPoint({min.x, max.y, 0.0f}),
            transform.TransformPoint({max.x, max.y, 0.0f}), transform.TransformPoint({max.x, min.y, 0.0f})};
}

std::array<glm::vec2, 4> SpriteRenderer::CornerUvs() const {
    // Flipping swaps texture edges only; the corners stay put.
    float left = FlipX ? 1.0f : 0.0f, right = 1.0f - left;
    float bottom = FlipY ? 1.0f : 0.0f, top = 1.0f - bottom;
    return {glm::vec2{left, bottom}, glm::vec2{left, top}, glm::vec2{right, top}, glm::vec2{right, bottom}};
}

} // namespace Engine::Render
