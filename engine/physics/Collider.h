#pragma once
// Shapes that take part in physics. A collider moves with the nearest enabled rigidbody on its
// object or above it; without one it is static, but still follows its transform when that moves.
// A trigger reports what overlaps it and pushes nothing. Sizes are in the object's local units:
// the object's world scale scales them.
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/base/TypeName.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

class Rigidbody;
namespace PhysicsDetail {
struct ColliderRecord;
}

class Collider : public Component {
public:
    Collider();

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    // Surface of the contact: friction and bounciness of two colliders are averaged.
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    // The world-space box around the collider where its transform places it now.
    virtual Render::Bounds Bounds() const = 0;
    // The enabled rigidbody this collider moves with: on its object or the nearest parent.
    Rigidbody* AttachedRigidbody() const;

    // Grows with every change of the shape's parameters, so the physics world knows when to rebuild.
    std::uint64_t ShapeVersion() const { return _shapeVersion; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void ShapeChanged() {
        ++_shapeVersion;
        Changed();
    }

private:
    friend struct PhysicsWorld::Impl;
    // Tells the physics world to look at this collider again at its next sync.
    void Changed();

    std::uint64_t _serial; // orders this collider's pairs, the same for its whole life
    bool _isTrigger = false;
    float _friction = 0.6f;
    float _bounciness = 0.0f;
    std::uint64_t _shapeVersion = 0;
    std::weak_ptr<PhysicsWorld> _world;
    PhysicsDetail::ColliderRecord* _record = nullptr; // while registered
};

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) : _center(center), _size(size) {}

    glm::vec3 Center() const { return _center; }
    void SetCenter(glm::vec3 center);
    glm::vec3 Size() const { return _size; }
    void SetSize(glm::vec3 size);

    Render::Bounds Bounds() const override;

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, glm::vec3 center = glm::vec3(0.0f)) : _center(center), _radius(radius) {}

    glm::vec3 Center() const { return _center; }
    void SetCenter(glm::vec3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // The radius in world units: the largest component of the world scale scales it.
    float WorldRadius() const;

    Render::Bounds Bounds() const override;

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};

// Height is the full length along its axis, both caps included; a height below two radii
// leaves a sphere.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, Axis direction = Axis::Y, glm::vec3 center = glm::vec3(0.0f))
        : _center(center), _radius(radius), _height(height), _direction(direction) {}

    glm::vec3 Center() const { return _center; }
    void SetCenter(glm::vec3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    Axis Direction() const { return _direction; }
    void SetDirection(Axis direction);

    // Radius and full height in world units: the scale along the axis scales the height, the
    // larger of the two others the radius.
    float WorldRadius() const;
    float WorldHeight() const;

    Render::Bounds Bounds() const override;

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    Axis _direction = Axis::Y;
};

// A triangle mesh. A convex one collides as the hull of its vertices and may move with a dynamic
// body; a concave one is for static and kinematic objects (under a dynamic body its hull is used).
// Without a mesh of its own it takes its object's MeshFilter mesh when it is created.
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<Render::Mesh> mesh, bool convex = false)
        : _mesh(std::move(mesh)), _convex(convex) {}

    const std::shared_ptr<Render::Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Render::Mesh> mesh);
    bool Convex() const { return _convex; }
    void SetConvex(bool convex);

    Render::Bounds Bounds() const override;
    void OnCreate() override;

private:
    std::shared_ptr<Render::Mesh> _mesh;
    bool _convex = false;
};

} // namespace Engine

GAMEHOST_TYPE_NAME(Engine::Collider, "Engine.Collider", "Engine");
GAMEHOST_TYPE_NAME(Engine::BoxCollider, "Engine.BoxCollider", "Engine");
GAMEHOST_TYPE_NAME(Engine::SphereCollider, "Engine.SphereCollider", "Engine");
GAMEHOST_TYPE_NAME(Engine::CapsuleCollider, "Engine.CapsuleCollider", "Engine");
GAMEHOST_TYPE_NAME(Engine::MeshCollider, "Engine.MeshCollider", "Engine");
