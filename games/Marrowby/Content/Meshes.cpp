#include "games/Marrowby/Content/Meshes.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

namespace Games::Marrowby::Content {

namespace {

// Triangles with their own vertices, so each face keeps its normal; corners are given so that
// the normal (b - a) x (c - a) points out of the shape.
class FlatBuilder {
public:
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Engine::Color color) {
        glm::vec3 normal = glm::cross(b - a, c - a);
        normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0.0f, 1.0f, 0.0f);
        glm::vec4 rgba{color.r, color.g, color.b, color.a};
        for (const auto& point : {a, b, c}) {
            _triangles.push_back(static_cast<int>(_vertices.size()));
            _vertices.push_back(point);
            _normals.push_back(normal);
            _colors.push_back(rgba);
        }
    }
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Engine::Color color) {
        Triangle(a, b, c, color);
        Triangle(a, c, d, color);
    }
    std::shared_ptr<Engine::Render::Mesh> Build(const char* name) {
        auto mesh = std::make_shared<Engine::Render::Mesh>(name);
        mesh->SetVertices(std::move(_vertices));
        mesh->SetNormals(std::move(_normals));
        mesh->SetColors(std::move(_colors));
        mesh->SetTriangles(std::move(_triangles));
        return mesh;
    }

private:
    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec4> _colors;
    std::vector<int> _triangles;
};

constexpr float Pi = std::numbers::pi_v<float>;

} // namespace

std::shared_ptr<Engine::Render::Mesh> HexPrism(float radius, float height, Engine::Color top, Engine::Color side) {
    FlatBuilder builder;
    glm::vec3 corners[6];
    for (int i = 0; i < 6; ++i) {
        float angle = Pi / 3.0f * static_cast<float>(i);
        corners[i] = {radius * std::sin(angle), 0.0f, radius * std::cos(angle)};
    }
    const glm::vec3 down{0.0f, -height, 0.0f};
    for (int i = 0; i < 6; ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % 6];
        builder.Triangle(glm::vec3(0.0f), a, b, top);
        builder.Triangle(down, b + down, a + down, side);
        builder.Quad(a, a + down, b + down, b, side);
    }
    return builder.Build("HexPrism");
}

std::shared_ptr<Engine::Render::Mesh> Box(glm::vec3 size, glm::vec3 centre, Engine::Color color) {
    FlatBuilder builder;
    glm::vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return centre + glm::vec3(x * h.x, y * h.y, z * h.z); };
    builder.Quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), color);     // top
    builder.Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), color); // bottom
    builder.Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), color);     // +z
    builder.Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), color); // -z
    builder.Quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), color);     // +x
    builder.Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), color); // -x
    return builder.Build("Box");
}

std::shared_ptr<Engine::Render::Mesh> Ball(float radius, glm::vec3 centre, Engine::Color color, int rings, int segments) {
    FlatBuilder builder;
    auto point = [&](int ring, int segment) {
        float theta = Pi * static_cast<float>(ring) / static_cast<float>(rings);
        float phi = 2.0f * Pi * static_cast<float>(segment) / static_cast<float>(segments);
        return centre + radius * glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            auto a = point(ring, segment), b = point(ring, segment + 1), c = point(ring + 1, segment + 1), d = point(ring + 1, segment);
            if (ring != 0) builder.Triangle(a, b, d, color);
            if (ring != rings - 1) builder.Triangle(b, c, d, color);
        }
    }
    return builder.Build("Ball");
}

std::shared_ptr<Engine::Render::Mesh> Cylinder(float radius, float height, glm::vec3 bottomCentre, Engine::Color color, int segments) {
    FlatBuilder builder;
    const glm::vec3 up{0.0f, height, 0.0f};
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2.0f * Pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        glm::vec3 p0 = bottomCentre + radius * glm::vec3(std::cos(a0), 0.0f, std::sin(a0));
        glm::vec3 p1 = bottomCentre + radius * glm::vec3(std::cos(a1), 0.0f, std::sin(a1));
        builder.Quad(p0, p0 + up, p1 + up, p1, color);
        builder.Triangle(bottomCentre + up, p1 + up, p0 + up, color);
        builder.Triangle(bottomCentre, p0, p1, color);
    }
    return builder.Build("Cylinder");
}

} // namespace Games::Marrowby::Content
