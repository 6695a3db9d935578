/*
 * Answers ray and overlap questions about the physics world and hands the results to game code
 * through static forwarders. A ray is cut to a finite segment, the broadphase lists the objects
 * whose boxes it passes, and each collider of those objects is filtered and then tested alone, by
 * exact maths for boxes, spheres and capsules and by Bullet's cast for other shapes. The three ray
 * calls share that walk and differ only in the visitor that receives the hits. Overlaps place a
 * temporary shape in a contact test and gather the distinct colliders it reports. Both kinds first
 * sync the world when automatic syncing is on, so a query can change the simulation's records.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {

// Collects the objects whose boxes the ray passes; the shapes are tested one collider at a time
// afterwards, so that a hit names the collider inside a body's compound.
struct RayCandidates : btBroadphaseRayCallback {
    // Fills in the fields of the base class that the broadphase reads for its box tests. The two
    // points must differ, since the direction is normalised here; MakeQuery returns no query of
    // zero length.
    RayCandidates(const btVector3& from, const btVector3& to) {
        btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge finite inverse, which avoids a
            // division by zero.
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = direction.dot(to - from);
    }
    // Only gathers; nothing is rejected here, because the layer and trigger filters apply to
    // single colliders and one object may stand for several.
    bool process(const btBroadphaseProxy* proxy) override {
        Objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*> Objects;
};

// The nearest hit of one shape.
struct NearestOnShape : btCollisionWorld::RayResultCallback {
    explicit NearestOnShape(const btTransform& shapePose) : ShapePose(shapePose) {}
    // Lowering m_closestHitFraction makes Bullet pass over anything farther on the same shape, so
    // the last result stored is the nearest. Setting m_collisionObject is what makes hasHit() true
    // afterwards.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // A local normal is only turned by the shape's rotation, because a direction has no
        // position to move.
        Normal = normalInWorldSpace ? result.m_hitNormalLocal : ShapePose.getBasis() * result.m_hitNormalLocal;
        Triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
    btTransform ShapePose;
    btVector3 Normal{0.0f, 0.0f, 0.0f};
    int Triangle = -1;
};

// Miss is a final answer for a shape that was met exactly, while NotRound passes the shape on to
// Bullet's cast. Boxes go through the exact path too, so they also come back as Hit or Miss.
enum class Analytic { NotRound, Miss, Hit };

// A box met exactly: Bullet's cast counts a ray that starts within the box's margin, just outside
// its face, as starting inside, so short rays stepped up to a face (a slow bullet) never hit it.
Analytic RayBox(const btBoxShape& box, btVector3 origin, btVector3 direction, float length, float& distance, btVector3& normal) {
    // Works on the full size, margin included, by cutting the ray with the three pairs of faces
    // and keeping the stretch that lies between all of them. With half extents of 1, an origin at
    // x = -3 and direction +x, the x pair gives near 2 and far 4, so the distance is 2 and the
    // normal is -x.
    const btVector3 half = box.getHalfExtentsWithMargin();
    // A start exactly on a face counts as inside and gives no hit.
    if (std::abs(origin.x()) <= half.x() && std::abs(origin.y()) <= half.y() && std::abs(origin.z()) <= half.z()) return Analytic::Miss;
    // The stretch begins as the whole ray, 0 to length. A box behind the origin pulls leave below
    // 0, and one past the end pushes enter above length, so both fail the enter > leave test.
    float enter = 0.0f;
    float leave = length;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces never crosses them: it is either outside them for
        // its whole length or not limited by them, and dividing by the tiny component would give
        // useless numbers.
        if (std::abs(direction[axis]) < 1e-12f) {
            if (std::abs(origin[axis]) > half[axis]) return Analytic::Miss;
            continue;
        }
        float near = (-half[axis] - origin[axis]) / direction[axis];
        float far = (half[axis] - origin[axis]) / direction[axis];
        if (near > far) std::swap(near, far);
        // The last pair of faces to be entered is the one where the ray meets the box, so its axis
        // decides the normal.
        if (near > enter) {
            enter = near;
            enterAxis = axis;
        }
        leave = std::min(leave, far);
        if (enter > leave) return Analytic::Miss;
    }
    // Without an entry axis there is no face to take a normal from, and the index below would be
    // negative.
    if (enterAxis < 0) return Analytic::Miss;
    distance = enter;
    normal = btVector3(0.0f, 0.0f, 0.0f);
    // The face that was met looks back against the ray.
    normal[enterAxis] = direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return Analytic::Hit;
}

// Spheres, capsules and boxes are met exactly rather than through Bullet's iterative cast, which
// stops a little short of round surfaces. The ray is in the shape's frame, direction of unit
// length; like Bullet's casts, a ray from inside does not hit.
Analytic RayRound(const btCollisionShape& shape, btVector3 origin, btVector3 direction, float length, float& distance,
                  btVector3& normal) {
    // Returns the distance along the ray and a normal in the shape's frame. The normal of a sphere
    // or capsule is not of unit length; ForEachRayHit normalises it after turning it to world
    // space.
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return RayBox(static_cast<const btBoxShape&>(shape), origin, direction, length, distance, normal);
    float radius = 0.0f;
    float half = 0.0f;
    int axis = 1;
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        radius = static_cast<const btSphereShape&>(shape).getRadius();
    } else if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        radius = capsule.getRadius();
        // Half the length of the straight part only, without the caps. A sphere leaves it at 0,
        // which makes it a capsule whose axis has shrunk to its centre.
        half = capsule.getHalfHeight();
        axis = capsule.getUpAxis();
    } else {
        return Analytic::NotRound;
    }
    auto onAxis = [axis](float along) {
        btVector3 point(0.0f, 0.0f, 0.0f);
        point[axis] = along;
        return point;
    };
    // The point of the inner segment nearest to the origin; being within the radius of it is the
    // same as being inside the capsule or sphere.
    btVector3 nearestOnAxis = onAxis(std::clamp(origin[axis], -half, half));
    if ((origin - nearestOnAxis).length2() <= radius * radius) return Analytic::Miss;

    // Starts at the ray's length, so the comparisons with best also drop hits past the end.
    float best = length;
    bool found = false;
    // The side: the ray and the axis seen across the axis.
    btVector3 across = origin;
    btVector3 acrossDirection = direction;
    across[axis] = 0.0f;
    acrossDirection[axis] = 0.0f;
    // Squared speed of the ray across the axis. Near zero it runs along the axis and can only meet
    // a cap, and the division by 2a must not happen.
    float a = acrossDirection.length2();
    if (half > 0.0f && a > 1e-12f) {
        float b = 2.0f * across.dot(acrossDirection);
        float c = across.length2() - radius * radius;
        float discriminant = b * b - 4.0f * a * c;
        if (discriminant >= 0.0f) {
            // The smaller root is where the ray enters the endless cylinder. It is negative for an
            // origin beyond a cap but within the cylinder's radius, and then the caps decide.
            float t = (-b - std::sqrt(discriminant)) / (2.0f * a);
            float along = origin[axis] + t * direction[axis];
            // The cylinder only counts between the two cap centres.
            if (t >= 0.0f && t <= best && std::abs(along) <= half) {
                best = t;
                found = true;
                normal = origin + direction * t - onAxis(along);
            }
        }
    }
    // The caps (the whole sphere when there is no side).
    for (float end : {-half, half}) {
        // For a sphere both ends are the same point, so the second pass just repeats the first
        // result.
        btVector3 center = onAxis(end);
        btVector3 offset = origin - center;
        float b = offset.dot(direction);
        float c = offset.length2() - radius * radius;
        // With a direction of unit length the quadratic loses its factors of 2 and 4. For radius
        // 1, origin (0, 0, -5) and direction +z, b is -5 and c is 24, so the discriminant is 1, t
        // is 4 and the normal is (0, 0, -1).
        float discriminant = b * b - c;
        if (discriminant < 0.0f) continue;
        float t = -b - std::sqrt(discriminant);
        if (t < 0.0f || t > best) continue;
        btVector3 point = origin + direction * t;
        // Each cap is just the outer half of its sphere; the inner half lies within the straight
        // part and is no surface.
        if (half > 0.0f && (end > 0.0f ? point[axis] < half : point[axis] > -half)) continue;
        best = t;
        found = true;
        normal = point - center;
    }
    if (!found) return Analytic::Miss;
    distance = best;
    return Analytic::Hit;
}

// A ray as a finite segment. Length must match the distance from From to To, since Bullet's hit
// fractions are turned into distances by multiplying with it.
struct Query {
    btVector3 From;
    btVector3 To;
    float Length = 0.0f;
};

// Bullet needs an end to the ray; an unlimited one ends just past everything in the world, which
// keeps the hit fractions precise.
bool MakeQuery(btBroadphaseInterface& broadphase, const Ray& ray, float maxDistance, Query& query) {
    // The direction may have any length and is normalised here, so distances are in world units.
    // The negated comparisons also turn away NaN, which a plain <= 0 would let through.
    float length = glm::length(ray.Direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
    glm::vec3 direction = ray.Direction / length;
    btVector3 low;
    btVector3 high;
    broadphase.getBroadphaseAabb(low, high);
    if (low.x() > high.x()) return false;
    float reach = 0.0f;
    // The three bits of corner choose low or high per axis, so 5 (binary 101) is high x, low y,
    // high z. The point of a box farthest from the origin is one of its corners, so reach covers
    // everything in the bounds.
    for (int corner = 0; corner < 8; ++corner) {
        btVector3 point((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(), (corner & 4) ? high.z() : low.z());
        reach = std::max(reach, (point - ToBt(ray.Origin)).length());
    }
    // If the farthest corner is 40 away, an infinite maxDistance becomes 41, while a maxDistance
    // of 10 stays 10. An infinite length must not reach the lines below, where multiplying it by a
    // zero component would give NaN.
    query.Length = std::min(maxDistance, reach + 1.0f);
    query.From = ToBt(ray.Origin);
    query.To = ToBt(ray.Origin + direction * query.Length);
    return true;
}

// Visits the hits of a ray, one per accepted collider, in the order the broadphase finds them;
// the visitor returns false to stop.
template <class Visit>
void ForEachRayHit(PhysicsWorld::Impl& impl, const Ray& ray, float maxDistance, std::uint32_t layerMask,
                   QueryTriggerInteraction triggers, Visit&& visit) {
    // Must come before the broadphase is read, or objects moved since the last sync would be
    // looked for at their old places. With automatic syncing off, the caller sees the state of
    // that last sync.
    if (impl.AutoSyncTransforms) impl.Sync();
    Query query;
    if (!MakeQuery(*impl.Broadphase, ray, maxDistance, query)) return;
    RayCandidates candidates(query.From, query.To);
    impl.Broadphase->rayTest(query.From, query.To, candidates);
    btTransform from(btQuaternion::getIdentity(), query.From);
    btTransform to(btQuaternion::getIdentity(), query.To);
    std::vector<ColliderRecord*> colliders;
    for (const auto* object : candidates.Objects) {
        impl.CollidersOf(object, colliders);
        for (auto* record : colliders) {
            // Asked for each collider, as those within one body's compound can differ in layer.
            if (!impl.QueryAccepts(*record, layerMask, triggers)) continue;
            btTransform pose = impl.ShapeWorldPose(*record);
            RaycastHit hit;
            float distance = 0.0f;
            btVector3 normal(0.0f, 0.0f, 0.0f);
            // The ray is moved into the shape's frame instead of the shape into the world. A pose
            // that only turns and moves keeps lengths, so the distance found there holds in the
            // world as well.
            btTransform inverse = pose.inverse();
            btVector3 direction = (query.To - query.From) / query.Length;
            auto round = RayRound(*record->Shape, inverse * query.From, inverse.getBasis() * direction, query.Length,
                                  distance, normal);
            if (round == Analytic::Miss) continue;
            if (round == Analytic::Hit) {
                normal = pose.getBasis() * normal;
            } else {
                // Casts against this collider's own shape at its own pose, although the object
                // passed along may have a whole compound as its shape. That keeps the result tied
                // to one record.
                NearestOnShape nearest(pose);
                btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), record->Shape.get(),
                                                pose, nearest);
                if (!nearest.hasHit()) continue;
                // A fraction of 0.25 on a segment 40 long is a distance of 10.
                distance = nearest.m_closestHitFraction * query.Length;
                normal = nearest.Normal;
                hit.TriangleIndex = nearest.Triangle;
            }
            hit.Distance = distance;
            hit.Point = ToGlm(query.From + direction * distance);
            // A zero normal is passed on as zero, since normalising it would divide by zero.
            hit.Normal = normal.length2() > 0.0f ? ToGlm(normal.normalized()) : glm::vec3(0.0f);
            hit.ColliderRef = Ref<Collider>(record->Owner);
            // Leaves both loops at once, so the remaining candidates are not tested.
            if (!visit(hit)) return;
        }
    }
}

// Turns the contact points of the query object into a list of colliders, each at most once.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(PhysicsWorld::Impl& impl, const btCollisionObject& query, std::uint32_t layerMask,
                     QueryTriggerInteraction triggers)
        : Impl(impl), QueryObject(query), LayerMask(layerMask), Triggers(triggers) {}
    // Replaces Bullet's own group and mask check, so layers have no say here and are tested per
    // collider in addSingleResult. Objects without a user pointer are passed over.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object && object->getUserPointer();
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override {
        // The query object may arrive on either side of the contact, so it is recognised by its
        // address.
        const btCollisionObjectWrapper* other = wrapper0->m_collisionObject == &QueryObject ? wrapper1 : wrapper0;
        ColliderRecord* record = nullptr;
        // The innermost shape may be a piece without a record, such as one triangle of a mesh, so
        // the search climbs through the parents to the first shape that has one.
        for (const auto* level = other; level && !record; level = level->m_parent) {
            if (level->m_shape) record = static_cast<ColliderRecord*>(level->m_shape->getUserPointer());
        }
        if (!record || !Impl.QueryAccepts(*record, LayerMask, Triggers)) return 0.0f;
        // One collider can give several contact points, and each of them lands here.
        if (std::find(Found.begin(), Found.end(), record->Owner) == Found.end()) Found.push_back(record->Owner);
        return 0.0f;
    }
    PhysicsWorld::Impl& Impl;
    const btCollisionObject& QueryObject;
    std::uint32_t LayerMask;
    QueryTriggerInteraction Triggers;
    std::vector<Collider*> Found;
};

// Serves both kinds of caller: all, when given, receives every collider found, while results takes
// only as many as fit. The return value counts what was copied into results, not what was found.
int Overlap(PhysicsWorld::Impl& impl, btConvexShape& shape, const btTransform& pose, std::span<Collider*> results,
            std::vector<Collider*>* all, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (impl.AutoSyncTransforms) impl.Sync();
    // Lives on the stack for this one test and is never added to the world, so no other query or
    // step can see it.
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    OverlapCollector collector(impl, query, layerMask, triggers);
    impl.Dynamics->contactTest(&query, collector);
    if (all) *all = collector.Found;
    // With 5 found and room for 3, the first 3 are copied and 3 is returned; an empty span gives
    // 0.
    int count = static_cast<int>(std::min(collector.Found.size(), results.size()));
    std::copy_n(collector.Found.begin(), count, results.begin());
    return count;
}

} // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    bool found = false;
    RaycastHit nearest;
    // Visits every hit, because the broadphase's order says nothing about distance. Of two equally
    // near hits the first one visited stays.
    ForEachRayHit(*_impl, ray, maxDistance, layerMask, triggers, [&](const RaycastHit& candidate) {
        if (!found || candidate.Distance < nearest.Distance) nearest = candidate;
        found = true;
        return true;
    });
    // On a miss the caller's hit keeps its old contents, and a null hit asks only whether anything
    // was struck.
    if (found && hit) *hit = nearest;
    return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    ForEachRayHit(*_impl, ray, maxDistance, layerMask, triggers, [&](const RaycastHit& hit) {
        hits.push_back(hit);
        return true;
    });
    // Hits at equal distances keep the order in which they were visited.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.Distance < b.Distance; });
    return hits;
}

int PhysicsWorld::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                                  std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    size_t count = 0;
    // Needed because the visitor writes an entry before it compares the count with the size.
    if (results.empty()) return 0;
    ForEachRayHit(*_impl, ray, maxDistance, layerMask, triggers, [&](const RaycastHit& hit) {
        results[count++] = hit;
        // Stops the walk as soon as the buffer is full, so with more hits than room the nearest
        // one may be absent.
        return count < results.size();
    });
    return static_cast<int>(count);
}

int PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::span<Collider*> results, std::vector<Collider*>* all,
                                std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Written as a negation so that NaN throws as well. A radius of 0 is accepted and tested as a
    // tiny sphere.
    if (!(radius >= 0.0f)) throw ArgumentOutOfRangeException("radius", "Radius can not be negative");
    btSphereShape shape(std::max(radius, 1e-5f));
    return Overlap(*_impl, shape, btTransform(btQuaternion::getIdentity(), ToBt(center)), results, all, layerMask, triggers);
}

int PhysicsWorld::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation, std::span<Collider*> results,
                             std::vector<Collider*>* all, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Negative extents count as their absolute values, and a flat box gets a minimal thickness
    // instead of being refused.
    glm::vec3 half = glm::max(glm::abs(halfExtents), glm::vec3(1e-5f));
    btBoxShape shape(ToBt(half));
    // Keeps Bullet's usual margin of 0.04 from swallowing a thin box: a smallest half extent of
    // 0.1 gives 0.02, and from 0.2 upwards the margin stays 0.04.
    shape.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.2f));
    return Overlap(*_impl, shape, Pose(center, orientation), results, all, layerMask, triggers);
}

// ----------------------------------------------------------------------------------------------
// The static front.

glm::vec3 Physics::Gravity() { return PhysicsWorld::Current().Gravity(); }
// The current world is looked up on each call, here and in the other forwarders, so nothing is
// kept from one call to the next.
void Physics::SetGravity(glm::vec3 gravity) { PhysicsWorld::Current().SetGravity(gravity); }
bool Physics::AutoSimulation() { return PhysicsWorld::Current().AutoSimulation(); }
void Physics::SetAutoSimulation(bool autoSimulation) { PhysicsWorld::Current().SetAutoSimulation(autoSimulation); }
bool Physics::AutoSyncTransforms() { return PhysicsWorld::Current().AutoSyncTransforms(); }
void Physics::SetAutoSyncTransforms(bool autoSync) { PhysicsWorld::Current().SetAutoSyncTransforms(autoSync); }
bool Physics::QueriesHitTriggers() { return PhysicsWorld::Current().QueriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hitTriggers) { PhysicsWorld::Current().SetQueriesHitTriggers(hitTriggers); }
void Physics::Simulate(float step) { PhysicsWorld::Current().Simulate(step); }
void Physics::SyncTransforms() { PhysicsWorld::Current().SyncTransforms(); }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(layer1, layer2);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(ray, &hit, maxDistance, layerMask, triggers);
}
bool Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // The null hit means only the yes or no comes back.
    return PhysicsWorld::Current().Raycast(ray, nullptr, maxDistance, layerMask, triggers);
}
bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(Ray{origin, direction}, &hit, maxDistance, layerMask, triggers);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().RaycastAll(ray, maxDistance, layerMask, triggers);
}
int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                             QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().RaycastNonAlloc(ray, results, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> all;
    // The empty span leaves nothing to copy, so the count is 0 and is ignored; the full list
    // arrives through the vector.
    PhysicsWorld::Current().OverlapSphere(center, radius, {}, &all, layerMask, triggers);
    return all;
}
int Physics::OverlapSphereNonAlloc(glm::vec3 center, float radius, std::span<Collider*> results, std::uint32_t layerMask,
                                   QueryTriggerInteraction triggers) {
    // A result equal to the buffer's size can mean that more colliders were found than fitted.
    return PhysicsWorld::Current().OverlapSphere(center, radius, results, nullptr, layerMask, triggers);
}
std::vector<Collider*> Physics::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation,
                                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> all;
    PhysicsWorld::Current().OverlapBox(center, halfExtents, orientation, {}, &all, layerMask, triggers);
    return all;
}
int Physics::OverlapBoxNonAlloc(glm::vec3 center, glm::vec3 halfExtents, std::span<Collider*> results,
                                glm::quat orientation, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().OverlapBox(center, halfExtents, orientation, results, nullptr, layerMask, triggers);
}

// ----------------------------------------------------------------------------------------------
// Small record helpers.

Rigidbody* RaycastHit::GetRigidbody() const {
    // The collider is fetched through its reference on each call and may be null, so a hit that
    // was never filled in gives null here.
    auto* collider = GetCollider();
    return collider ? collider->AttachedRigidbody() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
    auto* collider = GetCollider();
    if (!collider) return nullptr;
    // Colliders on child objects thus lead to the transform that the body moves, not to their own.
    if (auto* body = collider->AttachedRigidbody()) return &body->GetTransform();
    return &collider->GetTransform();
}

Rigidbody* Contact::GetRigidbody() const {
    auto* collider = GetCollider();
    return collider ? collider->AttachedRigidbody() : nullptr;
}

// Gives the object the collider itself sits on, which can differ from the object of its rigidbody.
SceneObject* Contact::GetSceneObject() const {
    auto* collider = GetCollider();
    return collider ? &collider->GetSceneObject() : nullptr;
}

} // namespace Engine
