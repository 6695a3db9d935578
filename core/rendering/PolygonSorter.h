#pragma once
// Reorders a mesh's triangles by their distance to a point, nearest first, so that a renderer
// drawing in index order draws the near side of an object first.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/render/MeshFilter.h"

namespace Core::Runtime::Rendering {

class PolygonSorter {
public:
    struct Triangle {
        std::int32_t A = 0;
        std::int32_t B = 0;
        std::int32_t C = 0;
        float Score = 0.0f;
    };

    // Works on the renderer's object's own mesh instance (a shared mesh is copied first). A
    // triangle's score is the smallest squared distance from its world-space corners to point;
    // equal scores keep their order. A renderer without a MeshFilter is a null reference.
    static void SortPolygonsToPosition(glm::vec3 point, Engine::Render::MeshRenderer& renderer);
};

} // namespace Core::Runtime::Rendering
