#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/HeadlessWorld.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"
#include "engine/splines/Spline.h"
#include "engine/splines/SplineMeshes.h"

namespace {

using namespace Engine::Splines;

class SplinesTest : public ::testing::Test {
protected:
    Testing::HeadlessWorld World;

    Spline& MakeSpline(const std::vector<glm::vec3>& points, const char* name = "Path") {
        auto* object = Engine::SceneObject::Create(name);
        auto* spline = object->AddComponent<Spline>();
        spline->AppendControlPoints(points);
        return *spline;
    }
};

// Equal steps of the relative position are equal distances along a bent, unevenly spaced curve,
// and the curve runs through its end points with a unit tangent that the rotation's +Z follows.
TEST_F(SplinesTest, EvaluationIsByArcLengthWithTangentAndRotation) {
    Spline& spline = MakeSpline({{0, 0, 0}, {1, 0, 0}, {4, 0, 2}, {4, 1, 6}, {0, 0, 7}});
    constexpr int Steps = 40;
    std::vector<glm::vec3> samples;
    for (int i = 0; i <= Steps; ++i) samples.push_back(spline.EvaluateLocal(static_cast<float>(i) / Steps).Position);
    const float step = spline.LocalLength() / Steps;
    for (int i = 1; i <= Steps; ++i) EXPECT_NEAR(glm::distance(samples[i], samples[i - 1]), step, step * 0.03f) << i;
    EXPECT_NEAR(glm::distance(samples.front(), glm::vec3(0, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(samples.back(), glm::vec3(0, 0, 7)), 0.0f, 1e-5f);
    for (float t : {0.0f, 0.3f, 0.77f, 1.0f}) {
        SplineSample s = spline.EvaluateLocal(t);
        EXPECT_NEAR(glm::length(s.Tangent), 1.0f, 1e-4f);
        glm::vec3 ahead = spline.EvaluateLocal(std::min(t + 0.01f, 1.0f)).Position - spline.EvaluateLocal(std::max(t - 0.01f, 0.0f)).Position;
        EXPECT_GT(glm::dot(glm::normalize(ahead), s.Tangent), 0.98f) << t;
        glm::vec3 forward = s.Rotation * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::distance(forward, s.Tangent), 0.0f, 1e-4f) << t;
        EXPECT_GT((s.Rotation * glm::vec3(0, 1, 0)).y, 0.0f) << t;
    }
    // Out-of-range positions clamp to the ends.
    EXPECT_EQ(spline.EvaluateLocal(-3.0f).Position, spline.EvaluateLocal(0.0f).Position);
    EXPECT_EQ(spline.EvaluateLocal(9.0f).Position, spline.EvaluateLocal(1.0f).Position);
}

TEST_F(SplinesTest, WorldEvaluationFollowsTheSplineObjectAndNoticesMovedPoints) {
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 2}, {1, 0, 4}});
    const float localLength = spline.LocalLength();
    auto& transform = spline.GetTransform();
    transform.SetPosition({5, 1, 0});
    transform.SetLocalScale(glm::vec3(2.0f));
    transform.SetEulerAngles({0, 90, 0});
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_NEAR(glm::distance(spline.Evaluate(t).Position, transform.TransformPoint(spline.EvaluateLocal(t).Position)), 0.0f, 1e-4f);
    EXPECT_NEAR(spline.Length(), 2.0f * localLength, 1e-3f);

    auto version = spline.Version();
    EXPECT_EQ(spline.Version(), version);
    spline.ControlPoint(2).SetLocalPosition({1, 0, 8});
    EXPECT_GT(spline.Version(), version);
    EXPECT_GT(spline.LocalLength(), localLength + 3.0f);

    // Appended points come back in order and become the spline's last points.
    const std::vector<glm::vec3> more{{2, 0, 9}, {3, 0, 10}};
    auto added = spline.AppendControlPoints(more);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(spline.ControlPointCount(), 5);
    EXPECT_EQ(added[0], &spline.ControlPoint(3));
    EXPECT_EQ(added[1]->LocalPosition(), glm::vec3(3, 0, 10));
    EXPECT_NEAR(glm::distance(spline.EvaluateLocal(1.0f).Position, glm::vec3(3, 0, 10)), 0.0f, 1e-5f);
}

