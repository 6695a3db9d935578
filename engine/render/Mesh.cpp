#include "engine/render/Mesh.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/base/Exceptions.h"

namespace Engine::Render {

namespace {

Bounds BoundsOf(const std::vector<glm::vec3>& vertices) {
    if (vertices.empty()) return {};
    glm::vec3 low = vertices.front();
    glm::vec3 high = vertices.front();
    for (const auto& vertex : vertices) {
        low = glm::min(low, vertex);
        high = glm::max(high, vertex);
    }
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

} // namespace

template <class List>
void Mesh::CheckAttribute(const List& list, const char* name) const {
    if (!list.empty() && list.size() != _vertices.size()) {
        throw ArgumentException(std::string("Mesh.") + name + " must be empty or as long as the vertex list (" +
                                    std::to_string(_vertices.size()) + "), not " + std::to_string(list.size()),
                                name);
    }
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    if (!_triangles.empty()) {
        int highest = *std::max_element(_triangles.begin(), _triangles.end());
        if (highest >= static_cast<int>(vertices.size())) {
            throw ArgumentException("Mesh.vertices is too small: the triangles refer to vertex " +
                                        std::to_string(highest),
                                    "vertices");
        }
    }
    if (vertices.size() != _vertices.size()) {
        _colors.clear();
        _uvs.clear();
        _normals.clear();
    }
    _vertices = std::move(vertices);
    _bounds = BoundsOf(_vertices);
    Changed();
}

void Mesh::SetColors(std::vector<glm::vec4> colors) {
    CheckAttribute(colors, "colors");
    _colors = std::move(colors);
    Changed();
}

void Mesh::SetUvs(std::vector<glm::vec2> uvs) {
    CheckAttribute(uvs, "uv");
    _uvs = std::move(uvs);
    Changed();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    CheckAttribute(normals, "normals");
    _normals = std::move(normals);
    Changed();
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        throw ArgumentException("Mesh.triangles needs three indexes per triangle, not " +
                                    std::to_string(triangles.size()),
                                "triangles");
    }
    for (int index : triangles) {
        if (index < 0 || index >= VertexCount()) {
            throw ArgumentException("Mesh.triangles refers to vertex " + std::to_string(index) + " of " +
                                        std::to_string(VertexCount()),
                                    "triangles");
        }
    }
    _triangles = std::move(triangles);
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(_vertices.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        auto a = static_cast<size_t>(_triangles[t]);
        auto b = static_cast<size_t>(_triangles[t + 1]);
        auto c = static_cast<size_t>(_triangles[t + 2]);
        // Area-weighted: the cross product's length is twice the triangle's area.
        glm::vec3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (auto& normal : normals) {
        float length = glm::length(normal);
        normal = length > 0.0f ? normal / length : glm::vec3(0.0f);
    }
    _normals = std::move(normals);
    Changed();
}

void Mesh::Clear() {
    _vertices.clear();
    _colors.clear();
    _uvs.clear();
    _normals.clear();
    _triangles.clear();
    _bounds = {};
    Changed();
}

} // namespace Engine::Render
