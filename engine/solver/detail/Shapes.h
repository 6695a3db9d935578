#pragma once
// Collision shapes as the solver sees them in its own space for one step: signed distances with
// the closest surface point and the outward normal, and a conservative sweep along a segment.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Engine::Solver::Detail {

// A triangle mesh in its own local space with a uniform grid over its triangles.
struct MeshGrid {
    std::vector<glm::vec3> Vertices;
    std::vector<int> Triangles;
    std::vector<glm::vec3> FaceNormals;
    glm::vec3 Low{0.0f}, High{0.0f};
    float Cell = 1.0f;
    int Nx = 1, Ny = 1, Nz = 1;
    std::vector<int> Starts;
    std::vector<int> Members;

    void Build(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles);
    // The closest point on the mesh to p within maxDistance (local units); false when none.
    bool Closest(glm::vec3 p, float maxDistance, glm::vec3& closest, int& triangle) const;
};

glm::vec3 ClosestPointOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c);

struct Shape {
    enum class Kind { Sphere, Box, Capsule, Mesh };
    Kind Type = Kind::Sphere;
    glm::vec3 Center{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat Inverse{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Half{0.5f};     // box
    float Radius = 0.5f;      // sphere, capsule
    glm::vec3 Axis{0, 1, 0};  // capsule, unit
    float HalfLength = 0.0f;  // capsule: half the distance between the cap centres
    const MeshGrid* Mesh = nullptr;
    glm::mat4 ToLocal{1.0f};  // mesh: solver space to mesh space
    glm::mat4 ToSolver{1.0f}; // mesh: mesh space to solver space
    float LocalPerSolver = 1.0f; // mesh: how many local units one solver unit is, at most
    glm::vec3 Low{0.0f}, High{0.0f}; // bounds, solver space
    int Handle = -1;
    std::uint32_t Filter = 0;
    float Friction = 0.0f;
};

// Signed distance from p to the surface (negative inside); false when p lies farther than
// maxDistance (meshes only search that far).
bool SignedDistance(const Shape& shape, glm::vec3 p, float maxDistance, float& distance, glm::vec3& normal,
                    glm::vec3& closest);

// Where a sphere of the radius moving from a toward b ends: where it would first touch the shape,
// or, when it starts at the surface, at b without the part of the motion that goes into it.
glm::vec3 Sweep(const Shape& shape, glm::vec3 a, glm::vec3 b, float radius);

} // namespace Engine::Solver::Detail
