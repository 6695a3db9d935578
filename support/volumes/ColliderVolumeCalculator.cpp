/*
 * Computes a collider's volume at world scale by trying the concrete types in turn: box, sphere,
 * capsule, then mesh. A box takes a different scale on each axis, while spheres and capsules need
 * one uniform factor and otherwise throw. A convex mesh is moved to world space and cut into
 * tetrahedra around a centre point, whose signed volumes are added up.
 */
#include "support/volumes/ColliderVolumeCalculator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/base/Exceptions.h"
#include "engine/render/MeshFilter.h"

namespace Volumes::Runtime::Calculators {

namespace {

constexpr float FourThirdsPi = 4.1887903f;
constexpr float Pi = 3.1415927f;

// The one factor of a uniform world scale; a mirrored axis counts as the same factor.
float UniformScale(const Engine::Collider& collider) {
    glm::vec3 scale = glm::abs(collider.GetTransform().LossyScale());
    glm::vec3 spread = scale - glm::vec3(scale.x);
    // The spread is compared squared, so the allowed deviation is about 0.00001 up to scale 1 and
    // grows with the scale, to about 0.0001 at scale 10.
    float tolerance = 9.9999994e-11f * std::max(1.0f, scale.x * scale.x);
    if (glm::dot(spread, spread) >= tolerance) {
        throw Engine::NotSupportedException("Not implemented calculation volume for non-uniform scale");
    }
    return scale.x;
}

float MeshVolume(const Engine::MeshCollider& collider) {
    if (!collider.Convex()) throw Engine::NotSupportedException("Don't know how calculate volume for not convex meshes");
    std::shared_ptr<Engine::Render::Mesh> mesh = collider.SharedMesh();
    if (!mesh) {
        // A collider without its own mesh borrows the one of the MeshFilter on its object; if
        // there is none either, the volume is 0.
        if (auto* filter = collider.GetComponent<Engine::Render::MeshFilter>()) mesh = filter->SharedMesh();
    }
    if (!mesh || mesh->Triangles().empty()) return 0.0f;

    const auto& transform = collider.GetTransform();
    const auto& indices = mesh->Triangles();
    std::vector<glm::vec3> world;
    world.reserve(mesh->Vertices().size());
    // World positions already include the scale, so a mesh needs no uniform factor.
    for (const auto& vertex : mesh->Vertices()) world.push_back(transform.TransformPoint(vertex));

    // The centre is weighted by how often each vertex is used, as the triangles list them.
    glm::vec3 center(0.0f);
    for (int index : indices) center += world[static_cast<size_t>(index)];
    center /= static_cast<float>(indices.size());

    float volume = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        volume += ColliderVolumeCalculator::VolumeOfTetrahedron(world[static_cast<size_t>(indices[i])],
                                                                world[static_cast<size_t>(indices[i + 1])],
                                                                world[static_cast<size_t>(indices[i + 2])], center);
    }
    // The winding of the triangles decides the sign of the sum, so the sign is dropped only here,
    // after the adding.
    return std::abs(volume);
}

} // namespace

float ColliderVolumeCalculator::CalculateVolume(const Engine::Collider* collider) {
    if (auto* box = dynamic_cast<const Engine::BoxCollider*>(collider)) {
        // Size (1, 2, 3) at scale (2, 1, -1) gives (2, 2, -3) and a volume of 12.
        glm::vec3 size = box->Size() * box->GetTransform().LossyScale();
        return std::abs(size.x * size.y * size.z);
    }
    if (auto* sphere = dynamic_cast<const Engine::SphereCollider*>(collider)) {
        float radius = std::abs(sphere->Radius()) * UniformScale(*sphere);
        return FourThirdsPi * radius * radius * radius;
    }
    if (auto* capsule = dynamic_cast<const Engine::CapsuleCollider*>(collider)) {
        float scale = UniformScale(*capsule);
        float radius = std::abs(capsule->Radius()) * scale;
        // The height runs from cap to cap; what is left between the caps is the cylinder.
        float between = std::max(0.0f, std::abs(capsule->Height()) * scale - 2.0f * radius);
        // The two caps form one sphere, hence 4/3 of the radius. Radius 1 and height 4 at scale 1
        // leave 2 between the caps, giving about 10.47.
        return Pi * radius * radius * (1.3333334f * radius + between);
    }
    if (auto* mesh = dynamic_cast<const Engine::MeshCollider*>(collider)) return MeshVolume(*mesh);
    // A null collider ends here too, since each cast of null yields null.
    throw Engine::ArgumentOutOfRangeException("collider");
}

// Signed: swapping two of the first three points flips the result. The unit points on x, y and z
// with p4 at the origin give 1/6.
float ColliderVolumeCalculator::VolumeOfTetrahedron(glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec3 p4) {
    return glm::dot(glm::cross(p1 - p4, p2 - p4), p3 - p4) / 6.0f;
}

} // namespace Volumes::Runtime::Calculators
