/*
 * Checks components that pick random points inside shapes, and the starting of particle systems
 * from a named animation sequence. The shape tests place a component on a moved, turned and
 * unevenly scaled object, draw world points and bring them back to local space, where limits and
 * proportions are easy to state. Others reseed the shared random generator and repeat the
 * arithmetic by hand, so they also fix the order and number of draws. The collider tests cover a
 * volume that draws points in a collider's world box and retries until physics confirms a hit. The
 * last test stands apart, with a world of its own and static playback hooks that it installs and
 * clears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/SequencePlayers.h"
#include "engine/particles/UiParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Layers.h"
#include "support/HeadlessWorld.h"
#include "support/sequences/NodwickAnimator.h"
#include "support/volumes/VolumeCircleBehaviour.h"
#include "support/volumes/VolumeColliderBehaviour.h"
#include "support/volumes/VolumeCubeBehaviour.h"
#include "support/volumes/VolumeLineBehaviour.h"
#include "support/volumes/VolumeRingBehaviour.h"
#include "support/volumes/VolumeSphereBehaviour.h"

using namespace Engine;
using namespace Volumes::Runtime::Behaviours;

namespace {

// Enough draws for the tolerances used below. For a true share of one half the standard error is
// sqrt(0.25 / 4000), about 0.008, so a tolerance of 0.03 is nearly four of them. Lowering the
// count means widening the tolerances.
constexpr int Samples = 4000;

class VolumesTest : public ::testing::Test {
protected:
    // The body runs after World has been built, so every test of the fixture starts its draws from
    // the same point of the generator.
    VolumesTest() { Random::SeedForTests(20240611); }

    // An object moved, turned and scaled unevenly, so that a point only lands where expected when
    // it goes through the whole transform.
    template <class T>
    T* Placed(const std::string& name = "volume") {
        auto* object = SceneObject::Create(name);
        auto& transform = object->GetTransform();
        transform.SetPosition({3.0f, -2.0f, 5.0f});
        transform.SetRotation(glm::angleAxis(glm::radians(40.0f), glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f))));
        transform.SetLocalScale({2.0f, 0.5f, 3.0f});
        return object->AddComponent<T>();
    }

    // Local points of many draws.
    static std::vector<glm::vec3> LocalDraws(VolumeBehaviour& volume, int count = Samples) {
        std::vector<glm::vec3> points;
        for (int i = 0; i < count; ++i) {
            // Undoing the object's transform puts the point back in the shape's own units, so a
            // radius of 2 is checked as 2 despite the scale of (2, 0.5, 3).
            points.push_back(volume.GetTransform().InverseTransformPoint(volume.GetRandomPositionInsideVolume()));
        }
        return points;
    }

    // Share of the points that pass the test. The list must not be empty, as the division would
    // then be 0 / 0.
    static double Fraction(const std::vector<glm::vec3>& points, const std::function<bool(glm::vec3)>& test) {
        int hits = 0;
        for (auto point : points) hits += test(point) ? 1 : 0;
        return static_cast<double>(hits) / static_cast<double>(points.size());
    }

    Testing::HeadlessWorld World;
};

// Distance from the local origin across the plane of the axis.
float AcrossAxis(glm::vec3 point, int axis) {
    // The point is a copy, so clearing a component does not touch the caller's value. For (3, 4,
    // 12) and axis 2 this leaves (3, 4, 0), a distance of 5.
    point[axis] = 0.0f;
    return glm::length(point);
}

} // namespace

// Later tests lean on these values where they set nothing: the ring tests on radii 1 and 2 and on
// the x axis, the rail on a first point at the origin.
TEST_F(VolumesTest, TheDefaultsAreThoseOfANewComponent) {
    auto* circle = Placed<VolumeCircleBehaviour>();
    EXPECT_EQ(circle->Radius(), 1.0f);
    EXPECT_EQ(circle->GetAxis(), VolumeCircleBehaviour::Axis::X_Axis);
    EXPECT_EQ(circle->GetGizmoColor(), Color(1.0f, 0.0f, 0.0f, 0.5f));
    auto* ring = Placed<VolumeRingBehaviour>();
    EXPECT_EQ(ring->OuterRadius(), 2.0f);
    EXPECT_EQ(ring->InnerRadius(), 1.0f);
    EXPECT_EQ(ring->GetAxis(), VolumeRingBehaviour::Axis::X_Axis);
    auto* cube = Placed<VolumeCubeBehaviour>();
    EXPECT_EQ(glm::vec3(cube->XRange(), cube->YRange(), cube->ZRange()), glm::vec3(1.0f));
    auto* line = Placed<VolumeLineBehaviour>();
    EXPECT_EQ(line->Point0(), glm::vec3(0.0f));
    EXPECT_EQ(line->Point1(), glm::vec3(0.0f));
    EXPECT_EQ(Placed<VolumeSphereBehaviour>()->Radius(), 1.0f);
    EXPECT_EQ(Placed<VolumeColliderBehaviour>()->GetCollider(), nullptr);
}

TEST_F(VolumesTest, ACircleLiesAcrossItsAxisWithAUniformRadiusAndAngle) {
    using Axis = VolumeCircleBehaviour::Axis;
    for (auto axis : {Axis::X_Axis, Axis::Y_Axis, Axis::Z_Axis}) {
        // The enum value doubles as an index into the vector, which holds only while the axes are
        // numbered 0, 1 and 2 in x, y, z order.
        int index = static_cast<int>(axis);
        auto* circle = Placed<VolumeCircleBehaviour>();
        circle->SetRadius(2.0f);
        circle->SetAxis(axis);
        auto points = LocalDraws(*circle);
        for (auto point : points) {
            // The tolerance leaves room for the float rounding of a trip to world space and back.
            ASSERT_NEAR(point[index], 0.0f, 1e-4f) << "axis " << index;
            ASSERT_LE(AcrossAxis(point, index), 2.0f + 1e-4f) << "axis " << index;
        }
        // Uniform radius, not area: half within half the radius (a uniform area would give a quarter).
        EXPECT_NEAR(Fraction(points, [&](glm::vec3 p) { return AcrossAxis(p, index) < 1.0f; }), 0.5, 0.03);
        // The angle covers the whole turn evenly: each quarter of the plane gets a quarter.
        int first = (index + 1) % 3;
        // The two indices are the axes that span the circle's plane: for axis 1 they are 2 and 0.
        // Two opposite quarters are then measured, so a turn that covers only one half would be
        // noticed.
        int second = (index + 2) % 3;
        EXPECT_NEAR(Fraction(points, [&](glm::vec3 p) { return p[first] > 0.0f && p[second] > 0.0f; }), 0.25, 0.03);
        EXPECT_NEAR(Fraction(points, [&](glm::vec3 p) { return p[first] < 0.0f && p[second] < 0.0f; }), 0.25, 0.03);
    }
}

// Each case runs twice from the same seed, once through the component and once through a
// hand-written formula. Equal points prove the formula and the order of the draws, and an equal
// following value proves their number. Reordering the draws inside a shape breaks this test even
// if its distribution stays the same.
TEST_F(VolumesTest, EachShapeBuildsItsPointFromItsDrawsInTheirOrder) {
    constexpr float Pi = 3.1415927f;
    auto* circle = Placed<VolumeCircleBehaviour>();
    circle->SetRadius(2.0f);
    auto* ring = Placed<VolumeRingBehaviour>();
    auto* cube = Placed<VolumeCubeBehaviour>();
    cube->SetRanges(2.0f, 4.0f, 6.0f);
    auto* line = Placed<VolumeLineBehaviour>();
    line->SetPoint0({1.0f, 0.0f, 0.0f});
    // The step from the first end to this one is (0, 4, -2), the vector that the line case below
    // multiplies by its draw.
    line->SetPoint1({1.0f, 4.0f, -2.0f});
    auto* sphere = Placed<VolumeSphereBehaviour>();
    sphere->SetRadius(3.0f);

    struct Case {
        const char* Name;
        std::function<void()> Configure;
        VolumeBehaviour* Volume;
        std::function<glm::vec3()> Expected; // the local point, from the same draws
    };
    // Builds the expected formula for circles and rings. The inner lambda copies the limits and
    // the axis, because it is called long after this one has returned.
    auto flat = [Pi](float low, float high, int axis) {
        return [=] {
            // The angle is drawn before the radius, and a circle is treated as a ring whose low
            // limit is 0.
            float u = Random::Value();
            float r = Random::Range(low, high);
            float c = r * std::cos(2.0f * Pi * u), s = r * std::sin(2.0f * Pi * u);
            // Cosine goes to the first remaining axis in x, y, z order and sine to the second.
            // With u = 0.25 and r = 2, c is about 0 and s is 2, giving (0, 0, 2) for axis x and
            // (0, 2, 0) for axis z.
            return axis == 0 ? glm::vec3(0, c, s) : axis == 1 ? glm::vec3(c, 0, s) : glm::vec3(c, s, 0);
        };
    };
    using CircleAxis = VolumeCircleBehaviour::Axis;
    using RingAxis = VolumeRingBehaviour::Axis;
    // The circle cases share one component and so do the ring cases, so the axis is set by a
    // function run just before the draws. Setting it while the table is built would leave only the
    // last axis in force.
    const Case cases[] = {
        {"circle on x", [&] { circle->SetAxis(CircleAxis::X_Axis); }, circle, flat(0.0f, 2.0f, 0)},
        {"circle on y", [&] { circle->SetAxis(CircleAxis::Y_Axis); }, circle, flat(0.0f, 2.0f, 1)},
        {"circle on z", [&] { circle->SetAxis(CircleAxis::Z_Axis); }, circle, flat(0.0f, 2.0f, 2)},
        {"ring on x", [&] { ring->SetAxis(RingAxis::X_Axis); }, ring, flat(1.0f, 2.0f, 0)},
        {"ring on y", [&] { ring->SetAxis(RingAxis::Y_Axis); }, ring, flat(1.0f, 2.0f, 1)},
        {"ring on z", [&] { ring->SetAxis(RingAxis::Z_Axis); }, ring, flat(1.0f, 2.0f, 2)},
        {"cube", [] {}, cube,
         [] {
             // Each coordinate is drawn over plus or minus the full size and then halved, so a
             // size of 2 gives -1 to 1. The draws are separate statements because C++ does not fix
             // the order in which the arguments of a constructor call in parentheses are
             // evaluated.
             float x = Random::Range(-2.0f, 2.0f) * 0.5f;
             float y = Random::Range(-4.0f, 4.0f) * 0.5f;
             float z = Random::Range(-6.0f, 6.0f) * 0.5f;
             return glm::vec3(x, y, z);
         }},
        {"line", [] {}, line, [] { return glm::vec3(1, 0, 0) + glm::vec3(0, 4, -2) * Random::Range(0.0f, 1.0f); }},
        {"sphere", [] {}, sphere, [] { return Random::InsideUnitSphere() * 3.0f; }},
    };
    for (const auto& c : cases) {
        c.Configure();
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            Random::SeedForTests(seed);
            glm::vec3 world = c.Volume->GetRandomPositionInsideVolume();
            // Takes the value that follows the component's own draws. After the reseed and the
            // formula's draws, the generator must give the same value again.
            float next = Random::Value();
            Random::SeedForTests(seed);
            glm::vec3 expected = c.Volume->GetTransform().TransformPoint(c.Expected());
            ASSERT_LT(glm::distance(world, expected), 1e-4f) << c.Name << ", seed " << seed;
            ASSERT_EQ(Random::Value(), next) << c.Name << ": no other draws";
        }
    }
}

TEST_F(VolumesTest, ADegenerateCircleGivesTheObjectsPosition) {
    auto* circle = Placed<VolumeCircleBehaviour>();
    circle->SetRadius(0.0f);
    for (int i = 0; i < 20; ++i) {
        // The expected position is the one set in Placed. At radius 0 the local point is the
        // origin, so rotation and scale have no effect on it.
        EXPECT_LT(glm::distance(circle->GetRandomPositionInsideVolume(), glm::vec3(3.0f, -2.0f, 5.0f)), 1e-5f);
    }
    // An axis value outside the three also lands on the local origin.
    circle->SetRadius(2.0f);
    // The radius is set back to 2 first, so that the result comes from the unknown axis and not
    // from a radius of zero.
    circle->SetAxis(static_cast<VolumeCircleBehaviour::Axis>(3));
    EXPECT_LT(glm::distance(circle->GetRandomPositionInsideVolume(), glm::vec3(3.0f, -2.0f, 5.0f)), 1e-5f);
}

TEST_F(VolumesTest, ARingDrawsItsDistanceUniformlyBetweenItsRadii) {
    auto* ring = Placed<VolumeRingBehaviour>();
    ring->SetAxis(VolumeRingBehaviour::Axis::Z_Axis);
    auto points = LocalDraws(*ring);
    for (auto point : points) {
        ASSERT_NEAR(point.z, 0.0f, 1e-4f);
        float distance = AcrossAxis(point, 2);
        ASSERT_GE(distance, 1.0f - 1e-4f);
        ASSERT_LE(distance, 2.0f + 1e-4f);
    }
    // 1.5 lies halfway between the default radii 1 and 2, so a uniform distance puts half the
    // points below it. A uniform area would give (2.25 - 1) / (4 - 1), about 0.42, which is
    // outside the tolerance.
    EXPECT_NEAR(Fraction(points, [](glm::vec3 p) { return AcrossAxis(p, 2) < 1.5f; }), 0.5, 0.03);
    EXPECT_NEAR(Fraction(points, [](glm::vec3 p) { return p.x > 0.0f && p.y > 0.0f; }), 0.25, 0.03);

    // Equal radii leave a ring without width, and each draw must then land on that one distance.
    ring->SetInnerRadius(1.5f);
    ring->SetOuterRadius(1.5f);
    for (auto point : LocalDraws(*ring, 50)) ASSERT_NEAR(AcrossAxis(point, 2), 1.5f, 1e-4f);
}

TEST_F(VolumesTest, ARingWithItsRadiiReversedIsTheSameRing) {
    auto* reversed = Placed<VolumeRingBehaviour>();
    reversed->SetInnerRadius(3.0f);
    reversed->SetOuterRadius(1.0f);
    auto* upright = Placed<VolumeRingBehaviour>();
    upright->SetInnerRadius(1.0f);
    upright->SetOuterRadius(3.0f);

    // The same seed before each batch lets draw i of one ring be compared with draw i of the
    // other. Staying between the radii is not enough: going from 3 down to 1, a fraction of 0.25
    // gives 2.5, while going from 1 up to 3 it gives 1.5.
    Random::SeedForTests(77);
    auto fromReversed = LocalDraws(*reversed, 500);
    Random::SeedForTests(77);
    auto fromUpright = LocalDraws(*upright, 500);
    for (size_t i = 0; i < fromReversed.size(); ++i) {
        ASSERT_LT(glm::distance(fromReversed[i], fromUpright[i]), 1e-4f) << "draw " << i;
        float distance = AcrossAxis(fromReversed[i], 0);
        ASSERT_GE(distance, 1.0f - 1e-4f);
        ASSERT_LE(distance, 3.0f + 1e-4f);
    }
}

TEST_F(VolumesTest, ACubeIsUniformInsideBoxOfItsFullSizes) {
    auto* cube = Placed<VolumeCubeBehaviour>();
    // The values are full edge lengths centred on the object, so x runs from -1 to 1 and z from -2
    // to 2. That makes |x| < 0.5 half of the box and z > 1 its last quarter.
    cube->SetRanges(2.0f, 0.0f, 4.0f);
    auto points = LocalDraws(*cube);
    for (auto point : points) {
        ASSERT_LE(std::abs(point.x), 1.0f + 1e-4f);
        ASSERT_NEAR(point.y, 0.0f, 1e-4f) << "a size of zero keeps the box flat";
        ASSERT_LE(std::abs(point.z), 2.0f + 1e-4f);
    }
    EXPECT_NEAR(Fraction(points, [](glm::vec3 p) { return std::abs(p.x) < 0.5f; }), 0.5, 0.03);
    EXPECT_NEAR(Fraction(points, [](glm::vec3 p) { return p.z > 1.0f; }), 0.25, 0.03);
    EXPECT_NEAR(Fraction(points, [](glm::vec3 p) { return p.x < 0.0f; }), 0.5, 0.03) << "centred on the object";
}

TEST_F(VolumesTest, ALineRunsBetweenItsEndsAndScalesWithItsObject) {
    auto* line = Placed<VolumeLineBehaviour>();
    // With both ends at the same place, every draw must give that place, here compared in world
    // space.
    line->SetPoint0({1.0f, 2.0f, 3.0f});
    line->SetPoint1({1.0f, 2.0f, 3.0f});
    glm::vec3 end = line->GetTransform().TransformPoint({1.0f, 2.0f, 3.0f});
    for (int i = 0; i < 20; ++i) ASSERT_LT(glm::distance(line->GetRandomPositionInsideVolume(), end), 1e-4f);

    auto* object = SceneObject::Create("rail");
    object->GetTransform().SetLocalScale(glm::vec3(2.0f));
    auto* rail = object->AddComponent<VolumeLineBehaviour>();
    // The first end stays at its default origin, so the local line runs from 0 to 1 on x and the
    // scale of 2 stretches it to 0 to 2 in the world. The object is neither moved nor turned,
    // which allows the tighter tolerance on y and z.
    rail->SetPoint1({1.0f, 0.0f, 0.0f});
    std::vector<float> along;
    for (int i = 0; i < Samples; ++i) {
        glm::vec3 point = rail->GetRandomPositionInsideVolume();
        ASSERT_NEAR(point.y, 0.0f, 1e-6f);
        ASSERT_NEAR(point.z, 0.0f, 1e-6f);
        ASSERT_GE(point.x, 0.0f);
        ASSERT_LE(point.x, 2.0f) << "the world length doubles with the scale";
        along.push_back(point.x);
    }
    // Shows that the far end is really reached. The last 0.01 is 0.5 % of the length, and the
    // chance that 4000 uniform draws all miss it is about two in a billion.
    EXPECT_GT(*std::max_element(along.begin(), along.end()), 1.99f);
    double below = 0;
    for (float x : along) below += x < 0.5f ? 1 : 0;
    // 0.5 is a quarter of the world length of 2.
    EXPECT_NEAR(below / Samples, 0.25, 0.03);
}

TEST_F(VolumesTest, ASphereIsUniformByVolume) {
    auto* sphere = Placed<VolumeSphereBehaviour>();
    sphere->SetRadius(2.0f);
    auto points = LocalDraws(*sphere);
    for (auto point : points) ASSERT_LE(glm::length(point), 2.0f + 1e-4f);
    // Half the radius holds (1/2)^3 = 0.125 of a ball's volume. A radius drawn uniformly would put
    // half of the points there.
    EXPECT_NEAR(Fraction(points, [](glm::vec3 p) { return glm::length(p) < 1.0f; }), 0.125, 0.02);
    EXPECT_NEAR(Fraction(points, [](glm::vec3 p) { return p.y > 0.0f; }), 0.5, 0.03);
}

// ---------------------------------------------------------------------------------------------
// The collider volume

class ColliderVolumeBehaviourTest : public VolumesTest {
protected:
    // The size is given as full edge lengths, and the default quaternion, with w first, is no
    // rotation. The object keeps its scale of one, so local distances on a box equal world
    // distances.
    static BoxCollider* Box(glm::vec3 position, glm::vec3 size, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        auto* object = SceneObject::Create("box");
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetRotation(rotation);
        return object->AddComponent<BoxCollider>(size);
    }

    // The volume sits on an object of its own, moved away, to show its transform plays no part.
    static VolumeColliderBehaviour* VolumeOver(Collider* collider) {
        auto* object = SceneObject::Create("spawner");
        object->GetTransform().SetPosition({-40.0f, 7.0f, 1.0f});
        object->GetTransform().SetLocalScale(glm::vec3(3.0f));
        return object->AddComponent<VolumeColliderBehaviour>(collider);
    }

    // Turns the out-of-range failure into its message so tests can compare the text. An exception
    // of another type is not caught here and fails the calling test.
    static std::string FailureOf(VolumeColliderBehaviour& volume) {
        try {
            volume.GetRandomPositionInsideVolume();
        } catch (const ArgumentOutOfRangeException& failure) {
            return failure.Message();
        }
        return "no failure";
    }
};

TEST_F(ColliderVolumeBehaviourTest, AnUnrotatedBoxGivesTheFirstPointDrawnInItsBounds) {
    auto* box = Box({10.0f, 0.0f, -3.0f}, {2.0f, 4.0f, 6.0f});
    auto* volume = VolumeOver(box);
    for (int i = 0; i < 20; ++i) {
        // Seeding twice with the same number lets the test redraw the very values the volume used,
        // so the points can be compared exactly. An unrotated box fills its world box, so no try
        // is rejected and three draws are enough.
        Random::SeedForTests(500 + i);
        glm::vec3 point = volume->GetRandomPositionInsideVolume();
        Random::SeedForTests(500 + i);
        // Centre (10, 0, -3) and half sizes (1, 2, 3) give these limits.
        float x = Random::Range(9.0f, 11.0f);
        float y = Random::Range(-2.0f, 2.0f);
        float z = Random::Range(-6.0f, 0.0f);
        ASSERT_EQ(point, glm::vec3(x, y, z)) << "x, then y, then z of the world box, on the first try";
    }
}

TEST_F(ColliderVolumeBehaviourTest, ATurnedBoxYieldsPointsInsideItselfNotJustItsBounds) {
    // Turned by 45 degrees, the box has a square world outline of about 3.18 by 3.18, since each
    // half side is (2 + 0.25) * 0.707. The box covers about a fifth of that square, so most tries
    // are rejected and the test really exercises the retry.
    auto* box = Box({0.0f, 5.0f, 0.0f}, {4.0f, 0.5f, 1.0f}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    auto* volume = VolumeOver(box);
    // The physics' overlap test reaches up to a turned box's collision margin (4 cm at most)
    // beyond its faces; the parts of the world box outside the turned box reach a metre away.
    constexpr float Tolerance = 0.041f;
    int nearFaces = 0;
    for (int i = 0; i < 1000; ++i) {
        // Measured in the box's own frame, where its faces lie at plus or minus 2, 0.25 and 0.5.
        // The volume's own transform is not used.
        glm::vec3 local = box->GetTransform().InverseTransformPoint(volume->GetRandomPositionInsideVolume());
        ASSERT_LE(std::abs(local.x), 2.0f + Tolerance);
        ASSERT_LE(std::abs(local.y), 0.25f + Tolerance);
        ASSERT_LE(std::abs(local.z), 0.5f + Tolerance);
        nearFaces += std::abs(local.y) > 0.2f ? 1 : 0;
    }
    EXPECT_GT(nearFaces, 0) << "points reach the box's faces, not only its core";
}

TEST_F(ColliderVolumeBehaviourTest, AThinDiagonalColliderFailsAfterAHundredTries) {
    // A needle across the diagonal of a large box fills almost none of it.
    glm::vec3 across = glm::normalize(glm::vec3(1, 1, 1));
    // Turns the x axis onto the diagonal. The cosine of the angle between x and a unit vector is
    // that vector's x part, here 0.577, so the angle is about 54.7 degrees, and the cross product
    // gives the axis to turn about. The needle's world box is then about 11.5 on each side.
    glm::quat diagonal =
        glm::angleAxis(std::acos(across.x), glm::normalize(glm::cross(glm::vec3(1, 0, 0), across)));
    auto* needle = Box({0.0f, 0.0f, 0.0f}, {20.0f, 0.001f, 0.001f}, diagonal);
    auto* volume = VolumeOver(needle);
    // The fixed seed makes the hundred misses repeatable and gives the starting point for counting
    // the draws below.
    Random::SeedForTests(3);
    EXPECT_EQ(FailureOf(*volume), "Exceeded max tries 100 for trying to find point inside collider");
    // Each try drew three coordinates, and nothing else was drawn.
    float next = Random::Value();
    Random::SeedForTests(3);
    // 100 tries of three coordinates make 300 draws. The limits differ from those of the real
    // tries, so the comparison relies on Range advancing the generator equally whatever its
    // limits.
    for (int i = 0; i < 300; ++i) Random::Range(0.0f, 1.0f);
    EXPECT_EQ(Random::Value(), next);
}

TEST_F(ColliderVolumeBehaviourTest, OverlapsSearchAllLayersAndFollowTheGlobalTriggerSetting) {
    auto* hidden = Box({0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    hidden->GetSceneObject().SetLayer(Layers::IgnoreRaycast);
    EXPECT_NO_THROW(VolumeOver(hidden)->GetRandomPositionInsideVolume()) << "a layer left out of raycasts counts";

    auto* trigger = Box({5.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    trigger->SetIsTrigger(true);
    auto* volume = VolumeOver(trigger);
    Physics::SetQueriesHitTriggers(true);
    EXPECT_NO_THROW(volume->GetRandomPositionInsideVolume());
    Physics::SetQueriesHitTriggers(false);
    // With triggers left out of queries the overlap test cannot report this box, so even points
    // well inside it are rejected until the tries run out.
    EXPECT_EQ(FailureOf(*volume), "Exceeded max tries 100 for trying to find point inside collider");
    // The setting is static, so it is put back for the tests that follow. The checks above are
    // EXPECTs, which do not leave the test early, so a failed one still lets this line run.
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(ColliderVolumeBehaviourTest, ACrowdLargerThanTheBufferDoesNotHideTheCollider) {
    // Made before and after the crowd, so that it comes early or late in the physics' answer.
    for (float x : {0.0f, 50.0f}) {
        // The first pass creates the wanted box before the crowd and the second after it. The
        // passes lie 50 apart, so the boxes of the first do not overlap those of the second.
        bool first = x == 0.0f;
        BoxCollider* wanted = first ? Box({x, 0.0f, 0.0f}, glm::vec3(2.0f)) : nullptr;
        // The crowd boxes are larger than the wanted one and share its centre, so each candidate
        // point touches all of them and the answer exceeds the buffer. If the wanted box dropped
        // out of that answer, every try would fail and the call would throw.
        for (int i = 0; i < VolumeColliderBehaviour::BufferSize + 20; ++i) Box({x, 0.0f, 0.0f}, glm::vec3(4.0f));
        if (!first) wanted = Box({x, 0.0f, 0.0f}, glm::vec3(2.0f));
        auto* volume = VolumeOver(wanted);
        for (int i = 0; i < 20; ++i) {
            glm::vec3 point = volume->GetRandomPositionInsideVolume() - glm::vec3(x, 0.0f, 0.0f);
            ASSERT_LE(std::max({std::abs(point.x), std::abs(point.y), std::abs(point.z)}), 1.0f + 1e-4f);
        }
    }
}

TEST_F(ColliderVolumeBehaviourTest, AConcaveMeshColliderIsReportedWhenTheVolumeIsCreated) {
    auto cube = std::make_shared<Render::Mesh>("cube");
    // The eight corners of a cube from -1 to 1, joined by twelve triangles, two for each face.
    cube->SetVertices({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}});
    cube->SetTriangles({0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                        3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5});
    // Both colliders use the same cube, which is itself convex. Only the last argument differs, so
    // the report depends on the collider's convex flag and not on the shape of the mesh.
    auto* concave = SceneObject::Create("rock")->AddComponent<MeshCollider>(cube, false);
    auto* convex = SceneObject::Create("pebble")->AddComponent<MeshCollider>(cube, true);
    convex->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    // Errors are counted relative to this value, so anything logged during the setup does not
    // matter.
    int errorsBefore = World.CountEngineLog(LogType::Error);

    VolumeOver(convex);
    EXPECT_EQ(World.CountEngineLog(LogType::Error), errorsBefore);
    auto* broken = VolumeOver(concave);
    // An ASSERT, because the next checks read the last log entry and make sense only if the new
    // error was written. No point has been drawn from this volume yet, so creating it is enough to
    // cause the report.
    ASSERT_EQ(World.CountEngineLog(LogType::Error), errorsBefore + 1);
    EXPECT_NE(World.EngineLogEntries.back().Condition.find("must be convex"), std::string::npos);
    EXPECT_NE(World.EngineLogEntries.back().Condition.find("rock"), std::string::npos);
    EXPECT_EQ(broken->GetCollider(), concave) << "it stays usable";

    glm::vec3 point = VolumeOver(convex)->GetRandomPositionInsideVolume();
    // The square root of 3 is the distance from the centre of the cube to a corner, the farthest a
    // point inside can be.
    EXPECT_LE(glm::distance(point, glm::vec3(10.0f, 0.0f, 0.0f)), std::sqrt(3.0f) + 1e-4f);
}

TEST_F(ColliderVolumeBehaviourTest, AVolumeWithoutItsColliderFailsAsAMissingObject) {
    auto* volume = VolumeOver(nullptr);
    EXPECT_THROW(volume->GetRandomPositionInsideVolume(), NullReferenceException);
    auto* box = Box({0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    volume->SetCollider(box);
    // The object is destroyed at once and the volume's collider is not reset, so the volume itself
    // has to notice that its collider is gone.
    DestroyImmediate(&box->GetSceneObject());
    EXPECT_THROW(volume->GetRandomPositionInsideVolume(), NullReferenceException);
}

// ---------------------------------------------------------------------------------------------
// Particles played from a named sequence. These belong beside the sequence tests; they sit here
// until that file takes them.

TEST(ParticleSequencePlayersTest, SequencesPlayUiParticlesFirstThenTheSystemWithItsChildren) {
    // This test does not use the fixture, so it needs its own world, created before any scene
    // object.
    Testing::HeadlessWorld world;
    Particles::InstallSequencePlayers();
    Particles::ParticleSettings waiting;
    // Nothing starts by itself with this setting, so a system found playing below was started by
    // the sequence.
    waiting.Main.PlayOnEnable = false;

    auto* both = SceneObject::Create("both");
    auto* uiSparks = both->AddComponent<Particles::UiParticleSystem>(waiting);
    auto* hidden = both->AddComponent<Particles::ParticleSystem>(waiting);
    auto* burst = SceneObject::Create("burst")->AddComponent<Particles::ParticleSystem>(waiting);
    // Smoke's object is a child of burst's and is not named in the sequence, so it can only start
    // through its parent.
    auto* smoke = SceneObject::Create("smoke", &burst->GetSceneObject())->AddComponent<Particles::ParticleSystem>(waiting);

    using NodwickAnimations::AnimationType;
    using NodwickAnimations::TweenData;
    auto* animator = SceneObject::Create("dialog")->AddComponent<NodwickAnimations::NodwickAnimator>();
    animator->AddAnimation(NodwickAnimations::TweenAnimation("Show")
                               .Add(TweenData().SetTarget(both).SetAnimationType(AnimationType::PlayParticles))
                               .Add(TweenData().SetTarget(&burst->GetSceneObject()).SetAnimationType(AnimationType::PlayParticles)));
    animator->BuildSequence(animator);
    world.Tick(2);

    EXPECT_TRUE(uiSparks->IsPlaying());
    EXPECT_FALSE(hidden->IsPlaying()) << "the UI particles answer first";
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_TRUE(smoke->IsPlaying()) << "a system plays with the systems below it";
    EXPECT_EQ(world.CountEngineLog(LogType::Exception), 0);

    // The two hooks are static and would outlive this test's world, so they are emptied for the
    // tests that follow.
    NodwickAnimations::ParticlesPlayback::UiParticles() = nullptr;
    NodwickAnimations::ParticlesPlayback::ParticleSystem() = nullptr;
}
