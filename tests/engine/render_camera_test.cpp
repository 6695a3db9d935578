/*
 * Checks that a camera's conversions between world points, screen points and rays agree with each
 * other, in perspective and orthographic mode. Each test creates a HeadlessWorld, places a camera
 * through MakeCamera and compares the results with values worked out by hand. Screen points carry
 * the depth along the camera's forward axis in z, which is what makes the way back to world space
 * possible.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/HeadlessWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// Twice as wide as high, so the visible half width is twice the half height.
constexpr glm::vec2 ScreenSize{400.0f, 200.0f};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// A camera at (1, 2, -10) looking along +Z, so world x and y map straight onto the screen.
Camera* MakeCamera(bool orthographic) {
    auto* object = SceneObject::Create("camera");
    object->GetTransform().SetPosition({1.0f, 2.0f, -10.0f});
    auto* camera = object->AddComponent<Camera>();
    camera->Orthographic = orthographic;
    // The tangent of half of 90 degrees is 1, so the visible half height in perspective equals the
    // depth.
    camera->FieldOfView = 90.0f;
    camera->OrthographicSize = 5.0f;
    return camera;
}

} // namespace

TEST(CameraTest, ProjectsTheScreenCentreAndCornersForBothProjections) {
    Testing::HeadlessWorld world;
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        auto* camera = MakeCamera(orthographic);

        Ray centre = camera->ScreenPointToRay(ScreenSize * 0.5f, ScreenSize);
        ExpectNear(centre.Direction, {0, 0, 1}, "the centre ray runs along the camera's forward");
        ExpectNear(centre.Origin, {1, 2, -10 + camera->NearClip}, "the centre ray starts on the near plane");

        // 10 units in front: a 90 degree perspective sees 10 units up, the orthographic 5.
        float halfHeight = orthographic ? 5.0f : 10.0f;
        // Perspective gives (21, 12, 0) and orthographic (11, 7, 0); both must land on the top
        // right pixel.
        glm::vec3 topRightWorld{1.0f + 2.0f * halfHeight, 2.0f + halfHeight, 0.0f};
        ExpectNear(camera->WorldToScreenPoint(topRightWorld, ScreenSize), {400, 200, 10}, "top right at depth 10");
        // Depth is signed: z = -15 lies 5 units behind the camera at z = -10.
        ExpectNear(camera->WorldToScreenPoint({1, 2, -15}, ScreenSize), {200, 100, -5}, "behind the camera");

        Ray corner = camera->ScreenPointToRay({400, 200}, ScreenSize);
        // The dot product with the unit direction gives the distance along the ray to the spot
        // nearest the target. That spot equals the target only if the ray passes through it.
        float along = glm::dot(topRightWorld - corner.Origin, corner.Direction);
        ExpectNear(corner.GetPoint(along), topRightWorld, "the corner ray passes through the projected point");
        if (orthographic)
            ExpectNear(corner.Direction, {0, 0, 1}, "orthographic rays are parallel");

        glm::vec3 world{3.0f, -1.0f, 4.0f};
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world, ScreenSize), ScreenSize), world,
                   "screen to world undoes world to screen");
    }
}

TEST(CameraTest, FollowsTheCameraRotation) {
    Testing::HeadlessWorld world;
    auto* camera = MakeCamera(false);
    // Turned to look along +X: a point on the world's +X axis lands in the centre.
    camera->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // The camera stands at (1, 2, -10), so this point is 10 units ahead, hence the depth of 10.
    ExpectNear(camera->WorldToScreenPoint({11, 2, -10}, ScreenSize), {200, 100, 10}, "ahead on +X");
    Ray ray = camera->ScreenPointToRay(ScreenSize * 0.5f, ScreenSize);
    ExpectNear(ray.Direction, {1, 0, 0}, "centre ray along +X");
}
