/*
 * Measures how far a point lies from a collider shape and how far a moving sphere gets before it
 * touches one. MeshGrid::Build bins a mesh's triangles into a uniform grid, and Closest searches
 * the cells near a point with ClosestPointOnTriangle. SignedDistance answers for spheres, capsules
 * and boxes by formula and for meshes through Closest. Sweep calls SignedDistance again and again
 * to walk along a path.
 */
#include "engine/solver/detail/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Engine::Solver::Detail {

// Tries the corners and edges in turn and projects onto the face only when none of them is
// nearest. With a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.25,0.25,1), vc and vb come to
// 0.25 and va to 0.5, so v = w = 0.25 and the result is (0.25,0.25,0).
glm::vec3 ClosestPointOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    glm::vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Beyond edge ab, with the foot of the perpendicular between its ends: d1 = 1 and d3 = -3 put
    // it a quarter of the way from a.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    glm::vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denominator = 1.0f / (va + vb + vc);
    float v = vb * denominator, w = vc * denominator;
    return a + ab * v + ac * w;
}

void MeshGrid::Build(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles) {
    Vertices = vertices;
    Triangles = triangles;
    const int count = static_cast<int>(Triangles.size() / 3);
    FaceNormals.resize(static_cast<size_t>(count));
    Low = High = vertices.empty() ? glm::vec3(0.0f) : vertices[0];
    for (auto v : vertices) {
        Low = glm::min(Low, v);
        High = glm::max(High, v);
    }
    for (int t = 0; t < count; ++t) {
        glm::vec3 a = Vertices[static_cast<size_t>(Triangles[3 * t])], b = Vertices[static_cast<size_t>(Triangles[3 * t + 1])],
                  c = Vertices[static_cast<size_t>(Triangles[3 * t + 2])];
        glm::vec3 n = glm::cross(b - a, c - a);
        float length = glm::length(n);
        // A triangle without area has no direction of its own; a fixed one avoids dividing by
        // zero.
        FaceNormals[static_cast<size_t>(t)] = length > 0.0f ? n / length : glm::vec3(0, 1, 0);
    }
    // The floor keeps a flat mesh from having zero volume, and so a zero cell size.
    glm::vec3 size = glm::max(High - Low, glm::vec3(1e-4f));
    // About two triangles a cell, at most 32 cells along an axis.
    float volume = size.x * size.y * size.z;
    // 1000 triangles in a 10 × 10 × 10 box give the cube root of 1000 / 500, about 1.26, and so 8
    // cells along each axis.
    Cell = std::cbrt(volume / std::max(1.0f, count * 0.5f));
    // Decides for flat meshes, whose tiny volume would otherwise cut the long axes into far too
    // many cells.
    Cell = std::max({Cell, size.x / 32.0f, size.y / 32.0f, size.z / 32.0f});
    Nx = std::max(1, static_cast<int>(std::ceil(size.x / Cell)));
    Ny = std::max(1, static_cast<int>(std::ceil(size.y / Cell)));
    Nz = std::max(1, static_cast<int>(std::ceil(size.z / Cell)));
    const size_t cells = static_cast<size_t>(Nx) * Ny * Nz;
    Starts.assign(cells + 1, 0);
    // The inclusive range of cells under a triangle's bounding box. The clamp matters at the upper
    // bound, where a vertex lying on High would land one cell past the end.
    auto range = [&](int t, int& x0, int& y0, int& z0, int& x1, int& y1, int& z1) {
        glm::vec3 a = Vertices[static_cast<size_t>(Triangles[3 * t])], b = Vertices[static_cast<size_t>(Triangles[3 * t + 1])],
                  c = Vertices[static_cast<size_t>(Triangles[3 * t + 2])];
        glm::vec3 low = (glm::min(a, glm::min(b, c)) - Low) / Cell, high = (glm::max(a, glm::max(b, c)) - Low) / Cell;
        x0 = std::clamp(static_cast<int>(low.x), 0, Nx - 1), x1 = std::clamp(static_cast<int>(high.x), 0, Nx - 1);
        y0 = std::clamp(static_cast<int>(low.y), 0, Ny - 1), y1 = std::clamp(static_cast<int>(high.y), 0, Ny - 1);
        z0 = std::clamp(static_cast<int>(low.z), 0, Nz - 1), z1 = std::clamp(static_cast<int>(high.z), 0, Nz - 1);
    };
    // The first pass counts the members of each cell, the second sums the counts into start
    // offsets and fills the slots. Both must walk the same ranges, or the slots would not match
    // the counts.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> next;
        if (pass == 1) {
            for (size_t k = 0; k < cells; ++k) Starts[k + 1] += Starts[k];
            Members.assign(static_cast<size_t>(Starts[cells]), 0);
            next.assign(Starts.begin(), Starts.end() - 1);
        }
        for (int t = 0; t < count; ++t) {
            int x0, y0, z0, x1, y1, z1;
            range(t, x0, y0, z0, x1, y1, z1);
            for (int z = z0; z <= z1; ++z)
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        // Closest works out the cell index by the same formula; the two must
                        // change together.
                        size_t cell = (static_cast<size_t>(z) * Ny + y) * Nx + x;
                        if (pass == 0) ++Starts[cell + 1];
                        else Members[static_cast<size_t>(next[cell]++)] = t;
                    }
        }
    }
}

// Finds the nearest triangle strictly closer than maxDistance. On false, closest and triangle are
// left as the caller had them.
bool MeshGrid::Closest(glm::vec3 p, float maxDistance, glm::vec3& closest, int& triangle) const {
    if (Triangles.empty()) return false;
    glm::vec3 low = glm::max((p - glm::vec3(maxDistance) - Low) / Cell, glm::vec3(0.0f));
    glm::vec3 high = (p + glm::vec3(maxDistance) - Low) / Cell;
    // Checked before the cast to int, which rounds toward zero: -0.5 would become cell 0 and pass
    // for a hit on the grid.
    if (high.x < 0.0f || high.y < 0.0f || high.z < 0.0f) return false;
    int x0 = static_cast<int>(low.x), y0 = static_cast<int>(low.y), z0 = static_cast<int>(low.z);
    int x1 = std::min(Nx - 1, static_cast<int>(high.x)), y1 = std::min(Ny - 1, static_cast<int>(high.y)),
        z1 = std::min(Nz - 1, static_cast<int>(high.z));
    if (x0 > x1 || y0 > y1 || z0 > z1) return false;
    // Starts at the limit, so cells are searched in full but farther triangles never win.
    float best = maxDistance * maxDistance;
    bool found = false;
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                size_t cell = (static_cast<size_t>(z) * Ny + y) * Nx + x;
                // A triangle spanning several cells may be measured more than once; the repeat
                // ties with itself and changes nothing.
                for (int k = Starts[cell]; k < Starts[cell + 1]; ++k) {
                    int t = Members[static_cast<size_t>(k)];
                    glm::vec3 q = ClosestPointOnTriangle(p, Vertices[static_cast<size_t>(Triangles[3 * t])],
                                                         Vertices[static_cast<size_t>(Triangles[3 * t + 1])],
                                                         Vertices[static_cast<size_t>(Triangles[3 * t + 2])]);
                    glm::vec3 d = p - q;
                    float d2 = glm::dot(d, d);
                    // Ties go to the lower triangle, which the walk may meet in any cell order.
                    if (d2 < best || (d2 == best && found && t < triangle)) {
                        best = d2;
                        closest = q;
                        triangle = t;
                        found = true;
                    }
                }
            }
    return found;
}

