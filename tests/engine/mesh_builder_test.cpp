/*
 * Checks generated meshes by their geometry instead of against stored vertex lists. Each test
 * gives a fresh builder its shapes, calls Build, then walks the triangle array, which holds three
 * vertex indices per triangle. Normals and colours are looked up by the same vertex indices, so
 * the arrays have to stay parallel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "engine/render/MeshBuilder.h"

namespace {

using Engine::Color;
using Engine::Render::MeshBuilder;

// Every face of a closed shape around the origin faces away from it: a wrong winding would
// light the shape from inside and cull its outside.
TEST(MeshBuilderTest, ClosedShapesHaveOutwardNormalsAndConsistentBuffers) {
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    struct Shape {
        std::string Name;
        std::function<void(MeshBuilder&)> Add;
    };
    // The inward/outward check below holds only for convex shapes with the origin strictly inside.
    // That is why the prism, cylinder and cone are shifted by half a unit: a face lying in a plane
    // through the origin would give a dot product of zero and fail.
    const Shape shapes[] = {
        {"box", [&](MeshBuilder& b) { b.Box({0, 0, 0}, {2.0f, 1.0f, 3.0f}, grey); }},
        {"hex prism", [&](MeshBuilder& b) { b.HexPrism({0, 0.5f, 0}, 1.0f, 1.0f, grey, grey); }},
        {"ball", [&](MeshBuilder& b) { b.Ball({0, 0, 0}, 1.0f, grey, 6, 8); }},
        {"cylinder", [&](MeshBuilder& b) { b.Cylinder({0, -0.5f, 0}, 1.0f, 1.0f, grey, 8); }},
        {"cone", [&](MeshBuilder& b) { b.Cone({0, -0.5f, 0}, 1.0f, 1.5f, grey, 8); }},
        {"capsule", [&](MeshBuilder& b) { b.Capsule({0, 0, 0}, 0.5f, 2.0f, grey, 3, 8); }},
        {"capsule shorter than its caps", [&](MeshBuilder& b) { b.Capsule({0, 0, 0}, 0.5f, 0.6f, grey, 3, 8); }},
    };
    for (const auto& shape : shapes) {
        MeshBuilder builder;
        shape.Add(builder);
        auto mesh = builder.Build(shape.Name);
        const auto& vertices = mesh->Vertices();
        const auto& triangles = mesh->Triangles();
        // Without this an empty mesh would pass, since the loop would check nothing. The next
        // assertion keeps t + 1 and t + 2 inside the array.
        ASSERT_FALSE(triangles.empty()) << shape.Name;
        ASSERT_EQ(triangles.size() % 3, 0u) << shape.Name;
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            glm::vec3 a = vertices[static_cast<std::size_t>(triangles[t])];
            glm::vec3 b = vertices[static_cast<std::size_t>(triangles[t + 1])];
            glm::vec3 c = vertices[static_cast<std::size_t>(triangles[t + 2])];
            glm::vec3 faceCentre = (a + b + c) / 3.0f;
            // The cross product's length is twice the triangle's area, so a triangle collapsed to
            // a line or point gives zero and fails the strict comparison too.
            glm::vec3 winding = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(winding, faceCentre), 0.0f) << shape.Name << " triangle " << t / 3 << " faces inward";
            EXPECT_GT(glm::dot(mesh->Normals()[static_cast<std::size_t>(triangles[t])], faceCentre), 0.0f) << shape.Name;
        }
    }
}

// The ring's faces look away from the middle of its tube, inner side included, and the ring
// spans its two radii.
TEST(MeshBuilderTest, TorusFacesLookAwayFromTheTubeAndCapsuleSpansItsHeight) {
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    MeshBuilder torusBuilder;
    torusBuilder.Torus({0, 0, 0}, 1.0f, 0.25f, grey, 12, 6);
    auto torus = torusBuilder.Build("Torus");
    const auto& vertices = torus->Vertices();
    const auto& triangles = torus->Triangles();
    // 12 by 6 quads, each of two triangles with three indices, makes 432.
    ASSERT_EQ(triangles.size(), 12u * 6u * 6u);
    float widest = 0.0f;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        glm::vec3 a = vertices[static_cast<std::size_t>(triangles[t])];
        glm::vec3 b = vertices[static_cast<std::size_t>(triangles[t + 1])];
        glm::vec3 c = vertices[static_cast<std::size_t>(triangles[t + 2])];
        glm::vec3 faceCentre = (a + b + c) / 3.0f;
        glm::vec3 flat{faceCentre.x, 0.0f, faceCentre.z};
        // The nearest point on the circle of radius 1 that runs through the tube's middle. For a
        // face centre at (0.8, 0, 0), on the inner side, it is (1, 0, 0), so the face has to look
        // along -X, towards the hole.
        glm::vec3 tubeCentre = glm::normalize(flat) * 1.0f;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), faceCentre - tubeCentre), 0.0f) << "triangle " << t / 3;
        widest = std::max(widest, glm::length(glm::vec3(a.x, 0.0f, a.z)));
    }
    EXPECT_NEAR(widest, 1.25f, 1e-4f);

    MeshBuilder capsuleBuilder;
    // The height includes both caps: centre 1 and height 2 must span 0 to 2, whereas caps added on
    // top would reach from -0.3 to 2.3.
    capsuleBuilder.Capsule({0, 1, 0}, 0.3f, 2.0f, grey);
    auto capsule = capsuleBuilder.Build("Capsule");
    float low = 10.0f, high = -10.0f;
    for (auto vertex : capsule->Vertices()) {
        low = std::min(low, vertex.y);
        high = std::max(high, vertex.y);
    }
    EXPECT_NEAR(low, 0.0f, 1e-5f);
    EXPECT_NEAR(high, 2.0f, 1e-5f);
}

TEST(MeshBuilderTest, BoxFacesTakeTheirOwnColoursAndShadingKeepsTheTopAndAlpha) {
    MeshBuilder builder;
    auto faces = MeshBuilder::ShadedFaces(Color{1.0f, 0.5f, 0.0f, 0.5f});
    builder.Box({0, 0, 0}, {1, 1, 1}, faces);
    auto mesh = builder.Build("Box");
    // Corners are not shared between faces, because each face needs its own normal and colour: 6
    // faces of 4 vertices, and 6 of 2 triangles with 3 indices.
    ASSERT_EQ(mesh->Vertices().size(), 24u);
    ASSERT_EQ(mesh->Triangles().size(), 36u);
    for (std::size_t face = 0; face < 6; ++face) {
        // Faces lie in the vertex array in the order of the colour array, four vertices apiece, so
        // face 2 starts at vertex 8.
        const auto& color = mesh->Colors()[face * 4];
        EXPECT_FLOAT_EQ(color.r, faces[face].r);
        EXPECT_FLOAT_EQ(color.a, 0.5f);
    }
    EXPECT_FLOAT_EQ(faces[0].g, 0.5f) << "the top keeps the colour itself";
    EXPECT_LT(faces[1].r, faces[0].r) << "the bottom is darker";
    // The top face is the one whose normal points up.
    EXPECT_EQ(mesh->Normals()[0], glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace
