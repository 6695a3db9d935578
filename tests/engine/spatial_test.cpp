/*
 * Checks the point octree against a plain linear scan that serves as the reference answer. Points
 * go in with their index as the element number, so a tree result, once sorted, can be compared
 * directly with the scan's list of indices. The generated point sets feed the broad comparison,
 * while smaller trees pin down the radius limit, early stopping, custom distances, refused input
 * and reuse after freeing. One test queries a single tree from many jobs and collects the hits in
 * a shared concurrent map. Random generators have fixed seeds, so a failing query number can be
 * run again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/jobs/ConcurrentHashMap.h"
#include "engine/jobs/Jobs.h"
#include "engine/spatial/PointOctree.h"

namespace {

using Engine::Spatial::Aabb;
using Engine::Spatial::OctreeDef;
using Engine::Spatial::PointOctree;

// Returns indices in ascending order, which is why callers sort the tree's result before
// comparing. The limit is inclusive and uses squared lengths, the same rule the tree is held to.
std::vector<int> BruteForce(const std::vector<glm::vec3>& points, glm::vec3 query, float radius) {
    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        glm::vec3 d = points[static_cast<size_t>(i)] - query;
        if (d.x * d.x + d.y * d.y + d.z * d.z <= radius * radius) found.push_back(i);
    }
    return found;
}

struct PointSet {
    std::string Name;
    // The box handed to the tree, which need not enclose Points.
    Aabb Bounds;
    std::vector<glm::vec3> Points;
};

// Sets chosen where an octree goes wrong: points on the planes where cells split (a lattice
// whose spacing halves the box again and again), on the faces and corners of the bounds, many
// copies of one point (a leaf that can no longer split), and uniform noise.
std::vector<PointSet> PointSets() {
    std::vector<PointSet> sets;
    // One generator feeds several sets in turn, so adding draws to an earlier set changes the
    // points of the later ones.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    PointSet noise{"uniform", {{-1, -1, -1}, {1, 1, 1}}, {}};
    for (int i = 0; i < 3000; ++i) noise.Points.push_back({unit(random), unit(random), unit(random)});
    sets.push_back(noise);

    PointSet lattice{"split planes", {{0, 0, 0}, {1, 1, 1}}, {}};
    // Gives 17 * 17 * 9 = 2601 points. Sixteenths and eighths are exact in a float, so the points
    // lie on the halving planes without rounding.
    for (int x = 0; x <= 16; ++x)
        for (int y = 0; y <= 16; ++y)
            for (int z = 0; z <= 8; ++z) lattice.Points.push_back({x / 16.0f, y / 16.0f, z / 8.0f});
    sets.push_back(lattice);

    PointSet faces{"bounds faces", {{-2, 0, 0}, {2, 1, 3}}, {}};
    for (int i = 0; i < 600; ++i) {
        // Scales the -1..1 draws to the box: x to -2..2, y to 0..1, z to 0..3. One coordinate is
        // then overwritten to put the point on a face.
        glm::vec3 p{unit(random) * 2.0f, (unit(random) + 1.0f) * 0.5f, (unit(random) + 1.0f) * 1.5f};
        int axis = i % 3;
        // Six consecutive values of i cover the six faces: i = 1 gives axis 1 at its minimum, i =
        // 4 gives axis 1 at its maximum.
        bool high = (i / 3) % 2 == 1;
        p[axis] = high ? faces.Bounds.Max[axis] : faces.Bounds.Min[axis];
        faces.Points.push_back(p);
    }
    sets.push_back(faces);

    PointSet same{"one point many times", {{0, 0, 0}, {1, 1, 1}}, {}};
    for (int i = 0; i < 200; ++i) same.Points.push_back({0.25f, 0.5f, 0.75f});
    same.Points.push_back({0.9f, 0.9f, 0.9f});
    sets.push_back(same);

    // The tree is told smaller bounds than the points span: still every point is found.
    PointSet outside{"outside the given bounds", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {}};
    for (int i = 0; i < 500; ++i) outside.Points.push_back({unit(random), unit(random), unit(random)});
    sets.push_back(outside);
    return sets;
}

TEST(PointOctreeTest, RadiusQueriesMatchBruteForceOnEveryPointSet) {
    for (const auto& set : PointSets()) {
        PointOctree tree(set.Bounds);
        for (int i = 0; i < static_cast<int>(set.Points.size()); ++i) tree.Insert(i, set.Points[static_cast<size_t>(i)]);
        EXPECT_LE(tree.Depth(), 8) << set.Name;
        // Without a lower limit on depth, a tree that never split would still pass the comparisons
        // by scanning one big leaf.
        if (set.Points.size() > 1000) {
            EXPECT_GE(tree.Depth(), 2) << set.Name;
        }
        std::mt19937 random(11);
        std::uniform_int_distribution<size_t> pick(0, set.Points.size() - 1);
        std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
        for (int q = 0; q < 150; ++q) {
            glm::vec3 centre = set.Points[pick(random)];
            // Even queries stay exactly on a stored point, odd ones move off it by up to 0.05 on
            // each axis.
            if (q % 2) centre += glm::vec3{jitter(random), jitter(random), jitter(random)};
            // 0.0625 is the lattice's x and y spacing, so a query centred on a lattice point has
            // neighbours at exactly the radius.
            for (float radius : {0.05f, 0.0625f, 0.3f, 5.0f}) {
                auto found = tree.ElementsWithin(centre, radius);
                std::sort(found.begin(), found.end());
                ASSERT_EQ(found, BruteForce(set.Points, centre, radius)) << set.Name << " query " << q << " radius " << radius;
            }
        }
    }
}

// A point exactly at the radius is inside (the comparison is squared distance <= radius²),
// a point one step further is not.
TEST(PointOctreeTest, APointExactlyAtTheRadiusCounts) {
    PointOctree tree({{-1, -1, -1}, {1, 1, 1}});
    tree.Insert(1, {0.5f, 0.0f, 0.0f});
    tree.Insert(2, {0.0f, -0.5f, 0.0f});
    // The next float above 0.5 has a square that still rounds to more than 0.25, so the point is
    // outside even after rounding.
    tree.Insert(3, {0.0f, 0.0f, std::nextafter(0.5f, 1.0f)});
    auto found = tree.ElementsWithin({0, 0, 0}, 0.5f);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{1, 2}));
}

TEST(PointOctreeTest, TheVisitorStopsTheQueryAndTheProviderDecidesDistance) {
    PointOctree tree({{0, 0, 0}, {1, 1, 1}});
    for (int i = 0; i < 100; ++i) tree.Insert(i, {i / 100.0f, 0.5f, 0.5f});
    int visits = 0;
    // All 100 points are in range, so the count ends at 3 only because the third call returns
    // false.
    tree.Nearest({0.5f, 0.5f, 0.5f}, 1.0f, [&](int) { return ++visits < 3; });
    EXPECT_EQ(visits, 3);
    // A provider that only admits even elements.
    std::vector<int> seen;
    tree.Nearest({0.5f, 0.5f, 0.5f}, 1.0f,
                 [&](int element) {
                     seen.push_back(element);
                     return true;
                 },
                 [](glm::vec3 point, int element, const Aabb& bounds) {
                     // The provider returns a squared distance: 1e9 is far beyond the squared
                     // radius of 1, which drops the odd elements and leaves 50 of the 100.
                     return element % 2 ? 1e9f : Engine::Spatial::AabbDistanceSquared(point, bounds);
                 });
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int e) { return e % 2 == 0; }));
}

// The painting search as the conveyor game runs it: many contact points at once on the worker
// threads, each offering its colour for the vertices near it; the first offer of a vertex wins.
TEST(PointOctreeTest, ParallelQueriesIntoAConcurrentMapFindWhatBruteForceFinds) {
    Engine::Render::Mesh mesh("grid");
    std::vector<glm::vec3> vertices;
    for (int x = 0; x < 60; ++x)
        for (int z = 0; z < 60; ++z) vertices.push_back({x * 0.02f, 0.0f, z * 0.02f});
    mesh.SetVertices(vertices);
    auto tree = Engine::Spatial::BuildVertexOctree(mesh);
    std::vector<glm::vec3> contacts;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(0.0f, 1.2f);
    for (int i = 0; i < 400; ++i) contacts.push_back({spread(random), 0.01f, spread(random)});
    // The grid has 60 * 60 = 3600 vertices, so 8192 leaves room for each of them as a key.
    Engine::Jobs::ConcurrentHashMap<int, int> painted(8192);
    auto writer = painted.AsParallelWriter();
    Engine::Jobs::ParallelFor(static_cast<int>(contacts.size()), 4, [&](int j) {
        tree.Nearest(contacts[static_cast<size_t>(j)], 0.05f, [&](int vertex) {
            // A refused add is expected where contacts overlap, so its result is ignored and the
            // visitor goes on to the remaining vertices.
            writer.TryAdd(vertex, j);
            return true;
        });
    });
    std::vector<bool> expected(vertices.size(), false);
    for (const auto& c : contacts)
        for (int v : BruteForce(vertices, c, 0.05f)) expected[static_cast<size_t>(v)] = true;
    // Which vertices get painted is fixed, but which contact wins depends on thread timing. The
    // test therefore compares the set of keys exactly and asks of the winner only that it is
    // within reach.
    for (int v = 0; v < static_cast<int>(vertices.size()); ++v) {
        int contact = -1;
        ASSERT_EQ(painted.TryGetValue(v, contact), expected[static_cast<size_t>(v)]) << v;
        if (contact >= 0) {
            glm::vec3 d = vertices[static_cast<size_t>(v)] - contacts[static_cast<size_t>(contact)];
            EXPECT_LE(d.x * d.x + d.y * d.y + d.z * d.z, 0.05f * 0.05f);
        }
    }
}

TEST(PointOctreeTest, BadInputIsRefusedAndFreeEmptiesTheTree) {
    const float nan = std::nanf("");
    // NaN has its own case because comparisons with it are false, so a bare "min greater than max"
    // test would not catch it. The next line covers bounds inverted on x.
    EXPECT_THROW(PointOctree({{0, 0, 0}, {nan, 1, 1}}), Engine::ArgumentException);
    EXPECT_THROW(PointOctree({{1, 0, 0}, {0, 1, 1}}), Engine::ArgumentException);
    EXPECT_THROW(PointOctree({{0, 0, 0}, {1, 1, 1}}, OctreeDef{0, 8, 0}), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(PointOctree({{0, 0, 0}, {1, 1, 1}}, OctreeDef{16, 17, 0}), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Engine::Spatial::BuildVertexOctree(Engine::Render::Mesh("empty")), Engine::ArgumentException);

    PointOctree tree({{0, 0, 0}, {1, 1, 1}});
    tree.Insert(0, {0.5f, 0.5f, 0.5f});
    EXPECT_THROW(tree.Insert(1, {nan, 0, 0}), Engine::ArgumentException);
    // The refused insert must leave the count as it was.
    EXPECT_EQ(tree.Count(), 1);
    for (float radius : {0.0f, -1.0f, nan, INFINITY})
        EXPECT_THROW(tree.ElementsWithin({0.5f, 0.5f, 0.5f}, radius), Engine::ArgumentOutOfRangeException) << radius;
    EXPECT_THROW(tree.ElementsWithin({nan, 0, 0}, 0.1f), Engine::ArgumentOutOfRangeException);

    tree.Free();
    // The second call checks that freeing an already empty tree does no harm. The lines after it
    // check that the tree answers queries with nothing and accepts points again.
    tree.Free();
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_TRUE(tree.ElementsWithin({0.5f, 0.5f, 0.5f}, 1.0f).empty());
    tree.Insert(7, {0.1f, 0.1f, 0.1f});
    EXPECT_EQ(tree.ElementsWithin({0.1f, 0.1f, 0.1f}, 0.01f), std::vector<int>{7});
}

} // namespace
