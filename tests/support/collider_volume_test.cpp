/*
 * Checks the volume calculator against values worked out by hand for boxes, spheres, capsules and
 * convex meshes, and the cases it refuses. The fixture's helpers create a scaled object with one
 * collider on it, and turn a refusal into its message so that it can be compared as text. The last
 * test looks at the signed tetrahedron on its own, the piece from which a mesh volume is summed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "support/HeadlessWorld.h"
#include "support/volumes/ColliderVolumeCalculator.h"

using namespace Engine;
using Volumes::Runtime::Calculators::ColliderVolumeCalculator;

namespace {

constexpr float Pi = 3.1415927f;

// A closed unit cube around the origin of twelve triangles, all wound the same way.
std::shared_ptr<Render::Mesh> UnitCube(bool reversed) {
    // Corners 0 to 3 lie at z = -0.5 and 4 to 7 at z = 0.5, and each face is two triangles.
    auto mesh = std::make_shared<Render::Mesh>("cube");
    mesh->SetVertices({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                       {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}});
    std::vector<int> triangles{0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                               3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    if (reversed) {
        // Swapping two corners turns a triangle over: 0, 2, 1 becomes 0, 1, 2. Done to all of
        // them, this keeps the cube closed and evenly wound, but facing the other way.
        for (size_t i = 0; i < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
    }
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// A kind of collider the calculator has no formula for, used to reach its last resort.
class OddCollider : public Collider {
public:
    Render::Bounds Bounds() const override { return {}; }
};

class ColliderVolumeTest : public ::testing::Test {
protected:
    // The type is named by the caller and the remaining arguments go to the component's
    // constructor. The scale is not deduced, so it can be written in braces.
    template <class T, class... A>
    T* On(glm::vec3 scale, A&&... args) {
        auto* object = SceneObject::Create("shape");
        object->GetTransform().SetLocalScale(scale);
        return object->AddComponent<T>(std::forward<A>(args)...);
    }

    // Catches only the exception for unsupported shapes; another kind escapes and fails the test.
    static std::string FailureOf(const Collider* collider) {
        try {
            ColliderVolumeCalculator::CalculateVolume(collider);
        } catch (const NotSupportedException& failure) {
            return failure.Message();
        }
        return "no failure";
    }

    Testing::HeadlessWorld World;
};

} // namespace

TEST_F(ColliderVolumeTest, BoxMultipliesItsSizeByTheWorldScale) {
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::CalculateVolume(On<BoxCollider>({2, 1, 1}, glm::vec3(1.0f))), 2.0f);
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::CalculateVolume(On<BoxCollider>({-2, 1, 1}, glm::vec3(1.0f))), 2.0f)
        << "a mirrored box has a volume all the same";

    auto* parent = SceneObject::Create("parent");
    parent->GetTransform().SetLocalScale({1, 3, 1});
    auto* child = SceneObject::Create("child", parent);
    child->GetTransform().SetLocalScale({2, 1, 0.5f});
    auto* box = child->AddComponent<BoxCollider>(glm::vec3(1, 2, 3));
    // The world scale is the parent's times the child's, (2, 3, 0.5). With the size (1, 2, 3) the
    // sides are 2, 6 and 1.5, so the volume is 18.
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::CalculateVolume(box), 2.0f * 6.0f * 1.5f);
}

TEST_F(ColliderVolumeTest, SphereAndCapsuleTakeAUniformScaleAndRefuseAnyOther) {
    // The number is 4/3 of pi, the volume for radius 1. Scale 2 doubles the radius and so gives
    // 2^3 = 8 times as much.
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::CalculateVolume(On<SphereCollider>(glm::vec3(1.0f), 1.0f)), 4.1887903f);
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::CalculateVolume(On<SphereCollider>(glm::vec3(2.0f), 1.0f)), 4.1887903f * 8.0f)
        << "a uniform scale scales the radius";
    // The capsule's height is its full length: half a unit of cylinder between two caps of 0.5.
    float capsule = Pi * 0.25f * (1.3333334f * 0.5f + 1.0f);
    // Two caps of radius 0.5 take 1 of the height of 2 and leave a cylinder of length 1; together
    // the caps are a whole sphere. That makes about 1.309.
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::CalculateVolume(On<CapsuleCollider>(glm::vec3(1.0f), 0.5f, 2.0f)), capsule);
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::CalculateVolume(On<CapsuleCollider>(glm::vec3(2.0f), 0.5f, 2.0f)), capsule * 8.0f);
    // Here the height 0.5 is less than the 1 the caps need. The cylinder counts as 0, not as -0.5,
    // and a sphere of radius 0.5 remains.
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::CalculateVolume(On<CapsuleCollider>(glm::vec3(1.0f), 0.5f, 0.5f)),
                    4.1887903f * 0.125f)
        << "too short for its caps: a sphere";
    // Mirroring on all three axes is still uniform, and the volume stays positive.
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::CalculateVolume(On<CapsuleCollider>(glm::vec3(-1.0f), 0.5f, 2.0f)), capsule);

    const std::string message = "Not implemented calculation volume for non-uniform scale";
    EXPECT_EQ(FailureOf(On<SphereCollider>({2, 1, 1}, 1.0f)), message);
    // A difference of one hundredth on one axis is already enough for a refusal.
    EXPECT_EQ(FailureOf(On<CapsuleCollider>({1, 1, 1.01f}, 0.5f, 2.0f)), message);
}

TEST_F(ColliderVolumeTest, ConvexMeshSumsTetrahedraAboutItsCentreInWorldSpace) {
    for (bool reversed : {false, true}) {
        EXPECT_NEAR(ColliderVolumeCalculator::CalculateVolume(On<MeshCollider>(glm::vec3(1.0f), UnitCube(reversed), true)), 1.0f,
                    1e-6f)
            << "either winding";
    }
    auto* moved = On<MeshCollider>({2, 1, 3}, UnitCube(false), true);
    // Where the object stands must not change the result: the unit cube scaled by 2, 1 and 3 has
    // volume 6 anywhere.
    moved->GetTransform().SetPosition({10, -4, 7});
    EXPECT_NEAR(ColliderVolumeCalculator::CalculateVolume(moved), 6.0f, 1e-5f);

    auto empty = std::make_shared<Render::Mesh>();
    // Vertices without triangles leave nothing to sum, which gives 0 and no failure; so does a
    // collider with no mesh at all.
    empty->SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(ColliderVolumeCalculator::CalculateVolume(On<MeshCollider>(glm::vec3(1.0f), empty, true)), 0.0f);
    EXPECT_EQ(ColliderVolumeCalculator::CalculateVolume(On<MeshCollider>(glm::vec3(1.0f), nullptr, true)), 0.0f);

    // Without a mesh of its own the collider measures its object's mesh.
    auto* object = SceneObject::Create("filtered");
    object->GetTransform().SetLocalScale(glm::vec3(2.0f));
    object->AddComponent<Render::MeshFilter>(UnitCube(false));
    auto* collider = object->AddComponent<MeshCollider>();
    collider->SetSharedMesh(nullptr);
    collider->SetConvex(true);
    EXPECT_NEAR(ColliderVolumeCalculator::CalculateVolume(collider), 8.0f, 1e-5f);

    // The cube is convex in shape, but the collider's flag decides, not the geometry.
    EXPECT_EQ(FailureOf(On<MeshCollider>(glm::vec3(1.0f), UnitCube(false), false)),
              "Don't know how calculate volume for not convex meshes");
}

TEST_F(ColliderVolumeTest, NoColliderOrAnUnknownKindIsOutOfRange) {
    // The casts give both entries the same pointer type, without which the list has no common type
    // to loop over.
    for (const Collider* collider : {static_cast<const Collider*>(nullptr), static_cast<const Collider*>(On<OddCollider>(glm::vec3(1.0f)))}) {
        try {
            ColliderVolumeCalculator::CalculateVolume(collider);
            // Records the failure without leaving the loop, so the other collider is still tried.
            ADD_FAILURE() << "no failure";
        } catch (const ArgumentOutOfRangeException& failure) {
            EXPECT_EQ(failure.ParamName(), "collider");
        }
    }
}

TEST_F(ColliderVolumeTest, TetrahedronVolumeIsSignedByTheOrderOfItsPoints) {
    glm::vec3 o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::VolumeOfTetrahedron(x, y, z, o), 1.0f / 6.0f);
    // Swapping two points flips the sign. The pieces of a cube wound the other way therefore add
    // up to -1, and the calculator has to drop the sign of the sum to give 1 for both windings.
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::VolumeOfTetrahedron(y, x, z, o), -1.0f / 6.0f);
    // The volume is a sixth of the box the three edges span: 2 * 3 * 1 / 6 = 1.
    EXPECT_FLOAT_EQ(ColliderVolumeCalculator::VolumeOfTetrahedron(x * 2.0f, y * 3.0f, z, o), 1.0f);
}
