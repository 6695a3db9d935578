/*
 * Turns simple solids into lists of points, normals, colours and triangle indexes that Build hands
 * over as a mesh. The shape methods only compute corners and pass them to Triangle and Quad, which
 * work out one normal per face, store the corners through Add and then append indexes counted from
 * the list's length beforehand. Neighbouring faces therefore repeat their common corners instead
 * of sharing them, which keeps the edges hard. Calls accumulate, so several shapes can end up in
 * one mesh, and the order of the corners alone decides which way a face looks.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace Engine::Render {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// The cross product of the two edges leaving a points to the side from which a, b, c run
// counter-clockwise: (0,0,0), (0,0,1), (1,0,0) gives (0,1,0), and swapping b and c gives (0,-1,0).
glm::vec3 FaceNormal(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 normal = glm::cross(b - a, c - a);
    // A degenerate face still needs a normal the shader can normalise.
    return glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0.0f, 1.0f, 0.0f);
}

} // namespace

// Appends to all three vertex lists at once so they stay equally long, as the mesh requires of its
// attributes. It leaves the indexes to the caller, who must read the vertex count before the first
// Add.
void MeshBuilder::Add(glm::vec3 point, glm::vec3 normal, Color color) {
    _vertices.push_back(point);
    _normals.push_back(normal);
    _colors.emplace_back(color.r, color.g, color.b, color.a);
}

void MeshBuilder::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color) {
    const int base = static_cast<int>(_vertices.size());
    const glm::vec3 normal = FaceNormal(a, b, c);
    for (auto point : {a, b, c}) Add(point, normal, color);
    _triangles.insert(_triangles.end(), {base, base + 1, base + 2});
}

// The normal comes from a, b and c alone, so d has to lie in their plane for the shading to fit.
// The corners must run around the outline, because the quad is split along the diagonal from a to
// c.
void MeshBuilder::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color) {
    const int base = static_cast<int>(_vertices.size());
    const glm::vec3 normal = FaceNormal(a, b, c);
    for (auto point : {a, b, c, d}) Add(point, normal, color);
    // With 4 vertices already stored this adds 4, 5, 6 and 4, 6, 7, both wound the same way.
    _triangles.insert(_triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshBuilder::Box(glm::vec3 centre, glm::vec3 size, Color color) {
    Box(centre, size, BoxFaceColors{color, color, color, color, color, color});
}

void MeshBuilder::Box(glm::vec3 centre, glm::vec3 size, const BoxFaceColors& faces) {
    const glm::vec3 h = size * 0.5f;
    // Maps signs to corners: with centre.x 5 and size.x 2, -1 gives x = 4 and 1 gives x = 6. Each
    // face below lists its corners counter-clockwise from outside, and reordering them can turn
    // its normal inward.
    auto p = [&](float x, float y, float z) { return centre + glm::vec3(x * h.x, y * h.y, z * h.z); };
    Quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), faces[0]);
    Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), faces[1]);
    Quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), faces[2]);
    Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), faces[3]);
    Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), faces[4]);
    Quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), faces[5]);
}

// The factors follow the order of BoxFaceColors, so the top keeps the full colour and the bottom
// is darkest. Alpha is not scaled: a red of 0.5 becomes 0.3 on the bottom while the opacity stays.
MeshBuilder::BoxFaceColors MeshBuilder::ShadedFaces(Color color) {
    auto shade = [&](float f) { return Color{color.r * f, color.g * f, color.b * f, color.a}; };
    return {color, shade(0.6f), shade(0.85f), shade(0.8f), shade(0.75f), shade(0.7f)};
}

void MeshBuilder::HexPrism(glm::vec3 top, float radius, float height, Color topColor, Color sideColor) {
    glm::vec3 corners[6];
    for (int i = 0; i < 6; ++i) {
        const float angle = Pi / 3.0f * static_cast<float>(i);
        // Sine goes to x and cosine to z, so corner 0 lies at +Z, corner 3 at -Z, and the angle
        // runs counter-clockwise seen from above.
        corners[i] = top + glm::vec3(radius * std::sin(angle), 0.0f, radius * std::cos(angle));
    }
    const glm::vec3 down{0.0f, -height, 0.0f};
    for (int i = 0; i < 6; ++i) {
        const auto& a = corners[i];
        // The modulo joins the last side, from corner 5, back to corner 0.
        const auto& b = corners[(i + 1) % 6];
        Triangle(top, a, b, topColor);
        // The bottom takes b before a, the reverse of the top, so that its normal points down.
        Triangle(top + down, b + down, a + down, sideColor);
        Quad(a, a + down, b + down, b, sideColor);
    }
}

// Theta runs from the top pole (ring 0) to the bottom one (ring equal to rings), phi around the Y
// axis. Each triangle gets its own normal, so the ball looks faceted; 10 rings of 16 segments give
// 16 × (2 × 10 - 2) = 288 triangles. Fewer than 2 rings add nothing.
void MeshBuilder::Ball(glm::vec3 centre, float radius, Color color, int rings, int segments) {
    auto point = [&](int ring, int segment) {
        const float theta = Pi * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 2.0f * Pi * static_cast<float>(segment) / static_cast<float>(segments);
        return centre + radius * glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            auto a = point(ring, segment), b = point(ring, segment + 1), c = point(ring + 1, segment + 1), d = point(ring + 1, segment);
            // The poles' rings collapse one edge of their quads: a triangle each is left.
            if (ring != 0) Triangle(a, b, d, color);
            if (ring != rings - 1) Triangle(b, c, d, color);
        }
    }
}

// Each segment adds a wall quad and one wedge of each cap, wound in opposite directions so that
// the caps face up and down. With segments at zero or below the loop never runs and nothing is
// added.
void MeshBuilder::Cylinder(glm::vec3 bottomCentre, float radius, float height, Color color, int segments) {
    const glm::vec3 up{0.0f, height, 0.0f};
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * Pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 p0 = bottomCentre + radius * glm::vec3(std::cos(a0), 0.0f, std::sin(a0));
        const glm::vec3 p1 = bottomCentre + radius * glm::vec3(std::cos(a1), 0.0f, std::sin(a1));
        Quad(p0, p0 + up, p1 + up, p1, color);
        Triangle(bottomCentre + up, p1 + up, p0 + up, color);
        Triangle(bottomCentre, p0, p1, color);
    }
}

void MeshBuilder::Torus(glm::vec3 centre, float majorRadius, float minorRadius, Color color, int rings, int sides) {
    if (rings < 3 || sides < 3) return;
    auto point = [&](int ring, int side) {
        const float u = 2.0f * Pi * static_cast<float>(ring) / static_cast<float>(rings);
        const float v = 2.0f * Pi * static_cast<float>(side) / static_cast<float>(sides);
        // Distance from the Y axis through the centre: majorRadius + minorRadius at side 0, the
        // outer rim, and majorRadius - minorRadius half way round the tube, at the hole.
        const float reach = majorRadius + minorRadius * std::cos(v);
        return centre + glm::vec3(reach * std::cos(u), minorRadius * std::sin(v), reach * std::sin(u));
    };
    // The last step reaches ring + 1 == rings, a full turn, which lands on ring 0 again up to
    // rounding, so no index has to wrap.
    for (int ring = 0; ring < rings; ++ring) {
        for (int side = 0; side < sides; ++side) {
            // Counter-clockwise seen from outside the tube.
            Quad(point(ring, side), point(ring, side + 1), point(ring + 1, side + 1), point(ring + 1, side), color);
        }
    }
}

void MeshBuilder::Cone(glm::vec3 bottomCentre, float radius, float height, Color color, int segments) {
    if (segments < 3) return;
    const glm::vec3 tip = bottomCentre + glm::vec3(0.0f, height, 0.0f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * Pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 p0 = bottomCentre + radius * glm::vec3(std::cos(a0), 0.0f, std::sin(a0));
        const glm::vec3 p1 = bottomCentre + radius * glm::vec3(std::cos(a1), 0.0f, std::sin(a1));
        // From p0 up to the tip and down to p1 the normal points outward and upward; the base
        // triangle below faces down.
        Triangle(p0, tip, p1, color);
        Triangle(bottomCentre, p0, p1, color);
    }
}

void MeshBuilder::Capsule(glm::vec3 centre, float radius, float height, Color color, int capRings, int segments) {
    if (capRings < 1 || segments < 3) return;
    // Half the length of the straight side: height 2 and radius 0.5 give 0.5, while height 0.8
    // would give -0.1 and is held at 0, which leaves a ball of the full radius.
    const float half = std::max(0.0f, height * 0.5f - radius);
    // Bands from the top pole to the bottom one; the equator is there twice, once at the top of
    // the straight side and once at its bottom, and the band between them is that side.
    const int bands = capRings * 2 + 1;
    auto point = [&](int ring, int segment) {
        const bool upper = ring <= capRings;
        // With capRings 4, rings 4 and 5 both get a theta of π/2, one moved up by half and the
        // other down; ring 9 becomes 8/8 of π, the bottom pole.
        const float theta = Pi * static_cast<float>(upper ? ring : ring - 1) / static_cast<float>(capRings * 2);
        const float phi = 2.0f * Pi * static_cast<float>(segment) / static_cast<float>(segments);
        return centre + glm::vec3(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta) + (upper ? half : -half),
                                  radius * std::sin(theta) * std::sin(phi));
    };
    for (int ring = 0; ring < bands; ++ring) {
        // Without a straight side the two equator rings coincide, and this band would add only
        // triangles without area.
        if (ring == capRings && half <= 0.0f) continue;
        for (int segment = 0; segment < segments; ++segment) {
            auto a = point(ring, segment), b = point(ring, segment + 1), c = point(ring + 1, segment + 1), d = point(ring + 1, segment);
            if (ring != 0) Triangle(a, b, d, color);
            if (ring != bands - 1) Triangle(b, c, d, color);
        }
    }
}

void MeshBuilder::Tube(glm::vec3 bottomCentre, float radius, float height, Color color, int segments) {
    const glm::vec3 up{0.0f, height, 0.0f};
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * Pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 p0 = bottomCentre + radius * glm::vec3(std::cos(a0), 0.0f, std::sin(a0));
        const glm::vec3 p1 = bottomCentre + radius * glm::vec3(std::cos(a1), 0.0f, std::sin(a1));
        Quad(p0, p0 + up, p1 + up, p1, color);
    }
}

// The vertices go first, because a new vertex count drops the other attributes and the triangles
// are checked against it. The lists are copied, so the builder keeps its faces and can go on
// adding or build again.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetVertices(_vertices);
    mesh->SetNormals(_normals);
    mesh->SetColors(_colors);
    mesh->SetTriangles(_triangles);
    return mesh;
}

} // namespace Engine::Render