// The belt's rider: relative position from 0, a speed in path lengths per second, clamped at the
// end, its object on the curve facing along it.
TEST_F(SplinesTest, AFollowerRidesInPathLengthsPerSecondAndStopsAtTheEnd) {
    Spline& spline = MakeSpline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    auto* item = Engine::SceneObject::Create("Item");
    auto* follower = item->AddComponent<SplineFollower>();
    follower->Path = &spline;
    follower->Speed = 1.0f / 5.0f;
    World.Tick(150, 1.0f / 60.0f); // 2.5 s
    EXPECT_NEAR(follower->Position(), 0.5f, 1e-3f);
    SplineSample expected = spline.Evaluate(follower->Position());
    EXPECT_NEAR(glm::distance(item->GetTransform().Position(), expected.Position), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(item->GetTransform().Forward(), expected.Tangent), 0.0f, 1e-3f);
    World.Tick(149, 1.0f / 60.0f);
    EXPECT_LT(follower->Position(), 0.999f);
    World.Tick(1, 1.0f / 60.0f);
    EXPECT_GE(follower->Position(), 0.999f);
    World.Tick(120, 1.0f / 60.0f);
    EXPECT_EQ(follower->Position(), 1.0f);
    EXPECT_NEAR(glm::distance(item->GetTransform().Position(), glm::vec3(10, 0, 10)), 0.0f, 1e-4f);

    // Speed 0 stays at the start; a removed follower leaves the object where it is.
    auto* still = Engine::SceneObject::Create("Still")->AddComponent<SplineFollower>();
    still->Path = &spline;
    World.Tick(10);
    EXPECT_EQ(still->Position(), 0.0f);
    EXPECT_NEAR(glm::length(still->GetTransform().Position()), 0.0f, 1e-5f);
    Engine::DestroyImmediate(follower);
    item->GetTransform().SetPosition({0, 5, 0});
    World.Tick(10);
    EXPECT_EQ(item->GetTransform().Position(), glm::vec3(0, 5, 0));
}

TEST_F(SplinesTest, BadSplinesAreClearErrorsNeverNaN) {
    Spline& single = MakeSpline({{1, 2, 3}}, "Single");
    EXPECT_THROW(single.Evaluate(0.5f), Engine::InvalidOperationException);
    EXPECT_THROW(single.Length(), Engine::InvalidOperationException);
    const float nan = std::nanf("");
    EXPECT_THROW(single.AppendControlPoint({nan, 0, 0}), Engine::ArgumentException);
    EXPECT_EQ(single.ControlPointCount(), 1);

    // A follower on a spline it cannot ride stays put and says so once.
    auto* rider = Engine::SceneObject::Create("Rider")->AddComponent<SplineFollower>();
    rider->Path = &single;
    rider->Speed = 1.0f;
    rider->GetTransform().SetPosition({7, 7, 7});
    World.Tick(5);
    EXPECT_EQ(rider->GetTransform().Position(), glm::vec3(7, 7, 7));
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Warning), 1);

    Spline& spline = MakeSpline({{0, 0, 0}, {1, 0, 0}});
    spline.ControlPoint(1).SetLocalPosition({nan, 0, 0});
    EXPECT_THROW(spline.Evaluate(0.5f), Engine::ArgumentException);
    spline.ControlPoint(1).SetLocalPosition({1, 0, 0});
    EXPECT_THROW(spline.Evaluate(nan), Engine::ArgumentException);
    EXPECT_NO_THROW(spline.Evaluate(0.5f));

    // Points laid on top of each other (the cream before it drops) still evaluate to finite
    // values.
    Spline& stacked = MakeSpline({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, "Stacked");
    SplineSample s = stacked.Evaluate(0.5f);
    EXPECT_TRUE(std::isfinite(s.Position.x) && std::isfinite(s.Tangent.x) && std::isfinite(s.Rotation.w));
    EXPECT_EQ(stacked.LocalLength(), 0.0f);
}

// A belt: a flat profile swept along the path; V runs along it in tiles, U across it, the
// surface faces up, and the mesh sits in the mesh object's own space.
TEST_F(SplinesTest, ExtrusionSweepsTheProfileWithVAlongTheLengthInTiles) {
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 3}, {0, 0, 6}});
    auto* beltObject = Engine::SceneObject::Create("Belt");
    beltObject->GetTransform().SetPosition({0, 1, 0});
    auto* belt = beltObject->AddComponent<SplineExtrusion>();
    belt->Path = &spline;
    belt->Def.Profile = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.0f}};
    belt->Def.Segments = 12;
    belt->Def.TileLength = 2.0f;
    belt->Rebuild();
    const auto& mesh = *belt->GetMesh();
    ASSERT_EQ(beltObject->GetComponent<Engine::Render::MeshFilter>()->SharedMesh(), belt->GetMesh());
    ASSERT_NE(beltObject->GetComponent<Engine::Render::MeshRenderer>(), nullptr);
    ASSERT_EQ(mesh.VertexCount(), 13 * 3);
    EXPECT_EQ(mesh.Triangles().size(), 12u * 2 * 6);
    for (int i = 0; i <= 12; ++i) {
        for (int k = 0; k < 3; ++k) {
            int v = i * 3 + k;
            glm::vec3 p = mesh.Vertices()[v];
            EXPECT_NEAR(p.y, -1.0f, 1e-4f);                 // spline at y 0, mesh object at y 1
            EXPECT_NEAR(p.z, 6.0f * i / 12.0f, 1e-3f);
            EXPECT_NEAR(p.x, 0.5f * (k - 1), 1e-4f);         // the profile's x is the path's right: +X when travelling +Z
            EXPECT_NEAR(mesh.Uvs()[v].y, 6.0f * i / 12.0f / 2.0f, 1e-3f);
            EXPECT_NEAR(mesh.Uvs()[v].x, 0.5f * k, 1e-5f);
            EXPECT_NEAR(mesh.Normals()[v].y, 1.0f, 1e-4f);
        }
    }
    belt->Def.Profile = {{0, 0}};
    EXPECT_THROW(belt->Rebuild(), Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(belt->GetMesh()->VertexCount(), 13 * 3);
}

