/*
 * Turns each collider's local parameters into world sizes and boxes, and tells the physics world
 * what changed. Shape setters go through ShapeChanged(), which raises the version and then marks
 * the record; friction and bounciness only mark it. The record is there only while the collider is
 * registered, so a change made before that just stays in the fields. OnEnable() remembers the
 * world it registers with, and OnDisable() and OnDestroy() go back to that same one.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"

namespace Engine {

namespace {

std::uint64_t NextColliderSerial() {
    static std::uint64_t next = 0;
    return ++next;
}

float MaxComponent(glm::vec3 v) { return std::max({v.x, v.y, v.z}); }

Render::Bounds FromCorners(glm::vec3 low, glm::vec3 high) { return {(low + high) * 0.5f, (high - low) * 0.5f}; }

// The box around a local box (centre, half size) carried through the object's full matrix, so
// rotation and scale of the parents all count.
Render::Bounds TransformedBox(const Transform& transform, glm::vec3 center, glm::vec3 half) {
    glm::mat4 matrix = transform.LocalToWorldMatrix();
    glm::vec3 worldCenter = glm::vec3(matrix * glm::vec4(center, 1.0f));
    glm::vec3 extents(0.0f);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Adds up what each local axis reaches along this world axis. A half size of (1, 1, 1)
            // turned 45 degrees about Y gives about 1.41 on X and Z and 1 on Y. Without the
            // absolute values opposite signs would cancel and the box would come out too small.
            extents[row] += std::abs(matrix[column][row]) * half[column];
        }
    }
    return {worldCenter, extents};
}

} // namespace

Collider::Collider() : _serial(NextColliderSerial()) {}

void Collider::SetIsTrigger(bool isTrigger) {
    // Switching the trigger flag counts as a shape change, so an unchanged value returns before
    // the version grows.
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    _friction = std::max(0.0f, friction);
    Changed();
}

void Collider::SetBounciness(float bounciness) {
    _bounciness = std::clamp(bounciness, 0.0f, 1.0f);
    Changed();
}

void Collider::Changed() {
    if (_record) _record->SceneObjectChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (SceneObject* object = &GetSceneObject(); object; object = object->Parent()) {
        for (auto* body : object->GetComponents<Rigidbody>()) {
            // A disabled body does not end the search: the collider then moves with an enabled one
            // higher up.
            if (body->IsActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    auto& world = PhysicsWorld::Current();
    // Held weakly, so a collider that outlives its world skips the unregistering.
    _world = world.weak_from_this();
    world.Internal().Register(*this);
}

void Collider::OnDisable() {
    if (auto world = _world.lock()) world->Internal().Unregister(*this);
}

void Collider::OnDestroy() {
    if (auto world = _world.lock()) world->Internal().ColliderDestroyed(*this);
}

void BoxCollider::SetCenter(glm::vec3 center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(glm::vec3 size) {
    _size = size;
    ShapeChanged();
}

Render::Bounds BoxCollider::Bounds() const { return TransformedBox(GetTransform(), _center, glm::abs(_size) * 0.5f); }

void SphereCollider::SetCenter(glm::vec3 center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

// Stays a sphere under uneven scale, and mirroring does not matter: radius 0.5 with scale (1, -3,
// 2) gives 1.5.
float SphereCollider::WorldRadius() const { return std::abs(_radius) * MaxComponent(glm::abs(GetTransform().LossyScale())); }

Render::Bounds SphereCollider::Bounds() const {
    return {GetTransform().TransformPoint(_center), glm::vec3(WorldRadius())};
}

void CapsuleCollider::SetCenter(glm::vec3 center) {
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
    _direction = direction;
    ShapeChanged();
}

float CapsuleCollider::WorldRadius() const {
    glm::vec3 scale = glm::abs(GetTransform().LossyScale());
    auto axis = static_cast<int>(_direction);
    // The two axes after the capsule's own, wrapping round: for Y (1) they are 2 and 0. Radius 0.5
    // with scale (2, 5, 3) gives 1.5.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    return std::abs(_radius) * across;
}

float CapsuleCollider::WorldHeight() const {
    glm::vec3 scale = glm::abs(GetTransform().LossyScale());
    return std::abs(_height) * scale[static_cast<int>(_direction)];
}

Render::Bounds CapsuleCollider::Bounds() const {
    const Transform& transform = GetTransform();
    float radius = WorldRadius();
    // From the centre to the middle of a cap: height 2 and radius 0.5 give 0.5. Height 0.8 would
    // give -0.1, so it becomes 0 and both caps share one centre.
    float halfBetween = std::max(0.0f, WorldHeight() * 0.5f - radius);
    glm::vec3 axis(0.0f);
    axis[static_cast<int>(_direction)] = 1.0f;
    glm::vec3 center = transform.TransformPoint(_center);
    glm::vec3 offset = transform.Rotation() * axis * halfBetween;
    // The turned axis may point toward negative coordinates, so the lower and upper ends are
    // picked for each component.
    glm::vec3 low = glm::min(center - offset, center + offset) - glm::vec3(radius);
    glm::vec3 high = glm::max(center - offset, center + offset) + glm::vec3(radius);
    return FromCorners(low, high);
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Render::Mesh> mesh) {
    _mesh = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    _convex = convex;
    ShapeChanged();
}

void MeshCollider::OnCreate() {
    // A mesh passed to the constructor wins over the filter's.
    if (_mesh) return;
    if (auto* filter = GetComponent<Render::MeshFilter>()) SetSharedMesh(filter->SharedMesh());
}

Render::Bounds MeshCollider::Bounds() const {
    const Transform& transform = GetTransform();
    if (!_mesh || _mesh->VertexCount() == 0) return {transform.Position(), glm::vec3(0.0f)};
    glm::mat4 matrix = transform.LocalToWorldMatrix();
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    bool first = true;
    // Visits every vertex on each call, so the cost grows with the mesh.
    for (const auto& vertex : _mesh->Vertices()) {
        glm::vec3 point = glm::vec3(matrix * glm::vec4(vertex, 1.0f));
        // The first vertex sets both corners; starting from zero would pull the world's origin
        // into the box.
        low = first ? point : glm::min(low, point);
        high = first ? point : glm::max(high, point);
        first = false;
    }
    return FromCorners(low, high);
}

} // namespace Engine
