/*
 * Rebuilds a mesh's index list: each run of three indexes becomes a Triangle scored by its nearest
 * corner, the triangles are sorted, and their corners are written back. Vertices are only read,
 * and corner order within a triangle is kept, so its winding does not change.
 */
#include "core/rendering/PolygonSorter.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/base/Exceptions.h"

namespace Core::Runtime::Rendering {

void PolygonSorter::SortPolygonsToPosition(glm::vec3 point, Engine::Render::MeshRenderer& renderer) {
    auto& filter = Engine::Deref(renderer.Filter(), "The renderer's object has no MeshFilter");
    auto& mesh = filter.GetMesh();
    std::vector<int> indexes = mesh.Triangles();
    const auto& vertices = mesh.Vertices();
    const auto& transform = renderer.GetTransform();

    // Squared lengths sort like lengths and need no root: an offset of (1, 2, 2) scores 9.
    auto squaredDistance = [&](int index) {
        glm::vec3 offset = transform.TransformPoint(vertices[static_cast<size_t>(index)]) - point;
        return glm::dot(offset, offset);
    };
    // Seven indexes give two whole triangles; the seventh is not scored and stays last.
    size_t whole = indexes.size() / 3;
    std::vector<Triangle> triangles;
    triangles.reserve(whole);
    for (size_t t = 0; t < whole; ++t) {
        Triangle triangle{indexes[3 * t], indexes[3 * t + 1], indexes[3 * t + 2], 0.0f};
        triangle.Score = std::min({squaredDistance(triangle.A), squaredDistance(triangle.B), squaredDistance(triangle.C)});
        triangles.push_back(triangle);
    }
    std::stable_sort(triangles.begin(), triangles.end(),
                     [](const Triangle& a, const Triangle& b) { return a.Score < b.Score; });
    for (size_t t = 0; t < whole; ++t) {
        indexes[3 * t] = triangles[t].A;
        indexes[3 * t + 1] = triangles[t].B;
        indexes[3 * t + 2] = triangles[t].C;
    }
    mesh.SetTriangles(std::move(indexes));
}

} // namespace Core::Runtime::Rendering