// A template's builder may lay the spline and build the mesh before the component's OnCreate
// runs; the instance keeps that mesh, and a collider made from it shares it.
TEST_F(SplinesTest, AMeshBuiltInsideATemplateBuilderSurvivesTheComponentsCreation) {
    Engine::ObjectTemplate belt("Belt", [](Engine::SceneObject& root) {
        auto* path = Engine::SceneObject::Create("Path", &root);
        auto* spline = path->AddComponent<Spline>();
        const std::vector<glm::vec3> points{{0, 0, 0}, {0, 0, 3}};
        spline->AppendControlPoints(points);
        auto* extrusion = root.AddComponent<SplineExtrusion>();
        extrusion->Path = spline;
        extrusion->Def.Segments = 4;
        extrusion->Rebuild();
        EXPECT_EQ(extrusion->GetMesh()->VertexCount(), 5 * 2);
    });
    auto* object = belt.Instantiate();
    auto* extrusion = object->GetComponent<SplineExtrusion>();
    EXPECT_EQ(object->GetComponent<Engine::Render::MeshFilter>()->SharedMesh(), extrusion->GetMesh());
    EXPECT_EQ(extrusion->GetMesh()->VertexCount(), 5 * 2);
    World.Tick(2);
    EXPECT_EQ(extrusion->BuildCount(), 1) << "nothing changed, so nothing was built again";
}

// The cream: a tube round the spline, rebuilt only when its points moved and at most once in a
// frame however often it is asked.
TEST_F(SplinesTest, TubeSurroundsTheSplineAndRebuildsAtMostOnceAFrame) {
    Spline& spline = MakeSpline({{0, 0, 0}, {1, 0.2f, 0}, {1, 0.4f, 1}, {0, 0.6f, 1}});
    auto* tube = spline.GetSceneObject().AddComponent<SplineTube>();
    tube->Def.Radius = 0.1f;
    tube->Def.Sides = 6;
    tube->Def.SegmentsPerSpan = 5;
    EXPECT_TRUE(tube->Refresh());
    const auto& mesh = *tube->GetMesh();
    const int columns = 7, rings = 3 * 5 + 1;
    ASSERT_EQ(mesh.VertexCount(), rings * columns + 2 * 7);
    for (int i = 0; i < rings; ++i) {
        glm::vec3 centre = spline.EvaluateLocal(static_cast<float>(i) / (rings - 1)).Position;
        for (int j = 0; j < columns; ++j) {
            glm::vec3 p = mesh.Vertices()[i * columns + j];
            EXPECT_NEAR(glm::distance(p, centre), 0.1f, 1e-4f) << i << "/" << j;
            EXPECT_NEAR(glm::dot(glm::normalize(p - centre), mesh.Normals()[i * columns + j]), 1.0f, 1e-3f);
        }
    }
    for (int t : mesh.Triangles()) ASSERT_LT(t, mesh.VertexCount());

    EXPECT_FALSE(tube->Refresh()); // same frame
    World.Tick();
    EXPECT_EQ(tube->BuildCount(), 1); // nothing moved
    spline.ControlPoint(3).SetLocalPosition({0, 1, 1});
    spline.ControlPoint(2).SetLocalPosition({1, 1, 1});
    World.Tick();
    EXPECT_EQ(tube->BuildCount(), 2);
    EXPECT_FALSE(tube->Refresh());
    spline.AppendControlPoint({-1, 1, 1});
    EXPECT_FALSE(tube->Refresh()); // already built in this frame
    World.Tick();
    EXPECT_EQ(tube->BuildCount(), 3);
    EXPECT_EQ(tube->GetMesh()->VertexCount(), (4 * 5 + 1) * columns + 2 * 7);

    const float nan = std::nanf("");
    for (float radius : {0.0f, -0.1f, nan}) {
        tube->Def.Radius = radius;
        EXPECT_THROW(tube->Rebuild(), Engine::ArgumentOutOfRangeException) << radius;
    }
    EXPECT_EQ(tube->GetMesh()->VertexCount(), (4 * 5 + 1) * columns + 2 * 7);
    for (const auto& v : tube->GetMesh()->Vertices()) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

} // namespace
