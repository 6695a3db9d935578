#pragma once
// An octree of integer elements stored at points, for static point sets such as a mesh's
// vertices: built once by inserting every element, then searched by any number of threads at
// once (queries only read). A node holds up to NodeCapacity elements before it splits into eight,
// down to MaxDepth; deeper than that a leaf just grows. Nodes prune by the box around what they
// really hold, so a point on a cell face or slightly outside the given bounds is still found.
//
// A radius query visits every element whose squared distance (as the distance provider measures
// it) is at most radius squared: a point exactly at the radius counts.
#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace Engine::Spatial {

struct Aabb {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};
};

// The squared distance from a point to a box: 0 inside it. For an element stored as a point
// (a box of no size) it is the squared distance to that point.
inline float AabbDistanceSquared(glm::vec3 point, const Aabb& box) {
    glm::vec3 clamped = glm::clamp(point, box.Min, box.Max);
    glm::vec3 d = clamped - point;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The provider the queries use unless given another.
struct AabbDistanceSquaredProvider {
    // Measures exactly as AabbDistanceSquared does: a query may then test a leaf's points side
    // by side instead of calling the provider for each (the same numbers either way).
    using MeasuresPointDistance = void;
    float operator()(glm::vec3 point, int /*element*/, const Aabb& elementBounds) const {
        return AabbDistanceSquared(point, elementBounds);
    }
};

template <class Provider>
concept MeasuresPointDistance = requires { typename std::remove_cvref_t<Provider>::MeasuresPointDistance; };

struct OctreeDef {
    int NodeCapacity = 16; // elements a node holds before it splits; at least 1
    int MaxDepth = 8;      // levels below the root; 0..16
    int InitialCapacity = 0; // elements to reserve room for
};

class PointOctree {
public:
    // Bounds with NaN or with a minimum above the maximum, a capacity below 1 and a depth outside
    // 0..16 are refused with ArgumentException / ArgumentOutOfRangeException.
    PointOctree(Aabb bounds, OctreeDef def = {});
    PointOctree(PointOctree&&) noexcept = default;
    PointOctree& operator=(PointOctree&&) noexcept = default;

    // Adds an element; a point with NaN or infinity is refused with ArgumentException and the
    // tree stays as it was. Not to be called while queries run.
    void Insert(int element, glm::vec3 point);
    // Gives the memory back; the tree is empty afterwards (freeing twice is harmless).
    void Free();

    int Count() const { return _count; }
    int NodeCount() const { return static_cast<int>(_nodes.size()); }
    int Depth() const;
    const Aabb& Bounds() const { return _bounds; }

    // visitor(element) -> bool (false stops the query); provider(point, element, bounds) -> float
    // squared distance. A radius that is not above 0 or not finite, or a point with NaN, is
    // refused with ArgumentOutOfRangeException before anything is visited.
    template <class Visitor, class Provider = AabbDistanceSquaredProvider>
    void Nearest(glm::vec3 point, float maxDistance, Visitor&& visitor, Provider&& provider = {}) const;

    // All elements within the radius, in the order a query visits them.
    std::vector<int> ElementsWithin(glm::vec3 point, float maxDistance) const;

private:
    // An element with its point, kept in its leaf so that a query reads one run of memory.
    struct Item {
        glm::vec3 Point;
        int Element;
    };
    struct Node {
        glm::vec3 CellMin{0.0f}, CellMax{0.0f};
        glm::vec3 TightMin{INFINITY}, TightMax{-INFINITY};
        int FirstChild = -1; // eight consecutive nodes; -1 for a leaf
        int Depth = 0;
        std::vector<Item> Items; // leaves only
    };
    // The tight boxes of eight siblings, axis by axis, so that a query tests them side by side;
    // an empty child's box runs from +inf to -inf and is never within reach. Group g holds the
    // children from node 1 + 8g on.
    struct ChildBoxes {
        std::array<float, 8> MinX, MinY, MinZ, MaxX, MaxY, MaxZ;
    };
    static constexpr int MaxSupportedDepth = 16;
    // glm::clamp's order of comparisons, on values, so that it compiles to a min and a max.
    static float Clamp(float x, float low, float high) {
        const float raised = x < low ? low : x;
        return high < raised ? high : raised;
    }
    static constexpr int Block = 16;

    static void CheckQuery(glm::vec3 point, float maxDistance);
    int ChildFor(const Node& node, glm::vec3 point) const;
    void Split(int nodeIndex);
    void AddToNode(int nodeIndex, Item item);
    void Grow(int firstChild, int child, glm::vec3 point);

    Aabb _bounds;
    OctreeDef _def;
    std::vector<Node> _nodes;
    std::vector<ChildBoxes> _childBoxes;
    int _count = 0;
};

// An octree of a mesh's vertex indices over the mesh's bounds (16 a node, depth 8). A mesh
// without vertices is refused with ArgumentException.
PointOctree BuildVertexOctree(const Render::Mesh& mesh, OctreeDef def = {});

template <class Visitor, class Provider>
void PointOctree::Nearest(glm::vec3 point, float maxDistance, Visitor&& visitor, Provider&& provider) const {
    CheckQuery(point, maxDistance);
    if (_nodes.empty() || _count == 0) return;
    const float radiusSquared = maxDistance * maxDistance;
    if (AabbDistanceSquared(point, {_nodes.front().TightMin, _nodes.front().TightMax}) > radiusSquared) return;
    // Depth first; at most seven siblings wait per level. A child is tested before it is
    // pushed, so only nodes within reach are ever visited.
    std::array<int, 8 * (MaxSupportedDepth + 1)> stack;
    int top = 0;
    stack[top++] = 0;
    alignas(32) float reach[Block];
    while (top > 0) {
        const Node& node = _nodes[static_cast<size_t>(stack[--top])];
        if (node.FirstChild >= 0) {
            // The same clamp and sum as AabbDistanceSquared, eight children at once.
            const ChildBoxes& boxes = _childBoxes[static_cast<size_t>((node.FirstChild - 1) / 8)];
            for (size_t c = 0; c < 8; ++c) {
                const float x = Clamp(point.x, boxes.MinX[c], boxes.MaxX[c]) - point.x;
                const float y = Clamp(point.y, boxes.MinY[c], boxes.MaxY[c]) - point.y;
                const float z = Clamp(point.z, boxes.MinZ[c], boxes.MaxZ[c]) - point.z;
                reach[c] = x * x + y * y + z * z;
            }
            for (int c = 7; c >= 0; --c)
                if (reach[c] <= radiusSquared) stack[top++] = node.FirstChild + c;
            continue;
        }
        const int count = static_cast<int>(node.Items.size());
        const Item* items = node.Items.data();
        if constexpr (MeasuresPointDistance<Provider>) {
            for (int first = 0; first < count; first += Block) {
                const int n = std::min(Block, count - first);
                for (int k = 0; k < n; ++k) {
                    const glm::vec3 at = items[first + k].Point;
                    const float x = at.x - point.x, y = at.y - point.y, z = at.z - point.z;
                    reach[k] = x * x + y * y + z * z;
                }
                for (int k = 0; k < n; ++k)
                    if (reach[k] <= radiusSquared && !visitor(items[first + k].Element)) return;
            }
        } else {
            for (int k = 0; k < count; ++k) {
                const Item& item = items[k];
                if (provider(point, item.Element, Aabb{item.Point, item.Point}) <= radiusSquared && !visitor(item.Element)) return;
            }
        }
    }
}

} // namespace Engine::Spatial
