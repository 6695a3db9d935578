#pragma once
// What a collider's object is told about a contact with another collider. Each side gets its own
// record: normals point from the other collider toward this one, and the relative velocity is this
// side's velocity minus the other's, taken before the step in which they met.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

namespace Engine {

class Rigidbody;

struct ContactPoint {
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    float Separation = 0.0f; // negative while the shapes overlap
};

struct Contact {
    Ref<Collider> ThisCollider;
    // Null once that collider has been destroyed.
    Ref<Collider> OtherCollider;
    // Empty when the contact ends.
    std::vector<ContactPoint> Points;
    glm::vec3 RelativeVelocity{0.0f};
    // What the step pushed this side with, in newton-seconds.
    glm::vec3 Impulse{0.0f};

    Collider* GetCollider() const { return OtherCollider.Get(); }
    Rigidbody* GetRigidbody() const;
    SceneObject* GetSceneObject() const;
};

} // namespace Engine