// Gives the distance from p to the surface, negative inside, with the normal pointing out of the
// shape. The particle's radius is not taken off; Sweep does that itself. Only meshes use
// maxDistance and can report nothing in reach, and the outputs must not be read after false.
bool SignedDistance(const Shape& shape, glm::vec3 p, float maxDistance, float& distance, glm::vec3& normal,
                    glm::vec3& closest) {
    switch (shape.Type) {
    case Shape::Kind::Sphere: {
        glm::vec3 d = p - shape.Center;
        float length = glm::length(d);
        // At the very centre every direction is equally near, so a fixed one is taken.
        normal = length > 1e-9f ? d / length : glm::vec3(0, 1, 0);
        distance = length - shape.Radius;
        closest = shape.Center + normal * shape.Radius;
        return true;
    }
    case Shape::Kind::Capsule: {
        glm::vec3 a = shape.Center - shape.Axis * shape.HalfLength;
        // Picks the nearest point of the core segment, from which the capsule is measured like a
        // sphere. Axis must have unit length for t to be a distance.
        float t = std::clamp(glm::dot(p - a, shape.Axis), 0.0f, 2.0f * shape.HalfLength);
        glm::vec3 s = a + shape.Axis * t;
        glm::vec3 d = p - s;
        float length = glm::length(d);
        if (length > 1e-9f) {
            normal = d / length;
        } else {
            // On the axis: any direction across it.
            glm::vec3 across = std::abs(shape.Axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            // The helper axis is never close to parallel with Axis, so the cross product cannot
            // vanish.
            normal = glm::normalize(glm::cross(shape.Axis, across));
        }
        distance = length - shape.Radius;
        closest = s + normal * shape.Radius;
        return true;
    }
    case Shape::Kind::Box: {
        glm::vec3 q = shape.Inverse * (p - shape.Center);
        // Per axis, how far the point lies beyond the face; all three are zero or less when it is
        // inside.
        glm::vec3 d = glm::abs(q) - shape.Half;
        glm::vec3 localNormal(0.0f), localClosest;
        if (d.x > 0.0f || d.y > 0.0f || d.z > 0.0f) {
            // Clamping finds the nearest face, edge or corner alike: for Half = (1,1,1), q =
            // (2,2,0) goes to (1,1,0), at a distance of about 1.41.
            localClosest = glm::clamp(q, -shape.Half, shape.Half);
            glm::vec3 out = q - localClosest;
            float length = glm::length(out);
            distance = length;
            localNormal = length > 1e-12f ? out / length : glm::vec3(0, 1, 0);
        } else {
            // Inside: out through the nearest face (lowest axis first on a tie).
            int axis = 0;
            if (d.y > d[axis]) axis = 1;
            if (d.z > d[axis]) axis = 2;
            // The largest of the negative values belongs to the nearest face: Half = (1,1,1) and q
            // = (0.2,-0.9,0) give d = (-0.8,-0.1,-1), so the way out is 0.1 along -y.
            distance = d[axis];
            localNormal[axis] = q[axis] >= 0.0f ? 1.0f : -1.0f;
            localClosest = q;
            localClosest[axis] = shape.Half[axis] * localNormal[axis];
        }
        normal = shape.Rotation * localNormal;
        closest = shape.Center + shape.Rotation * localClosest;
        return true;
    }
    case Shape::Kind::Mesh: {
        if (!shape.Mesh) return false;
        glm::vec3 local = glm::vec3(shape.ToLocal * glm::vec4(p, 1.0f));
        glm::vec3 localClosest;
        int triangle = -1;
        // The search runs in the mesh's own space, so the reach is converted to its units first.
        if (!shape.Mesh->Closest(local, maxDistance * shape.LocalPerSolver, localClosest, triangle)) return false;
        closest = glm::vec3(shape.ToSolver * glm::vec4(localClosest, 1.0f));
        glm::vec3 faceNormal = shape.Mesh->FaceNormals[static_cast<size_t>(triangle)];
        // Normals go back by the transpose of ToLocal, which keeps them perpendicular to the face
        // under uneven scale.
        glm::vec3 worldFace = glm::normalize(glm::vec3(glm::transpose(glm::mat3(shape.ToLocal)) * faceNormal));
        glm::vec3 d = p - closest;
        float length = glm::length(d);
        // Behind the nearest face counts as inside.
        float side = glm::dot(local - localClosest, faceNormal) < 0.0f ? -1.0f : 1.0f;
        distance = side * length;
        // Behind the face d points inward, and side turns it outward again. Very near the surface
        // d is mostly rounding error, so the face's normal stands in.
        normal = length > 1e-6f ? d / length * side : worldFace;
        return true;
    }
    }
    return false;
}

// Returns where the centre of a sphere moving from a to b ends up: b when nothing stops it,
// otherwise the place where it meets the surface.
glm::vec3 Sweep(const Shape& shape, glm::vec3 a, glm::vec3 b, float radius) {
    glm::vec3 path = b - a;
    float length = glm::length(path);
    if (length < 1e-9f) return b;
    float distance;
    glm::vec3 normal, closest;
    // The centre travels no farther than length, so a surface beyond length + radius cannot be
    // touched.
    if (!SignedDistance(shape, a, length + radius, distance, normal, closest)) return b;
    if (distance - radius <= 0.5f * radius) {
        // Starting at the surface: the motion into it is taken away, the motion along it stays,
        // and the contact projection does the rest.
        float into = glm::dot(path, normal);
        // A path of (1,-1,0) over a floor with normal (0,1,0) has into = -1 and ends as (1,0,0).
        // Motion away from the surface is left whole.
        return into < 0.0f ? b - normal * into : b;
    }
    // Conservative advancement: the distance to the surface is a safe step along any direction,
    // so a motion shorter than the first gap ends where it was going (the first step's test).
    if (distance - radius > 1e-4f && (distance - radius) / length >= 1.0f) return b;
    float t = 0.0f;
    for (int iteration = 0; iteration < 24; ++iteration) {
        glm::vec3 p = a + path * t;
        if (!SignedDistance(shape, p, length + radius, distance, normal, closest)) return b;
        float gap = distance - radius;
        if (gap <= 1e-4f) return p;
        // t is a share of the path: a gap of 4 on a path of length 10 advances it by 0.4.
        t += gap / length;
        if (t >= 1.0f) return b;
    }
    // The steps ran out, as they can when the path skims a surface; stopping here keeps the sphere
    // on the near side.
    return a + path * t;
}

} // namespace Engine::Solver::Detail
