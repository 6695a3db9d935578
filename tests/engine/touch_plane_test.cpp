#include <gtest/gtest.h>

#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/HeadlessWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/TouchPlane.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using namespace Engine;
using namespace Engine::Render;
using Engine::Input::TouchPlane;

namespace {

constexpr glm::vec2 ScreenSize{400.0f, 200.0f};

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

struct PlaneRig {
    Testing::HeadlessWorld World;
    Camera* Eye = nullptr;
    TouchPlane* Plane = nullptr;

    // A 90 degree camera 10 above the origin looking straight down at a floor plane.
    PlaneRig() {
        auto* camera = SceneObject::Create("camera");
        camera->GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
        camera->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        Eye = camera->AddComponent<Camera>();
        Eye->FieldOfView = 90.0f;
        Plane = SceneObject::Create("floor")->AddComponent<TouchPlane>();
    }
};

} // namespace

TEST(TouchPlaneTest, ProjectsScreenPointsOntoTheOffsetPlane) {
    PlaneRig s;
    ASSERT_NEAR(glm::dot(s.Eye->GetTransform().Forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-4f);

    auto centre = s.Plane->ProjectScreenPoint(*s.Eye, ScreenSize * 0.5f, ScreenSize);
    ASSERT_TRUE(centre);
    ExpectNear(*centre, {0, 0, 0});

    // Every hit must land on the plane and back on the same screen point.
    s.Plane->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    s.Plane->Offset = 3.0f; // the plane now lies at y = 4, 6 below the camera
    for (glm::vec2 point : {glm::vec2{0, 0}, glm::vec2{400, 200}, glm::vec2{300, 50}}) {
        auto hit = s.Plane->ProjectScreenPoint(*s.Eye, point, ScreenSize);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->y, 4.0f, 1e-3f);
        glm::vec3 back = s.Eye->WorldToScreenPoint(*hit, ScreenSize);
        EXPECT_NEAR(back.x, point.x, 1e-2f);
        EXPECT_NEAR(back.y, point.y, 1e-2f);
        EXPECT_NEAR(back.z, 6.0f, 1e-3f);
    }
}

TEST(TouchPlaneTest, HasNoPointForParallelRaysOrPlanesBehindTheCamera) {
    PlaneRig s;
    // A plane whose normal is across the view: the centre ray runs inside it, never through it.
    s.Plane->GetTransform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    EXPECT_FALSE(s.Plane->ProjectScreenPoint(*s.Eye, ScreenSize * 0.5f, ScreenSize));

    // A floor above the camera: the ray's line meets it, but behind the eye.
    s.Plane->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    s.Plane->GetTransform().SetPosition({0.0f, 12.0f, 0.0f});
    EXPECT_FALSE(s.Plane->ProjectScreenPoint(*s.Eye, ScreenSize * 0.5f, ScreenSize));
    EXPECT_FALSE(s.Plane->ProjectScreenPoint(*s.Eye, {10.0f, 20.0f}, ScreenSize));

    // A plane the orthographic camera views edge-on: all its rays are parallel to it.
    s.Eye->Orthographic = true;
    s.Plane->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    s.Plane->GetTransform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    EXPECT_FALSE(s.Plane->ProjectScreenPoint(*s.Eye, {10.0f, 20.0f}, ScreenSize));
}

TEST(TouchPlaneTest, ClampsIntoBoundsAlongTheRotatedPlaneAxes) {
    PlaneRig s;
    // The plane is turned 90 degrees about its normal: its right axis is world -Z, forward +X.
    s.Plane->GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    s.Plane->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    s.Plane->Bounds = glm::vec2{2.0f, 4.0f};
    struct Case {
        glm::vec3 World;
        glm::vec3 Clamped;
    };
    const Case cases[] = {
        {{1.5f, 0.0f, 0.5f}, {1.5f, 0.0f, 0.5f}}, // inside: unchanged
        {{9.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}}, // past forward's half size of 2
        {{1.0f, 0.0f, -7.0f}, {1.0f, 0.0f, -1.0f}}, // past right's half size of 1
        {{-9.0f, 0.0f, 9.0f}, {-1.0f, 0.0f, 1.0f}}, // a corner
    };
    for (const auto& c : cases) ExpectNear(s.Plane->ClampToBounds(c.World), c.Clamped);

    // The projection clamps too: the screen's corner is far outside the small bounds.
    glm::vec3 corner = s.Eye->ScreenToWorldPoint({0.0f, 0.0f, 10.0f}, ScreenSize);
    auto hit = s.Plane->ProjectScreenPoint(*s.Eye, {0.0f, 0.0f}, ScreenSize);
    ASSERT_TRUE(hit);
    ExpectNear(*hit, s.Plane->ClampToBounds(corner));
    EXPECT_GT(glm::length(corner - *hit), 1.0f);
}
