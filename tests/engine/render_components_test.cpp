/*
 * Checks the geometry that sprites and lines derive from their fields and their object's
 * transform, by asking for corners, texture coordinates, positions and strips directly. Fields are
 * changed between calls, and each call must answer for the current values. A strip comes back as
 * pairs of points, one pair for each point kept from the line, with the line running midway
 * between the two.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/HeadlessWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

} // namespace

TEST(SpriteRendererTest, CornersFollowSizePivotAndTransformAndUvsFollowTheFlips) {
    Testing::HeadlessWorld world;
    auto* object = SceneObject::Create("sprite");
    object->GetTransform().SetPosition({10, 0, 0});
    object->GetTransform().SetLocalScale({2, 2, 2});
    auto* sprite = object->AddComponent<SpriteRenderer>();
    // The pivot puts local x at 0 to 1 and y at -1.5 to 1.5. Scaling by 2 and moving by 10 gives x
    // from 10 to 12 and y from -3 to 3.
    sprite->Size = {1.0f, 3.0f};
    sprite->Pivot = {0.0f, 0.5f};

    auto corners = sprite->WorldCorners();
    ExpectNear(corners[0], {10, -3, 0}, "bottom-left");
    ExpectNear(corners[1], {10, 3, 0}, "top-left");
    ExpectNear(corners[2], {12, 3, 0}, "top-right");
    ExpectNear(corners[3], {12, -3, 0}, "bottom-right");

    // Texture coordinates use the same index order as the corners, so 0 is bottom-left and 2 is
    // top-right.
    EXPECT_EQ(sprite->CornerUvs()[0], glm::vec2(0, 0));
    EXPECT_EQ(sprite->CornerUvs()[2], glm::vec2(1, 1));
    sprite->FlipX = true;
    EXPECT_EQ(sprite->CornerUvs()[0], glm::vec2(1, 0)) << "flipped across";
    // FlipX is still set, so the top-right corner goes from (1, 1) to (0, 0).
    sprite->FlipY = true;
    EXPECT_EQ(sprite->CornerUvs()[2], glm::vec2(0, 0)) << "flipped both ways";
    EXPECT_EQ(sprite->SortingLayerName(), "Default");
}

TEST(LineRendererTest, LocalPositionsFollowTheObjectAndWorldPositionsDoNot) {
    Testing::HeadlessWorld world;
    auto* object = SceneObject::Create("line");
    object->GetTransform().SetPosition({0, 5, 0});
    object->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    auto* line = object->AddComponent<LineRenderer>();
    line->Positions = {{0, 0, 0}, {1, 0, 0}};

    // UseWorldSpace has not been touched yet, so this also pins world space as the default.
    auto worldSpace = line->WorldPositions();
    ExpectNear(worldSpace[1], {1, 0, 0}, "world space ignores the object");
    line->UseWorldSpace = false;
    auto local = line->WorldPositions();
    ExpectNear(local[0], {0, 5, 0}, "local origin on the object");
    // The quarter turn takes (1, 0, 0) to (0, 1, 0), and the object's position then adds 5 to y.
    ExpectNear(local[1], {0, 6, 0}, "local +X turned onto +Y");
}

TEST(LineRendererTest, StripHasTheWidthAndFacesTheViewer) {
    Testing::HeadlessWorld world;
    auto* line = SceneObject::Create("line")->AddComponent<LineRenderer>();
    line->Width = 0.5f;
    // A right angle with a repeated point, seen from straight in front (-Z).
    line->Positions = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    glm::vec3 viewer{1, 1, -10};
    auto strip = line->BuildStrip(viewer);
    ASSERT_EQ(strip.size(), 6u) << "the repeated point is dropped";
    for (size_t i = 0; i < strip.size(); i += 2) {
        // The two sides of a pair must be at right angles to the line of sight. That direction is
        // taken anew at each point, because the viewer is close enough for it to differ.
        glm::vec3 across = strip[i + 1] - strip[i];
        glm::vec3 point = (strip[i + 1] + strip[i]) * 0.5f;
        EXPECT_NEAR(glm::dot(across, viewer - point), 0.0f, 1e-3f) << "across the line of sight at point " << i / 2;
    }
    ExpectNear((strip[0] + strip[1]) * 0.5f, {0, 0, 0}, "centred on the line");
    EXPECT_NEAR(glm::length(strip[1] - strip[0]), 0.5f, 1e-4f) << "full width at the ends";
    EXPECT_NEAR(glm::dot(strip[1] - strip[0], glm::vec3(1, 0, 0)), 0.0f, 1e-4f) << "across the first segment";
    // The segments run along (1, 0, 0) and (0, 1, 0); their sum (1, 1, 0) is the direction at the
    // joint, and the pair must lie across it.
    EXPECT_NEAR(glm::dot(strip[3] - strip[2], glm::vec3(1, 1, 0)), 0.0f, 1e-4f) << "the joint bisects the corner";

    line->Positions = {{1, 1, 1}, {1, 1, 1}};
    EXPECT_TRUE(line->BuildStrip({0, 0, -10}).empty()) << "one distinct point draws nothing";
    // Line and line of sight are parallel here, so their cross product is zero and gives no
    // sideways direction; the strip must still get its full width.
    line->Positions = {{0, 0, 0}, {0, 0, 5}};
    auto endOn = line->BuildStrip({0, 0, -10});
    ASSERT_EQ(endOn.size(), 4u) << "a line seen end-on still gets a width";
    EXPECT_NEAR(glm::length(endOn[1] - endOn[0]), 0.5f, 1e-4f);
}
