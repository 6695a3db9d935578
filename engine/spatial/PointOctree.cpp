/*
 * Builds an octree over points in one flat node array and fills it. An insert walks from the root
 * at index 0 down to a leaf, widening tight boxes on the way, and splits a leaf that grows past
 * its capacity. Each split appends eight nodes and one group of sibling boxes, so the two arrays
 * must grow in step. Cells only decide which child takes a point; queries prune by the tight
 * boxes. The mesh builder measures the vertices first, then inserts each one under its index.
 */
#include "engine/spatial/PointOctree.h"

#include <algorithm>
#include <string>

#include "engine/base/Exceptions.h"

namespace Engine::Spatial {

namespace {
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

PointOctree::PointOctree(Aabb bounds, OctreeDef def) : _bounds(bounds), _def(def) {
    if (!Finite(bounds.Min) || !Finite(bounds.Max) || bounds.Min.x > bounds.Max.x || bounds.Min.y > bounds.Max.y ||
        bounds.Min.z > bounds.Max.z)
        throw ArgumentException("The octree's bounds must be finite with the minimum at or below the maximum", "bounds");
    if (def.NodeCapacity < 1)
        throw ArgumentOutOfRangeException("NodeCapacity", "An octree node must hold at least one element");
    // Nearest walks with a fixed stack sized for MaxSupportedDepth, 8 * (16 + 1) = 136 entries,
    // which a deeper tree could overrun.
    if (def.MaxDepth < 0 || def.MaxDepth > MaxSupportedDepth)
        throw ArgumentOutOfRangeException("MaxDepth", "The octree's depth must be within 0.." + std::to_string(MaxSupportedDepth));
    // About two nodes for every full leaf.
    if (def.InitialCapacity > 0) {
        // For 1000 elements at 16 a node this reserves 62 * 2 + 1 = 125 nodes and 62 / 4 + 1 = 16
        // box groups. Both arrays can still grow past that.
        _nodes.reserve(static_cast<size_t>(def.InitialCapacity / def.NodeCapacity) * 2 + 1);
        _childBoxes.reserve(static_cast<size_t>(def.InitialCapacity / def.NodeCapacity) / 4 + 1);
    }
    Node root;
    root.CellMin = bounds.Min;
    root.CellMax = bounds.Max;
    _nodes.push_back(std::move(root));
}

void PointOctree::CheckQuery(glm::vec3 point, float maxDistance) {
    if (!(maxDistance > 0.0f) || !std::isfinite(maxDistance))
        throw ArgumentOutOfRangeException("maxDistance", "The search radius must be a finite number above 0");
    if (!Finite(point)) throw ArgumentOutOfRangeException("point", "The search point must be finite");
}

// Sets bit 0 for the upper half in x, bit 1 in y and bit 2 in z; a coordinate on the centre counts
// as upper. In a cell of 0..8 on each axis, (5, 1, 4) gives 1 | 0 | 4 = child 5. A point outside
// the cell still gets a child.
int PointOctree::ChildFor(const Node& node, glm::vec3 point) const {
    glm::vec3 centre = (node.CellMin + node.CellMax) * 0.5f;
    return (point.x >= centre.x ? 1 : 0) | (point.y >= centre.y ? 2 : 0) | (point.z >= centre.z ? 4 : 0);
}

// Widens the copy of a child's tight box that its parent's group holds. Children start at node 1,
// so a first child of 9 means group (9 - 1) / 8 = 1.
void PointOctree::Grow(int firstChild, int child, glm::vec3 p) {
    ChildBoxes& boxes = _childBoxes[static_cast<size_t>((firstChild - 1) / 8)];
    const auto c = static_cast<size_t>(child);
    boxes.MinX[c] = std::min(boxes.MinX[c], p.x);
    boxes.MinY[c] = std::min(boxes.MinY[c], p.y);
    boxes.MinZ[c] = std::min(boxes.MinZ[c], p.z);
    boxes.MaxX[c] = std::max(boxes.MaxX[c], p.x);
    boxes.MaxY[c] = std::max(boxes.MaxY[c], p.y);
    boxes.MaxZ[c] = std::max(boxes.MaxZ[c], p.z);
}

void PointOctree::AddToNode(int nodeIndex, Item item) {
    const glm::vec3 p = item.Point;
    for (;;) {
        // Looked up by index on each turn; Split may reallocate the array, so this reference must
        // not be used after it.
        Node& node = _nodes[static_cast<size_t>(nodeIndex)];
        node.TightMin = glm::min(node.TightMin, p);
        node.TightMax = glm::max(node.TightMax, p);
        if (node.FirstChild >= 0) {
            const int c = ChildFor(node, p);
            Grow(node.FirstChild, c, p);
            nodeIndex = node.FirstChild + c;
            continue;
        }
        node.Items.push_back(item);
        // Coinciding points all land in the same child, so only the depth limit ends their
        // splitting.
        if (static_cast<int>(node.Items.size()) > _def.NodeCapacity && node.Depth < _def.MaxDepth) Split(nodeIndex);
        return;
    }
}

void PointOctree::Split(int nodeIndex) {
    const int first = static_cast<int>(_nodes.size());
    {
        const Node& parent = _nodes[static_cast<size_t>(nodeIndex)];
        // Copied out because the push_back below may reallocate the array and leave parent
        // dangling.
        const glm::vec3 cellMin = parent.CellMin, cellMax = parent.CellMax;
        const int depth = parent.Depth;
        const glm::vec3 centre = (cellMin + cellMax) * 0.5f;
        for (int c = 0; c < 8; ++c) {
            Node child;
            child.Depth = depth + 1;
            // The bits mean the same as in ChildFor: child 5 of a cell 0..8 runs from (4, 0, 4) to
            // (8, 4, 8).
            child.CellMin = {c & 1 ? centre.x : cellMin.x, c & 2 ? centre.y : cellMin.y, c & 4 ? centre.z : cellMin.z};
            child.CellMax = {c & 1 ? cellMax.x : centre.x, c & 2 ? cellMax.y : centre.y, c & 4 ? cellMax.z : centre.z};
            _nodes.push_back(std::move(child));
        }
    }
    ChildBoxes empty;
    for (auto* axis : {&empty.MinX, &empty.MinY, &empty.MinZ}) axis->fill(INFINITY);
    for (auto* axis : {&empty.MaxX, &empty.MaxY, &empty.MaxZ}) axis->fill(-INFINITY);
    // Must be appended before any item moves down: a nested split adds its own group, and a
    // group's index follows from its node numbers.
    _childBoxes.push_back(empty);
    // Held locally, since nested splits can reallocate the nodes while the loop runs.
    std::vector<Item> items = std::move(_nodes[static_cast<size_t>(nodeIndex)].Items);
    _nodes[static_cast<size_t>(nodeIndex)].Items.clear();
    _nodes[static_cast<size_t>(nodeIndex)].FirstChild = first;
    // The node's own tight box already holds these points; only its children take them now.
    for (const Item& item : items) {
        const int c = ChildFor(_nodes[static_cast<size_t>(nodeIndex)], item.Point);
        // AddToNode starts at the child and updates nothing above it, so the parent's copy of the
        // child's box is widened here.
        Grow(first, c, item.Point);
        AddToNode(first + c, item);
    }
}

void PointOctree::Insert(int element, glm::vec3 point) {
    if (!Finite(point)) throw ArgumentException("An octree element's point must be finite", "point");
    // Free drops the root too; the next insert puts it back over the same bounds.
    if (_nodes.empty()) {
        Node root;
        root.CellMin = _bounds.Min;
        root.CellMax = _bounds.Max;
        _nodes.push_back(std::move(root));
    }
    AddToNode(0, {point, element});
    ++_count;
}

void PointOctree::Free() {
    // Swapping with an empty temporary releases the storage, where clear() would keep the
    // capacity.
    std::vector<Node>().swap(_nodes);
    std::vector<ChildBoxes>().swap(_childBoxes);
    _count = 0;
}

int PointOctree::Depth() const {
    int depth = 0;
    // A split makes all eight children, so empty leaves count towards the depth as well.
    for (const auto& node : _nodes) depth = std::max(depth, node.Depth);
    return depth;
}

std::vector<int> PointOctree::ElementsWithin(glm::vec3 point, float maxDistance) const {
    std::vector<int> found;
    Nearest(point, maxDistance, [&found](int element) {
        found.push_back(element);
        return true;
    });
    return found;
}

PointOctree BuildVertexOctree(const Render::Mesh& mesh, OctreeDef def) {
    const auto& vertices = mesh.Vertices();
    if (vertices.empty()) throw ArgumentException("The mesh '" + mesh.Name() + "' has no vertices to search", "mesh");
    // The tight box of the vertices themselves: the mesh's centre-and-extents form can round a
    // vertex just outside its own bounds.
    Aabb bounds{vertices.front(), vertices.front()};
    for (const auto& v : vertices) {
        if (!Finite(v)) throw ArgumentException("The mesh '" + mesh.Name() + "' has a vertex that is not finite", "mesh");
        bounds.Min = glm::min(bounds.Min, v);
        bounds.Max = glm::max(bounds.Max, v);
    }
    def.InitialCapacity = std::max(def.InitialCapacity, static_cast<int>(vertices.size()));
    PointOctree tree(bounds, def);
    // Vertices that share a position are each stored under their own index.
    for (int i = 0; i < static_cast<int>(vertices.size()); ++i) tree.Insert(i, vertices[static_cast<size_t>(i)]);
    return tree;
}

} // namespace Engine::Spatial
