#pragma once
// Mesh data: vertices with optional colours, texture coordinates and normals, and a triangle
// index list, and tangents for normal-mapped materials. An attribute list is either empty or as long as the vertex list.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine::Render {

struct Bounds {
    glm::vec3 Center{0.0f};
    glm::vec3 Extents{0.0f}; // half the size
    glm::vec3 Min() const { return Center - Extents; }
    glm::vec3 Max() const { return Center + Extents; }
    glm::vec3 Size() const { return Extents * 2.0f; }
    bool operator==(const Bounds&) const = default;
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    // Refused with ArgumentException when the triangles refer past the new list. The bounds
    // follow the vertices; a new vertex count drops the colours, texture coordinates and normals
    // of the old one.
    void SetVertices(std::vector<glm::vec3> vertices);
    const std::vector<glm::vec4>& Colors() const { return _colors; }
    void SetColors(std::vector<glm::vec4> colors);
    const std::vector<glm::vec2>& Uvs() const { return _uvs; }
    void SetUvs(std::vector<glm::vec2> uvs);
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    void SetNormals(std::vector<glm::vec3> normals);
    // Per vertex: the direction in which the first texture coordinate grows, across the normal,
    // with the handedness of the texture's frame in w (1 or -1).
    const std::vector<glm::vec4>& Tangents() const { return _tangents; }
    void SetTangents(std::vector<glm::vec4> tangents);

    const std::vector<int>& Triangles() const { return _triangles; }
    // Three indexes per triangle, each naming a vertex; anything else is refused with
    // ArgumentException and the mesh keeps its triangles.
    void SetTriangles(std::vector<int> triangles);

    // The box around the vertices (empty at the origin without vertices).
    const Bounds& GetBounds() const { return _bounds; }
    void RecalculateNormals();
    // From the triangles, texture coordinates and normals (recalculate those first). Without
    // texture coordinates, or where they are degenerate, a direction across the normal is taken.
    void RecalculateTangents();
    // Drops all data; the name stays.
    void Clear();

    // Grows with every change, so a backend knows when to upload again.
    std::uint64_t Version() const { return _version; }

private:
    template <class List>
    void CheckAttribute(const List& list, const char* name) const;
    void Changed() { ++_version; }

    std::string _name;
    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec4> _colors;
    std::vector<glm::vec2> _uvs;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec4> _tangents;
    std::vector<int> _triangles;
    Bounds _bounds;
    std::uint64_t _version = 0;
};

} // namespace Engine::Render
