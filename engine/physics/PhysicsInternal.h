#pragma once
// The simulation behind PhysicsWorld, shared by the physics layer's .cpp files only.
//
// Bullet objects: each rigidbody is one btRigidBody whose compound shape holds the solid colliders
// that move with it. Static colliders and every trigger are collision objects of their own (a
// trigger under a body follows its transform, which the body writes back after each step). Every
// shape carries its ColliderRecord as user pointer; a contact callback stamps each contact point
// with the ids of the two colliders whose shapes made it, so the touching pairs are known per
// collider even inside a compound.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/BulletIncludes.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/StepWorld.h"
#include "engine/render/Layers.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

class World;
class MeshCollider;

namespace PhysicsDetail {

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform Pose(glm::vec3 position, glm::quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

struct BodyRecord;
struct ColliderRecord;

// What one Bullet collision object stands for: a body with its compound, or one collider alone.
struct ObjectTag {
    BodyRecord* Body = nullptr;
    ColliderRecord* Single = nullptr;
};

// The shape data of a mesh collider, which Bullet's mesh shapes point into.
struct MeshStorage {
    std::vector<btVector3> Vertices;
    std::vector<int> Indices;
    std::unique_ptr<btTriangleIndexVertexArray> Array;
};

// Watches its collider's object: a change of pose, hierarchy or layer, or of the collider's own
// settings, queues it for the next sync, which looks at only the queued records.
struct ColliderRecord final : SceneObjectWatcher {
    void SceneObjectChanged() override {
        if (Queued || !Queue) return;
        Queued = true;
        Queue->push_back(this);
    }

    std::vector<ColliderRecord*>* Queue = nullptr;
    bool Queued = false;
    Collider* Owner = nullptr;
    const MeshCollider* MeshOwner = nullptr; // the owner when it is a mesh collider
    // The owner's type, for its centre, read at every look at its pose.
    enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Other };
    ShapeKind Kind = ShapeKind::Other;
    int Id = 0; // stamped on contact points, never reused
    std::uint64_t Serial = 0; // orders pairs

    std::unique_ptr<btCollisionShape> Shape; // null: nothing to collide with (an empty mesh)
    std::unique_ptr<MeshStorage> Mesh;
    std::uint64_t BuiltVersion = ~0ull;
    glm::vec3 BuiltScale{-1.0f};
    const void* BuiltMesh = nullptr;
    std::uint64_t BuiltMeshVersion = 0;
    bool BuiltAsHull = false;

    enum class Placement { None, Own, Child };
    Placement Where = Placement::None;
    // The body it moves with (as a compound child) or follows (as a trigger of its own).
    BodyRecord* Body = nullptr;
    std::unique_ptr<btCollisionObject> Object; // Placement::Own
    ObjectTag Tag;
    btTransform ChildLocal = btTransform::getIdentity(); // Placement::Child, in the body's frame
    btTransform OwnPose = btTransform::getIdentity();    // Placement::Own, last pose set

    // The body found for it, kept until the hierarchy above it or the set of bodies changes.
    BodyRecord* ResolvedBody = nullptr;
    std::uint64_t ResolvedHierarchy = 0;
    std::uint64_t ResolvedBodySet = 0;
    // The transform's world version at the last look at its pose (as an own object, and as a
    // compound child): an unchanged version means an unchanged pose and scale.
    std::uint64_t SeenVersion = 0;
    std::uint64_t ChildSeenVersion = 0;

    int Layer = 0;
    bool Trigger = false;
    float Friction = 0.6f;
    float Bounciness = 0.0f;
};

struct BodyRecord {
    Rigidbody* Owner = nullptr;
    std::unique_ptr<btRigidBody> Body;
    std::unique_ptr<btCompoundShape> Compound;
    std::vector<ColliderRecord*> Children; // in compound order
    ObjectTag Tag;
    bool InWorld = false;
    bool Dirty = true; // the compound or the flags must be rebuilt and the body added again
    bool Kinematic = false;
    std::uint64_t AppliedSettings = ~0ull;
    std::uint32_t LayerBits = 0;
    // The transform's pose as it was right after the last write-back or teleport; a transform that
    // differs was moved by hand.
    bool HasPose = false;
    glm::vec3 PosePosition{0.0f};
    glm::quat PoseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 VelocityBeforeStep{0.0f};
    // Seconds the body has stayed below its sleep threshold, for bodies with a sleep time of
    // their own (Bullet's own count runs against one time for the whole world).
    float SlowTime = 0.0f;
};

struct JointRecord {
    Joint* Owner = nullptr;
    std::unique_ptr<btTypedConstraint> Constraint;
    BodyRecord* A = nullptr;
    BodyRecord* B = nullptr;
    std::uint64_t BuiltVersion = ~0ull;
};

struct PairKey {
    std::uint64_t Low = 0;
    std::uint64_t High = 0;
    bool Trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

// A touching pair as seen from its lower-serial collider A.
struct PairState {
    Ref<Collider> A;
    Ref<Collider> B;
    bool Trigger = false;
    std::vector<ContactPoint> Points; // normals toward A
    glm::vec3 RelativeVelocity{0.0f}; // A minus B
    glm::vec3 Impulse{0.0f};          // on A
};

struct PairEvent {
    bool Enter = false;
    PairState State;
};

} // namespace PhysicsDetail

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    explicit Impl(PhysicsWorld& owner);
    ~Impl() override;

