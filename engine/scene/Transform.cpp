/*
 * Keeps a scene object's local position, rotation and scale, and works out its world pose from the
 * chain of parents when it is read. The setters store a local value and go through MarkChanged,
 * which drops the cached pose here and below; the next read refills the missing part of the chain.
 * World setters convert their argument into the parent's space and end in the local setters.
 * Version numbers from one shared counter tell readers that a pose or a parent has changed. The
 * macro must stand before the includes, because GLM guards its gtx headers with it.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "engine/scene/Transform.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/base/Exceptions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

glm::quat QuaternionFromEuler(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

glm::vec3 EulerFromQuaternion(glm::quat rotation) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(rotation)), y, x, z);
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        degrees[i] = std::fmod(degrees[i], 360.0f);
        // fmod keeps the sign, so -90 becomes 270 here. A tiny negative angle lands next to 360,
        // which the next line turns into 0.
        if (degrees[i] < 0) degrees[i] += 360.0f;
        if (std::abs(degrees[i] - 360.0f) < 1e-4f || std::abs(degrees[i]) < 1e-4f) degrees[i] = 0.0f;
    }
    return degrees;
}

namespace {

std::uint64_t versionCounter = 0;

std::uint64_t NextVersion() { return ++versionCounter; }

} // namespace

Transform::Transform(SceneObject& owner) : _owner(&owner), _version(NextVersion()), _hierarchyVersion(NextVersion()) {}

void Transform::Reparented() {
    InvalidateWorld(true);
    std::uint64_t version = NextVersion();
    thread_local std::vector<Transform*> pending;
    // Should a watcher notified below come back into this function on the same thread, the inner
    // call drains its own entries down to its base and leaves the outer ones alone.
    size_t base = pending.size();
    pending.push_back(this);
    while (pending.size() > base) {
        Transform* node = pending.back();
        pending.pop_back();
        // The moved subtree shares one number. Unlike InvalidateWorld, this walk does not stop at
        // nodes whose pose is invalid, since their ancestors have changed all the same.
        node->_hierarchyVersion = version;
        node->_owner->NotifyWatchers();
        for (const auto& child : node->_owner->_children) pending.push_back(child->_transform.get());
    }
}

std::uint64_t Transform::WorldVersion() const {
    // Reading the pose makes the cache valid, and InvalidateWorld takes a new number only when it
    // drops a valid cache. Without this call a later change would find the cache already invalid
    // and leave the version as it was.
    World();
    return _version;
}

void Transform::MarkChanged() {
    // The cache is dropped before the hook runs, so an override that reads the world pose gets the
    // new one.
    InvalidateWorld();
    OnChanged();
}

void Transform::InvalidateWorld(bool force) {
    if (!_worldValid && !force) return;
    // Iterative: a chain may be thousands deep.
    thread_local std::vector<Transform*> pending;
    size_t base = pending.size();
    pending.push_back(this);
    while (pending.size() > base) {
        Transform* node = pending.back();
        pending.pop_back();
        // An invalid descendant ends the walk on its branch, as nothing below it is valid. The
        // starting node is let through so that a forced call still reaches its children.
        if (!node->_worldValid && node != this) continue;
        if (node->_worldValid) node->_version = NextVersion();
        node->_worldValid = false;
        node->_inverseValid = false;
        // Whoever read the pose since it last changed hears of this change.
        node->_owner->NotifyWatchers();
        for (const auto& child : node->_owner->_children) pending.push_back(child->_transform.get());
    }
}

const Transform::WorldPose& Transform::World() const {
    if (!_worldValid) ComputeWorld();
    return _world;
}

void Transform::ComputeWorld() const {
    // The invalid ancestors, nearest first, then filled in from the top so each uses its parent's.
    thread_local std::vector<const Transform*> chain;
    size_t base = chain.size();
    // Stops at the first valid ancestor. With A above B above C and A valid, C and B are pushed,
    // then B is computed from A and C from B.
    for (const Transform* node = this; node && !node->_worldValid; node = node->Parent()) chain.push_back(node);
    while (chain.size() > base) {
        const Transform* node = chain.back();
        chain.pop_back();
        WorldPose& pose = node->_world;
        if (const Transform* parent = node->Parent()) {
            const WorldPose& above = parent->_world;
            pose.LocalToWorld = above.LocalToWorld * node->LocalMatrix();
            pose.Position = glm::vec3(above.LocalToWorld * glm::vec4(node->_localPosition, 1.0f));
            pose.Rotation = glm::normalize(above.Rotation * node->_localRotation);
            // A product per component that ignores rotation: under a parent scaled (2, 1, 1), a
            // child turned 90 degrees about Z reads (2, 1, 1), although the matrix stretches its
            // own Y axis.
            pose.LossyScale = above.LossyScale * node->_localScale;
        } else {
            pose.LocalToWorld = node->LocalMatrix();
            pose.Position = node->_localPosition;
            pose.Rotation = node->_localRotation;
            pose.LossyScale = node->_localScale;
        }
        node->_worldValid = true;
    }
}

void Transform::SetLocalPosition(glm::vec3 position) {
    _localPosition = position;
    MarkChanged();
}

void Transform::SetLocalRotation(glm::quat rotation) {
    _localRotation = glm::normalize(rotation);
    // The remembered angles no longer describe the rotation, so LocalEulerAngles must derive them
    // again.
    _eulerHintValid = false;
    MarkChanged();
}

void Transform::SetLocalScale(glm::vec3 scale) {
    _localScale = scale;
    MarkChanged();
}

glm::vec3 Transform::LocalEulerAngles() const {
    return _eulerHintValid ? _eulerHint : EulerFromQuaternion(_localRotation);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    _localRotation = QuaternionFromEuler(degrees);
    // Setting 370 reads back as 370, where the quaternion alone would give 10.
    _eulerHint = degrees;
    _eulerHintValid = true;
    MarkChanged();
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), _localPosition);
    matrix *= glm::mat4_cast(_localRotation);
    return glm::scale(matrix, _localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const { return World().LocalToWorld; }

glm::mat4 Transform::WorldToLocalMatrix() const {
    if (!_inverseValid) {
        _worldToLocal = glm::inverse(World().LocalToWorld);
        _inverseValid = true;
    }
    return _worldToLocal;
}

glm::vec3 Transform::Position() const { return World().Position; }

void Transform::SetPosition(glm::vec3 position) {
    auto* parent = Parent();
    // With a parent at (10, 0, 0) scaled by 2, the world point (14, 0, 0) is stored as (2, 0, 0).
    // The parent's matrix must have an inverse, so no scale above may be zero.
    SetLocalPosition(parent ? glm::vec3(parent->WorldToLocalMatrix() * glm::vec4(position, 1.0f)) : position);
}

glm::quat Transform::Rotation() const { return World().Rotation; }

void Transform::SetRotation(glm::quat rotation) {
    auto* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::EulerAngles() const {
    return Parent() ? EulerFromQuaternion(Rotation()) : LocalEulerAngles();
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    if (!Parent()) {
        // For a root, world and local angles are the same, and this path keeps them as given;
        // SetRotation would discard them.
        SetLocalEulerAngles(degrees);
        return;
    }
    SetRotation(QuaternionFromEuler(degrees));
}

glm::vec3 Transform::LossyScale() const { return World().LossyScale; }

glm::vec3 Transform::TransformPoint(glm::vec3 point) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 point) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 direction) const { return Rotation() * direction; }

glm::vec3 Transform::InverseTransformDirection(glm::vec3 direction) const {
    return glm::inverse(Rotation()) * direction;
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 direction = target - Position();
    if (glm::length(direction) < 1e-6f) return;
    direction = glm::normalize(direction);
    // Within about 0.8 degrees of the up vector the sideways axis is undefined, so +Z stands in
    // when looking straight up or down with the default up.
    if (std::abs(glm::dot(direction, glm::normalize(worldUp))) > 0.9999f) worldUp = glm::vec3(0, 0, 1);
    SetRotation(glm::quatLookAtLH(direction, worldUp));
}

Transform* Transform::Parent() const {
    return _owner->_parent ? &_owner->_parent->GetTransform() : nullptr;
}

int Transform::ChildCount() const { return _owner->ChildCount(); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= _owner->ChildCount()) throw ArgumentOutOfRangeException("index", "Transform child out of bounds");
    return &_owner->Child(index)->GetTransform();
}

Transform* Transform::Find(std::string_view path) const {
    auto* found = _owner->FindChild(path);
    return found ? &found->GetTransform() : nullptr;
}

} // namespace Engine
