// The cached world poses must read exactly what walking the parents reads, after any edit.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "support/HeadlessWorld.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

// The world pose computed the way it was before caching: walk the parents every time.
glm::mat4 WalkedMatrix(const Transform& transform) {
    // Floating-point products do not associate, so the order is part of the result: for three
    // levels this gives (top * middle) * bottom, and a cache that grouped them otherwise could
    // differ in the last bits.
    glm::mat4 local = transform.LocalMatrix();
    return transform.Parent() ? WalkedMatrix(*transform.Parent()) * local : local;
}

// Normalizes once per level rather than once at the end, which would round differently; without a
// parent the local rotation is returned exactly as stored.
glm::quat WalkedRotation(const Transform& transform) {
    return transform.Parent() ? glm::normalize(WalkedRotation(*transform.Parent()) * transform.LocalRotation())
                              : transform.LocalRotation();
}

glm::vec3 WalkedPosition(const Transform& transform) {
    return transform.Parent() ? glm::vec3(WalkedMatrix(*transform.Parent()) * glm::vec4(transform.LocalPosition(), 1.0f))
                              : transform.LocalPosition();
}

// Multiplies the local scales component by component and leaves rotations out, so under a rotated,
// unevenly scaled parent this is not the scale one could read off the world matrix.
glm::vec3 WalkedScale(const Transform& transform) {
    return transform.Parent() ? WalkedScale(*transform.Parent()) * transform.LocalScale() : transform.LocalScale();
}

void ExpectMatchesWalk(const Transform& transform, const std::string& context) {
    // Bit for bit: seeded runs must dump the same numbers as before.
    EXPECT_EQ(transform.LocalToWorldMatrix(), WalkedMatrix(transform)) << context;
    EXPECT_EQ(transform.Position(), WalkedPosition(transform)) << context;
    EXPECT_EQ(transform.Rotation(), WalkedRotation(transform)) << context;
    EXPECT_EQ(transform.LossyScale(), WalkedScale(transform)) << context;
    // The inverse is taken of the whole walked matrix, so one put together from inverted parts
    // could fail here by rounding. A zero scale has no finite inverse, and the random edits below
    // keep each component between 0.5 and 2.5.
    EXPECT_EQ(transform.WorldToLocalMatrix(), glm::inverse(WalkedMatrix(transform))) << context;
}

} // namespace

TEST(TransformCache, AMovedParentMovesItsChildrensCachedPoses) {
    Testing::HeadlessWorld world;
    auto* root = SceneObject::Create("root");
    auto* child = SceneObject::Create("child", root);
    auto* grandchild = SceneObject::Create("grandchild", child);
    grandchild->GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(grandchild->GetTransform().Position(), glm::vec3(1, 0, 0)); // cached now
    std::uint64_t seen = grandchild->GetTransform().WorldVersion();

    root->GetTransform().SetLocalPosition({0, 5, 0});
    // The version is asked before the position is read again, so the parent's move alone must show
    // in it.
    EXPECT_NE(grandchild->GetTransform().WorldVersion(), seen);
    EXPECT_EQ(grandchild->GetTransform().Position(), glm::vec3(1, 5, 0));
    // A second move while the child's cache is already stale still reaches it.
    root->GetTransform().SetLocalPosition({0, 7, 0});
    child->GetTransform().SetLocalScale({2, 2, 2});
    // The child's scale doubles the grandchild's offset of 1 to 2, and the root's second move
    // gives the 7 on y.
    EXPECT_EQ(grandchild->GetTransform().Position(), glm::vec3(2, 7, 0));
    EXPECT_EQ(grandchild->GetTransform().LossyScale(), glm::vec3(2));

    seen = grandchild->GetTransform().WorldVersion();
    EXPECT_EQ(grandchild->GetTransform().WorldVersion(), seen) << "reading does not count as a change";
    // The new sibling shares only the root with the grandchild: a change spreads down from the
    // edited object, not across.
    SceneObject::Create("sibling", root)->GetTransform().SetLocalPosition({3, 3, 3});
    EXPECT_EQ(grandchild->GetTransform().WorldVersion(), seen) << "a sibling's move is not ours";
}

TEST(TransformCache, ReparentingAndSwappingTheTransformRefreshTheSubtree) {
    Testing::HeadlessWorld world;
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b");
    a->GetTransform().SetLocalPosition({10, 0, 0});
    b->GetTransform().SetLocalPosition({0, 20, 0});
    auto* child = SceneObject::Create("child", a);
    auto* leaf = SceneObject::Create("leaf", child);
    leaf->GetTransform().SetLocalPosition({1, 1, 1});
    EXPECT_EQ(leaf->GetTransform().Position(), glm::vec3(11, 1, 1));

    std::uint64_t hierarchy = leaf->GetTransform().HierarchyVersion();
    std::uint64_t aside = a->GetTransform().HierarchyVersion();
    // With false the child keeps its local pose, here the origin, so it lands at (0, 20, 0) and
    // the leaf one unit further on each axis.
    child->GetTransform().SetParent(&b->GetTransform(), false);
    EXPECT_NE(leaf->GetTransform().HierarchyVersion(), hierarchy) << "what lies above the leaf changed";
    EXPECT_EQ(a->GetTransform().HierarchyVersion(), aside);
    EXPECT_EQ(leaf->GetTransform().Position(), glm::vec3(1, 21, 1));
    // With true the world pose is kept instead, so the child's local position has to become (-10,
    // 20, 0) under a parent at (10, 0, 0).
    child->GetTransform().SetParent(&a->GetTransform(), true);
    EXPECT_EQ(leaf->GetTransform().Position(), glm::vec3(1, 21, 1)) << "world position stays";
    ExpectMatchesWalk(leaf->GetTransform(), "after re-parenting");

    // A canvas element's transform replaces the plain one; its children read through the new one.
    std::uint64_t before = child->GetTransform().WorldVersion();
    Ui::MakeUiObject(*child);
    EXPECT_NE(child->GetTransform().WorldVersion(), before);
    a->GetTransform().SetLocalPosition({30, 0, 0});
    ExpectMatchesWalk(leaf->GetTransform(), "after the swap");
}

