#pragma once
// The volume a collider encloses, in world units cubed, for tooling that prepares definitions.
// Volumes are absolute: a mirrored scale or a mesh wound the other way gives the same number.
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace Volumes::Runtime::Calculators {

class ColliderVolumeCalculator {
public:
    // Boxes under any scale; spheres and capsules under a uniform scale only (NotSupportedException
    // otherwise), their height being the full length with both caps; convex meshes only
    // (NotSupportedException for a concave one). A mesh collider without a mesh of its own measures
    // its object's MeshFilter mesh, and no mesh or no triangles measure 0. No collider, or a kind
    // not listed: ArgumentOutOfRangeException for "collider".
    static float CalculateVolume(const Engine::Collider* collider);

    // Signed: the sign follows the order of the points.
    static float VolumeOfTetrahedron(glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec3 p4);
};

} // namespace Volumes::Runtime::Calculators
