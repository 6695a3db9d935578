#pragma once
// Queries and settings of the current world's physics, in one place for game code. Layer masks
// have bit n for render layer n; the default mask leaves out the "Ignore Raycast" layer.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ray.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Layers.h"
#include "engine/scene/Ref.h"

namespace Engine {

struct RaycastHit {
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    float Distance = 0.0f;
    // The triangle of a mesh collider that was hit, or -1.
    int TriangleIndex = -1;
    Ref<Collider> ColliderRef;

    Collider* GetCollider() const { return ColliderRef.Get(); }
    Rigidbody* GetRigidbody() const;
    // The transform of the collider's rigidbody when it has one, else the collider's own.
    Transform* GetTransform() const;
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr std::uint32_t IgnoreRaycastLayer = 1u << Layers::IgnoreRaycast;
    static constexpr std::uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;

    static glm::vec3 Gravity();
    static void SetGravity(glm::vec3 gravity);
    static bool AutoSimulation();
    static void SetAutoSimulation(bool autoSimulation);
    static bool AutoSyncTransforms();
    static void SetAutoSyncTransforms(bool autoSync);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hitTriggers);
    static void Simulate(float step);
    static void SyncTransforms();

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // The nearest hit along the ray within maxDistance. A ray that starts inside a solid shape (box,
    // sphere, capsule, convex mesh) does not hit it; a concave mesh is a surface, hit from either side.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // One hit per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              std::uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // One hit per collider into the caller's buffer, at most its size, in no particular order;
    // the number written. Entries past it are left as they were.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Infinity,
                               std::uint32_t layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders that touch or overlap the sphere, or the box (half extents, rotated).
    static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                                std::uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(glm::vec3 center, float radius, std::span<Collider*> results,
                                     std::uint32_t layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(glm::vec3 center, glm::vec3 halfExtents,
                                             glm::quat orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                             std::uint32_t layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(glm::vec3 center, glm::vec3 halfExtents, std::span<Collider*> results,
                                  glm::quat orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                  std::uint32_t layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

} // namespace Engine
