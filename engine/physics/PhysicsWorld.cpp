/*
 * Keeps a Bullet simulation in step with the engine's colliders, rigidbodies and joints.
 * Components register and get records keyed by their serial; Sync turns those records into Bullet
 * shapes, bodies and constraints, and taking something out of Bullet marks it to be rebuilt by a
 * later Sync. Simulate runs in a fixed order: sync, forces, one Bullet step, poses written back to
 * the transforms, then enter and exit hooks. Bullet objects point back at the records through
 * their user pointers, so a record must leave Bullet before it is freed. The Touching map carries
 * the contact pairs from one step to the next, and the difference between two steps becomes the
 * events.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {

// Solid pairs closer than this count as touching, so a body resting on another does not flicker
// between contact and none; triggers need a real overlap.
constexpr float ContactOffset = 0.01f;

constexpr int PooledManifolds = 256;

// Weak entries: the strong reference lives in the world's fixed-step signal (see Of).
std::unordered_map<const World*, std::weak_ptr<PhysicsWorld>>& Registry() {
    // The map is allocated once and not deleted, so a PhysicsWorld that dies during static
    // teardown can still look itself up in its destructor.
    static auto* registry = new std::unordered_map<const World*, std::weak_ptr<PhysicsWorld>>();
    return *registry;
}

// Climbs the wrapper chain until a shape carries a user pointer. BuildShape puts the record there
// on the collider's own shape, while a body's compound gets none, so a hit inside a compound still
// names the single collider. Null means that no shape on the way up belongs to a record.
ColliderRecord* RecordOfShape(const btCollisionObjectWrapper* wrapper) {
    // Triangles of a mesh come wrapped in a temporary shape; the collider's shape is a parent.
    for (const auto* level = wrapper; level; level = level->m_parent) {
        if (auto* record = level->m_shape ? level->m_shape->getUserPointer() : nullptr) {
            return static_cast<ColliderRecord*>(record);
        }
    }
    return nullptr;
}

// Bullet calls this for every contact point it adds or refreshes on our objects.
bool StampContact(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                  const btCollisionObjectWrapper* wrapper1, int, int) {
    auto* a = RecordOfShape(wrapper0);
    auto* b = RecordOfShape(wrapper1);
    // The part ids are taken over to carry collider ids, because a contact on a compound body
    // otherwise names just the body. DeriveEvents reads them back through Resolve; -1 marks a side
    // without a record.
    point.m_partId0 = a ? a->Id : -1;
    point.m_partId1 = b ? b->Id : -1;
    if (a && b) {
        // Replaces the values Bullet combined by itself with plain averages: frictions of 0.2 and
        // 0.6 give 0.4.
        point.m_combinedFriction = (a->Friction + b->Friction) * 0.5f;
        point.m_combinedRestitution = (a->Bounciness + b->Bounciness) * 0.5f;
    }
    return true;
}

// The static casts rely on Kind, which Register sets by dynamic_cast from the same owner. Mesh
// colliders have kind Other and so sit at the origin of their transform.
glm::vec3 LocalCenter(const ColliderRecord& record) {
    switch (record.Kind) {
    case ColliderRecord::ShapeKind::Box: return static_cast<const BoxCollider*>(record.Owner)->Center();
    case ColliderRecord::ShapeKind::Sphere: return static_cast<const SphereCollider*>(record.Owner)->Center();
    case ColliderRecord::ShapeKind::Capsule: return static_cast<const CapsuleCollider*>(record.Owner)->Center();
    case ColliderRecord::ShapeKind::Other: break;
    }
    return glm::vec3(0.0f);
}

// The centre goes through the whole transform, but the resulting pose holds just a position and a
// rotation. Scale belongs in the shape itself, where BuildShape puts it.
btTransform ShapePoseFromTransform(const ColliderRecord& record) {
    const Transform& transform = record.Owner->GetTransform();
    return Pose(transform.TransformPoint(LocalCenter(record)), transform.Rotation());
}

btTransform BodyPoseFromTransform(const Rigidbody& body) {
    const Transform& transform = body.GetTransform();
    return Pose(transform.Position(), transform.Rotation());
}

// The limits are about 0.00001 units of distance, since 1e-10 is compared with a squared length,
// and about a thousandth of a radian. The absolute value is needed because a quaternion and its
// negative stand for the same rotation.
bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    return std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

bool SameScale(glm::vec3 a, glm::vec3 b) {
    glm::vec3 difference = glm::abs(a - b);
    return difference.x <= 1e-6f && difference.y <= 1e-6f && difference.z <= 1e-6f;
}

// Bullet multiplies velocity changes by this vector axis by axis, so a frozen axis gets 0 and a
// free one 1. With just the y flag set the result is (1, 0, 1).
btVector3 FreezeFactor(RigidbodyConstraints constraints, RigidbodyConstraints x, RigidbodyConstraints y,
                       RigidbodyConstraints z) {
    return {HasAny(constraints, x) ? 0.0f : 1.0f, HasAny(constraints, y) ? 0.0f : 1.0f,
            HasAny(constraints, z) ? 0.0f : 1.0f};
}

} // namespace

// ----------------------------------------------------------------------------------------------
// The world object and its place next to the engine's World.

PhysicsWorld& PhysicsWorld::Of(World& world) {
    // An entry can outlive its physics, for example when a new World is created at the address of
    // an old one. A failed lock therefore falls through to creation, and the assignment below
    // replaces the dead entry.
    auto& registry = Registry();
    if (auto found = registry.find(&world); found != registry.end()) {
        if (auto live = found->second.lock()) return *live;
    }
    std::shared_ptr<PhysicsWorld> created(new PhysicsWorld(world));
    registry[&world] = created;
    // The World's fixed-step signal holds the only strong reference: when the World goes, its
    // signal and with it this physics go too, after its scenes (and so every collider) are gone.
    world.OnFixedStep().Add(Delegate<void(float)>([created](float step) {
        // The switch is read at each fixed step, so while it is off the world advances just
        // through direct calls to Simulate.
        if (created->AutoSimulation()) created->Simulate(step);
    }));
    return *created;
}

PhysicsWorld& PhysicsWorld::Current() { return Of(World::Current()); }

// Looks up without creating: the result is null when there is no current World, when it has no
// physics yet, or when its physics is gone.
PhysicsWorld* PhysicsWorld::TryCurrent() {
    auto* world = World::TryCurrent();
    if (!world) return nullptr;
    auto found = Registry().find(world);
    if (found == Registry().end()) return nullptr;
    // The temporary strong reference ends with this statement. The raw pointer stays usable
    // because the World's fixed-step signal keeps its own reference.
    return found->second.lock().get();
}

PhysicsWorld::PhysicsWorld(World& world) : _impl(std::make_unique<Impl>(*this)) {
    // Remembered only to leave the registry; the World is never reached through it.
    _impl->WorldKey = &world;
}

PhysicsWorld::~PhysicsWorld() {
    auto& registry = Registry();
    // By the time the destructor runs, this world's own weak entry has expired. An entry that is
    // still live belongs to a newer physics world registered under the same address and must stay.
    if (auto found = registry.find(_impl->WorldKey); found != registry.end() && found->second.expired()) {
        registry.erase(found);
    }
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(_impl->Gravity); }
void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    _impl->Gravity = ToBt(gravity);
    _impl->Dynamics->setGravity(_impl->Gravity);
    // Sleeping bodies are not integrated and would hang in place under the new gravity, so they
    // are woken. The unforced activate leaves kinematic bodies as they are. The bodies take the
    // stored value itself in ApplyForces.
    for (auto& [serial, body] : _impl->Bodies) {
        if (body->Body && body->InWorld) body->Body->activate();
    }
}
bool PhysicsWorld::AutoSimulation() const { return _impl->AutoSimulation; }
void PhysicsWorld::SetAutoSimulation(bool autoSimulation) { _impl->AutoSimulation = autoSimulation; }
bool PhysicsWorld::AutoSyncTransforms() const { return _impl->AutoSyncTransforms; }
void PhysicsWorld::SetAutoSyncTransforms(bool autoSync) { _impl->AutoSyncTransforms = autoSync; }
bool PhysicsWorld::QueriesHitTriggers() const { return _impl->QueriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hitTriggers) { _impl->QueriesHitTriggers = hitTriggers; }
void PhysicsWorld::Simulate(float step) { _impl->Simulate(step); }
void PhysicsWorld::SyncTransforms() { _impl->Sync(); }
long long PhysicsWorld::StepCount() const { return _impl->StepCount; }

// Switches off both shortcuts together: Sync walks the full collider map instead of the queue, and
// the Bullet world is told to stop skipping still objects.
void PhysicsWorld::SetSyncEverything(bool everything) {
    _impl->SyncEverything = everything;
    _impl->Dynamics->SetSkipStill(!everything);
}

int PhysicsWorld::StillStaticCount() const { return _impl->Dynamics->StillCount(); }

std::vector<std::string> PhysicsWorld::DescribeInternalState() const {
    std::vector<std::string> lines;
    // A collider with its own object is labelled with its name and id, as in Door#12. A body gets
    // its name and a suffix, and an object without a tag a question mark.
    _impl->Dynamics->Describe(lines, [](const btCollisionObject* object) {
        auto* tag = object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
        if (!tag) return std::string("?");
        if (tag->Single) return tag->Single->Owner->Name() + "#" + std::to_string(tag->Single->Id);
        return tag->Body->Owner->Name() + "(body)";
    });
    return lines;
}

// Replaces whatever the list held. The pointers are borrowed, so they must not be kept beyond the
// life of the colliders.
void PhysicsWorld::CollectColliders(std::vector<Collider*>& out) const {
    out.clear();
    for (const auto& [serial, record] : _impl->Colliders)
        if (record->Owner) out.push_back(record->Owner);
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= Layers::Count) throw ArgumentOutOfRangeException("layer1", "Layer numbers must be in range 0 to 31");
    if (layer2 < 0 || layer2 >= Layers::Count) throw ArgumentOutOfRangeException("layer2", "Layer numbers must be in range 0 to 31");
    // Leaving early when nothing changes matters, because a real change takes the colliders and
    // bodies out of Bullet and has them placed anew.
    if (GetIgnoreLayerCollision(layer1, layer2) == ignore) return;
    auto& rows = _impl->_collidesWith;
    auto a = static_cast<size_t>(layer1);
    auto b = static_cast<size_t>(layer2);
    if (ignore) {
        // The table is kept symmetric, so either layer's row gives the same answer. Ignoring
        // layers 2 and 5 on fresh rows clears bit 5 of row 2, leaving 0xFFFFFFDF, and bit 2 of row
        // 5, leaving 0xFFFFFFFB.
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    } else {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    }
    _impl->RefreshAllPairs();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= Layers::Count) throw ArgumentOutOfRangeException("layer1", "Layer numbers must be in range 0 to 31");
    if (layer2 < 0 || layer2 >= Layers::Count) throw ArgumentOutOfRangeException("layer2", "Layer numbers must be in range 0 to 31");
    return !_impl->LayersCollide(layer1, layer2);
}

// ----------------------------------------------------------------------------------------------
// Set-up and tear-down of the simulation.

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : Owner(owner) {
    // Bullet's pools are written through when made, a page fault a few elements: its default of
    // 4,096 manifolds and algorithms took 5 ms, inside the frame that loads a module's scene.
    // Past the pools Bullet takes its memory from the heap, with the same results.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = PooledManifolds;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = PooledManifolds;
    Configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    Dispatcher = std::make_unique<btCollisionDispatcher>(Configuration.get());
    Broadphase = std::make_unique<btDbvtBroadphase>();
    Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The dynamics world keeps raw pointers to the four objects made before it, so they have to
    // outlive it.
    Dynamics = std::make_unique<StepWorld>(Dispatcher.get(), Broadphase.get(), Solver.get(), Configuration.get());
    Dynamics->setGravity(Gravity);
    // From here on Bullet asks needBroadphaseCollision whether two overlapping objects may form a
    // pair, in place of its own group and mask test.
    Dynamics->getPairCache()->setOverlapFilterCallback(this);
    // This is one global of the Bullet library, shared by all physics worlds; StampContact can
    // serve them together because it keeps no state. Bullet calls it just for objects flagged
    // CF_CUSTOM_MATERIAL_CALLBACK, which is why AddOwnObject and RebuildBody set that flag.
    gContactAddedCallback = &StampContact;
    _collidesWith.fill(0xFFFFFFFFu);
}

// Constraints leave first, since they refer to bodies, and RemoveConstraint still wakes those
// bodies. The compounds of the bodies point at shapes owned by collider records, so Bodies is
// cleared before Colliders. Colliders that live on get their record pointer emptied.
PhysicsWorld::Impl::~Impl() {
    for (auto& [serial, joint] : Joints) RemoveConstraint(*joint);
    for (auto& [serial, body] : Bodies) {
        if (body->InWorld) Dynamics->removeRigidBody(body->Body.get());
        body->InWorld = false;
    }
    for (auto& [serial, record] : Colliders) {
        if (record->Object) Dynamics->removeCollisionObject(record->Object.get());
        record->Object.reset();
        record->Owner->GetSceneObject().Unwatch(*record);
        record->Owner->_record = nullptr;
    }
    Joints.clear();
    Bodies.clear();
    CollidersById.clear();
    Colliders.clear();
}

// ----------------------------------------------------------------------------------------------
// Registration.

void PhysicsWorld::Impl::Register(Collider& collider) {
    // The lookup creates an empty slot for a new serial. A slot already filled means the collider
    // is registered, and a second call changes nothing.
    auto& record = Colliders[collider._serial];
    if (record) return;
    record = std::make_unique<ColliderRecord>();
    record->Owner = &collider;
    // Id is handed out anew at each registration, while Serial stays with the component. Contact
    // points still stamped with the id of an earlier registration therefore no longer resolve to
    // this collider.
    record->Id = _nextId++;
    record->Serial = collider._serial;
    record->MeshOwner = dynamic_cast<const MeshCollider*>(&collider);
    record->Kind = dynamic_cast<const BoxCollider*>(&collider)       ? ColliderRecord::ShapeKind::Box
                   : dynamic_cast<const SphereCollider*>(&collider)  ? ColliderRecord::ShapeKind::Sphere
                   : dynamic_cast<const CapsuleCollider*>(&collider) ? ColliderRecord::ShapeKind::Capsule
                                                                     : ColliderRecord::ShapeKind::Other;
    CollidersById[record->Id] = record.get();
    // The queue has to be set before the change notice below. That notice is what gets a new
    // collider looked at in the next Sync, as adding a collider alone does not ask for a walk over
    // the whole map.
    record->Queue = &ChangedColliders;
    record->SceneObjectChanged();
    collider.GetSceneObject().Watch(*record);
    collider._record = record.get();
    if (record->MeshOwner) MeshColliders.push_back(record.get());
}

void PhysicsWorld::Impl::Unregister(Collider& collider) {
    auto found = Colliders.find(collider._serial);
    if (found == Colliders.end()) return;
    // Bullet leaves a body asleep when what it rested on goes away.
    for (const auto& [key, pair] : Touching) {
        if (key.Low != collider._serial && key.High != collider._serial) continue;
        const Collider* other = key.Low == collider._serial ? pair.B.Get() : pair.A.Get();
        if (!other) continue;
        if (auto record = Colliders.find(other->_serial); record != Colliders.end() && record->second->Body) {
            record->second->Body->Body->activate(true);
        }
    }
    ColliderRecord& record = *found->second;
    // Everything that holds a raw pointer to the record lets go of it here, before the erase at
    // the end frees it: Bullet, the scene object's watch list, the collider itself and the side
    // lists.
    Detach(record);
    collider.GetSceneObject().Unwatch(record);
    collider._record = nullptr;
    // The flag tells whether the record is in the queue at all and so spares a linear search
    // through it.
    if (record.Queued) std::erase(ChangedColliders, &record);
    if (record.MeshOwner) std::erase(MeshColliders, &record);
    CollidersById.erase(record.Id);
    Colliders.erase(found);
    // Its pairs stay in Touching: the next step finds them gone and raises exit.
}

void PhysicsWorld::Impl::ColliderDestroyed(Collider& collider) {
    // Unregister comes first because it reads the pairs in Touching to wake the neighbours; the
    // loop below then takes those pairs out.
    Unregister(collider);
    // The hooks take the other collider by reference, so the exit of a destroyed collider cannot
    // wait for the next step: it is raised now, while the collider still exists.
    std::vector<PairEvent> exits;
    // The pairs are moved to a list of their own before any hook runs. A hook may destroy another
    // collider, which changes Touching in the middle of a walk, and a pair left in the map would
    // raise a second exit at the next step.
    for (auto pair = Touching.begin(); pair != Touching.end();) {
        if (pair->first.Low == collider._serial || pair->first.High == collider._serial) {
            PairEvent exit{false, std::move(pair->second)};
            exit.State.Points.clear();
            exits.push_back(std::move(exit));
            pair = Touching.erase(pair);
        } else {
            ++pair;
        }
    }
    Dispatch(exits);
}

// Makes just the record; the Bullet body follows in Sync. The raised version makes the next Sync
// walk all colliders, since some of them may now belong to this body.
void PhysicsWorld::Impl::Register(Rigidbody& body) {
    auto& record = Bodies[body._serial];
    if (record) return;
    record = std::make_unique<BodyRecord>();
    record->Owner = &body;
    record->Tag.Body = record.get();
    ++BodySetVersion;
}

void PhysicsWorld::Impl::Unregister(Rigidbody& body) {
    auto found = Bodies.find(body._serial);
    if (found == Bodies.end()) return;
    BodyRecord& record = *found->second;
    if (record.Body) {
        // A body enabled again starts where this one stopped.
        body._velocity = ToGlm(record.Body->getLinearVelocity());
        body._angularVelocity = ToGlm(record.Body->getAngularVelocity());
    }
    RemoveFromWorld(record);
    // The search goes through all colliders and not through the body's children, because a trigger
    // has an object of its own and yet points at the body. Detach also erases from Children, which
    // would upset a walk over that list.
    for (auto& [serial, collider] : Colliders) {
        if (collider->Body == &record) Detach(*collider);
    }
    // RemoveFromWorld drops joints just for a body that was in the world. This pass makes sure
    // that no joint still points at the record about to be freed.
    for (auto& [serial, joint] : Joints) {
        if (joint->A == &record || joint->B == &record) RemoveConstraint(*joint);
    }
    Bodies.erase(found);
    // Colliders may still hold the freed record in ResolvedBody. The new version makes
    // SyncCollider look up the body again before it reads that pointer.
    ++BodySetVersion;
}

void PhysicsWorld::Impl::Register(Joint& joint) {
    auto& record = Joints[joint._serial];
    if (record) return;
    record = std::make_unique<JointRecord>();
    record->Owner = &joint;
}

void PhysicsWorld::Impl::Unregister(Joint& joint) {
    auto found = Joints.find(joint._serial);
    if (found == Joints.end()) return;
    RemoveConstraint(*found->second);
    Joints.erase(found);
}

BodyRecord* PhysicsWorld::Impl::FindBody(const Rigidbody* body) {
    if (!body) return nullptr;
    auto found = Bodies.find(body->_serial);
    return found == Bodies.end() ? nullptr : found->second.get();
}

JointRecord* PhysicsWorld::Impl::FindJoint(const Joint* joint) {
    if (!joint) return nullptr;
    auto found = Joints.find(joint->_serial);
    return found == Joints.end() ? nullptr : found->second.get();
}

// ----------------------------------------------------------------------------------------------
// Placement of colliders and bodies in the Bullet world.

void PhysicsWorld::Impl::RemoveConstraint(JointRecord& joint) {
    // What the joint held may have fallen asleep in its hold.
    for (auto* body : {joint.A, joint.B}) {
        if (body && body->Body && body->InWorld) body->Body->activate(true);
    }
    if (joint.Constraint) {
        Dynamics->removeConstraint(joint.Constraint.get());
        joint.Constraint.reset();
    }
    // An empty A makes ApplyForces skip the joint, and it makes SyncJoint build afresh once both
    // sides are usable again. Calling this on a joint that was never built does no harm.
    joint.A = nullptr;
    joint.B = nullptr;
    joint.BuiltVersion = ~0ull;
}

void PhysicsWorld::Impl::RemoveConstraintsOf(const BodyRecord& body) {
    for (auto& [serial, joint] : Joints) {
        if (joint->A == &body || joint->B == &body) RemoveConstraint(*joint);
    }
}

// Takes the body out of Bullet but keeps the btRigidBody with its pose and velocity. Dirty is set
// even for a body that is already out, so that Sync puts it back through RebuildBody. Constraints
// go first because they hold references to the body.
void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& body) {
    body.Dirty = true;
    if (!body.InWorld) return;
    RemoveConstraintsOf(body);
    Dynamics->removeRigidBody(body.Body.get());
    body.InWorld = false;
}

// Takes the collider out of Bullet but keeps its shape, so that SyncCollider can place it
// elsewhere without building it again. For a child the whole body leaves the world and is marked
// dirty, as its compound is about to change.
void PhysicsWorld::Impl::Detach(ColliderRecord& record) {
    if (record.Where == ColliderRecord::Placement::Own && record.Object) {
        Dynamics->removeCollisionObject(record.Object.get());
        record.Object.reset();
    } else if (record.Where == ColliderRecord::Placement::Child && record.Body) {
        BodyRecord& body = *record.Body;
        RemoveFromWorld(body);
        // The compound must let go of the shape before the shape may be rebuilt or freed.
        if (body.Compound && record.Shape) body.Compound->removeChildShape(record.Shape.get());
        std::erase(body.Children, &record);
    }
    record.Where = ColliderRecord::Placement::None;
    record.Body = nullptr;
}

// The record must be detached beforehand, because the old shape is freed right away. The Built
// fields are written before the outcome is known: a mesh without triangles returns false and
// leaves no shape, and SyncCollider does not try again until one of those fields differs.
bool PhysicsWorld::Impl::BuildShape(ColliderRecord& record, bool asHull) {
    const Collider& collider = *record.Owner;
    glm::vec3 lossy = collider.GetTransform().LossyScale();
    // Boxes take the size of the scale without its sign, while mesh vertices below use the signed
    // scale, so a mirrored mesh stays mirrored.
    glm::vec3 scale = glm::abs(lossy);
    // The shape goes before the mesh storage, as a triangle shape reads its vertices and indices
    // from there.
    record.Shape.reset();
    record.Mesh.reset();
    record.BuiltVersion = collider.ShapeVersion();
    record.BuiltScale = lossy;
    record.BuiltMesh = nullptr;
    record.BuiltAsHull = asHull;

    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        // A size of 2 at scale 0.5 gives a half extent of 0.5, and a flat axis is raised to 0.0001
        // so that the box keeps some thickness. If the smallest half extent is 0.05 the margin
        // becomes 0.01; from 0.2 upward it is the full 0.04.
        glm::vec3 half = glm::max(glm::abs(box->Size()) * scale * 0.5f, glm::vec3(1e-4f));
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // Bullet keeps the margin inside the box; a thin box needs a thin one.
        shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.2f));
        record.Shape = std::move(shape);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        record.Shape = std::make_unique<btSphereShape>(std::max(sphere->WorldRadius(), 1e-4f));
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        // A world height of 2 with radius 0.5 leaves a distance of 1 between the caps. With height
        // 0.8 the difference is negative and held at 0, which makes the capsule a sphere.
        float radius = std::max(capsule->WorldRadius(), 1e-4f);
        // Bullet's height is the distance between the centres of the caps.
        float between = std::max(0.0f, capsule->WorldHeight() - 2.0f * radius);
        switch (capsule->Direction()) {
        case CapsuleCollider::Axis::X: record.Shape = std::make_unique<btCapsuleShapeX>(radius, between); break;
        case CapsuleCollider::Axis::Y: record.Shape = std::make_unique<btCapsuleShape>(radius, between); break;
        case CapsuleCollider::Axis::Z: record.Shape = std::make_unique<btCapsuleShapeZ>(radius, between); break;
        }
    } else if (auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider)) {
        const auto& mesh = meshCollider->SharedMesh();
        record.BuiltMesh = mesh.get();
        record.BuiltMeshVersion = mesh ? mesh->Version() : 0;
        if (!mesh || mesh->Triangles().empty()) return false;
        const auto& vertices = mesh->Vertices();
        if (meshCollider->Convex() || asHull) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Points are taken through the triangle list, so vertices that no triangle uses stay
            // out of the hull. Passing false puts off the bounds, which are computed once after
            // the loop.
            for (int index : mesh->Triangles()) hull->addPoint(ToBt(vertices[static_cast<size_t>(index)] * lossy), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.005f);
            record.Shape = std::move(hull);
        } else {
            // Bullet does not copy these arrays; the triangle shape reads them for as long as it
            // lives. The record therefore keeps the storage next to the shape.
            auto storage = std::make_unique<MeshStorage>();
            storage->Vertices.reserve(vertices.size());
            for (const auto& vertex : vertices) storage->Vertices.push_back(ToBt(vertex * lossy));
            storage->Indices = mesh->Triangles();
            // Three indices make a triangle, so 12 indices are 4 triangles with a stride of three
            // ints. The vertex stride is a whole btVector3, which has a fourth, unused float.
            storage->Array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(storage->Indices.size() / 3), storage->Indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(storage->Vertices.size()), storage->Vertices[0].m_floats,
                static_cast<int>(sizeof(btVector3)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(storage->Array.get(), true);
            shape->setMargin(0.01f);
            record.Shape = std::move(shape);
            record.Mesh = std::move(storage);
        }
    } else {
        return false;
    }
    record.Shape->setUserPointer(&record);
    return true;
}

// The nearest usable body wins, starting at the collider's own object and going up through the
// parents. A disabled or unregistered body is passed over, so a collider under it falls to a body
// further up, or to none.
BodyRecord* PhysicsWorld::Impl::EffectiveBody(const Collider& collider) {
    for (SceneObject* object = &collider.GetSceneObject(); object; object = object->Parent()) {
        for (auto* body : object->GetComponents<Rigidbody>()) {
            if (!body->IsActiveAndEnabled()) continue;
            if (auto* record = FindBody(body)) return record;
        }
    }
    return nullptr;
}

// Serves solids without a body and also triggers, which get their own object even when they belong
// to a body. Where is set here, but Body is left to the caller.
void PhysicsWorld::Impl::AddOwnObject(ColliderRecord& record) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(record.Shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still finds contacts for such an object, which DeriveEvents needs, but the solver
    // does not push anything away from it.
    if (record.Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    record.Tag = ObjectTag{nullptr, &record};
    // Bullet keeps the address of the tag inside the record, so the record must not move in memory
    // while the object exists.
    object->setUserPointer(&record.Tag);
    record.OwnPose = ShapePoseFromTransform(record);
    // The pose has to be in place before the object is added, because Bullet computes the
    // broadphase bounds at that moment.
    object->setWorldTransform(record.OwnPose);
    object->setInterpolationWorldTransform(record.OwnPose);
    Dynamics->addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // A static solid is only ever hit; a trigger must keep looking, also at sleeping bodies.
    object->forceActivationState(record.Trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    record.Object = std::move(object);
    record.Where = ColliderRecord::Placement::Own;
}

namespace {

// Expresses the shape's pose as seen from the body: with no rotation, a body at x = 3 and a shape
// at x = 5 give a local x of 2.
btTransform ChildLocalPose(const BodyRecord& body, const ColliderRecord& child) {
    return BodyPoseFromTransform(*body.Owner).inverse() * ShapePoseFromTransform(child);
}

btVector3 BodyInertia(const BodyRecord& body, float mass) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (body.Children.empty()) {
        // A body without shape still turns under a torque: treat it as a unit cube.
        float unit = mass / 6.0f;
        return {unit, unit, unit};
    }
    if (body.Children.size() == 1) {
        const ColliderRecord& child = *body.Children.front();
        child.Shape->calculateLocalInertia(mass, inertia);
        // Moves the inertia from the shape's centre to the body's origin by the parallel axis
        // theorem. With mass 3 and an offset of (0, 2, 0) the squares are (0, 4, 0), the total is
        // 4, and (12, 0, 12) is added.
        btVector3 offset = child.ChildLocal.getOrigin();
        btVector3 squared = offset * offset;
        float total = squared.x() + squared.y() + squared.z();
        inertia += mass * btVector3(total - squared.x(), total - squared.y(), total - squared.z());
        return inertia;
    }
    // With several children Bullet's own estimate is used, which treats the compound as the box
    // around it. Compound must match Children here, which holds once RebuildBody has run.
    body.Compound->calculateLocalInertia(mass, inertia);
    return inertia;
}

} // namespace

// Builds the compound in the order of Children, so child i of the record is child i of the
// compound; Sync relies on this when it moves a single child. Children must have their shapes
// already, so Sync calls this after the colliders are done.
void PhysicsWorld::Impl::RebuildBody(BodyRecord& body) {
    const bool wasKinematic = body.Kinematic;
    RemoveFromWorld(body);
    Rigidbody& owner = *body.Owner;
    btRigidBody& rigid = *body.Body;
    auto compound = std::make_unique<btCompoundShape>();
    body.LayerBits = 0;
    for (auto* child : body.Children) {
        child->ChildLocal = ChildLocalPose(body, *child);
        child->ChildSeenVersion = child->Owner->GetTransform().WorldVersion();
        compound->addChildShape(child->ChildLocal, child->Shape.get());
        body.LayerBits |= 1u << child->Layer;
    }
    // The body is pointed at the new compound before the assignment below frees the old one, so it
    // never refers to a dead shape.
    rigid.setCollisionShape(compound.get());
    body.Compound = std::move(compound);

    body.Kinematic = owner.IsKinematic();
    int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (body.Kinematic) {
        rigid.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        // Without the static flag Bullet lists the body as moving and derives its velocity.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        rigid.setMassProps(owner.Mass(), BodyInertia(body, owner.Mass()));
    }
    // setMassProps changes the static flag on its own, setting it for mass 0. Writing the prepared
    // flags afterwards is what keeps a kinematic body from being static as well.
    rigid.setCollisionFlags(flags);
    rigid.updateInertiaTensor();
    // Forces Sync to apply the freeze factors, damping and sleep thresholds again after a rebuild.
    body.AppliedSettings = ~0ull;
    // Bullet sorts a body into its lists by the flags it has when added, so mass and flags must be
    // final by now. Layers are settled in needBroadphaseCollision, not by these filter values.
    Dynamics->addRigidBody(&rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (body.Kinematic) {
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else if (wasKinematic || rigid.getActivationState() == DISABLE_DEACTIVATION) {
        // A body let go (a still kinematic one rests asleep) must start falling at once.
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.activate(true);
    }
    body.InWorld = true;
    body.Dirty = false;
}

void PhysicsWorld::Impl::RefreshAllPairs() {
    // Bullet decides about a pair only when it forms; new rules take effect on objects added anew,
    // and on bodies awake to meet them.
    for (auto& [serial, record] : Colliders) Detach(*record);
    // Detaching queues nothing, so without this request the next Sync could leave the detached
    // colliders out of the world.
    SyncAllColliders = true;
    for (auto& [serial, body] : Bodies) {
        RemoveFromWorld(*body);
        if (body->Body && !body->Kinematic) body->Body->activate(true);
    }
}

// Works in passes whose order matters. Bullet bodies are created first, then colliders find their
// body and may mark it dirty, then dirty bodies are rebuilt and moved transforms taken over.
// Joints come last because SyncJoint needs both bodies in the world and at their current poses.
void PhysicsWorld::Impl::Sync() {
    // Bodies first: colliders look up the body they belong to.
    for (auto& [serial, body] : Bodies) {
        Rigidbody* owner = body->Owner;
        if (!body->Body) {
            btRigidBody::btRigidBodyConstructionInfo info(owner->Mass(), nullptr, nullptr);
            body->Body = std::make_unique<btRigidBody>(info);
            body->Body->setUserPointer(&body->Tag);
            // Gravity is set body by body in ApplyForces, so that UseGravity works. Without this
            // flag, setting the world's gravity would overwrite those values.
            body->Body->setFlags(body->Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            btTransform pose = BodyPoseFromTransform(*owner);
            body->Body->setWorldTransform(pose);
            body->Body->setInterpolationWorldTransform(pose);
            // These are the velocities stored on the component, including those that Unregister
            // saved when the body was last switched off.
            body->Body->setLinearVelocity(ToBt(owner->_velocity));
            body->Body->setAngularVelocity(ToBt(owner->_angularVelocity));
            body->HasPose = true;
            body->PosePosition = owner->GetTransform().Position();
            body->PoseRotation = owner->GetTransform().Rotation();
            body->Dirty = true;
        }
        if (owner->IsKinematic() != body->Kinematic) body->Dirty = true;
        // Colliders look for another body when theirs is off.
        if (!owner->IsActiveAndEnabled()) SyncAllColliders = true;
    }

    // Colliders whose object, settings and body set did not change since the last sync would be
    // left as they are: only the queued ones are looked at, in the order they were made, as the
    // walk over every collider did.
    if (SyncedBodySet != BodySetVersion || SyncEverything) SyncAllColliders = true;
    if (SyncAllColliders) {
        // The full walk covers the queued records too. Flags and queue are cleared together, since
        // Unregister trusts the flag to tell whether a record is in the queue.
        for (auto* record : ChangedColliders) record->Queued = false;
        ChangedColliders.clear();
        SyncAllColliders = false;
        SyncedBodySet = BodySetVersion;
        for (auto& [serial, record] : Colliders) SyncCollider(*record);
    } else if (!ChangedColliders.empty() || !MeshColliders.empty()) {
        thread_local std::vector<ColliderRecord*> batch;
        batch.clear();
        // After the swap the queue is empty, so changes reported while the batch is handled wait
        // for the next Sync. The queue also takes over the batch's old storage and need not
        // allocate it again.
        batch.swap(ChangedColliders);
        for (auto* record : batch) record->Queued = false;
        // A mesh collider of no body that nothing queued changed only if its mesh did; under a
        // body it also follows whether the body is kinematic, which queues nothing.
        for (auto* record : MeshColliders) {
            const auto& mesh = record->MeshOwner->SharedMesh();
            if (record->ResolvedBody || record->BuiltMesh != mesh.get() || record->BuiltMeshVersion != (mesh ? mesh->Version() : 0))
                batch.push_back(record);
        }
        // A mesh collider can be in the batch twice, once queued and once from the loop above.
        // Sorting by serial puts the two next to each other for unique, and it keeps the order in
        // which children join a compound repeatable.
        std::sort(batch.begin(), batch.end(), [](const ColliderRecord* a, const ColliderRecord* b) { return a->Serial < b->Serial; });
        batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
        for (auto* record : batch) SyncCollider(*record);
        batch.clear();
    }

    for (auto& [serial, body] : Bodies) {
        Rigidbody* owner = body->Owner;
        if (body->Dirty) {
            RebuildBody(*body);
        } else {
            bool moved = false;
            for (size_t i = 0; i < body->Children.size(); ++i) {
                ColliderRecord& child = *body->Children[i];
                // The body is on the child's object or above it, so the child's version covers both.
                std::uint64_t version = child.Owner->GetTransform().WorldVersion();
                if (version == child.ChildSeenVersion) continue;
                child.ChildSeenVersion = version;
                btTransform local = ChildLocalPose(*body, child);
                // When body and child were moved together, the child's version went up but its
                // pose relative to the body did not change, so the compound is left alone.
                if (SamePose(local, child.ChildLocal)) continue;
                child.ChildLocal = local;
                // Passing false leaves the compound's bounds stale for now; they are recalculated
                // once after the loop, however many children moved.
                body->Compound->updateChildTransform(static_cast<int>(i), local, false);
                moved = true;
            }
            if (moved) body->Compound->recalculateLocalAabb();
        }
        if (body->AppliedSettings != owner->_settingsVersion) {
            btRigidBody& rigid = *body->Body;
            if (!body->Kinematic) {
                rigid.setMassProps(owner->Mass(), BodyInertia(*body, owner->Mass()));
                rigid.updateInertiaTensor();
            }
            auto constraints = owner->Constraints();
            rigid.setLinearFactor(FreezeFactor(constraints, RigidbodyConstraints::FreezePositionX,
                                               RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ));
            rigid.setAngularFactor(FreezeFactor(constraints, RigidbodyConstraints::FreezeRotationX,
                                                RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ));
            // Bullet's own damping stays off because ApplyForces applies Drag and AngularDrag
            // itself.
            rigid.setDamping(0.0f, 0.0f);
            rigid.setSleepingThresholds(owner->SleepThreshold(), owner->SleepThreshold());
            body->AppliedSettings = owner->_settingsVersion;
        }

        const Transform& transform = owner->GetTransform();
        glm::vec3 position = transform.Position();
        glm::quat rotation = transform.Rotation();
        // The comparison is exact on purpose of telling who moved the body: WriteBack stores the
        // very values the transform returned, so a simulated pose compares equal and any
        // difference comes from outside the simulation.
        if (!body->HasPose || position != body->PosePosition || rotation != body->PoseRotation) {
            btTransform pose = Pose(position, rotation);
            body->Body->setWorldTransform(pose);
            // A kinematic body keeps its old interpolation pose. The gap between that and the new
            // pose is what RestStillKinematicBodies tests and what Bullet derives the body's
            // velocity from.
            if (!body->Kinematic) {
                // Moved by hand: put it there and let it go on from there.
                body->Body->setInterpolationWorldTransform(pose);
                body->Body->activate(true);
            }
            body->HasPose = true;
            body->PosePosition = position;
            body->PoseRotation = rotation;
            // Refreshes the broadphase bounds at once, so that the body is found at its new place
            // even before the next step.
            if (body->InWorld) Dynamics->updateSingleAabb(body->Body.get());
        }
    }

    for (auto& [serial, joint] : Joints) SyncJoint(*joint);
}

// Brings one collider up to date in stages: find its body, rebuild the shape if it is outdated,
// place it as an own object or as a body's child, then follow the transform. Stages that find no
// change do nothing, so calling it for an unchanged collider is cheap.
void PhysicsWorld::Impl::SyncCollider(ColliderRecord& record) {
    const Collider& collider = *record.Owner;
    const Transform& transform = collider.GetTransform();
    // The order of the tests matters. ResolvedBody may point at a freed record after a body
    // unregistered, and the version test before it stops the evaluation in that case.
    if (record.ResolvedHierarchy != transform.HierarchyVersion() || record.ResolvedBodySet != BodySetVersion ||
        (record.ResolvedBody && !record.ResolvedBody->Owner->IsActiveAndEnabled())) {
        record.ResolvedBody = EffectiveBody(collider);
        record.ResolvedHierarchy = transform.HierarchyVersion();
        record.ResolvedBodySet = BodySetVersion;
    }
    BodyRecord* body = record.ResolvedBody;
    bool trigger = collider.IsTrigger();
    const MeshCollider* meshCollider = record.MeshOwner;
    // Bullet's triangle mesh shape is meant for objects that do not move by simulation, so under a
    // dynamic body the convex hull stands in. Triggers keep the exact mesh, as they are placed as
    // static objects.
    bool asHull = meshCollider && !meshCollider->Convex() && body && !body->Owner->IsKinematic() && !trigger;
    if (asHull && !_warnedConcaveOnDynamic) {
        _warnedConcaveOnDynamic = true;
        EngineLog::Warning("A concave mesh collider under a dynamic rigidbody collides as its convex hull");
    }

    // Pose and scale can only differ from the last look when the world version moved on.
    std::uint64_t version = transform.WorldVersion();
    bool moved = version != record.SeenVersion;
    const void* mesh = meshCollider ? meshCollider->SharedMesh().get() : nullptr;
    std::uint64_t meshVersion = meshCollider && meshCollider->SharedMesh() ? meshCollider->SharedMesh()->Version() : 0;
    bool outdated = record.BuiltVersion != collider.ShapeVersion() ||
                    (moved && !SameScale(record.BuiltScale, transform.LossyScale())) ||
                    record.BuiltMesh != mesh || record.BuiltMeshVersion != meshVersion ||
                    record.BuiltAsHull != asHull;
    if (outdated) {
        Detach(record);
        BuildShape(record, asHull);
    }

    // No shape means no placement. A trigger gets its own object even under a body, because a
    // compound shares one set of collision flags and could not hold a single child without contact
    // response.
    auto want = !record.Shape ? ColliderRecord::Placement::None
                : (trigger || !body) ? ColliderRecord::Placement::Own
                                     : ColliderRecord::Placement::Child;
    int layer = collider.GetSceneObject().Layer();
    // A trigger under a body keeps the link to it, which the pair rules use. Without a shape the
    // link is emptied to match what Detach leaves, so the test below does not see a difference at
    // each visit.
    BodyRecord* placedBody = want == ColliderRecord::Placement::None ? nullptr : body;
    if (record.Where != want || record.Body != placedBody || record.Trigger != trigger || record.Layer != layer) {
        Detach(record);
        record.Trigger = trigger;
        record.Layer = layer;
        if (want == ColliderRecord::Placement::Own) {
            record.Body = placedBody;
            AddOwnObject(record);
        } else if (want == ColliderRecord::Placement::Child) {
            record.Body = placedBody;
            record.Where = want;
            placedBody->Children.push_back(&record);
            // Takes the body out of the world and marks it dirty, so that Sync rebuilds the
            // compound with the new child in the same call.
            RemoveFromWorld(*placedBody);
        }
    }
    // Read again at each visit without a rebuild; StampContact takes both values from the record
    // when Bullet adds or refreshes a contact.
    record.Friction = collider.Friction();
    record.Bounciness = collider.Bounciness();

    // Handles just colliders with an own object; for children Sync compares poses relative to the
    // body. An object added a few lines above already has the current pose, so it is not placed
    // twice.
    if (record.Where == ColliderRecord::Placement::Own && moved) {
        btTransform pose = ShapePoseFromTransform(record);
        if (!SamePose(pose, record.OwnPose)) {
            Dynamics->PlaceStatic(*record.Object, pose);
            record.OwnPose = pose;
        }
    }
    record.SeenVersion = version;
}

// Builds the constraint when both sides are usable and removes it otherwise, so a joint can go
// slack and return as its bodies are switched off and on. Without a connected body the joint holds
// on to a fixed point in the world.
void PhysicsWorld::Impl::SyncJoint(JointRecord& record) {
    Joint& joint = *record.Owner;
    Rigidbody* own = joint.Body();
    BodyRecord* a = own && own->IsActiveAndEnabled() ? FindBody(own) : nullptr;
    BodyRecord* b = nullptr;
    bool slack = joint.ConnectionLost();
    if (Rigidbody* connected = joint.ConnectedBody()) {
        // A missing connected body is fine, but one that is switched off makes the joint slack;
        // otherwise the joint would hang on to the world in its place.
        b = connected->IsActiveAndEnabled() ? FindBody(connected) : nullptr;
        if (!b) slack = true;
    }
    if (!a || slack || !a->InWorld || (b && !b->InWorld) || a == b) {
        RemoveConstraint(record);
        return;
    }

    const Transform& ownTransform = own->GetTransform();
    // Runs once, when the joint first acts, and fixes how the two bodies stand to each other. If B
    // is turned by 30 degrees and A by 90 about the same axis, the reference is 60 degrees. Later
    // rebuilds use the stored value, so the rest pose does not drift.
    if (!joint._anchorConfigured) {
        glm::vec3 worldAnchor = joint.WorldAnchor();
        if (joint._autoConfigure) {
            joint._connectedAnchor = b ? b->Owner->GetTransform().InverseTransformPoint(worldAnchor) : worldAnchor;
        }
        glm::quat connectedRotation = b ? b->Owner->GetTransform().Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        joint._referenceRotation = glm::inverse(connectedRotation) * ownTransform.Rotation();
        joint._anchorConfigured = true;
    }
    // A spring has no Bullet constraint, so for it the stored bodies and version alone tell
    // whether it is current. For other joints a missing constraint leads to a rebuild.
    if (record.Constraint || dynamic_cast<SpringJoint*>(&joint)) {
        if (record.A == a && record.B == b && record.BuiltVersion == joint.SettingsVersion()) return;
    }
    RemoveConstraint(record);
    record.A = a;
    record.B = b;
    record.BuiltVersion = joint.SettingsVersion();
    if (dynamic_cast<SpringJoint*>(&joint)) return; // pulled by forces before each step

    // Frames: at the anchor on A, and at the connected anchor on B turned by the pose the two had
    // to each other when the joint first acted, so both frames agree at that moment.
    btTransform bodyA = a->Body->getWorldTransform();
    btTransform bodyB = b ? b->Body->getWorldTransform() : btTransform::getIdentity();
    glm::quat axisFrame(1.0f, 0.0f, 0.0f, 0.0f);
    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        // An axis of zero length cannot be normalized and falls back to the x axis.
        glm::vec3 axis = glm::length(hinge->Axis()) > 0.0f ? glm::normalize(hinge->Axis()) : glm::vec3(1.0f, 0.0f, 0.0f);
        // Bullet's hinge turns about the frame's z axis.
        axisFrame = glm::quat(glm::vec3(0.0f, 0.0f, 1.0f), axis);
    }
    glm::vec3 worldAnchor = joint.WorldAnchor();
    btTransform frameA(ToBt(glm::inverse(ToGlm(bodyA.getRotation())) * ownTransform.Rotation() * axisFrame),
                       bodyA.inverse() * ToBt(worldAnchor));
    glm::vec3 worldConnected = joint.WorldConnectedAnchor();
    // Without a second body bodyB is the identity, so this frame is in world space and goes with
    // Bullet's shared fixed body below.
    btTransform frameB(ToBt(joint._referenceRotation * axisFrame), bodyB.inverse() * ToBt(worldConnected));
    btRigidBody& rigidB = b ? *b->Body : btTypedConstraint::getFixedBody();

    std::unique_ptr<btTypedConstraint> constraint;
    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        auto made = std::make_unique<btHingeConstraint>(*a->Body, rigidB, frameA, frameB);
        if (hinge->UseLimits()) {
            constexpr float Radians = 3.14159265358979f / 180.0f;
            made->setLimit(hinge->Limits().Min * Radians, hinge->Limits().Max * Radians);
        }
        constraint = std::move(made);
    } else {
        constraint = std::make_unique<btFixedConstraint>(*a->Body, rigidB, frameA, frameB);
    }
    // The second argument switches collisions between the linked bodies off, hence the negation.
    // Bullet keeps just the raw pointer; the record owns the constraint, and RemoveConstraint
    // takes it out of the world before freeing it.
    Dynamics->addConstraint(constraint.get(), !joint.EnableCollision());
    a->Body->activate(true);
    record.Constraint = std::move(constraint);
}

// ----------------------------------------------------------------------------------------------
// The step.

void PhysicsWorld::Impl::ApplyForces(float step) {
    // Hands over what the components collected since the last step. The first loop treats the
    // bodies one by one, the second adds spring and motor effects of joints, and the last notes
    // the resulting velocities.
    for (auto& [serial, body] : Bodies) {
        Rigidbody& rb = *body->Owner;
        if (!body->InWorld) continue;
        btRigidBody& rigid = *body->Body;
        if (body->Kinematic) {
            // Pushes on a kinematic body are dropped, not saved up, so they do not all act at once
            // when it becomes dynamic.
            rb._pendingForce = rb._pendingTorque = rb._pendingImpulse = rb._pendingAngularImpulse = glm::vec3(0.0f);
            rb._sleepRequested = false;
            body->VelocityBeforeStep = ToGlm(rigid.getLinearVelocity());
            continue;
        }
        rigid.setGravity(rb.UseGravity() ? Gravity : btVector3(0.0f, 0.0f, 0.0f));
        // With drag 2 and a step of 0.02 the velocity is multiplied by 0.96. Drag 60 would give
        // -0.2, and the lower limit of 0 keeps strong drag from turning the motion around.
        if (rb.Drag() > 0.0f) rigid.setLinearVelocity(rigid.getLinearVelocity() * std::max(0.0f, 1.0f - rb.Drag() * step));
        if (rb.AngularDrag() > 0.0f) {
            rigid.setAngularVelocity(rigid.getAngularVelocity() * std::max(0.0f, 1.0f - rb.AngularDrag() * step));
        }
        bool pushed = rb._pendingForce != glm::vec3(0.0f) || rb._pendingTorque != glm::vec3(0.0f) ||
                      rb._pendingImpulse != glm::vec3(0.0f) || rb._pendingAngularImpulse != glm::vec3(0.0f);
        if (pushed) {
            // Forces act over the coming step, while impulses change the velocity at once. The
            // wake-up depends on a push that is not zero, so idle bodies may go on sleeping.
            rigid.applyCentralForce(ToBt(rb._pendingForce));
            rigid.applyTorque(ToBt(rb._pendingTorque));
            rigid.applyCentralImpulse(ToBt(rb._pendingImpulse));
            rigid.applyTorqueImpulse(ToBt(rb._pendingAngularImpulse));
            rigid.activate(true);
        }
        rb._pendingForce = rb._pendingTorque = rb._pendingImpulse = rb._pendingAngularImpulse = glm::vec3(0.0f);
        // Comes after the pushes, so a sleep request wins over forces given in the same step and
        // clears the velocity they caused.
        if (rb._sleepRequested) {
            rigid.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
            rigid.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            rigid.forceActivationState(ISLAND_SLEEPING);
            rb._sleepRequested = false;
        }
    }

    for (auto& [serial, joint] : Joints) {
        if (!joint->A) continue;
        btRigidBody& a = *joint->A->Body;
        // Stays null both for a joint to the world and for a kinematic partner, since neither can
        // be pushed. The kinematic partner's velocity still counts in the damping below.
        btRigidBody* b = joint->B && !joint->B->Kinematic ? joint->B->Body.get() : nullptr;
        bool aMoves = !joint->A->Kinematic;
        if (auto* spring = dynamic_cast<SpringJoint*>(joint->Owner)) {
            glm::vec3 from = spring->WorldAnchor();
            glm::vec3 to = spring->WorldConnectedAnchor();
            glm::vec3 between = from - to;
            float distance = glm::length(between);
            // Between the two distances the spring is slack. With limits 1 and 2, a distance of
            // 2.5 gives a stretch of 0.5 and pulls, while 0.4 gives -0.6 and pushes the ends
            // apart.
            float stretch = distance > spring->MaxDistance() ? distance - spring->MaxDistance()
                            : distance < spring->MinDistance() ? distance - spring->MinDistance()
                                                               : 0.0f;
            // Anchors that nearly coincide have no usable direction, and dividing by their
            // distance would blow up.
            if (stretch == 0.0f || distance <= 1e-6f) continue;
            glm::vec3 direction = between / distance;
            glm::vec3 velocityA = ToGlm(a.getVelocityInLocalPoint(ToBt(from) - a.getCenterOfMassPosition()));
            glm::vec3 velocityB = joint->B ? ToGlm(joint->B->Body->getVelocityInLocalPoint(
                                                 ToBt(to) - joint->B->Body->getCenterOfMassPosition()))
                                           : glm::vec3(0.0f);
            float closing = glm::dot(velocityA - velocityB, direction);
            // Closing is positive while the anchors move apart, so damping then adds to the pull.
            // Spring 10, stretch 0.5, damper 1 and speed 0.2 give a force of 5.2 on A toward B,
            // and B gets the opposite.
            glm::vec3 force = -direction * (spring->Spring() * stretch + spring->Damper() * closing);
            if (aMoves) {
                a.applyForce(ToBt(force), ToBt(from) - a.getCenterOfMassPosition());
                a.activate(true);
            }
            if (b) {
                b->applyForce(ToBt(-force), ToBt(to) - b->getCenterOfMassPosition());
                b->activate(true);
            }
        } else if (auto* hinge = dynamic_cast<HingeJoint*>(joint->Owner); hinge && joint->Constraint) {
            // The cast holds because SyncJoint builds a btHingeConstraint for each hinge joint
            // that has a constraint.
            auto* constraint = static_cast<btHingeConstraint*>(joint->Constraint.get());
            constexpr float Radians = 3.14159265358979f / 180.0f;
            if (hinge->UseMotor()) {
                // Bullet limits the motor by impulse and not by force, hence the factor step: a
                // force of 100 at a step of 0.02 allows an impulse of 2.
                constraint->enableAngularMotor(true, hinge->Motor().TargetVelocity * Radians,
                                               std::max(0.0f, hinge->Motor().Force) * step);
                a.activate(true);
            } else {
                constraint->enableAngularMotor(false, 0.0f, 0.0f);
            }
            if (hinge->UseSpring()) {
                JointSpring settings = hinge->Spring();
                glm::vec3 axis = glm::normalize(hinge->GetTransform().Rotation() * glm::normalize(hinge->Axis()));
                float angle = hinge->Angle() * Radians;
                float speed = hinge->Velocity() * Radians;
                // The difference is taken in radians: spring 5 with a target of 90 and an angle of
                // 60 degrees gives 5 times 0.5236, about 2.62, less the damping.
                float torque = settings.Spring * (settings.TargetPosition * Radians - angle) - settings.Damper * speed;
                if (aMoves) {
                    a.applyTorque(ToBt(axis * torque));
                    a.activate(true);
                }
                if (b) {
                    b->applyTorque(ToBt(-axis * torque));
                    b->activate(true);
                }
            }
        }
    }

    // Taken after drag and impulses but before the solver runs. DeriveEvents needs it for the
    // relative velocity, because after the step the bodies have already been stopped or bounced.
    for (auto& [serial, body] : Bodies) {
        if (body->InWorld && !body->Kinematic) body->VelocityBeforeStep = ToGlm(body->Body->getLinearVelocity());
    }
}

// Kinematic bodies are led by their transforms and sleeping ones have not moved, so both are
// skipped; this also avoids raising transform versions for nothing.
void PhysicsWorld::Impl::WriteBack() {
    for (auto& [serial, body] : Bodies) {
        if (!body->InWorld || body->Kinematic || !body->Body->isActive()) continue;
        const btTransform& pose = body->Body->getWorldTransform();
        Transform& transform = body->Owner->GetTransform();
        transform.SetPosition(ToGlm(pose.getOrigin()));
        transform.SetRotation(ToGlm(pose.getRotation()));
        body->HasPose = true;
        // Read back from the transform and not copied from Bullet, because passing through a
        // parent can round the values, and Sync compares them exactly.
        body->PosePosition = transform.Position();
        body->PoseRotation = transform.Rotation();
    }
}

void PhysicsWorld::Impl::PrepareSleepAndSolver() {
    int iterations = 0;
    for (auto& [serial, body] : Bodies) {
        if (!body->InWorld || body->Kinematic) continue;
        btRigidBody& rigid = *body->Body;
        // The solver has one iteration count for the whole world, so the most demanding awake body
        // decides: with 6 and 12 the step runs 12.
        if (rigid.isActive()) iterations = std::max(iterations, body->Owner->SolverIterations());
        if (body->Owner->SleepTime() == Rigidbody::DefaultSleepTime) continue;
        // Bullet only ever compares with its world-wide time: keep its count at nothing until
        // the body's own time is up, then past the world's time so it sleeps in this step.
        if (rigid.getActivationState() == ISLAND_SLEEPING || rigid.getActivationState() == DISABLE_DEACTIVATION) continue;
        // SlowTime was summed up by CountSlowTime after earlier steps, so a body's own sleep time
        // is judged on finished steps.
        rigid.setDeactivationTime(body->SlowTime >= body->Owner->SleepTime() ? gDeactivationTime + 1.0f : 0.0f);
    }
    Dynamics->getSolverInfo().m_numIterations = iterations > 0 ? iterations : Rigidbody::DefaultSolverIterations;
}

void PhysicsWorld::Impl::CountSlowTime(float step) {
    for (auto& [serial, body] : Bodies) {
        if (!body->InWorld || body->Kinematic) continue;
        btRigidBody& rigid = *body->Body;
        if (!rigid.isActive()) continue;
        const float threshold = body->Owner->SleepThreshold();
        // Both speeds are compared squared to save the roots. One step above the threshold sets
        // the sum back to 0; 25 slow steps of 0.02 add up to half a second.
        bool slow = rigid.getLinearVelocity().length2() < threshold * threshold &&
                    rigid.getAngularVelocity().length2() < threshold * threshold;
        body->SlowTime = slow ? body->SlowTime + step : 0.0f;
    }
}

namespace {

// Bullet lets an awake kinematic body wake whatever touches it, every step: a still container
// would keep the bodies resting in it awake for ever. A kinematic body that did not move since the
// last step rests asleep (with no velocity) until its transform moves it again.
void RestStillKinematicBodies(std::map<std::uint64_t, std::unique_ptr<BodyRecord>>& bodies) {
    for (auto& [serial, body] : bodies) {
        if (!body->InWorld || !body->Kinematic) continue;
        btRigidBody& rigid = *body->Body;
        // The interpolation pose is where the last step left the body, and Sync writes just the
        // world pose of a kinematic one. The comparison therefore belongs after Sync and before
        // the Bullet step, which brings the two together.
        if (SamePose(rigid.getWorldTransform(), rigid.getInterpolationWorldTransform())) {
            if (rigid.getActivationState() == ISLAND_SLEEPING) continue;
            rigid.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
            rigid.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            rigid.forceActivationState(ISLAND_SLEEPING);
        } else if (rigid.getActivationState() != DISABLE_DEACTIVATION) {
            rigid.forceActivationState(DISABLE_DEACTIVATION);
        }
    }
}

} // namespace

void PhysicsWorld::Impl::Simulate(float step) {
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    if (!(step > 0.0f)) throw ArgumentOutOfRangeException("step", "The simulation step must be positive");
    if (InStep) throw InvalidOperationException("Physics can't be simulated from inside its own enter and exit hooks");
    // Clears the flag on leaving, also when something below throws. It is created after the InStep
    // test, so a refused nested call does not clear the flag of the outer one.
    struct StepScope {
        bool& Flag;
        explicit StepScope(bool& flag) : Flag(flag) { Flag = true; }
        ~StepScope() { Flag = false; }
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
    } scope(InStep);

    Sync();
    RestStillKinematicBodies(Bodies);
    ApplyForces(step);
    PrepareSleepAndSolver();
    // With zero substeps Bullet advances by exactly the given time in a single step, without its
    // own accumulator or interpolation.
    Dynamics->stepSimulation(step, 0, step);
    WriteBack();
    CountSlowTime(step);
    ++StepCount;
    // Events are derived after the poses are written back, so hooks see the transforms of the
    // finished step. What they change in the scene reaches Bullet with the next Sync.
    auto events = DeriveEvents();
    Dispatch(events);
}

// ----------------------------------------------------------------------------------------------
// Enter and exit.

ColliderRecord* PhysicsWorld::Impl::Resolve(const btCollisionObject* object, int partId) const {
    // An own object names its collider directly; for a body the stamped id picks the child.
    auto* tag = object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
    if (!tag) return nullptr;
    if (tag->Single) return tag->Single;
    auto found = CollidersById.find(partId);
    if (found == CollidersById.end()) return nullptr;
    ColliderRecord* record = found->second;
    // A contact can outlast a change of placement. A collider that has meanwhile left this body is
    // not reported for it.
    return record->Where == ColliderRecord::Placement::Child && record->Body == tag->Body ? record : nullptr;
}

// True if some layer in the first set collides with some layer in the second: with layers 0 and 2
// against layer 3, bit 3 in row 0 or in row 2 is enough. It judges a body as a whole; PairAllowed
// asks again for single colliders.
bool PhysicsWorld::Impl::BitsCollide(std::uint32_t a, std::uint32_t b) const {
    for (int layer = 0; layer < Layers::Count; ++layer) {
        if (((a >> layer) & 1u) && (_collidesWith[static_cast<size_t>(layer)] & b)) return true;
    }
    return false;
}

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* object0 = static_cast<btCollisionObject*>(proxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(proxy1->m_clientObject);
    auto* tag0 = object0 ? static_cast<const ObjectTag*>(object0->getUserPointer()) : nullptr;
    auto* tag1 = object1 ? static_cast<const ObjectTag*>(object1->getUserPointer()) : nullptr;
    if (!tag0 || !tag1) return true;
    // A tag carries either a body or a single collider. A trigger's record still names the body it
    // belongs to, which keeps it from meeting that body's own solids.
    const BodyRecord* body0 = tag0->Body ? tag0->Body : tag0->Single->Body;
    const BodyRecord* body1 = tag1->Body ? tag1->Body : tag1->Single->Body;
    if (body0 && body0 == body1) return false;
    bool trigger0 = tag0->Single && tag0->Single->Trigger;
    bool trigger1 = tag1->Single && tag1->Single->Trigger;
    if (trigger0 || trigger1) {
        // A trigger needs a rigidbody on one side, kinematic or not.
        if (!body0 && !body1) return false;
    } else {
        bool dynamic0 = tag0->Body && !tag0->Body->Kinematic;
        bool dynamic1 = tag1->Body && !tag1->Body->Kinematic;
        // Static and kinematic solids are not moved by contacts, so a pair of them would cost time
        // without effect.
        if (!dynamic0 && !dynamic1) return false;
    }
    std::uint32_t bits0 = tag0->Body ? tag0->Body->LayerBits : 1u << tag0->Single->Layer;
    std::uint32_t bits1 = tag1->Body ? tag1->Body->LayerBits : 1u << tag1->Single->Layer;
    return BitsCollide(bits0, bits1);
}

// The same rules as in the broadphase, but for two single colliders. Placement Child implies a
// body, so Body can be read without a null test there.
bool PhysicsWorld::Impl::PairAllowed(const ColliderRecord& a, const ColliderRecord& b) const {
    if (!LayersCollide(a.Layer, b.Layer)) return false;
    if (a.Body && a.Body == b.Body) return false;
    if (a.Trigger || b.Trigger) return a.Body || b.Body;
    bool dynamicA = a.Where == ColliderRecord::Placement::Child && !a.Body->Kinematic;
    bool dynamicB = b.Where == ColliderRecord::Placement::Child && !b.Body->Kinematic;
    return dynamicA || dynamicB;
}

// Collects the pairs touching now, compares them with those of the step before and returns exits
// first, then enters. Pairs present in both steps raise nothing.
std::vector<PairEvent> PhysicsWorld::Impl::DeriveEvents() {
    std::map<PairKey, PairState> now;
    int manifolds = Dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = Dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            ColliderRecord* first = Resolve(manifold->getBody0(), point.m_partId0);
            ColliderRecord* second = Resolve(manifold->getBody1(), point.m_partId1);
            if (!first || !second || first == second) continue;
            bool trigger = first->Trigger || second->Trigger;
            // The distance is a gap when positive and a depth when negative. At 0.005 two solids
            // count as touching, while a trigger does not yet report.
            if (point.getDistance() > (trigger ? 0.0f : ContactOffset)) continue;
            if (!PairAllowed(*first, *second)) continue;

            // Bullet may list the two objects in either order. Sorting by serial gives a pair the
            // same key in each step, without which it would leave and enter again.
            bool firstIsA = first->Serial < second->Serial;
            ColliderRecord* a = firstIsA ? first : second;
            ColliderRecord* b = firstIsA ? second : first;
            // The trigger flag is part of the key, so a collider switched to a trigger while
            // touching raises an exit of the old kind and an enter of the new.
            PairKey key{a->Serial, b->Serial, trigger};
            auto [entry, inserted] = now.try_emplace(key);
            PairState& state = entry->second;
            // Set once for the pair; further points and manifolds of the same two colliders just
            // add to its points and impulse.
            if (inserted) {
                state.A = Ref<Collider>(a->Owner);
                state.B = Ref<Collider>(b->Owner);
                state.Trigger = trigger;
                glm::vec3 velocityA = a->Body ? a->Body->VelocityBeforeStep : glm::vec3(0.0f);
                glm::vec3 velocityB = b->Body ? b->Body->VelocityBeforeStep : glm::vec3(0.0f);
                state.RelativeVelocity = velocityA - velocityB;
            }
            if (!trigger) {
                // Bullet's normal points from the second body toward the first.
                glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
                // After the flip the normal points from B toward A, whichever order Bullet used.
                if (!firstIsA) normal = -normal;
                glm::vec3 position = (ToGlm(point.getPositionWorldOnA()) + ToGlm(point.getPositionWorldOnB())) * 0.5f;
                state.Points.push_back({position, normal, point.getDistance()});
                state.Impulse += normal * point.getAppliedImpulse();
            }
        }
    }

    std::vector<PairEvent> events;
    for (auto& [key, state] : Touching) {
        if (now.contains(key)) continue;
        // Moving the state out leaves an empty shell in Touching, which is harmless as the whole
        // map is replaced below.
        PairEvent exit{false, std::move(state)};
        exit.State.Points.clear();
        exit.State.Impulse = glm::vec3(0.0f);
        events.push_back(std::move(exit));
    }
    for (const auto& [key, state] : now) {
        if (!Touching.contains(key)) events.push_back({true, state});
    }
    // Replaced before any hook runs, so a collider destroyed inside a hook finds its current pairs
    // in ColliderDestroyed.
    Touching = std::move(now);
    return events;
}

namespace {

// The receivers are listed before the first hook runs, as references that notice destruction, so
// hooks may add or destroy components without upsetting the walk. The body's object is added only
// if it is not the collider's own; otherwise its components would hear twice.
std::vector<Ref<Component>> Receivers(const Collider& collider) {
    std::vector<Ref<Component>> receivers;
    auto add = [&receivers](const SceneObject& object) {
        if (object.IsDestroyRequested()) return;
        for (const auto& component : object.Components()) {
            if (component->IsActiveAndEnabled()) receivers.emplace_back(component.get());
        }
    };
    const SceneObject& object = collider.GetSceneObject();
    add(object);
    if (auto* body = collider.AttachedRigidbody(); body && &body->GetSceneObject() != &object) add(body->GetSceneObject());
    return receivers;
}

void DeliverTrigger(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
    if (!self.IsAlive() || !other.IsAlive()) return;
    for (auto& receiver : Receivers(*self)) {
        auto* component = receiver.Get();
        // Checked again right before the call, because an earlier receiver's hook may have
        // disabled or destroyed this one.
        if (!component || !component->IsActiveAndEnabled()) continue;
        Collider* otherCollider = other.Get();
        if (!otherCollider) return;
        if (enter) InvokeHook([component, otherCollider] { component->OnTriggerEnter(*otherCollider); });
        else InvokeHook([component, otherCollider] { component->OnTriggerExit(*otherCollider); });
    }
}

void DeliverContact(const Contact& contact, bool enter) {
    if (!contact.ThisCollider.IsAlive()) return;
    for (auto& receiver : Receivers(*contact.ThisCollider)) {
        auto* component = receiver.Get();
        if (!component || !component->IsActiveAndEnabled()) continue;
        if (enter) InvokeHook([component, &contact] { component->OnContactEnter(contact); });
        else InvokeHook([component, &contact] { component->OnContactExit(contact); });
    }
}

} // namespace

void PhysicsWorld::Impl::Dispatch(const std::vector<PairEvent>& events) {
    for (const auto& event : events) {
        const PairState& state = event.State;
        // An earlier event in the list may have destroyed one of the colliders; the pair is then
        // dropped.
        if (!state.A.IsAlive() || !state.B.IsAlive()) continue;
        if (state.Trigger) {
            DeliverTrigger(state.A, state.B, event.Enter);
            DeliverTrigger(state.B, state.A, event.Enter);
            continue;
        }
        Contact forA{state.A, state.B, state.Points, state.RelativeVelocity, state.Impulse};
        // B gets the mirror image: velocity, impulse and normals are reversed, so a normal of (0,
        // 1, 0) for A is (0, -1, 0) for B. The points are B's own copy, and A's stay as they are.
        Contact forB{state.B, state.A, state.Points, -state.RelativeVelocity, -state.Impulse};
        for (auto& point : forB.Points) point.Normal = -point.Normal;
        DeliverContact(forA, event.Enter);
        if (state.B.IsAlive() && state.A.IsAlive()) DeliverContact(forB, event.Enter);
    }
}

// ----------------------------------------------------------------------------------------------
// Helpers for the queries and the components.

btTransform PhysicsWorld::Impl::ShapeWorldPose(const ColliderRecord& record) const {
    // The record must be placed. With placement None there is neither an object nor a body to read
    // the pose from.
    if (record.Where == ColliderRecord::Placement::Own) return record.Object->getWorldTransform();
    return record.Body->Body->getWorldTransform() * record.ChildLocal;
}

// Turns a Bullet object from a query into the colliders it stands for: one for an own object, the
// full list of children for a body. An object without a tag leaves the list empty.
void PhysicsWorld::Impl::CollidersOf(const btCollisionObject* object, std::vector<ColliderRecord*>& out) const {
    out.clear();
    auto* tag = object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
    if (!tag) return;
    if (tag->Single) out.push_back(tag->Single);
    else out.insert(out.end(), tag->Body->Children.begin(), tag->Body->Children.end());
}

bool PhysicsWorld::Impl::QueryAccepts(const ColliderRecord& record, std::uint32_t layerMask,
                                      QueryTriggerInteraction triggers) const {
    // Bit n of the mask stands for layer n, so a mask of 4 lets through just layer 2. Solids need
    // nothing more; triggers also depend on the caller's choice or, with UseGlobal, on the world's
    // setting.
    if (!((layerMask >> record.Layer) & 1u)) return false;
    if (!record.Trigger) return true;
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && QueriesHitTriggers);
}

} // namespace Engine