TEST(TransformCache, RandomEditsOfATreeReadAsTheWalk) {
    Testing::HeadlessWorld world;
    // The fixed seed makes a failing run repeatable. The engine's raw numbers are set by the
    // standard, but the float distribution's are not, so another standard library may play other
    // edits.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<SceneObject*> objects{SceneObject::Create("root")};
    for (int i = 1; i < 40; ++i) {
        auto* parent = objects[random() % objects.size()];
        // The parent is drawn from the objects made so far, so no cycle can arise. About one in
        // five becomes a root, and its parent draw is spent all the same.
        objects.push_back(SceneObject::Create("n" + std::to_string(i), random() % 5 == 0 ? nullptr : parent));
    }
    for (int edit = 0; edit < 400; ++edit) {
        auto& transform = objects[random() % objects.size()]->GetTransform();
        switch (random() % 6) {
        case 0: transform.SetLocalPosition({unit(random), unit(random), unit(random)}); break;
        case 1: transform.SetLocalRotation(glm::quat(glm::vec3(unit(random), unit(random), unit(random)))); break;
        case 2: transform.SetLocalScale(glm::vec3(1.5f) + glm::vec3(unit(random), unit(random), unit(random))); break;
        case 3: transform.SetPosition({unit(random) * 5, unit(random) * 5, 0}); break;
        case 4: {
            auto& parent = objects[random() % objects.size()]->GetTransform();
            try {
                transform.SetParent(&parent, random() % 2 == 0);
            } catch (const InvalidOperationException&) {
                // A descendant as parent is refused; the tree stays as it was.
            }
            break;
        }
        case 5: transform.SetParent(nullptr); break;
        }
        // Read a few, so that caches are valid when the next edit lands.
        for (int read = 0; read < 3; ++read) objects[random() % objects.size()]->GetTransform().Position();
    }
    // The reads above touch only three random objects per edit, so here some caches may be fresh
    // and others stale from several edits back; both must agree with the walk.
    for (auto* object : objects) ExpectMatchesWalk(object->GetTransform(), object->Name());
}

TEST(TransformCache, ADeepChainReadsTheSameAfterTheTopMoves) {
    Testing::HeadlessWorld world;
    SceneObject* node = SceneObject::Create("0");
    SceneObject* top = node;
    for (int i = 1; i < 2000; ++i) {
        node = SceneObject::Create(std::to_string(i), node);
        node->GetTransform().SetLocalPosition({1, 0, 0});
    }
    // The 1999 nodes below the top each add 1 on x, and whole numbers of this size are exact in a
    // float. This read also fills the caches that the top's move must then make stale all the way
    // down.
    EXPECT_EQ(node->GetTransform().Position(), glm::vec3(1999, 0, 0));
    top->GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_EQ(node->GetTransform().Position(), glm::vec3(1999, 1, 0));
}

// Scene objects and plain transforms come from pools cut into cache-line-aligned blocks: across
// chunk boundaries, after blocks were freed and handed out again, and beside the larger
// transforms that come from the heap, each keeps its own values and its alignment.
TEST(TransformCache, PooledObjectsKeepTheirValuesAndAlignmentAcrossChunksAndReuse) {
    Testing::HeadlessWorld world;
    auto aligned = [](const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer) % 64 == 0; };
    std::vector<SceneObject*> objects;
    auto make = [&](int i) {
        // Builds chains of three: an index divisible by 3 is a root and the next two each hang
        // under the one before. The check for an empty list comes before back(), which needs an
        // element.
        auto* object = SceneObject::Create(std::to_string(i), i % 3 == 0 || objects.empty() ? nullptr : objects.back());
        if (i % 7 == 0) object->UseTransform<Ui::RectTransform>();
        object->GetTransform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        objects.push_back(object);
    };
    // More than one chunk of each.
    for (int i = 0; i < 12000; ++i) make(i);
    for (size_t i = 0; i < objects.size(); i += 3) Destroy(objects[i]); // each with the two made after it
    // Destroyed objects live until the frame ends, so this tick must come before the second batch,
    // or that batch could not reuse their blocks.
    world.Tick();
    objects.clear();
    for (int i = 0; i < 15000; ++i) make(i);
    for (size_t i = 0; i < objects.size(); ++i) {
        auto* object = objects[i];
        ASSERT_TRUE(aligned(object) && aligned(&object->GetTransform())) << i;
        ASSERT_EQ(object->Name(), std::to_string(i));
        ASSERT_EQ(object->GetTransform().LocalPosition().x, static_cast<float>(i));
        ASSERT_EQ(object->GetTransform().IsRect(), i % 7 == 0);
        ExpectMatchesWalk(object->GetTransform(), std::to_string(i));
        // A failed ASSERT leaves the test by itself, but the EXPECT checks inside
        // ExpectMatchesWalk do not; without this break one fault could print thousands of
        // failures.
        if (::testing::Test::HasFailure()) break;
    }
}
