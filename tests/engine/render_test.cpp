/*
 * Covers the consistency rules of mesh data, the private copies made by MeshFilter, renderer
 * bounds, the table of layer names and the null screen capture. Mesh tests work on a bare Quad,
 * while component tests create a HeadlessWorld before their objects. Layer names are static, so
 * the layer test restores them itself.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "support/HeadlessWorld.h"
#include "engine/base/Exceptions.h"
#include "engine/render/Layers.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ScreenCapture.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// Two triangles share the diagonal from 0 to 2, wound so that the normal is +Z. Vertices go in
// before triangles because indices are checked against the vertex count. Each call makes a
// separate mesh, so one test cannot change another's.
std::shared_ptr<Mesh> Quad() {
    auto mesh = std::make_shared<Mesh>("Quad");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

} // namespace

TEST(MeshTest, RefusesTrianglesAndVerticesThatDoNotFitAndKeepsItsData) {
    auto mesh = Quad();
    // Three ways to be refused: a count that is no multiple of 3, index 4 where 0 to 3 exist, and
    // a negative index.
    EXPECT_THROW(mesh->SetTriangles({0, 1}), ArgumentException);
    EXPECT_THROW(mesh->SetTriangles({0, 1, 4}), ArgumentException);
    EXPECT_THROW(mesh->SetTriangles({0, -1, 2}), ArgumentException);
    EXPECT_THROW(mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), ArgumentException)
        << "the triangles still refer to vertex 3";
    EXPECT_THROW(mesh->SetColors({{1, 1, 1, 1}}), ArgumentException);
    // Five refusals later the data is unchanged, so a setter has to check its input before it
    // stores anything.
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh->VertexCount(), 4);

    EXPECT_EQ(mesh->GetBounds().Center, glm::vec3(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(mesh->GetBounds().Size(), glm::vec3(1.0f, 2.0f, 0.0f));

    mesh->SetColors(std::vector<glm::vec4>(4, glm::vec4(1.0f)));
    // The triangles must go first: with a single vertex left, their indices 1 to 3 would make
    // SetVertices throw.
    mesh->SetTriangles({});
    mesh->SetVertices({{0, 0, 0}});
    EXPECT_TRUE(mesh->Colors().empty()) << "colours of the old vertex count are dropped";
}

// The tangent follows the direction in which u grows, whichever way the texture is laid, with
// the frame's handedness in w; without texture coordinates it still lies across the normal.
TEST(MeshTest, TangentsFollowTheTextureAcrossTheNormal) {
    struct Case {
        std::vector<glm::vec2> Uvs;
        glm::vec4 Expected;
    };
    // In the third row u grows along +Y and v along +X. Normal cross tangent is Z x Y = -X,
    // opposite to v, so w is -1. In the first row Z x X = +Y agrees with v, so w is 1.
    const std::vector<Case> cases{
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 0, 0, 1}},
        {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {-1, 0, 0, -1}}, // u mirrored
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 0, -1}},  // u along the height, v along x
    };
    for (const auto& c : cases) {
        auto mesh = Quad();
        mesh->SetUvs(c.Uvs);
        // Tangents are laid across the normals, so the normals are computed first.
        mesh->RecalculateNormals();
        mesh->RecalculateTangents();
        ASSERT_EQ(mesh->Tangents().size(), 4u);
        for (const auto& tangent : mesh->Tangents()) {
            EXPECT_NEAR(tangent.x, c.Expected.x, 1e-5f);
            EXPECT_NEAR(tangent.y, c.Expected.y, 1e-5f);
            EXPECT_NEAR(tangent.z, c.Expected.z, 1e-5f);
            // An exact comparison is enough because w is only a sign.
            EXPECT_EQ(tangent.w, c.Expected.w);
        }
    }
    auto bare = Quad();
    bare->RecalculateNormals();
    bare->RecalculateTangents();
    // Without texture coordinates no particular direction is right, so only unit length and the
    // right angle to the normal are required.
    for (std::size_t i = 0; i < 4; ++i) {
        glm::vec3 tangent(bare->Tangents()[i]);
        EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(tangent, bare->Normals()[i]), 0.0f, 1e-5f);
    }
    // The old indices all remain valid with a fifth vertex, so the triangles may stay.
    bare->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {3, 3, 3}});
    EXPECT_TRUE(bare->Tangents().empty()) << "tangents of the old vertex count are dropped";
}

TEST(MeshFilterTest, GetMeshCopiesASharedMeshOnceAndLeavesTheOriginalAlone) {
    Testing::HeadlessWorld world;
    auto shared = Quad();
    auto* first = SceneObject::Create("first")->AddComponent<MeshFilter>(shared);
    auto* second = SceneObject::Create("second")->AddComponent<MeshFilter>(shared);

    Mesh& own = first->GetMesh();
    // The same two triangles in swapped order: the shape stays, but a write that reached the
    // shared mesh would show below.
    own.SetTriangles({0, 2, 3, 0, 1, 2});
    EXPECT_NE(&own, shared.get());
    EXPECT_EQ(&first->GetMesh(), &own) << "the own instance is made once";
    EXPECT_EQ(first->SharedMesh().get(), &own);
    EXPECT_EQ(own.Name(), "Quad Instance");
    EXPECT_EQ(shared->Triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(second->SharedMesh(), shared);

    // The reference own is not used past this line, since nothing in the test keeps that copy
    // alive.
    first->SetSharedMesh(shared);
    EXPECT_NE(&first->GetMesh(), shared.get()) << "sharing again means copying again";
}

TEST(MeshRendererTest, WorldBoundsFollowTheTransform) {
    Testing::HeadlessWorld world;
    auto* object = SceneObject::Create("quad");
    object->AddComponent<MeshFilter>(Quad());
    auto* renderer = object->AddComponent<MeshRenderer>();
    object->GetTransform().SetPosition({10, 0, 0});
    object->GetTransform().SetLocalScale({2, 2, 2});
    // The transform was set after the renderer was added, so the bounds must come from its current
    // state: 0 to 1 by 0 to 2, doubled, then moved by 10 in x.
    auto bounds = renderer->WorldBounds();
    EXPECT_EQ(bounds.Min(), glm::vec3(10, 0, 0));
    EXPECT_EQ(bounds.Max(), glm::vec3(12, 4, 0));
}

TEST(LayersTest, EngineLayersAreFixedAndGameLayersAreNamedOnce) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::LayerToName(3), "");
    // Reading a name past the last layer gives an empty string, whereas naming layer 32 below
    // throws.
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
    EXPECT_EQ(Layers::NameToLayer("ui"), -1);

    Layers::SetLayerName(8, "Basket");
    EXPECT_EQ(Layers::NameToLayer("Basket"), 8);
    // Unknown names add no bit, so the mask is 1 + 256 = 257.
    EXPECT_EQ(Layers::GetMask({"Default", "Basket", "Nothing"}), (1u << 0) | (1u << 8));
    EXPECT_THROW(Layers::SetLayerName(9, "Basket"), DuplicateKeyException);
    EXPECT_THROW(Layers::SetLayerName(5, "Menu"), InvalidOperationException);
    EXPECT_THROW(Layers::SetLayerName(32, "Far"), ArgumentOutOfRangeException);
    Layers::ResetForTests();
    EXPECT_EQ(Layers::NameToLayer("Basket"), -1);
}

TEST(ScreenCaptureTest, NullCaptureIsOpaqueBlackOfTheAskedSize) {
    auto texture = ScreenCapture::Capture(4, 3);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Height(), 3);
    for (const auto& pixel : texture->Pixels()) EXPECT_EQ(pixel, (Color32{0, 0, 0, 255}));
    // Compares pointers; the first texture is still held, so its address cannot be reused for the
    // second.
    EXPECT_NE(ScreenCapture::Capture(4, 3), texture) << "every capture is a new texture";
}
