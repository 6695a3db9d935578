#pragma once
// Position, rotation and scale of a scene object relative to its parent. The hierarchy itself is
// kept by SceneObject; the transform reads it from its owner.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/BlockPool.h"

namespace Engine {

class SceneObject;

// Aligned to a cache line: the world pose a still read needs (valid flag, position, rotation,
// scale) sits in the object's first line, so reading it among thousands touches one line. Plain
// transforms come from a pool of their own, in the order they are made.
class alignas(64) Transform {
public:
    explicit Transform(SceneObject& owner);
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    static void* operator new(std::size_t size) { return PooledBlocks<Transform>::Allocate(size); }
    static void* operator new(std::size_t size, std::align_val_t) { return PooledBlocks<Transform>::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { PooledBlocks<Transform>::Free(block, size); }
    static void operator delete(void* block, std::size_t size, std::align_val_t) { PooledBlocks<Transform>::Free(block, size); }

    SceneObject& GetSceneObject() const { return *_owner; }
    virtual bool IsRect() const { return false; }

    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(glm::vec3 position);
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(glm::quat rotation);
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(glm::vec3 scale);
    // Degrees. Angles that were set are read back as set until the rotation changes otherwise.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 LossyScale() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 point) const;
    glm::vec3 InverseTransformPoint(glm::vec3 point) const;
    glm::vec3 TransformDirection(glm::vec3 direction) const;
    glm::vec3 InverseTransformDirection(glm::vec3 direction) const;
    glm::vec3 Forward() const; // +Z
    glm::vec3 Up() const;      // +Y
    glm::vec3 Right() const;   // +X
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0.0f, 1.0f, 0.0f});
    void Translate(glm::vec3 offset) { SetPosition(Position() + offset); }

    // Grows whenever this transform's world pose may have changed: its own values, an ancestor's,
    // or its place in the hierarchy. Values are unique across transforms, so a swapped transform
    // reads as changed; a reader that compares it with one it kept knows whether to look again.
    std::uint64_t WorldVersion() const;
    // Grows when this transform or one above it gets a new parent, for caches of what lies above
    // an object. Unique across transforms like WorldVersion.
    std::uint64_t HierarchyVersion() const { return _hierarchyVersion; }

    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

protected:
    virtual void OnChanged() {}
    void MarkChanged();

private:
    friend class SceneObject;
    // The world pose, computed from the parent's the first time it is read after a change. A
    // valid cache implies valid caches all the way up, so an invalid one has only invalid
    // descendants and invalidation stops there. What the reads of position, rotation and scale
    // need comes first, beside the flag that says it is valid; the matrix takes the next line.
    struct WorldPose {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 LossyScale{1.0f};
        glm::mat4 LocalToWorld{1.0f};
    };
    const WorldPose& World() const;
    void ComputeWorld() const;
    // Drops this transform's cache and its descendants'; force also walks down from a cache that
    // is invalid already (after a swap or a new parent, when the invariant may not hold).
    void InvalidateWorld(bool force = false);
    // After a new parent: the subtree's world caches and hierarchy versions.
    void Reparented();

    SceneObject* _owner;
    mutable bool _worldValid = false;
    mutable bool _inverseValid = false;
    mutable WorldPose _world;
    mutable glm::mat4 _worldToLocal{1.0f};
    std::uint64_t _version;
    std::uint64_t _hierarchyVersion;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    glm::vec3 _eulerHint{0.0f};
    bool _eulerHintValid = false;
};

// Euler angles in degrees, applied about Z, then X, then Y.
glm::quat QuaternionFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuaternion(glm::quat rotation);

} // namespace Engine
