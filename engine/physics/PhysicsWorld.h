#pragma once
// The physics of one World: every collider, rigidbody and joint of its scenes lives in it. It is
// made when the first collider or body appears (or when asked for) and lives as long as its World.
// With AutoSimulation on it steps once per fixed step of the frame loop, right after the
// components' PhysicsStep; with it off only Simulate steps it, which is how a caller takes
// stepping into its own hands.
//
// A step first brings the bodies up to date with the scene: new and changed colliders, static
// colliders and kinematic bodies moved to where their transforms are, dynamic bodies whose
// transform was moved by hand put there. After the step dynamic bodies write their poses back,
// and the pairs of colliders that touch are compared with the previous step's: pairs that began
// touching raise enter, pairs that stopped raise exit, on the components of both objects (and of a
// collider's rigidbody object when that is a parent).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Ray.h"

namespace Engine {

class World;
class Collider;
class Rigidbody;
class Joint;
struct RaycastHit;

enum class QueryTriggerInteraction {
    UseGlobal, // as QueriesHitTriggers says
    Ignore,
    Collide,
};

class PhysicsWorld : public std::enable_shared_from_this<PhysicsWorld> {
public:
    // The physics of that world, made on first use.
    static PhysicsWorld& Of(World& world);
    // The physics of the current world, made on first use.
    static PhysicsWorld& Current();
    // The physics of the current world if it has been made.
    static PhysicsWorld* TryCurrent();

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 Gravity() const;
    void SetGravity(glm::vec3 gravity);
    bool AutoSimulation() const;
    void SetAutoSimulation(bool autoSimulation);
    // Queries bring colliders to their transforms first while this is on (the default).
    bool AutoSyncTransforms() const;
    void SetAutoSyncTransforms(bool autoSync);
    // Whether queries that do not say otherwise hit triggers (the default).
    bool QueriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hitTriggers);

    // Advances by step seconds; refused with ArgumentOutOfRangeException unless positive, and with
    // InvalidOperationException from inside the enter and exit hooks of a step.
    void Simulate(float step);
    void SyncTransforms();
    long long StepCount() const;
    // Every enabled collider of this world, in the order they were made (the particle solvers
    // collide with them).
    void CollectColliders(std::vector<Collider*>& out) const;

    // A step looks again only at colliders whose object, settings or body changed, and Bullet's
    // passes over every object leave out the static ones that stayed as they were. With this on it
    // looks at every collider and Bullet at every object, as each step did before: the same
    // simulation at the cost of the whole scene, for benchmarks and tests that set the two side by
    // side.
    void SetSyncEverything(bool everything);
    // Static colliders the next step leaves out of Bullet's passes over every object.
    int StillStaticCount() const;
    // Bullet's state behind the simulation, in Bullet's own orders: each object's broadphase box,
    // stage and island fields, the broadphase's trees, stage lists and counters, the found pairs
    // and the contact manifolds. Two worlds that describe alike step alike from there on.
    std::vector<std::string> DescribeInternalState() const;

    // Layers that ignore each other neither collide nor touch as triggers.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, std::uint32_t layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                       QueryTriggerInteraction triggers);
    int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                        QueryTriggerInteraction triggers);
    int OverlapSphere(glm::vec3 center, float radius, std::span<Collider*> results, std::vector<Collider*>* all,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation, std::span<Collider*> results,
                   std::vector<Collider*>* all, std::uint32_t layerMask, QueryTriggerInteraction triggers);

    struct Impl;
    // The engine's own physics code reaches the simulation through this.
    Impl& Internal() { return *_impl; }

private:
    explicit PhysicsWorld(World& world);
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