    // Registration by the components' hooks.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ColliderDestroyed(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Joint& joint);
    void Unregister(Joint& joint);

    PhysicsDetail::BodyRecord* FindBody(const Rigidbody* body);
    PhysicsDetail::JointRecord* FindJoint(const Joint* joint);

    void Sync();
    void Simulate(float step);

    bool LayersCollide(int a, int b) const { return (_collidesWith[static_cast<size_t>(a)] >> b) & 1u; }
    bool BitsCollide(std::uint32_t a, std::uint32_t b) const;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    bool PairAllowed(const PhysicsDetail::ColliderRecord& a, const PhysicsDetail::ColliderRecord& b) const;
    // The collider whose shape made this side of a contact point.
    PhysicsDetail::ColliderRecord* Resolve(const btCollisionObject* object, int partId) const;
    // World pose of a placed collider's shape.
    btTransform ShapeWorldPose(const PhysicsDetail::ColliderRecord& record) const;
    // The colliders an object in the Bullet world stands for.
    void CollidersOf(const btCollisionObject* object, std::vector<PhysicsDetail::ColliderRecord*>& out) const;
    bool QueryAccepts(const PhysicsDetail::ColliderRecord& record, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) const;

    PhysicsWorld& Owner;
    const World* WorldKey = nullptr;
    btVector3 Gravity{0.0f, -9.81f, 0.0f};
    bool AutoSimulation = true;
    bool AutoSyncTransforms = true;
    bool QueriesHitTriggers = true;
    long long StepCount = 0;
    bool InStep = false;
    // Grows whenever a body comes or goes, so that colliders look for their body again.
    std::uint64_t BodySetVersion = 1;

    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btDbvtBroadphase> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<PhysicsDetail::StepWorld> Dynamics;

    // Keyed by the components' serials, so that every pass walks them in the order they were made.
    std::map<std::uint64_t, std::unique_ptr<PhysicsDetail::ColliderRecord>> Colliders;
    std::unordered_map<int, PhysicsDetail::ColliderRecord*> CollidersById;
    std::map<std::uint64_t, std::unique_ptr<PhysicsDetail::BodyRecord>> Bodies;
    std::map<std::uint64_t, std::unique_ptr<PhysicsDetail::JointRecord>> Joints;
    std::map<PhysicsDetail::PairKey, PhysicsDetail::PairState> Touching;
    // Records whose collider, object, pose or hierarchy changed since the last sync.
    std::vector<PhysicsDetail::ColliderRecord*> ChangedColliders;
    // A mesh's vertices change without telling its colliders: every sync checks these for a new
    // mesh version, and looks again at those under a body.
    std::vector<PhysicsDetail::ColliderRecord*> MeshColliders;
    // The next sync looks at every collider: the set of bodies changed, or every collider left
    // the Bullet world.
    bool SyncAllColliders = true;
    bool SyncEverything = false;
    std::uint64_t SyncedBodySet = 0;

private:
    void Detach(PhysicsDetail::ColliderRecord& record);
    void RemoveFromWorld(PhysicsDetail::BodyRecord& body);
    void RemoveConstraintsOf(const PhysicsDetail::BodyRecord& body);
    void RemoveConstraint(PhysicsDetail::JointRecord& joint);
    void AddOwnObject(PhysicsDetail::ColliderRecord& record);
    void RebuildBody(PhysicsDetail::BodyRecord& body);
    bool BuildShape(PhysicsDetail::ColliderRecord& record, bool asHull);
    PhysicsDetail::BodyRecord* EffectiveBody(const Collider& collider);
    void SyncCollider(PhysicsDetail::ColliderRecord& record);
    void SyncJoint(PhysicsDetail::JointRecord& joint);
    void ApplyForces(float step);
    void WriteBack();
    void PrepareSleepAndSolver();
    void CountSlowTime(float step);
    std::vector<PhysicsDetail::PairEvent> DeriveEvents();
    void Dispatch(const std::vector<PhysicsDetail::PairEvent>& events);
    void RefreshAllPairs();

    int _nextId = 1;
    std::uint64_t _nextSerial = 1;
    std::array<std::uint32_t, Layers::Count> _collidesWith{};
    bool _warnedConcaveOnDynamic = false;

    friend class Engine::PhysicsWorld;
};

} // namespace Engine
