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
    if (def.MaxDepth < 0 || def.MaxDepth > MaxSupportedDepth)
        throw ArgumentOutOfRangeException("MaxDepth", "The octree's depth must be within 0.." + std::to_string(MaxSupportedDepth));
    // About two nodes for every full leaf.
    if (def.InitialCapacity > 0) _nodes.reserve(static_cast<size_t>(def.InitialCapacity / def.NodeCapacity) * 2 + 1);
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

int PointOctree::ChildFor(const Node& node, glm::vec3 point) const {
    glm::vec3 centre = (node.CellMin + node.CellMax) * 0.5f;
    return (point.x >= centre.x ? 1 : 0) | (point.y >= centre.y ? 2 : 0) | (point.z >= centre.z ? 4 : 0);
}

void PointOctree::AddToNode(int nodeIndex, Item item) {
    const glm::vec3 p = item.Point;
    for (;;) {
        Node& node = _nodes[static_cast<size_t>(nodeIndex)];
        node.TightMin = glm::min(node.TightMin, p);
        node.TightMax = glm::max(node.TightMax, p);
        if (node.FirstChild >= 0) {
            nodeIndex = node.FirstChild + ChildFor(node, p);
            continue;
        }
        node.Items.push_back(item);
        if (static_cast<int>(node.Items.size()) > _def.NodeCapacity && node.Depth < _def.MaxDepth) Split(nodeIndex);
        return;
    }
}

void PointOctree::Split(int nodeIndex) {
    int first = static_cast<int>(_nodes.size());
    {
        const Node parent = _nodes[static_cast<size_t>(nodeIndex)];
        glm::vec3 centre = (parent.CellMin + parent.CellMax) * 0.5f;
        for (int c = 0; c < 8; ++c) {
            Node child;
            child.Depth = parent.Depth + 1;
            child.CellMin = {c & 1 ? centre.x : parent.CellMin.x, c & 2 ? centre.y : parent.CellMin.y, c & 4 ? centre.z : parent.CellMin.z};
            child.CellMax = {c & 1 ? parent.CellMax.x : centre.x, c & 2 ? parent.CellMax.y : centre.y, c & 4 ? parent.CellMax.z : centre.z};
            _nodes.push_back(std::move(child));
        }
    }
    std::vector<Item> items = std::move(_nodes[static_cast<size_t>(nodeIndex)].Items);
    _nodes[static_cast<size_t>(nodeIndex)].Items.clear();
    _nodes[static_cast<size_t>(nodeIndex)].FirstChild = first;
    for (const Item& item : items) AddToNode(first + ChildFor(_nodes[static_cast<size_t>(nodeIndex)], item.Point), item);
}

void PointOctree::Insert(int element, glm::vec3 point) {
    if (!Finite(point)) throw ArgumentException("An octree element's point must be finite", "point");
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
    std::vector<Node>().swap(_nodes);
    _count = 0;
}

int PointOctree::Depth() const {
    int depth = 0;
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
    for (int i = 0; i < static_cast<int>(vertices.size()); ++i) tree.Insert(i, vertices[static_cast<size_t>(i)]);
    return tree;
}

} // namespace Engine::Spatial
