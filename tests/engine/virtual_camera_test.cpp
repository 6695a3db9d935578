/*
 * Runs a camera brain in a headless world, frame by frame, and checks which virtual camera it
 * picks and what position, rotation and field of view it gives the real camera. A test builds a
 * rig, adds virtual cameras to it, changes them, and then ticks, since the brain's choice and the
 * real camera's pose are read after a frame has run. The rig also records each activation the
 * brain reports, as the new camera and the one before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/HeadlessWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// With the rig's blend time of 1 second a blend takes 10 ticks, so its midpoint falls on the
// fifth.
constexpr float Dt = 0.1f;

// World is declared first, so it exists before the constructor creates objects in it. The raw
// pointers refer to components of scene objects and own nothing.
struct Rig {
    Testing::HeadlessWorld World;
    Camera* Real = nullptr;
    CameraBrain* Brain = nullptr;
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> Activations;

    Rig() {
        auto* object = SceneObject::Create("main camera");
        Real = object->AddComponent<Camera>();
        Real->FieldOfView = 60.0f;
        Brain = object->AddComponent<CameraBrain>();
        Brain->DefaultBlendTime = 1.0f;
        // The callback captures this, so a rig has to stay at its address for as long as the brain
        // can report to it.
        Brain->OnCameraActivated.Add(Delegate<void(VirtualCamera*, VirtualCamera*)>(
            [this](VirtualCamera* now, VirtualCamera* before) { Activations.emplace_back(now, before); }));
    }

    // The order of the calls matters: of two cameras with equal priority, the one added later
    // counts as enabled later and wins.
    VirtualCamera* Add(const char* name, int priority, glm::vec3 position, float yawDegrees = 0.0f) {
        auto* object = SceneObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles({0.0f, yawDegrees, 0.0f});
        auto* camera = object->AddComponent<VirtualCamera>();
        camera->Priority = priority;
        return camera;
    }

    glm::vec3 Position() const { return Real->GetTransform().Position(); }
    void Tick(int frames = 1) { World.Tick(frames, Dt); }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(VirtualCameraTest, ShowsTheHighestPriorityWithTiesGoingToTheLatestEnabled) {
    Rig rig;
    rig.Tick();
    EXPECT_EQ(rig.Brain->ActiveVirtualCamera(), nullptr);

    auto* low = rig.Add("low", 1, {1, 0, 0});
    auto* high = rig.Add("high", 5, {2, 0, 0});
    rig.Tick();
    EXPECT_EQ(rig.Brain->ActiveVirtualCamera(), high);
    EXPECT_FALSE(rig.Brain->IsBlending()) << "the first camera is cut to, there is nothing to blend from";
    ExpectNear(rig.Position(), {2, 0, 0});

    auto* rival = rig.Add("rival", 5, {3, 0, 0});
    // From here on switches are cuts, so one tick is enough for the position checks below to see
    // the final pose.
    rig.Brain->DefaultBlendTime = 0.0f;
    rig.Tick();
    EXPECT_EQ(rig.Brain->ActiveVirtualCamera(), rival) << "an equal priority enabled later wins";

    // Both calls fall between two ticks, so no frame runs with the camera disabled, yet its place
    // among equals is renewed.
    high->SetEnabled(false);
    high->SetEnabled(true);
    rig.Tick();
    EXPECT_EQ(rig.Brain->ActiveVirtualCamera(), high) << "re-enabling makes it the latest";

    // With the rival inactive, low wins with priority 1 against 0.
    high->Priority = 0;
    rival->GetSceneObject().SetActive(false);
    rig.Tick();
    EXPECT_EQ(rig.Brain->ActiveVirtualCamera(), low) << "priority changes and inactive objects count at once";
    ExpectNear(rig.Position(), {1, 0, 0});

    Destroy(&low->GetSceneObject()); // deferred to the end of the frame
    // The object goes at the end of the first tick, so the second gives the brain a frame in which
    // to choose again.
    rig.Tick(2);
    EXPECT_EQ(rig.Brain->ActiveVirtualCamera(), high) << "a destroyed camera is let go";

    // The opening tick without cameras adds no entry; the list starts with the first camera shown.
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> expected{
        {high, nullptr}, {rival, high}, {high, rival}, {low, high}, {high, nullptr}}; // a destroyed predecessor reads as null
    EXPECT_EQ(rig.Activations.size(), expected.size());
    // The size check above does not stop the test, so the loop is bounded by the shorter list.
    for (size_t i = 0; i < std::min(expected.size(), rig.Activations.size()); ++i) {
        EXPECT_EQ(rig.Activations[i].first, expected[i].first) << i;
        EXPECT_EQ(rig.Activations[i].second, expected[i].second) << i;
    }
}

TEST(VirtualCameraTest, BlendsPositionRotationAndFieldOfViewWithEasing) {
    Rig rig;
    auto* from = rig.Add("from", 1, {0, 0, 0});
    // This tick makes "from" the active camera. Without it "to" would be the first one shown and
    // would be cut to.
    rig.Tick();
    auto* to = rig.Add("to", 2, {10, 0, 0}, 90.0f);
    to->FieldOfView = 40.0f;
    rig.Tick(); // picks "to": the blend starts from rest
    EXPECT_TRUE(rig.Brain->IsBlending());
    EXPECT_EQ(rig.Brain->ActiveVirtualCamera(), to);
    ExpectNear(rig.Position(), {0, 0, 0});

    // Ease in-out over 1 second: slow at the ends, halfway at the middle.
    std::vector<float> xs;
    for (int i = 0; i < 10; ++i) {
        rig.Tick();
        xs.push_back(rig.Position().x);
        // Five ticks after the pick, 0.5 of 1 second has passed and the eased weight is one half:
        // x is 5, the field of view (60 + 40) / 2 = 50 and the yaw 45 degrees.
        if (i == 4) {
            EXPECT_NEAR(rig.Position().x, 5.0f, 1e-3f);
            EXPECT_NEAR(rig.Real->FieldOfView, 50.0f, 1e-3f);
            // The angle of the whole rotation equals the yaw here because neither camera is turned
            // about another axis.
            float yaw = glm::degrees(glm::angle(rig.Real->GetTransform().Rotation()));
            EXPECT_NEAR(yaw, 45.0f, 1e-2f) << "rotation is slerped";
        }
    }
    // At 0.1 s a linear blend would stand at x = 1 and at 0.9 s at x = 9; the margins keep a
    // linear blend from passing.
    EXPECT_LT(xs[0], 1.0f - 1e-3f) << "eased in: slower than linear at the start";
    EXPECT_GT(xs[8], 9.0f + 1e-3f) << "eased out: ahead of linear near the end";
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1]);
    EXPECT_FALSE(rig.Brain->IsBlending());
    ExpectNear(rig.Position(), {10, 0, 0});
    EXPECT_NEAR(rig.Real->FieldOfView, 40.0f, 1e-4f);

    // After the blend the brain follows the live pose.
    to->GetTransform().SetPosition({10, 5, 0});
    rig.Tick();
    ExpectNear(rig.Position(), {10, 5, 0});
    (void)from;
}

TEST(VirtualCameraTest, AnInterruptedBlendContinuesFromWhereTheCameraIs) {
    Rig rig;
    rig.Add("a", 1, {0, 0, 0});
    rig.Tick();
    auto* b = rig.Add("b", 2, {10, 0, 0});
    rig.Tick(6); // picked, then 5 of 10 blend frames: halfway
    ASSERT_NEAR(rig.Position().x, 5.0f, 1e-3f);

    // The new blend starts from the pose shown, x = 5, not from b's 10, and takes a full second
    // again: after 5 more ticks it is halfway to 0, at 2.5.
    b->SetEnabled(false); // back to a
    rig.Tick();
    EXPECT_TRUE(rig.Brain->IsBlending());
    ExpectNear(rig.Position(), {5, 0, 0}); // no jump
    rig.Tick(5);
    EXPECT_NEAR(rig.Position().x, 2.5f, 1e-3f);

    // The blend back to a is still running at this point, so this also checks that a cut ends a
    // blend under way.
    rig.Brain->DefaultBlendTime = 0.0f;
    b->SetEnabled(true);
    rig.Tick();
    EXPECT_FALSE(rig.Brain->IsBlending()) << "a blend time of 0 cuts";
    ExpectNear(rig.Position(), {10, 0, 0});
}

TEST(VirtualCameraTest, KeepsItsLookAtTargetInViewAndStandsAtItsFollowPoint) {
    Rig rig;
    auto* target = SceneObject::Create("target");
    target->GetTransform().SetPosition({0, 0, 10});
    auto* watcher = rig.Add("watcher", 5, {0, 0, 0});
    watcher->SetLookAtTarget(&target->GetTransform());
    rig.Tick();
    ExpectNear(rig.Real->GetTransform().Forward(), {0, 0, 1});

    // The target moves: the camera turns after it from where it stands.
    target->GetTransform().SetPosition({10, 0, 0});
    rig.Tick();
    ExpectNear(rig.Position(), {0, 0, 0});
    ExpectNear(rig.Real->GetTransform().Forward(), {1, 0, 0});

    // Following, it stands off the target by the offset and still looks at it.
    watcher->SetFollowTarget(&target->GetTransform(), {0, 0, -4});
    // The follow point is (10, 0, 0) + (0, 0, -4) = (10, 0, -4), from where the target lies
    // straight along +z.
    rig.Tick();
    ExpectNear(rig.Position(), {10, 0, -4});
    ExpectNear(rig.Real->GetTransform().Forward(), {0, 0, 1});

    // A target that is gone leaves the camera where it was.
    Engine::DestroyImmediate(target);
    // The target was destroyed at once, not at the end of a frame, so a single tick already runs
    // without it.
    rig.Tick();
    EXPECT_EQ(watcher->LookAtTarget(), nullptr);
    ExpectNear(rig.Position(), {10, 0, -4});
}
