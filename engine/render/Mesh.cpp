/*
 * Stores a triangle mesh as vertex attribute lists plus an index list, and derives bounds, normals
 * and tangents from them. Two rules hold between calls: each attribute list is empty or as long as
 * the vertex list, and each triangle index names an existing vertex. The setters check their input
 * before storing it, so a refused call leaves the mesh as it was, and the recalculating methods
 * index without checks of their own. Set vertices first, then attributes and triangles, and
 * normals before tangents.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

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
    // Centre and half size: x from 0 to 4 gives centre 2 and extent 2.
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
    // The triangles already stored must still fit: a highest index of 5 needs at least 6 vertices.
    // To shrink further, clear the mesh or set an empty triangle list first.
    if (!_triangles.empty()) {
        int highest = *std::max_element(_triangles.begin(), _triangles.end());
        if (highest >= static_cast<int>(vertices.size())) {
            throw ArgumentException("Mesh.vertices is too small: the triangles refer to vertex " +
                                        std::to_string(highest),
                                    "vertices");
        }
    }
    // With a new count the old attributes no longer line up. With the same count they stay,
    // normals and tangents included, even if the positions moved.
    if (vertices.size() != _vertices.size()) {
        _colors.clear();
        _uvs.clear();
        _normals.clear();
        _tangents.clear();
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

void Mesh::SetTangents(std::vector<glm::vec4> tangents) {
    CheckAttribute(tangents, "tangents");
    _tangents = std::move(tangents);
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

// Sums the face normals around each vertex and scales the sums to unit length, so triangles that
// share a vertex are smoothed together. The order of the indexes decides the side: (0,0,0),
// (1,0,0), (0,1,0) gives +Z.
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
        // Vertices in no triangle, or only in ones without area, have a zero sum; they keep zero
        // rather than divide by it.
        normal = length > 0.0f ? normal / length : glm::vec3(0.0f);
    }
    _normals = std::move(normals);
    Changed();
}

// Finds for each triangle the directions in which the first and second uv coordinate grow, sums
// them per vertex, and stores the first one made perpendicular to the normal, with a sign in w.
// Without uvs the loop is skipped and each vertex takes a fallback direction.
void Mesh::RecalculateTangents() {
    const size_t count = _vertices.size();
    std::vector<glm::vec3> along(count, glm::vec3(0.0f)), across(count, glm::vec3(0.0f));
    const bool hasUvs = _uvs.size() == count;
    for (size_t t = 0; hasUvs && t + 2 < _triangles.size(); t += 3) {
        auto a = static_cast<size_t>(_triangles[t]);
        auto b = static_cast<size_t>(_triangles[t + 1]);
        auto c = static_cast<size_t>(_triangles[t + 2]);
        glm::vec3 e1 = _vertices[b] - _vertices[a], e2 = _vertices[c] - _vertices[a];
        glm::vec2 d1 = _uvs[b] - _uvs[a], d2 = _uvs[c] - _uvs[a];
        float determinant = d1.x * d2.y - d2.x * d1.y;
        // Uvs that span no area cannot be inverted, so the triangle adds nothing.
        if (std::abs(determinant) < 1e-12f) continue;
        float r = 1.0f / determinant;
        // Solves e1 = s * d1.x + u * d1.y and the same for e2. With d1 = (1,0) and d2 = (0,1), s
        // is e1 and u is e2.
        glm::vec3 s = (e1 * d2.y - e2 * d1.y) * r;
        glm::vec3 u = (e2 * d1.x - e1 * d2.x) * r;
        for (auto v : {a, b, c}) {
            along[v] += s;
            across[v] += u;
        }
    }
    std::vector<glm::vec4> tangents(count);
    for (size_t i = 0; i < count; ++i) {
        glm::vec3 n = i < _normals.size() ? _normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        // Gram-Schmidt against the normal; a vertex with no usable direction takes any one across it.
        glm::vec3 tangent = along[i] - n * glm::dot(n, along[i]);
        if (glm::length(tangent) < 1e-6f) {
            // The axis must not run along n, or the cross product would vanish. For n = +Y it is X
            // and the tangent becomes +Z.
            glm::vec3 axis = std::abs(n.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
            tangent = glm::cross(axis, n);
            // A zero normal with no uv direction ends up here.
            if (glm::length(tangent) < 1e-6f) tangent = glm::vec3(1.0f, 0.0f, 0.0f);
        }
        tangent = glm::normalize(tangent);
        // The sign turns to -1 where the uvs are mirrored: n = +Z and tangent +X cross to +Y, so
        // an across sum pointing to -Y gives -1.
        float handedness = glm::dot(glm::cross(n, tangent), across[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = glm::vec4(tangent, handedness);
    }
    _tangents = std::move(tangents);
    Changed();
}

// Vertices and triangles go together, so no index is left without its vertex.
void Mesh::Clear() {
    _vertices.clear();
    _colors.clear();
    _uvs.clear();
    _normals.clear();
    _tangents.clear();
    _triangles.clear();
    _bounds = {};
    Changed();
}

} // namespace Engine::Render
