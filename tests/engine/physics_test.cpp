/*
 * Drives the physics engine through its public scene interface and checks what comes back: query
 * hits, resting poses, velocities, joint angles and the order of trigger and contact hooks. Tests
 * on the shared fixture build objects with its helpers, advance its headless world by fixed steps
 * and compare the lines that listener components wrote into one journal. Queries are often made
 * with no step before them, because they must see the current transforms. The tests near the end
 * instead run a scripted scene twice in worlds of their own, once examining everything on each
 * step and once only what changed, and require identical traces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/ActiveRagdoll.h"
#include "engine/physics/Physics.h"
#include "engine/render/Layers.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessWorld.h"

using namespace Engine;

namespace {

// Writes every trigger and contact hook it receives as "<object>: <hook> <other object>".
class Listener : public Component {
public:
    // Not owned here. While it is null the listener still keeps its last contact and can still
    // throw, but writes no lines.
    std::vector<std::string>* Journal = nullptr;
    // A copy, so a test can read points and velocities after the step that raised the hook. Each
    // further contact-enter overwrites it; an exit leaves it alone.
    Contact LastContact;
    // Makes every hook of this listener fail, to see how the engine treats an exception thrown out
    // of a hook.
    bool Throw = false;

    void OnTriggerEnter(Collider& other) override { Note("trigger-enter", other.Name()); }
    void OnTriggerExit(Collider& other) override { Note("trigger-exit", other.Name()); }
    void OnContactEnter(const Contact& contact) override {
        LastContact = contact;
        // Journals "?" when the contact has no collider to name, so the line is still written and
        // a comparison fails visibly instead of crashing.
        Note("contact-enter", contact.GetCollider() ? contact.GetCollider()->Name() : "?");
    }
    void OnContactExit(const Contact& contact) override {
        Note("contact-exit", contact.GetCollider() ? contact.GetCollider()->Name() : "?");
    }

private:
    // Writes the line before it throws, so the journal proves that a failing hook was really
    // called. Swapping the two lines would make a failing listener look like one that was skipped.
    void Note(const std::string& hook, const std::string& other) {
        if (Journal) Journal->push_back(Name() + ": " + hook + " " + other);
        if (Throw) throw InvalidOperationException("listener failed");
    }
};

// googletest builds a new fixture for each test, so gravity and ignored layer pairs set by one
// test disappear with its world and cannot reach the next.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float Step = 0.02f; // the fixed step: one step per frame below

    // Goes through whole frames of the world, not only the physics step, so deferred destruction
    // also happens along the way. Fifty steps are one simulated second.
    void Steps(int count) { World.Tick(count, Step); }

    // Without a rigidbody the result is a static collider; tests that need it to fall add the body
    // themselves. The size is the full edge length: a box of size 1 at z = 2 has its near face at
    // 1.5, and most expected distances below rest on that.
    SceneObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), int layer = 0) {
        auto* object = SceneObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->SetLayer(layer);
        object->AddComponent<BoxCollider>(size);
        return object;
    }

    // Comes with a body, unlike Box. By default it is dynamic and falls under gravity; a kinematic
    // ball stays where its transform is put, which the trigger tests use to place a visitor
    // exactly.
    SceneObject* Ball(const std::string& name, glm::vec3 position, float radius = 0.5f, bool kinematic = false) {
        auto* object = SceneObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->AddComponent<SphereCollider>(radius);
        object->AddComponent<Rigidbody>()->SetIsKinematic(kinematic);
        return object;
    }

    // Adds a new listener on each call, so two calls for one object give two lines per hook.
    Listener* Listen(SceneObject* object) {
        auto* listener = object->AddComponent<Listener>();
        listener->Journal = &Journal;
        return listener;
    }

    // Hands over the lines gathered so far and starts afresh, so each expectation covers only what
    // happened since the previous call.
    std::vector<std::string> TakeJournal() {
        auto taken = std::move(Journal);
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly.
        Journal.clear();
        return taken;
    }

    // Before the world: listeners still hear exits while the world's scenes are torn down.
    std::vector<std::string> Journal;
    Testing::HeadlessWorld World;
};

using Lines = std::vector<std::string>;

// Sorts the names so that expectations do not depend on the order in which a query reports
// colliders. Duplicates are kept, so a collider reported twice makes the comparison fail.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (auto* collider : colliders) names.push_back(collider->Name());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Queries

TEST_F(PhysicsTest, RaycastsFindNearestAndAllHitsWithinMaskAndDistance) {
    // Closest of the four, with its near face at 0.75, so it would win any ray cast whose mask
    // lets its layer in.
    Box("ignored", {0, 0, 1}, glm::vec3(0.5f), Layers::IgnoreRaycast);
    Box("near", {0, 0, 2});
    Box("middle", {0, 0, 4}, glm::vec3(1.0f), 8);
    Box("far", {0, 0, 6});
    Ray ray{{0, 0, 0}, {0, 0, 2}}; // not normalised on purpose

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.GetCollider()->Name(), "near") << "the default mask leaves out Ignore Raycast";
    // The box's face is at 2 - 0.5 = 1.5. Distances are in world units whatever the length of the
    // direction: counted in multiples of the direction's length 2 this would be 0.75.
    EXPECT_NEAR(hit.Distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.Point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-4f);

    // A mask with only bit 8 set skips the nearer boxes and finds the one on layer 8, at 4 - 0.5 =
    // 3.5.
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, 1u << 8));
    EXPECT_EQ(hit.GetCollider()->Name(), "middle");
    EXPECT_NEAR(hit.Distance, 3.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.GetCollider()->Name(), "ignored");
    EXPECT_FALSE(Physics::Raycast(ray, 1.4f)) << "the near box starts at 1.5";
    EXPECT_TRUE(Physics::Raycast(ray, 1.6f));
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, -1}}));
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}})) << "no direction, no hit";
    // The ray starts at the centre of "near" and leaves it without reporting it, so the first hit
    // is the face of "middle".
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 2}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.GetCollider()->Name(), "middle") << "a ray from inside a collider does not hit it";

    // Results come nearest first, and the default mask leaves out "ignored" here as well, which
    // makes three hits of four boxes.
    auto all = Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].GetCollider()->Name(), "near");
    EXPECT_EQ(all[1].GetCollider()->Name(), "middle");
    EXPECT_EQ(all[2].GetCollider()->Name(), "far");
    EXPECT_NEAR(all[2].Distance, 5.5f, 1e-4f);
    // The faces lie at 1.5, 3.5 and 5.5, so a length of 4 takes in two of them.
    EXPECT_EQ(Physics::RaycastAll(ray, 4.0f).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll(ray, Physics::Infinity, Physics::AllLayers).size(), 4u);
}

TEST_F(PhysicsTest, RaycastIntoBufferStopsAtItsSizeAndLeavesTheRest) {
    // Boxes at z = 2, 4, 6, 8 and 10, with near faces at 1.5, 3.5, 5.5, 7.5 and 9.5.
    for (int i = 0; i < 5; ++i) Box("box" + std::to_string(i), {0, 0, 2.0f + 2.0f * static_cast<float>(i)});
    std::array<RaycastHit, 4> buffer{};
    // A marker no hit could produce, since distances are not negative. It sits just past the three
    // elements handed to the query.
    buffer[3].Distance = -7.0f;
    Ray ray{{0, 0, 0}, {0, 0, 1}};

    int count = Physics::RaycastNonAlloc(ray, std::span<RaycastHit>(buffer.data(), 3));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(buffer[3].Distance, -7.0f) << "nothing is written past the given span";
    // Which three of the five boxes fill a buffer that is too small is left open, so only their
    // being different from each other is checked, not that they are the nearest.
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) seen.push_back(buffer[static_cast<size_t>(i)].GetCollider()->Name());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "one hit per collider";

    // Here the length is the limit and not the buffer: 7 reaches the face at 5.5 but not the one
    // at 7.5, leaving the fourth element unused.
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, std::span<RaycastHit>(buffer), 7.0f), 3) << "boxes at 2, 4 and 6";
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, std::span<RaycastHit>(buffer), Physics::Infinity, 1u << 9), 0);
    // An empty span is allowed and simply yields no hits.
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, std::span<RaycastHit>()), 0);
}

TEST_F(PhysicsTest, RaycastsSeeTriggersAsToldAndFollowMovedTransforms) {
    auto* trigger = Box("trigger", {0, 0, 2});
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* wall = Box("wall", {0, 0, 5});
    Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;

    // With no argument for triggers the world's switch decides, and it starts out letting queries
    // hit them.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.GetCollider()->Name(), "trigger");
    // An explicit Ignore or Collide in the call wins over the world's switch. The four casts cover
    // both explicit values and both settings of the switch.
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.GetCollider()->Name(), "wall");
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.GetCollider()->Name(), "wall");
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.GetCollider()->Name(), "trigger");

    // Static colliders go where their transform goes, without waiting for a step.
    wall->GetTransform().SetPosition({0, 0, 10});
    // The trigger at z = 2 is still in the ray's path, but the switch turned off above keeps it
    // out, so the hit can only be the wall: 10 - 0.5 = 9.5.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.Distance, 9.5f, 1e-4f);
    // At x = 3 the wall covers 2.5 to 3.5, clear of a ray that runs along x = 0.
    wall->GetTransform().SetPosition({3, 0, 10});
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    // Disabled first and then moved back into the ray's path, so the miss comes from its being
    // disabled and not from where it stands.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    wall->GetTransform().SetPosition({0, 0, 10});
    EXPECT_FALSE(Physics::Raycast(ray, hit)) << "a disabled collider is not hit";
}

TEST_F(PhysicsTest, RaycastsMeetRoundShapesOnTheirSurface) {
    auto* capsule = SceneObject::Create("capsule");
    capsule->GetTransform().SetPosition({0, 0, 5});
    // The height counts the caps, so along z the capsule runs from 3.5 to 6.5. Its straight part
    // is 3 - 2 * 0.5 = 2 long, from 4 to 6.
    capsule->AddComponent<CapsuleCollider>(0.5f, 3.0f, CapsuleCollider::Axis::Z);
    auto* sphere = SceneObject::Create("sphere");
    sphere->GetTransform().SetPosition({3, 0, 0});
    sphere->GetTransform().SetLocalScale(glm::vec3(2.0f));
    sphere->AddComponent<SphereCollider>(0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.Distance, 3.5f, 1e-4f) << "the cap of a capsule 3 long, centred at 5";
    // z = 5.5 lies on the straight part, where the surface is at y = 0.5, so the ray travels 2 -
    // 0.5 = 1.5 and meets a normal pointing straight up.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 2, 5.5f}, {0, -1, 0}}, hit));
    EXPECT_NEAR(hit.Distance, 1.5f, 1e-4f) << "its side";
    EXPECT_NEAR(hit.Normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(Ray{{3, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_NEAR(hit.Distance, 4.0f, 1e-4f) << "a sphere of radius 0.5 scaled by 2";
    // The scaled radius is 1, so a start at y = 0.5 is inside the sphere.
    EXPECT_FALSE(Physics::Raycast(Ray{{3, 0.5f, 0}, {0, 1, 0}}, hit)) << "not from inside";
}

TEST_F(PhysicsTest, ShortRaysSteppedUpToABoxHitItsFaceEvenFromJustOutside) {
    // A slow bullet casts short rays laid end to end; one starts a hair before the face, within
    // the margin Bullet keeps inside a box, and must still hit it.
    auto* box = Box("box", {0, 0, 10}, {1, 1, 0.3f});
    RaycastHit hit;
    // The ray's length of 0.04 exceeds even the largest gap of 0.02, so the face is within reach
    // each time and a miss would mean that the start point was taken as inside the box.
    for (float gap : {0.001f, 0.005f, 0.02f}) {
        ASSERT_TRUE(Physics::Raycast(Ray{{0.1f, 0.2f, 9.85f - gap}, {0, 0, 1}}, hit, 0.04f)) << "from " << gap << " before the face";
        EXPECT_NEAR(hit.Distance, gap, 1e-4f);
        EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-4f);
    }
    box->GetTransform().SetEulerAngles({0, 30, 0});
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    // Turned by 30 degrees, the half depth of 0.15 measured along the ray grows to 0.15 / cos 30 =
    // 0.173, which puts the hit at about 9.827. The tolerance is wider than for the unturned face.
    EXPECT_NEAR(hit.Distance, 10.0f - 0.15f / std::cos(glm::radians(30.0f)), 2e-3f) << "on the turned face";
    // The normal must turn with the box: it points opposite to the box's forward direction and not
    // simply along -z.
    EXPECT_NEAR(glm::dot(hit.Normal, -box->GetTransform().Forward()), 1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 10}, {0, 0, 1}}, hit)) << "not from inside";
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, 9.0f)) << "not beyond the length";
}

TEST_F(PhysicsTest, RaycastHitNamesTheChildColliderAndItsBody) {
    auto* body = SceneObject::Create("body");
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    body->AddComponent<BoxCollider>(glm::vec3(1.0f));
    auto* arm = SceneObject::Create("arm", body);
    // The arm takes part in its parent's body, because it has a collider but no rigidbody of its
    // own.
    arm->GetTransform().SetLocalPosition({3, 0, 0});
    arm->AddComponent<SphereCollider>(0.5f);
    body->GetTransform().SetPosition({0, 0, 5});

    RaycastHit hit;
    // No step has run, so the query itself must place both colliders where the body's transform
    // now is. The arm's centre is at (3, 0, 5) and its radius is 0.5, giving 4.5.
    ASSERT_TRUE(Physics::Raycast(Ray{{3, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.GetCollider()->Name(), "arm");
    EXPECT_EQ(hit.GetRigidbody(), body->GetComponent<Rigidbody>());
    // For a collider that belongs to a body, the hit's transform is the body's and not that of the
    // child that was struck; the child is reached through the collider.
    EXPECT_EQ(hit.GetTransform(), &body->GetTransform());
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.GetCollider()->Name(), "body");
}

TEST_F(PhysicsTest, RaycastAgainstMeshColliderReportsTheTriangle) {
    auto mesh = std::make_shared<Render::Mesh>("quad");
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    // The quad is split along the diagonal from (-1, -1) to (1, 1). Points with x > y, such as
    // (0.5, -0.5), lie in triangle 0 and (-0.5, 0.5) lies in triangle 1.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto* object = SceneObject::Create("quad");
    object->GetTransform().SetPosition({0, 0, 3});
    object->AddComponent<MeshCollider>(mesh);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0.5f, -0.5f, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.Distance, 3.0f, 1e-4f);
    EXPECT_EQ(hit.TriangleIndex, 0);
    ASSERT_TRUE(Physics::Raycast(Ray{{-0.5f, 0.5f, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.TriangleIndex, 1);
    // Only the size of the z component is checked, so the test does not depend on which side of
    // the triangle the normal points to.
    EXPECT_NEAR(std::abs(hit.Normal.z), 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, OverlapsFindTouchingCollidersWithinMaskAndCap) {
    Box("a", {0, 0, 0});
    // "a" ends at x = 0.5 and "b" begins at 0.7, so a sphere centred between them at 0.6 is 0.1
    // away from each.
    Box("b", {1.2f, 0, 0}, glm::vec3(1.0f), 8);
    Box("far", {5, 0, 0});
    auto* trigger = Box("trigger", {0, 1.2f, 0});
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);

    EXPECT_EQ(Names(Physics::OverlapSphere({0.6f, 0, 0}, 0.5f)), (Lines{"a", "b"}));
    // Clears only bit 8, so everything except the layer of "b" remains.
    EXPECT_EQ(Names(Physics::OverlapSphere({0.6f, 0, 0}, 0.5f, ~(1u << 8))), (Lines{"a"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0.6f, 0}, 0.3f)), (Lines{"a", "trigger"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0.6f, 0}, 0.3f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
              (Lines{"a"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, -3, 0}, 1.0f).empty());
    // The second argument is half extents: 3.1 plus and minus 2.5 covers 0.6 to 5.6, which misses
    // "a" ending at 0.5 and takes in the other two along the axis.
    EXPECT_EQ(Names(Physics::OverlapBox({3.1f, 0, 0}, {2.5f, 0.1f, 0.1f})), (Lines{"b", "far"}));
    // A box turned by 45 degrees about z reaches further along x than its half extent.
    glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    // Unturned, the box starts at 2.9 - 1 = 1.9, past the end of "b" at 1.7. Turned, its corner
    // reaches 1.414 and starts at about 1.486, which overlaps. Neither gets as far as 4.5, where
    // "far" begins.
    EXPECT_TRUE(Physics::OverlapBox({2.9f, 0, 0}, {1.0f, 1.0f, 0.1f}).empty());
    EXPECT_EQ(Names(Physics::OverlapBox({2.9f, 0, 0}, {1.0f, 1.0f, 0.1f}, turned)), (Lines{"b"}));

    std::array<Collider*, 3> buffer{nullptr, nullptr, nullptr};
    // The sphere touches "a", "b" and the trigger, but the span has room for two, so the count
    // stops at the span's size and the third element keeps its null.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.5f, 0.5f, 0}, 1.0f, std::span<Collider*>(buffer.data(), 2)), 2);
    EXPECT_EQ(buffer[2], nullptr);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, glm::vec3(10.0f), std::span<Collider*>(buffer)), 3) << "of four";
}

// ------------------------------------------------------------------------------------------------
// Bodies

TEST_F(PhysicsTest, FallingBodiesComeToRestOnAStaticBox) {
    // Centred half a metre down with a height of 1, so its top is at y = 0. The same ground is
    // used below, which lets resting heights be read directly as half an object's height.
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* box = SceneObject::Create("box");
    box->GetTransform().SetPosition({0, 3, 0});
    box->AddComponent<BoxCollider>(glm::vec3(1.0f));
    auto* boxBody = box->AddComponent<Rigidbody>();
    // The capsule's height is its full length, caps included: standing, its centre rests at 1.
    auto* capsule = SceneObject::Create("capsule");
    capsule->GetTransform().SetPosition({4, 2, 0});
    capsule->AddComponent<CapsuleCollider>(0.5f, 2.0f);
    // Keeps the capsule upright. If it could topple, it would come to rest lying down with its
    // centre at 0.5 instead of 1.
    capsule->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);

    // Half a second of free fall is about 1.2 m, so the box is still in the air, below 2 and well
    // above its resting height of 0.5.
    Steps(25);
    EXPECT_LT(box->GetTransform().Position().y, 2.0f) << "it falls";
    EXPECT_LT(boxBody->Velocity().y, -2.0f);
    // Three more seconds, enough to land and for the remaining speed to die away.
    Steps(150);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(boxBody->Velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(capsule->GetTransform().Position().y, 1.0f, 0.03f);
    EXPECT_NEAR(capsule->GetTransform().Position().x, 4.0f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    auto* pusher = Ball("pusher", {0, 0, 0}, 0.5f, true);
    // The surfaces start 0.2 apart, so at 0.05 a step the pusher needs about four steps to arrive
    // and pushes for the rest.
    auto* pushed = Ball("pushed", {1.2f, 0, 0});
    pushed->GetComponent<Rigidbody>()->SetUseGravity(false);
    for (int i = 1; i <= 20; ++i) {
        pusher->GetTransform().SetPosition({0.05f * static_cast<float>(i), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 1.0f, 1e-6f) << "a kinematic body is never moved by physics";
    // Nobody sets a velocity on the pusher. The engine derives it from the transform's movement
    // per step, 0.05 / 0.02 = 2.5, and contacts need it to pass motion on to dynamic bodies.
    EXPECT_NEAR(pusher->GetComponent<Rigidbody>()->Velocity().x, 0.05f / Step, 0.01f);
    // With the pusher's centre at 1 and both radii 0.5, the pushed ball cannot be nearer than
    // about 2; the bound leaves a little room for penetration.
    EXPECT_GT(pushed->GetTransform().Position().x, 1.9f);
    EXPECT_GT(pushed->GetComponent<Rigidbody>()->Velocity().x, 0.5f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRules) {
    struct Case {
        ForceMode Mode;
        float Expected; // velocity after one step of a 2 kg body pushed with 4 along x
    };
    // Only Force and Impulse divide by the mass, and only Force and Acceleration are scaled by the
    // step. For 4 on 2 kg that gives 0.04, 0.08, 2 and 4.
    for (auto [mode, expected] : {Case{ForceMode::Force, 4.0f / 2.0f * Step}, Case{ForceMode::Acceleration, 4.0f * Step},
                                  Case{ForceMode::Impulse, 2.0f}, Case{ForceMode::VelocityChange, 4.0f}}) {
        auto* object = Ball("ball", {0, 0, 0});
        auto* body = object->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(2.0f);
        body->AddForce({4, 0, 0}, mode);
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, expected, 1e-4f) << static_cast<int>(mode);
        // A second step with nothing added must leave the velocity as it was, since gravity is off
        // and the earlier push must not act twice.
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, expected, 1e-4f) << "forces are spent by the step they were added for";
        // Each case starts a ball at the origin, so the last one has to be gone at once or the two
        // would overlap and push each other apart.
        DestroyImmediate(object);
    }
    // Zero is refused outright, since a velocity change divides by the mass.
    EXPECT_THROW(Ball("bad", {})->GetComponent<Rigidbody>()->SetMass(0.0f), ArgumentOutOfRangeException);
}

TEST_F(PhysicsTest, ForcesAtPointsTurnAndExplosionsPushAwayWithFalloff) {
    auto* spun = Ball("spun", {0, 20, 0});
    auto* spunBody = spun->GetComponent<Rigidbody>();
    spunBody->SetUseGravity(false);
    // The push acts 1 m along +x from the centre. The torque is the offset crossed with the
    // impulse, (1, 0, 0) x (0, 0, 1) = (0, -1, 0), hence the negative turn about y, while the
    // whole impulse still goes into linear velocity.
    spunBody->AddForceAtPosition({0, 0, 1}, {1, 20, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(spunBody->Velocity().z, 1.0f, 1e-4f);
    EXPECT_LT(spunBody->AngularVelocity().y, -0.1f) << "a push on +x toward +z turns about -y";

    auto* nearBall = Ball("near", {1, 0, 0});
    auto* farBall = Ball("far", {-3, 0, 0});
    auto* outside = Ball("outside", {0, 0, 5});
    for (auto* ball : {nearBall, farBall, outside}) {
        auto* body = ball->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        // The push falls off linearly with the distance of the ball's centre, as 1 - distance /
        // radius. With radius 4 a ball at 1 gets 0.75 of it, one at 3 gets 0.25, and one at 5 is
        // out of reach and gets exactly nothing.
        body->AddExplosionForce(10.0f, {0, 0, 0}, 4.0f, 0.0f, ForceMode::Impulse);
    }
    Steps(1);
    EXPECT_NEAR(nearBall->GetComponent<Rigidbody>()->Velocity().x, 10.0f * 0.75f, 1e-3f);
    EXPECT_NEAR(farBall->GetComponent<Rigidbody>()->Velocity().x, -10.0f * 0.25f, 1e-3f);
    EXPECT_EQ(outside->GetComponent<Rigidbody>()->Velocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, FrozenAxesDoNotMove) {
    auto* ball = Ball("ball", {0, 5, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    // Gravity stays on and a torque is added below, so the frozen axes have something to resist. X
    // stays free to show that the constraint does not stop the whole body.
    body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    body->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    body->AddTorque({0, 0, 5}, ForceMode::Impulse);
    Steps(10);
    EXPECT_NEAR(ball->GetTransform().Position().y, 5.0f, 1e-5f);
    // 1 m/s for ten steps of 0.02 s would be 0.2 m.
    EXPECT_GT(ball->GetTransform().Position().x, 0.15f);
    EXPECT_EQ(body->AngularVelocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, RestingBodyFallsAsleepAndWakesWhenPushedOrMoved) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* box = Box("box", {0, 0.5f, 0});
    auto* body = box->AddComponent<Rigidbody>();
    EXPECT_FALSE(body->IsSleeping());
    // Five seconds, well past the time a body must rest before it sleeps. The box starts exactly
    // on the ground, so next to none of it goes into settling.
    Steps(250);
    EXPECT_TRUE(body->IsSleeping());

    body->AddForce({0, 300, 0});
    Steps(1);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_GT(box->GetTransform().Position().y, 0.5f);

    // Puts the body to sleep in mid-air. It must stay asleep there although nothing supports it,
    // since gravity alone does not wake a sleeping body.
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    Steps(5);
    EXPECT_TRUE(body->IsSleeping());
    // Writing the transform is the only thing that wakes it here; no force is added and no
    // velocity is set.
    box->GetTransform().SetPosition({0, 2, 0});
    Steps(5);
    EXPECT_FALSE(body->IsSleeping()) << "a body moved by hand wakes";
    EXPECT_LT(box->GetTransform().Position().y, 2.0f);
}

// A body's own sleep time: it sleeps after that long below its threshold, sooner or later than
// the world's two seconds.
TEST_F(PhysicsTest, BodySleepsAfterItsOwnTimeBelowTheThreshold) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    // Drops nothing: the box starts at its resting height. Returns the first step after which it
    // sleeps, or -1 if it is still awake after 400 steps, which is 8 seconds. The x keeps the
    // second box clear of the first, which stays in the world.
    auto stepsUntilAsleep = [this](float sleepTime, float x) {
        auto* box = Box("box", {x, 0.5f, 0});
        auto* body = box->AddComponent<Rigidbody>();
        body->SetSleepTime(sleepTime);
        for (int step = 1; step <= 400; ++step) {
            Steps(1);
            if (body->IsSleeping()) return step;
        }
        return -1;
    };
    int quick = stepsUntilAsleep(0.25f, -4.0f);
    int slow = stepsUntilAsleep(3.0f, 4.0f);
    // Rules out -1 first. Multiplied by the step it would be negative and would pass the upper
    // bounds below.
    ASSERT_GT(quick, 0);
    ASSERT_GT(slow, 0);
    // A box set on the ground comes to rest within a few steps; then its own time counts.
    EXPECT_LE(quick * Step, 0.25f + 0.2f);
    // The lower bound shows that the longer time is honoured and not cut short by the world's own:
    // 3 s are 150 steps, and it must come by step 160.
    EXPECT_GE(slow * Step, 3.0f);
    EXPECT_LE(slow * Step, 3.0f + 0.2f);
}

TEST_F(PhysicsTest, BodyRestingInAStillKinematicContainerSleepsAndWakesWhenItMoves) {
    // A cup: a kinematic body whose floor and walls are child colliders, a box resting inside.
    auto* cup = SceneObject::Create("cup");
    auto* cupBody = cup->AddComponent<Rigidbody>();
    cupBody->SetIsKinematic(true);
    auto addPart = [cup](const char* name, glm::vec3 centre, glm::vec3 size) {
        auto* part = SceneObject::Create(name, cup);
        part->GetTransform().SetLocalPosition(centre);
        part->AddComponent<BoxCollider>(size);
    };
    // The floor's top is at y = 0 and the inner faces of the walls are at x = -1.5 and 1.5, so a
    // box of size 1 in the middle touches only the floor.
    addPart("floor", {0, -0.1f, 0}, {3, 0.2f, 3});
    addPart("left", {-1.6f, 1, 0}, {0.2f, 2, 3});
    addPart("right", {1.6f, 1, 0}, {0.2f, 2, 3});
    auto* box = Box("box", {0, 0.5f, 0});
    auto* body = box->AddComponent<Rigidbody>();
    body->SetSleepTime(0.25f);
    int asleepAt = -1;
    for (int step = 1; step <= 100 && asleepAt < 0; ++step) {
        Steps(1);
        if (body->IsSleeping()) asleepAt = step;
    }
    ASSERT_GT(asleepAt, 0) << "the still cup kept the box awake";
    EXPECT_LE(asleepAt * Step, 0.25f + 0.2f);
    EXPECT_EQ(cupBody->Velocity(), glm::vec3(0.0f));

    // Carried away, the cup wakes the box and takes it along; standing still again, both rest.
    for (int i = 1; i <= 10; ++i) {
        // Moves at 0.02 a step, 1 m/s, for 0.2 m in all. The walls start 1 m away from the box and
        // never reach it, so what carries the box along is the friction of the floor.
        cup->GetTransform().SetPosition({0.02f * static_cast<float>(i), 0, 0});
        Steps(1);
        // Checked on every step, because a box that dozed off again while its container moved
        // would be left behind.
        EXPECT_FALSE(body->IsSleeping()) << "step " << i;
    }
    EXPECT_NEAR(cupBody->Velocity().x, 0.02f / Step, 0.01f);
    EXPECT_GT(box->GetTransform().Position().x, 0.05f);
    // 0.8 s of standing still covers the box's own sleep time of 0.25 s and leaves time for it to
    // stop sliding first.
    Steps(40);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_TRUE(cupBody->IsSleeping());

    // Let go, a resting kinematic body falls at once, without a push.
    cupBody->SetIsKinematic(false);
    Steps(5);
    EXPECT_LT(cup->GetTransform().Position().y, -0.01f);
}

TEST_F(PhysicsTest, RagdollBonesFollowTheirBodyUntilKilledThenFallTakingThatFramesImpulse) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* figure = SceneObject::Create("figure");
    figure->GetTransform().SetPosition({0, 0.2f, 0});
    auto* ragdoll = figure->AddComponent<ActiveRagdoll>();
    // Parents every bone directly to the figure and leaves its body dynamic. Which bone hangs on
    // which is told to the ragdoll separately, through the second argument of AddBone.
    auto bone = [figure](const char* name, glm::vec3 local, glm::vec3 size) {
        auto* object = SceneObject::Create(name, figure);
        object->GetTransform().SetLocalPosition(local);
        object->AddComponent<BoxCollider>(size);
        return object->AddComponent<Rigidbody>();
    };
    auto* hips = bone("Hips", {0, 1.0f, 0}, {0.5f, 0.3f, 0.3f});
    auto* chest = bone("Chest", {0, 1.6f, 0}, {0.5f, 0.6f, 0.3f});
    auto* head = bone("Head", {0, 2.2f, 0}, {0.3f, 0.3f, 0.3f});
    ragdoll->AddBone(*hips);
    ragdoll->AddBone(*chest, hips);
    ragdoll->AddBone(*head, chest);
    ASSERT_EQ(ragdoll->Bones().size(), 3u);
    // The helper above never sets this, so it is AddBone that makes the bone's body kinematic and
    // lets the figure carry it.
    EXPECT_TRUE(head->IsKinematic());

    // Alive: carried by the figure, deaf to pushes.
    Steps(10);
    figure->GetTransform().SetPosition({1, 0.2f, 0});
    // Pushed while still kinematic. The push must be dropped and not stored up, or it would show
    // in the head's z below.
    head->AddForce({0, 0, 50}, ForceMode::Impulse);
    Steps(5);
    EXPECT_NEAR(head->GetTransform().Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(head->GetTransform().Position().z, 0.0f, 1e-4f);

    // Killed, the impulse given in the same frame throws the head; the bones stay joined and lie down.
    ragdoll->Kill();
    // The second call must change nothing, as two causes of death can fall in one frame.
    ragdoll->Kill();
    EXPECT_TRUE(ragdoll->IsDead());
    // Comes after Kill and before the next step. The head therefore has to be dynamic as soon as
    // Kill returns, or the impulse would be lost on a kinematic body.
    head->AddForceAtPosition({0, 0, 8}, head->GetTransform().Position(), ForceMode::Impulse);
    Steps(1);
    EXPECT_FALSE(head->IsKinematic());
    EXPECT_GT(head->Velocity().z, 1.0f);
    Steps(150);
    // The head stood at 2.2 + 0.2 = 2.4. Staying within 1 m of the chest, from 0.6 at the start,
    // shows that the joint between them holds.
    EXPECT_LT(head->GetTransform().Position().y, 1.0f) << "the body went limp";
    EXPECT_LT(glm::distance(head->GetTransform().Position(), chest->GetTransform().Position()), 1.0f) << "joined";
}

TEST_F(PhysicsTest, SolverIterationsArePerBodyAndCheckedAtOne) {
    auto* ball = Ball("ball", {0, 5, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    EXPECT_EQ(body->SolverIterations(), Rigidbody::DefaultSolverIterations);
    body->SetSolverIterations(2);
    EXPECT_EQ(body->SolverIterations(), 2);
    // One is the smallest count allowed, and a refused value throws instead of being raised to
    // one.
    EXPECT_THROW(body->SetSolverIterations(0), ArgumentOutOfRangeException);
    Steps(5);
    EXPECT_LT(ball->GetTransform().Position().y, 5.0f) << "a body of few iterations still falls";
}

// A collider that loses its body inside a trigger stays there as a static collider: the trigger
// hears no exit, and an exit still comes when the collider itself goes.
TEST_F(PhysicsTest, ColliderWhoseBodyIsRemovedStaysInTheTriggerWithoutAnExit) {
    auto* jar = SceneObject::Create("jar");
    // The trigger belongs to a body, so the pair still has one after the item loses its own.
    // Between a trigger and a collider that are both static nothing is raised, as the static box
    // in the next test shows.
    jar->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* inside = SceneObject::Create("inside", jar);
    inside->AddComponent<BoxCollider>(glm::vec3(2.0f))->SetIsTrigger(true);
    Listen(inside);
    // Below the trigger, so only the item meets it; the item comes to rest inside.
    Box("floor", {0, -2.0f, 0}, {4, 1, 4});
    // The floor's top is at -1.5, so the ball rests with its centre at -1.2 and its top at -0.9.
    // The trigger ends at -1, which leaves the two overlapping by 0.1.
    auto* item = Ball("item", {0, 0, 0}, 0.3f);
    Steps(30);
    EXPECT_EQ(TakeJournal(), std::vector<std::string>{"inside: trigger-enter item"});
    // Only the body goes; the collider stays where it is. If the engine dropped and rebuilt the
    // pair here, an exit and a new enter would appear in the journal.
    DestroyImmediate(item->GetComponent<Rigidbody>());
    Steps(10);
    EXPECT_TRUE(TakeJournal().empty());
    DestroyImmediate(item->GetComponent<SphereCollider>());
    Steps(2);
    EXPECT_EQ(TakeJournal(), std::vector<std::string>{"inside: trigger-exit item"});
}

// ------------------------------------------------------------------------------------------------
// Triggers and contacts

TEST_F(PhysicsTest, TriggerEnterAndExitReachBothObjectsEachTimeTheOverlapChanges) {
    auto* zone = Box("zone", {0, 0, 0}, glm::vec3(2.0f));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Listen(zone);
    // Kinematic, so it goes only where the test puts it. At x = 5 it is well outside the zone,
    // which spans -1 to 1.
    auto* visitor = Ball("visitor", {5, 0, 0}, 0.5f, true);
    Listen(visitor);
    Listen(Box("static", {0, 0.5f, 0}, glm::vec3(0.2f))); // no rigidbody: a trigger ignores it

    Steps(2);
    EXPECT_TRUE(Journal.empty());
    visitor->GetTransform().SetPosition({0.5f, 0, 0});
    Steps(1);
    // The order counts: for one pair the zone is told before the visitor, and the exit keeps the
    // same order.
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-enter visitor", "visitor: trigger-enter zone"}));
    Steps(5);
    EXPECT_TRUE(Journal.empty()) << "staying inside raises nothing";
    visitor->GetTransform().SetPosition({5, 0, 0});
    Steps(1);
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-exit visitor", "visitor: trigger-exit zone"}));
}

TEST_F(PhysicsTest, DisabledOrDeactivatedColliderRaisesExitAtTheNextStep) {
    auto* zone = Box("zone", {0, 0, 0}, glm::vec3(2.0f));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Listen(zone);
    auto* visitor = Ball("visitor", {0, 0, 0}, 0.5f, true);
    Listen(visitor);
    Steps(1);
    // Also empties the journal, so what follows starts from an overlap that has already been
    // reported.
    ASSERT_EQ(TakeJournal().size(), 2u);

    auto* sphere = visitor->GetComponent<SphereCollider>();
    // Only the collider is switched off here, while its object stays active. Deactivating the
    // whole object further down silences its listener as well.
    sphere->SetEnabled(false);
    EXPECT_TRUE(Journal.empty()) << "nothing until the step";
    Steps(1);
    // The visitor's own listener is still enabled and hears it too.
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-exit visitor", "visitor: trigger-exit zone"}));
    sphere->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-enter visitor", "visitor: trigger-enter zone"}));

    visitor->SetActive(false);
    Steps(1);
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-exit visitor"})) << "a deactivated object hears nothing";
    visitor->SetActive(true);
    Steps(1);
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-enter visitor", "visitor: trigger-enter zone"}));
}

TEST_F(PhysicsTest, DestroyedColliderRaisesExitOnlyOnTheOtherSide) {
    auto* zone = Box("zone", {0, 0, 0}, glm::vec3(2.0f));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneListener = Listen(zone);
    auto* visitor = Ball("visitor", {0, 0, 0}, 0.5f, true);
    Listen(visitor);
    Steps(1);
    ASSERT_EQ(TakeJournal().size(), 2u);

    // The hook still gets a whole collider: it can read it while the exit is raised.
    std::string seenName;
    // A local component type whose only hook reads the other collider's object, which would go
    // wrong if the exit were raised after that object was torn down.
    struct NameReader : Component {
        std::string* Seen = nullptr;
        void OnTriggerExit(Collider& other) override { *Seen = other.GetSceneObject().Name(); }
    };
    zone->AddComponent<NameReader>()->Seen = &seenName;
    // Deferred destruction: the visitor goes during the following frame, and the exit is raised
    // then. Its own listener goes with it, so only the zone's line appears.
    Destroy(visitor);
    Steps(1);
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-exit visitor"}));
    EXPECT_EQ(seenName, "visitor");
    Steps(3);
    EXPECT_TRUE(Journal.empty()) << "the exit is raised once";

    // A collider component destroyed alone: its object's listener still hears the exit.
    auto* second = Ball("second", {0, 0, 0}, 0.5f, true);
    Listen(second);
    Steps(1);
    ASSERT_EQ(TakeJournal().size(), 2u);
    // The immediate form raises both exits before it returns, with no step in between. The steps
    // after it must not raise them again.
    DestroyImmediate(second->GetComponent<SphereCollider>());
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-exit second", "second: trigger-exit zone"}));
    Steps(2);
    EXPECT_TRUE(Journal.empty());
    EXPECT_TRUE(zoneListener->IsAlive());
}

TEST_F(PhysicsTest, ChildColliderReportsToItsObjectAndToItsBodysObject) {
    auto* zone = Box("zone", {0, 0, 0}, glm::vec3(2.0f));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* body = SceneObject::Create("body");
    body->GetTransform().SetPosition({5, 0, 0});
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Listen(body);
    auto* hand = SceneObject::Create("hand", body);
    hand->GetTransform().SetLocalPosition({0, 0, 0});
    hand->AddComponent<SphereCollider>(0.3f);
    Listen(hand);
    // A step with the body outside the zone, so the enter checked below is caused by the move.
    Steps(1);
    body->GetTransform().SetPosition({0, 0, 0});
    Steps(1);
    // The collider's own object hears first and the body's object second. Each gets one line,
    // although only the hand has a collider.
    EXPECT_EQ(TakeJournal(), (Lines{"hand: trigger-enter zone", "body: trigger-enter zone"}));
}

TEST_F(PhysicsTest, FailingHookIsLoggedAndTheOthersStillHear) {
    auto* zone = Box("zone", {0, 0, 0}, glm::vec3(2.0f));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    // The first listener on the object throws and the second, added next, does not. Two lines show
    // that the exception did not cut the dispatch short, and exactly one is logged.
    Listen(zone)->Throw = true;
    Listen(zone);
    Ball("visitor", {0, 0, 0}, 0.5f, true);
    Steps(1);
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-enter visitor", "zone: trigger-enter visitor"}));
    EXPECT_EQ(World.CountEngineLog(LogType::Exception), 1);
}

TEST_F(PhysicsTest, ContactEnterAndExitCarryPointsNormalsAndRelativeVelocity) {
    auto* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* groundListener = Listen(ground);
    auto* ball = Ball("ball", {0, 2, 0});
    auto* ballListener = Listen(ball);

    // Stops on the very step in which the contact begins, so the stored contact is inspected
    // before later steps can alter the situation. The limit of 100 steps keeps a contact that
    // never comes from hanging the test.
    for (int i = 0; i < 100 && Journal.empty(); ++i) Steps(1);
    EXPECT_EQ(TakeJournal(), (Lines{"ground: contact-enter ball", "ball: contact-enter ground"}));
    const Contact& onBall = ballListener->LastContact;
    EXPECT_EQ(onBall.ThisCollider.Get(), ball->GetComponent<SphereCollider>());
    // The contact's object is the other side's, while ThisCollider is the receiver's own.
    EXPECT_EQ(onBall.GetSceneObject(), ground);
    ASSERT_FALSE(onBall.Points.empty());
    EXPECT_NEAR(onBall.Points[0].Normal.y, 1.0f, 1e-3f) << "toward this side";
    EXPECT_NEAR(onBall.Points[0].Point.y, 0.0f, 0.05f);
    // A fall of 1.5 m under 9.81 ends at about 5.4 m/s, so -4 leaves a margin. The value is the
    // speed before the impact and not the one left after the solver has stopped the ball.
    EXPECT_LT(onBall.RelativeVelocity.y, -4.0f) << "it came down at about 6 m/s";
    EXPECT_GT(onBall.Impulse.y, 0.0f);
    const Contact& onGround = groundListener->LastContact;
    EXPECT_EQ(onGround.GetRigidbody(), ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(onGround.Points[0].Normal.y, -1.0f, 1e-3f);
    // Each side gets the same contact seen from its own end: normal and relative velocity change
    // sign between the two listeners.
    EXPECT_NEAR(onGround.RelativeVelocity.y, -onBall.RelativeVelocity.y, 1e-5f);

    Steps(20);
    EXPECT_TRUE(Journal.empty()) << "resting is one contact";
    ball->GetTransform().SetPosition({0, 3, 0});
    Steps(1);
    EXPECT_EQ(TakeJournal(), (Lines{"ground: contact-exit ball", "ball: contact-exit ground"}));
}

TEST_F(PhysicsTest, DestroyedGroundEndsTheContactAndTheSleepingBodyFalls) {
    auto* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Listen(ground);
    auto* ball = Ball("ball", {0, 0.5f, 0});
    Listen(ball);
    Steps(250);
    // The enter lines of both sides, taken out so that the exit can be compared alone.
    ASSERT_EQ(TakeJournal().size(), 2u);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    Destroy(ground);
    // Far shorter than a step, so an exit seen here comes from the destruction itself. The
    // ground's listener is destroyed along with it, which leaves the ball's line alone.
    World.Tick(1, 0.001f); // the destroy happens at the end of a frame without a step
    EXPECT_EQ(TakeJournal(), (Lines{"ball: contact-exit ground"}));
    // Nothing pushes the ball. Losing the collider it slept on has to wake it, or it would hang at
    // 0.5 for good.
    Steps(20);
    EXPECT_TRUE(Journal.empty());
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f);
}

TEST_F(PhysicsTest, IgnoredLayersNeitherCollideNorTouch) {
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    Physics::IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and read as (9, 8): the pair has no order. The pair (8, 8) shows that a layer
    // is not made to ignore itself.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    // Layers run from 0 to 31; both setting and reading refuse anything beyond, on either
    // argument.
    EXPECT_THROW(Physics::IgnoreLayerCollision(32, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(Physics::GetIgnoreLayerCollision(0, -1), ArgumentOutOfRangeException);

    Listen(Box("ground", {0, -0.5f, 0}, {20, 1, 20}, 9));
    auto* zone = Box("zone", {3, 0, 0}, glm::vec3(2.0f), 9);
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Listen(zone);
    auto* ghost = Ball("ghost", {0, 1, 0});
    ghost->SetLayer(8);
    auto* ghostInZone = Ball("ghost-in-zone", {3, 0, 0}, 0.5f, true);
    ghostInZone->SetLayer(8);
    auto* solid = Ball("solid", {6, 1, 0});
    Steps(50);
    // One second of free fall is almost 5 m, so the ghost went straight through ground that holds
    // the "solid" ball, which stayed on its default layer.
    EXPECT_LT(ghost->GetTransform().Position().y, -1.0f);
    EXPECT_NEAR(solid->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_EQ(Journal, (Lines{"ground: contact-enter solid"}));
    EXPECT_TRUE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}})) << "ray casts go by their own mask";

    // Turning the pair back on takes effect on bodies already overlapping.
    TakeJournal();
    // Neither object moves here, so the pair has to be looked at again because the rule changed
    // and not because something moved. The other ghost has long fallen clear of the ground.
    Physics::IgnoreLayerCollision(8, 9, false);
    Steps(1);
    EXPECT_EQ(TakeJournal(), (Lines{"zone: trigger-enter ghost-in-zone"}));
    // The ball is resting and gets no push, so it drops only if the changed layer and rule make
    // the engine drop the contact it already has.
    solid->SetLayer(8);
    Physics::IgnoreLayerCollision(8, 9);
    Steps(30);
    EXPECT_LT(solid->GetTransform().Position().y, 0.0f) << "a resting body on a newly ignored layer drops";
}

// ------------------------------------------------------------------------------------------------
// Joints

TEST_F(PhysicsTest, HingeSwingsAtItsDistanceFromTheAnchorWithinItsPlane) {
    auto* pendulum = Ball("pendulum", {2, 0, 0}, 0.2f);
    auto* hinge = pendulum->AddComponent<HingeJoint>();
    // The anchor is in the body's own space: the ball at (2, 0, 0) with an offset of -2 hangs from
    // the origin. No connected body is set, so the other end is fixed to the world.
    hinge->SetAnchor({-2, 0, 0}); // the world origin
    hinge->SetAxis({0, 0, 1});
    float lowest = 0.0f;
    float angleAtLowest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        glm::vec3 position = pendulum->GetTransform().Position();
        // Checked on every step, since a joint that stretches during the fast part of the swing
        // could look right again at the end.
        EXPECT_NEAR(glm::length(position), 2.0f, 0.02f) << "step " << i;
        EXPECT_NEAR(position.z, 0.0f, 1e-3f);
        // The ball swings on past the bottom, so the angle is remembered from the lowest point
        // seen. Angles count from the starting pose, and from +x to the bottom is a quarter turn,
        // -90.
        if (position.y < lowest) {
            lowest = position.y;
            angleAtLowest = hinge->Angle();
        }
    }
    EXPECT_LT(lowest, -1.95f) << "it swung down through the bottom";
    EXPECT_NEAR(angleAtLowest, -90.0f, 5.0f) << "falling from +x turns it clockwise about +z";
}

TEST_F(PhysicsTest, HingeLimitsSpringAndMotor) {
    // Puts the ball 1 m to the right of its anchor at (x, 0, 0). The three are 10 apart, so they
    // cannot meet while turning.
    auto make = [this](const std::string& name, float x) {
        auto* object = Ball(name, {x + 1.0f, 0, 0}, 0.2f);
        auto* hinge = object->AddComponent<HingeJoint>();
        hinge->SetAnchor({-1, 0, 0});
        hinge->SetAxis({0, 0, 1});
        return hinge;
    };
    auto* limited = make("limited", 0);
    limited->SetUseLimits(true);
    limited->SetLimits({-30.0f, 10.0f});
    auto* sprung = make("sprung", 10);
    sprung->Body()->SetUseGravity(false);
    sprung->SetUseSpring(true);
    // The last value is the target angle in degrees, which Angle() must settle at.
    sprung->SetSpring({20.0f, 6.0f, 45.0f});
    auto* driven = make("driven", 20);
    driven->Body()->SetUseGravity(false);
    driven->SetUseMotor(true);
    // The first value is the target speed in degrees per second, the unit Velocity() reports.
    driven->SetMotor({90.0f, 100.0f});

    // The direction is checked early on purpose. At 90 degrees a second the driven ball has turned
    // about 36 degrees after 0.4 s and is above its anchor; after the full 3 s it is near 270
    // degrees and below it.
    Steps(20);
    EXPECT_GT(driven->GetTransform().Position().y, 0.1f) << "a positive motor turns counter-clockwise about +z";
    EXPECT_GT(sprung->GetTransform().Position().y, 0.1f);
    Steps(130);
    EXPECT_NEAR(limited->Angle(), -30.0f, 3.0f) << "gravity holds it against the lower limit";
    EXPECT_NEAR(sprung->Angle(), 45.0f, 5.0f);
    EXPECT_NEAR(driven->Velocity(), 90.0f, 5.0f);
}

TEST_F(PhysicsTest, SpringPullsBackTowardItsAnchorAndSettles) {
    auto* weight = Ball("weight", {0, 0, 0});
    auto* body = weight->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    auto* spring = weight->AddComponent<SpringJoint>();
    spring->SetSpring(50.0f);
    spring->SetDamper(5.0f);
    // The free end of the spring is tied down by the first step. Without this step the move below
    // would come first and the spring would be tied at (2, 0, 0) with nothing to pull.
    Steps(1);
    EXPECT_EQ(spring->WorldConnectedAnchor(), glm::vec3(0.0f)) << "tied where it was";

    weight->GetTransform().SetPosition({2, 0, 0});
    Steps(5);
    EXPECT_LT(body->Velocity().x, -0.5f);
    EXPECT_LT(weight->GetTransform().Position().x, 2.0f);
    // Four seconds for the damper to take the swing out, so that the weight ends at the anchor and
    // does not pass through it.
    Steps(200);
    EXPECT_NEAR(glm::length(weight->GetTransform().Position()), 0.0f, 0.05f);

    // A finger moves the connected anchor; the body follows to the spring's length.
    spring->SetConnectedAnchor({0, 3, 0});
    // Equal minimum and maximum make a fixed length of 1. The weight comes up from the origin
    // toward the anchor at y = 3 and stops one short of it, at 2.
    spring->SetMinDistance(1.0f);
    spring->SetMaxDistance(1.0f);
    Steps(300);
    EXPECT_NEAR(weight->GetTransform().Position().y, 2.0f, 0.1f);
}

TEST_F(PhysicsTest, FixedJointHoldsBodiesTogetherUntilThePartnerGoes) {
    auto* anchor = Ball("anchor", {0, 5, 0});
    anchor->AddComponent<FixedJoint>(); // to the world
    auto* hanging = Ball("hanging", {1.5f, 5, 0});
    // Forms a chain: the hanging ball holds to the anchor ball, which holds to the world. The
    // second pair has no tie to the world and falls freely.
    hanging->AddComponent<FixedJoint>()->SetConnectedBody(anchor->GetComponent<Rigidbody>());
    auto* pair = Ball("pair", {10, 5, 0});
    auto* follower = Ball("follower", {11.5f, 5, 0});
    follower->AddComponent<FixedJoint>()->SetConnectedBody(pair->GetComponent<Rigidbody>());

    Steps(50);
    EXPECT_NEAR(anchor->GetTransform().Position().y, 5.0f, 0.05f);
    EXPECT_NEAR(glm::length(hanging->GetTransform().Position() - glm::vec3(1.5f, 5, 0)), 0.0f, 0.05f);
    // A free pair falls together and keeps its offset and turn.
    EXPECT_LT(pair->GetTransform().Position().y, 2.0f);
    // 1.5 is the offset they started with; the joint keeps the pose the two had when it was made.
    EXPECT_NEAR(glm::length(follower->GetTransform().Position() - pair->GetTransform().Position()), 1.5f, 0.02f);

    Destroy(anchor);
    // 0.6 s of free fall is about 1.8 m, which takes the ball from 5 to near 3.2. The joint must
    // therefore let go by itself and must not turn into a tie to the world.
    Steps(30);
    EXPECT_LT(hanging->GetTransform().Position().y, 4.0f) << "with its partner gone the joint holds nothing";
}

// ------------------------------------------------------------------------------------------------
// Stepping and the world

TEST_F(PhysicsTest, StepsAutomaticallyInFixedStepsOrOnlyWhenSimulatedByHand) {
    auto* ball = Ball("ball", {0, 10, 0});
    auto& physics = PhysicsWorld::Current();
    World.Tick(3, 0.04f); // two fixed steps of 0.02 a frame
    EXPECT_EQ(physics.StepCount(), 6);

    // From here on frames still run but make no steps, so ten of them leave both the count and the
    // height exactly as they were.
    Physics::SetAutoSimulation(false);
    float height = ball->GetTransform().Position().y;
    World.Tick(10, 0.04f);
    EXPECT_EQ(physics.StepCount(), 6);
    EXPECT_EQ(ball->GetTransform().Position().y, height);
    Physics::Simulate(0.02f);
    EXPECT_EQ(physics.StepCount(), 7);
    EXPECT_LT(ball->GetTransform().Position().y, height);
    EXPECT_THROW(Physics::Simulate(0.0f), ArgumentOutOfRangeException);

    // Stepping from inside the step's own hooks is refused (and logged like any hook failure).
    struct Restepper : Component {
        // The nested call throws, the exception leaves through the hook and is logged there. The
        // step count below goes up by one, for the outer step alone.
        void OnContactEnter(const Contact&) override { Physics::Simulate(0.02f); }
    };
    Box("ground", {0, -0.5f, 0}, {20, 1, 20})->AddComponent<Restepper>();
    // Set exactly onto the ground, so the one step that follows raises the contact that calls the
    // hook.
    ball->GetTransform().SetPosition({0, 0.5f, 0});
    Physics::Simulate(0.02f);
    EXPECT_EQ(physics.StepCount(), 8);
    EXPECT_EQ(World.CountEngineLog(LogType::Exception), 1);
}

TEST_F(PhysicsTest, EachWorldHasItsOwnPhysicsForItsLifetime) {
    // Asking must not create the physics; the first real use, setting the gravity below, does.
    EXPECT_EQ(PhysicsWorld::TryCurrent(), nullptr) << "made on first use";
    Physics::SetGravity({0, -1, 0});
    Physics::IgnoreLayerCollision(3, 4);
    ASSERT_NE(PhysicsWorld::TryCurrent(), nullptr);
    {
        // While it lives, the inner world is the current one and has untouched defaults, whatever
        // was set on the outer.
        Engine::World inner;
        EXPECT_EQ(PhysicsWorld::TryCurrent(), nullptr);
        EXPECT_EQ(Physics::Gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    }
    // The old world is destroyed before the new one is allocated, so the new one may land at the
    // same address. State looked up by address alone would then come back from the dead.
    World.World.reset();
    World.World = std::make_unique<Engine::World>();
    EXPECT_EQ(PhysicsWorld::TryCurrent(), nullptr) << "a new world starts afresh even at the same address";
    EXPECT_EQ(Physics::Gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
}

// ------------------------------------------------------------------------------------------------
// Bounds

TEST_F(PhysicsTest, BoundsFollowShapeTransformAndTheCapsuleConvention) {
    auto* object = SceneObject::Create("shapes");
    object->GetTransform().SetPosition({1, 2, 3});
    auto* capsule = object->AddComponent<CapsuleCollider>(0.5f, 2.0f);
    EXPECT_EQ(capsule->Bounds().Size(), glm::vec3(1.0f, 2.0f, 1.0f)) << "height includes both caps";
    EXPECT_EQ(capsule->Bounds().Center, glm::vec3(1, 2, 3));
    capsule->SetDirection(CapsuleCollider::Axis::X);
    EXPECT_EQ(capsule->Bounds().Size(), glm::vec3(2.0f, 1.0f, 1.0f));
    // Two caps of radius 0.5 already need a length of 1, so a height of 0.5 is raised to that and
    // the straight part vanishes.
    capsule->SetHeight(0.5f);
    EXPECT_EQ(capsule->Bounds().Size(), glm::vec3(1.0f)) << "too short for its caps: a sphere";

    object->GetTransform().SetLocalScale({2, 1, 3});
    capsule->SetHeight(2.0f);
    // With the axis along x the length is 2 * 2 = 4. The radius takes the larger of the other two
    // scales, 0.5 * 3 = 1.5, which gives 3 across in both directions.
    EXPECT_EQ(capsule->Bounds().Size(), glm::vec3(4.0f, 3.0f, 3.0f)) << "the axis scales the height, the larger other the radius";
    auto* sphere = object->AddComponent<SphereCollider>(0.5f, glm::vec3(0, 1, 0));
    EXPECT_EQ(sphere->Bounds().Center, glm::vec3(1, 3, 3));
    // A sphere stays a sphere under uneven scale: it takes the largest of the three, 0.5 * 3 =
    // 1.5. Its offset is scaled per axis, so y moves by 1 * 1.
    EXPECT_EQ(sphere->Bounds().Extents, glm::vec3(1.5f));

    object->GetTransform().SetLocalScale({1, 1, 1});
    object->GetTransform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    auto* box = object->AddComponent<BoxCollider>(glm::vec3(2, 2, 1));
    glm::vec3 extents = box->Bounds().Extents;
    // Half extents of 1 by 1 turned by 45 degrees reach 1.414 along both axes; z, the axis of the
    // turn, keeps 0.5.
    EXPECT_NEAR(extents.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(extents.y, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(extents.z, 0.5f, 1e-5f);

    auto mesh = std::make_shared<Render::Mesh>();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});
    mesh->SetTriangles({0, 1, 2});
    auto* flat = SceneObject::Create("flat");
    flat->GetTransform().SetPosition({0, 0, 5});
    auto* meshCollider = flat->AddComponent<MeshCollider>(mesh);
    // A flat mesh has bounds with no depth, z from 5 to 5, and no margin is added.
    EXPECT_EQ(meshCollider->Bounds().Min(), glm::vec3(0, 0, 5));
    EXPECT_EQ(meshCollider->Bounds().Max(), glm::vec3(1, 2, 5));
}


// ------------------------------------------------------------------------------------------------
// What the step keeps between steps: a collider's body and its last pose

TEST_F(PhysicsTest, AReparentedColliderFindsItsNewBodyAndLeavesTheOld) {
    auto* left = SceneObject::Create("left");
    left->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* right = SceneObject::Create("right");
    right->GetTransform().SetPosition({10, 0, 0});
    right->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* part = SceneObject::Create("part", left);
    part->AddComponent<BoxCollider>(glm::vec3(1.0f));
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.GetRigidbody(), left->GetComponent<Rigidbody>());

    // The second argument keeps the local pose, so the part jumps from the left body's place to
    // the right body's at x = 10.
    part->GetTransform().SetParent(&right->GetTransform(), false);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, hit)) << "no longer part of the left body";
    ASSERT_TRUE(Physics::Raycast(Ray{{10, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.GetRigidbody(), right->GetComponent<Rigidbody>());
    // The part itself is not touched, so it can only get to x = 20 as part of the body it now
    // belongs to.
    right->GetTransform().SetPosition({20, 0, 0});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Ray{{20, 0, -5}, {0, 0, 1}}, hit)) << "it moves with its new body";

    // Leaving every body makes it static where it is; a body added above it takes it in again.
    part->GetTransform().SetParent(nullptr);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Ray{{20, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.GetRigidbody(), nullptr);
    auto* added = part->AddComponent<Rigidbody>();
    added->SetIsKinematic(true);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Ray{{20, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.GetRigidbody(), added);
    added->SetEnabled(false);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Ray{{20, 0, -5}, {0, 0, 1}}, hit));
    // The collider is still hit at the same place, now as a static one. Disabling a body does not
    // take its colliders away.
    EXPECT_EQ(hit.GetRigidbody(), nullptr) << "a disabled body lets go of it";
}

TEST_F(PhysicsTest, StaticCollidersFollowAMovedAncestorAndAScaledOne) {
    auto* shelf = SceneObject::Create("shelf");
    auto* holder = SceneObject::Create("holder", shelf);
    auto* box = SceneObject::Create("box", holder);
    box->AddComponent<BoxCollider>(glm::vec3(1.0f));
    Steps(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-4f);

    // Only the topmost object is written. The box's own local transform never changes, so the
    // engine has to notice movement further up the hierarchy.
    shelf->GetTransform().SetPosition({0, 0, 3});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.Distance, 7.5f, 1e-4f) << "moved with the shelf two levels up";
    holder->GetTransform().SetLocalScale(glm::vec3(4.0f));
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, hit));
    // The scale of 4 gives a half size of 2 around z = 3, so the face is at 1 and the ray from -5
    // travels 6.
    EXPECT_NEAR(hit.Distance, 6.0f, 1e-4f) << "the shape grew with its parent's scale";
}

// ------------------------------------------------------------------------------------------------
// Colliders that stood still: a step looks at them again only when something of theirs changed.
// Each change below comes after they had been still for long.

TEST_F(PhysicsTest, MorePairsTouchingThanBulletsPoolsHoldAreAllFoundAndHeld) {
    // Bullet's manifold and algorithm pools hold 256 each; the rest come from the heap.
    constexpr int Count = 300;
    auto* ground = Box("ground", {0, -0.5f, 0}, {80, 1, 80});
    Listen(ground);
    std::vector<SceneObject*> crates;
    for (int i = 0; i < Count; ++i) {
        // A grid of 20 by 15, spaced 2 m apart, so the crates never touch each other. Each then
        // touches only the ground, which makes 300 pairs at once.
        auto* crate = Box("crate" + std::to_string(i), {static_cast<float>(i % 20) * 2.0f - 19.0f, 0.6f, static_cast<float>(i / 20) * 2.0f - 15.0f}, glm::vec3(0.5f));
        crate->AddComponent<Rigidbody>();
        crates.push_back(crate);
    }
    Steps(60);
    // Only the ground has a listener, so there is one line for each crate.
    EXPECT_EQ(TakeJournal().size(), static_cast<size_t>(Count));
    for (auto* crate : crates) ASSERT_NEAR(crate->GetTransform().Position().y, 0.25f, 0.03f) << crate->Name();
    // Every second crate goes, all before the next step, so many pairs end together while their
    // neighbours must keep theirs and stay in place.
    for (int i = 0; i < Count; i += 2) DestroyImmediate(crates[static_cast<size_t>(i)]);
    Steps(5);
    EXPECT_EQ(TakeJournal().size(), static_cast<size_t>(Count / 2)) << "each destroyed crate leaves the ground";
    for (int i = 1; i < Count; i += 2) ASSERT_NEAR(crates[static_cast<size_t>(i)]->GetTransform().Position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, StillStaticCollidersTakeUpEachLaterChange) {
    // Steps without any change, two seconds of them, so the engine has stopped looking at the
    // collider before it is altered.
    constexpr int Still = 100;
    auto* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Listen(ground);
    Steps(Still);
    auto* ball = Ball("ball", {0, 2, 0});
    Steps(80);
    EXPECT_EQ(TakeJournal(), (Lines{"ground: contact-enter ball"})) << "a sleeping static still meets a moving body";
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.03f);

    // Friction: a box sliding over the ground keeps its speed once neither surface grips.
    auto* slider = Box("slider", {5, 0.5f, 0});
    slider->GetComponent<BoxCollider>()->SetFriction(0.0f);
    auto* sliderBody = slider->AddComponent<Rigidbody>();
    Steps(Still);
    // Changed only after the long stillness, and the slider is set going afterwards, so its speed
    // shows whether the step uses the new value.
    ground->GetComponent<BoxCollider>()->SetFriction(0.0f);
    sliderBody->SetVelocity({2, 0, 0});
    Steps(20);
    EXPECT_NEAR(sliderBody->Velocity().x, 2.0f, 0.05f) << "the ground's new friction was not taken up";

    // Layer: ray casts find the ground on its new layer only.
    ground->SetLayer(9);
    EXPECT_TRUE(Physics::Raycast(Ray{{-5, 5, 0}, {0, -1, 0}}, Physics::Infinity, 1u << 9));
    EXPECT_FALSE(Physics::Raycast(Ray{{-5, 5, 0}, {0, -1, 0}}, Physics::Infinity, 1u << 0));

    // Moved: a still floor put elsewhere is met there; made a trigger, it lets the ball through.
    auto* floor = Box("floor", {30, -20.5f, 0}, {4, 1, 4});
    Listen(floor);
    Steps(Still);
    // Lifted by 20 m, which brings its top to y = 0 under the ball dropped next.
    floor->GetTransform().SetPosition({30, -0.5f, 0});
    auto* second = Ball("second", {30, 2, 0});
    Steps(80);
    EXPECT_NEAR(second->GetTransform().Position().y, 0.5f, 0.03f) << "the moved floor was not taken up";
    // Throws away the lines raised up to here, so that the comparison below covers only the
    // floor's change into a trigger.
    TakeJournal();
    floor->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Steps(20);
    EXPECT_LT(second->GetTransform().Position().y, 0.0f);
    // The solid contact ends before the trigger overlap begins. Both lines belong to the same
    // pair, which has to change its kind without being lost.
    EXPECT_EQ(TakeJournal(), (Lines{"floor: contact-exit second", "floor: trigger-enter second"}));
}

TEST_F(PhysicsTest, AColliderLeftStaticByItsBodyThenMovedIsMetWhereItWent) {
    auto* plate = Box("plate", {0, 0, 0}, {4, 0.2f, 4});
    auto* body = plate->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Steps(5);
    // The collider stays and becomes static in place. Leaving it still for 100 steps and only then
    // moving it checks that its stored pose was handed over from the body that went.
    DestroyImmediate(body);
    Steps(100);
    plate->GetTransform().SetPosition({10, 0, 0});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{10, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.GetCollider()->Name(), "plate");
    EXPECT_EQ(hit.GetRigidbody(), nullptr);
    // Its old place must be empty too; a copy left behind would be hit here.
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}}));
    auto* ball = Ball("ball", {10, 2, 0});
    Steps(80);
    // The plate is 0.2 thick, so its top is at 0.1 and the ball of radius 0.5 rests at 0.6.
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.6f, 0.03f);
}

TEST_F(PhysicsTest, ASleepingBodysMovedPartIsMetWhereItWent) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* crate = Box("crate", {0, 0.5f, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    auto* handle = SceneObject::Create("handle", crate);
    handle->AddComponent<BoxCollider>(glm::vec3(0.2f));
    // Starts entirely inside the crate, from y 0.2 to 0.4 in its space, so it has no influence on
    // how the crate comes to rest.
    handle->GetTransform().SetLocalPosition({0, 0.3f, 0});
    Steps(250);
    ASSERT_TRUE(body->IsSleeping());
    // Moves the part far outside the space the body filled when it fell asleep. A query still has
    // to reach it, although the body stays asleep.
    handle->GetTransform().SetLocalPosition({3, 0.3f, 0});
    Steps(1);
    ASSERT_TRUE(body->IsSleeping()) << "moving a part does not wake its body";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{3, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.GetCollider()->Name(), "handle") << "the sleeping body's box did not grow to its moved part";
}

namespace {

// A floor of tiles, a shelf two levels deep and bodies falling onto seams, a kinematic paddle
// sweeping through, tiles moved, put on another layer and made triggers along the way: every
// body's pose in full precision and every hook, step by step.
Lines TraceOfBusyScene(bool syncEverything) {
    Engine::World world;
    auto& physics = PhysicsWorld::Current();
    // The loop below calls Simulate itself and no frames are run, which is also why the tile is
    // removed with the immediate form of destroying.
    physics.SetAutoSimulation(false);
    physics.SetSyncEverything(syncEverything);
    Lines trace;
    std::vector<SceneObject*> tiles;
    for (int x = 0; x < 6; ++x) {
        for (int z = 0; z < 6; ++z) {
            auto* tile = SceneObject::Create("tile" + std::to_string(x) + std::to_string(z));
            tile->GetTransform().SetPosition({static_cast<float>(x), -0.5f, static_cast<float>(z)});
            tile->AddComponent<BoxCollider>(glm::vec3(1.0f));
            // The hooks write into the same list as the poses, so a hook that comes a step later
            // or in another order shifts the lines and is noticed.
            tile->AddComponent<Listener>()->Journal = &trace;
            tiles.push_back(tile);
        }
    }
    auto* shelf = SceneObject::Create("shelf");
    shelf->GetTransform().SetPosition({2.5f, 1.5f, 2.5f});
    auto* board = SceneObject::Create("board", SceneObject::Create("holder", shelf));
    board->AddComponent<BoxCollider>(glm::vec3(2.0f, 0.1f, 0.4f));
    std::vector<SceneObject*> bodies;
    for (int i = 0; i < 12; ++i) {
        auto* body = SceneObject::Create("body" + std::to_string(i));
        // Tiles are centred on whole numbers, so their seams lie at the halves where several
        // bodies start. The heights run from 2 to 9.7, which spreads the landings over many steps.
        body->GetTransform().SetPosition({0.5f + 0.4f * static_cast<float>(i % 6), 2.0f + 0.7f * static_cast<float>(i), 0.5f + 0.8f * static_cast<float>(i % 4)});
        if (i % 2) body->AddComponent<SphereCollider>(0.3f);
        else body->AddComponent<BoxCollider>(glm::vec3(0.5f));
        body->AddComponent<Rigidbody>();
        bodies.push_back(body);
    }
    auto* paddle = SceneObject::Create("paddle");
    paddle->AddComponent<BoxCollider>(glm::vec3(0.2f, 0.6f, 3.0f));
    paddle->AddComponent<Rigidbody>()->SetIsKinematic(true);
    bodies.push_back(paddle);

    for (int step = 0; step < 400; ++step) {
        // Sweeps from x = -1 to 4.95 in the first 120 steps, then stands still for the rest of the
        // run.
        if (step < 120) paddle->GetTransform().SetPosition({-1.0f + 0.05f * static_cast<float>(step), 0.3f, 2.5f});
        // Tiles are stored as x * 6 + z, so 14 is the tile at (2, 2), here lowered by 0.3 m under
        // whatever rests on it.
        if (step == 150) tiles[14]->GetTransform().SetPosition({2.0f, -0.8f, 2.0f});
        if (step == 200) shelf->GetTransform().SetPosition({2.5f, 0.6f, 2.5f});
        if (step == 250) tiles[21]->SetLayer(9);
        // One step after the tile at (3, 3) was put on layer 9, so the change of layer and the
        // change of the rule are each taken up in a step of their own.
        if (step == 251) physics.IgnoreLayerCollision(0, 9);
        if (step == 300) tiles[7]->GetComponent<BoxCollider>()->SetIsTrigger(true);
        if (step == 320) DestroyImmediate(tiles[8]);
        physics.Simulate(0.02f);
        for (auto* body : bodies) {
            glm::vec3 p = body->GetTransform().Position();
            glm::quat r = body->GetTransform().Rotation();
            char line[256];
            // %a prints floats as exact hexadecimal, so traces agree only if every pose is the
            // same to the last bit. Rounded decimals could hide a small drift.
            std::snprintf(line, sizeof line, "%d %s %a %a %a %a %a %a %a", step, body->Name().c_str(), p.x, p.y, p.z, r.w, r.x, r.y, r.z);
            trace.emplace_back(line);
        }
    }
    return trace;
}

} // namespace

TEST_F(PhysicsTest, LookingOnlyAtWhatChangedSimulatesExactlyAsLookingAtEverything) {
    Lines changedOnly = TraceOfBusyScene(false);
    Lines everything = TraceOfBusyScene(true);
    // Compares the common part first, so a failure names the first line that differs; the check of
    // the sizes after it catches a trace that is merely longer.
    for (size_t i = 0; i < std::min(changedOnly.size(), everything.size()); ++i) ASSERT_EQ(changedOnly[i], everything[i]) << "line " << i;
    EXPECT_EQ(changedOnly.size(), everything.size());
    // Guards against an empty success: two traces in which nothing touched would also be equal.
    // More contacts than the twelve falling bodies must have been raised.
    EXPECT_GT(std::count_if(everything.begin(), everything.end(), [](const std::string& line) { return line.find("contact-enter") != std::string::npos; }), 12);
}

namespace {

// A floor of tiles under a holder each, a still trigger zone and a still mesh ramp, bodies asleep
// and awake on them and a kinematic paddle, then at step 60 one change to tiles that have been
// still since the start, and at step 80 a ball dropped onto them: every body's pose, every hook
// and Bullet's state behind them (boxes, broadphase trees, stage lists, pairs, islands), step by
// step. The most static colliders the steps left out of Bullet's passes goes to mostStill.
struct StillScene {
    // In creation order, x * 5 + z, so 12 is the middle tile at (2, 2).
    std::vector<SceneObject*> Tiles;
    // The same mesh the ramp's collider was given, so new vertices set through it are a change to
    // that collider's shape.
    std::shared_ptr<Render::Mesh> Ramp;
};

// Plays the scene in a world of its own with one change at step 60, and returns its trace. The
// count given back through mostStill lets the caller check that the shortcut under test was really
// taken.
Lines TraceOfALateChange(const std::function<void(StillScene&)>& change, bool syncEverything, int& mostStill) {
    Engine::World world;
    auto& physics = PhysicsWorld::Current();
    physics.SetAutoSimulation(false);
    physics.SetSyncEverything(syncEverything);
    Lines trace;
    StillScene still;
    auto& tiles = still.Tiles;
    auto* floor = SceneObject::Create("floor");
    for (int x = 0; x < 5; ++x) {
        for (int z = 0; z < 5; ++z) {
            // Puts a parent between the floor and each tile, so that a change can move a tile
            // without touching the tile's own transform.
            auto* holder = SceneObject::Create("holder", floor);
            holder->GetTransform().SetLocalPosition({static_cast<float>(x), -0.5f, static_cast<float>(z)});
            auto* tile = SceneObject::Create("tile" + std::to_string(x) + std::to_string(z), holder);
            tile->AddComponent<BoxCollider>(glm::vec3(1.0f));
            tile->AddComponent<Listener>()->Journal = &trace;
            tiles.push_back(tile);
        }
    }
    auto* zone = SceneObject::Create("zone");
    zone->GetTransform().SetPosition({3.0f, 0.6f, 3.0f});
    zone->AddComponent<BoxCollider>(glm::vec3(1.0f))->SetIsTrigger(true);
    zone->AddComponent<Listener>()->Journal = &trace;
    auto ramp = std::make_shared<Render::Mesh>("ramp");
    ramp->SetVertices({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 2}, {2, 0, 2}, {2, 1, 2}});
    // An open wedge: a triangle at each end and two for the slope, which rises from y = 0 at x = 0
    // to y = 1 at x = 2. The underside and the high end have no faces.
    ramp->SetTriangles({0, 2, 1, 3, 4, 5, 0, 3, 5, 0, 5, 2});
    auto* slope = SceneObject::Create("slope");
    slope->GetTransform().SetPosition({-2.5f, 0.0f, 1.0f});
    slope->AddComponent<MeshCollider>(ramp);
    still.Ramp = ramp;
    std::vector<SceneObject*> bodies;
    for (int i = 0; i < 6; ++i) {
        auto* body = SceneObject::Create("body" + std::to_string(i));
        body->GetTransform().SetPosition({0.3f + 0.7f * static_cast<float>(i), 0.5f + 0.9f * static_cast<float>(i % 3), 0.4f + 0.6f * static_cast<float>(i)});
        if (i % 2) body->AddComponent<SphereCollider>(0.3f);
        else body->AddComponent<BoxCollider>(glm::vec3(0.5f));
        body->AddComponent<Rigidbody>();
        bodies.push_back(body);
    }
    auto* paddle = SceneObject::Create("paddle");
    paddle->AddComponent<BoxCollider>(glm::vec3(0.2f, 0.6f, 2.0f));
    paddle->AddComponent<Rigidbody>()->SetIsKinematic(true);
    bodies.push_back(paddle);

    // Set here and not left to the caller, since the loop only ever raises it.
    mostStill = 0;
    for (int step = 0; step < 110; ++step) {
        // Three phases: steps 0 to 39 sweep forward from x = -0.5 to 4.18, steps 65 to 89 come
        // back from 2.5 to -0.38, and at other times -1 leaves the paddle standing. The pauses let
        // things fall asleep before the change, and the return stirs them after it.
        float sweep = step < 40 ? static_cast<float>(step) : step >= 65 && step < 90 ? static_cast<float>(90 - step) : -1.0f;
        if (sweep >= 0.0f) paddle->GetTransform().SetPosition({-0.5f + 0.12f * sweep, 0.3f, 1.0f});
        // Made before the step of the same number, so the first step to see the change is step 60
        // itself.
        if (step == 60) change(still);
        if (step == 80) {
            auto* ball = SceneObject::Create("ball");
            // Falls near (2, 2), onto the middle tile that many of the changes alter, so a new
            // body meets the altered collider as well.
            ball->GetTransform().SetPosition({2.1f, 2.0f, 2.2f});
            ball->AddComponent<SphereCollider>(0.4f);
            ball->AddComponent<Rigidbody>();
            bodies.push_back(ball);
        }
        physics.Simulate(0.02f);
        // The largest value over the run is kept, because the count drops when a change makes the
        // engine look at colliders again.
        mostStill = std::max(mostStill, physics.StillStaticCount());
        for (auto* body : bodies) {
            glm::vec3 p = body->GetTransform().Position();
            glm::quat r = body->GetTransform().Rotation();
            char line[256];
            std::snprintf(line, sizeof line, "%d %s %a %a %a %a %a %a %a", step, body->Name().c_str(), p.x, p.y, p.z, r.w, r.x, r.y, r.z);
            trace.emplace_back(line);
        }
        // Poses can agree for a while after the inner state has parted, so the state is compared
        // too. The step in front of each line shows where a difference began.
        for (auto& line : physics.DescribeInternalState()) trace.push_back(std::to_string(step) + " " + line);
    }
    return trace;
}

} // namespace

TEST_F(PhysicsTest, StillStaticCollidersLeftOutOfBulletsPassesStepExactlyAsTheFullPassesAfterALateChange) {
    // Each entry is a name for the failure message and one change to the scene. The first does
    // nothing and checks the plain case; the others each alter something a step might have stored
    // about a still collider.
    const std::vector<std::pair<const char*, std::function<void(StillScene&)>>> changes{
        {"nothing", [](StillScene&) {}},
        {"moved", [](StillScene& scene) { scene.Tiles[12]->GetTransform().SetPosition({2.0f, -0.8f, 2.0f}); }},
        {"moved by its holder", [](StillScene& scene) { scene.Tiles[7]->Parent()->GetTransform().SetLocalPosition({1.0f, -0.3f, 2.5f}); }},
        {"scaled", [](StillScene& scene) { scene.Tiles[12]->GetTransform().SetLocalScale({1.0f, 2.5f, 1.0f}); }},
        {"resized", [](StillScene& scene) { scene.Tiles[12]->GetComponent<BoxCollider>()->SetSize({1.0f, 3.0f, 1.0f}); }},
        // Bullet fills the freed slot with its last object: removals shift what is still where.
        {"removed", [](StillScene& scene) { for (int i : {3, 12, 24, 0}) DestroyImmediate(scene.Tiles[static_cast<size_t>(i)]); }},
        {"disabled", [](StillScene& scene) { scene.Tiles[12]->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"re-layered", [](StillScene& scene) { scene.Tiles[12]->SetLayer(9); scene.Tiles[13]->SetLayer(9); }},
        {"layers made to ignore each other", [](StillScene& scene) {
             scene.Tiles[12]->SetLayer(9);
             // Layer and rule change together, so within one step the tile must stop holding
             // bodies on layer 0.
             PhysicsWorld::Current().IgnoreLayerCollision(0, 9);
         }},
        {"made a trigger", [](StillScene& scene) { scene.Tiles[12]->GetComponent<BoxCollider>()->SetIsTrigger(true); }},
        {"given a body", [](StillScene& scene) { scene.Tiles[12]->AddComponent<Rigidbody>(); }},
        {"its mesh changed", [](StillScene& scene) {
             // Keeps the triangles and raises only the high edge from 1 to 1.5, so neither the
             // object nor its transform changes, just the shape's data.
             scene.Ramp->SetVertices({{0, 0, 0}, {2, 0, 0}, {2, 1.5f, 0}, {0, 0, 2}, {2, 0, 2}, {2, 1.5f, 2}});
         }},
        {"joined by a new neighbour", [](StillScene&) {
             // The tiles themselves are untouched here; a new static collider appears among them,
             // standing on the floor from y = 0 to 1.
             auto* post = SceneObject::Create("post");
             post->GetTransform().SetPosition({2.0f, 0.5f, 1.0f});
             post->AddComponent<BoxCollider>(glm::vec3(0.3f, 1.0f, 0.3f));
         }},
    };
    for (const auto& [name, change] : changes) {
        // Adds the name of the change to any failure below, which would otherwise give only a line
        // number of the trace.
        SCOPED_TRACE(name);
        int mostStill = 0;
        int noneStill = 0;
        Lines leftOut = TraceOfALateChange(change, false, mostStill);
        Lines full = TraceOfALateChange(change, true, noneStill);
        // There are 25 tiles, so the shortcut must have covered at least that many colliders at
        // some step. Otherwise the comparison would set the full passes against themselves.
        EXPECT_GE(mostStill, 25) << "the tiles were never left out of Bullet's passes";
        // With everything examined on each step, no collider may be left out, so this run is a
        // true reference for the other.
        EXPECT_EQ(noneStill, 0);
        // ASSERT leaves the test at the first difference, so later changes are not tried once one
        // has failed.
        for (size_t i = 0; i < std::min(leftOut.size(), full.size()); ++i) ASSERT_EQ(leftOut[i], full[i]) << "line " << i;
        EXPECT_EQ(leftOut.size(), full.size());
    }
}
