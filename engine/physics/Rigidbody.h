#pragma once
// A body the physics world moves. The colliders on its object and on children without a body of
// their own make up its shape. A dynamic body writes its pose to its transform after each step; a
// kinematic one follows its transform and pushes dynamic bodies out of its way. Forces gather until
// the next step; the step spends them.
#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/base/TypeName.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

enum class ForceMode {
    Force,          // newtons, spread over the step
    Acceleration,   // like Force, without regard to mass
    Impulse,        // newton-seconds, at once
    VelocityChange, // like Impulse, without regard to mass
};

// Axes along and about which the body does not move, in world space.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints value, RigidbodyConstraints flags) {
    return (static_cast<std::uint32_t>(value) & static_cast<std::uint32_t>(flags)) != 0;
}

class Rigidbody : public Component {
public:
    Rigidbody();

    float Mass() const { return _mass; }
    // Refused with ArgumentOutOfRangeException unless positive.
    void SetMass(float mass);
    // Share of the velocity lost per second.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool isKinematic);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // World units per second; a kinematic body reports the velocity its transform moved with.
    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    // Radians per second about each world axis.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(glm::vec3 angularVelocity);
    // Velocity of a world point moving with the body.
    glm::vec3 GetPointVelocity(glm::vec3 worldPoint) const;

    // The body's pose, which is its transform's; moving a kinematic body by these is the same
    // as moving its transform.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // In the body's local axes.
    void AddRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // A force at a world point: it also turns the body about its origin.
    void AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from the point with the force falling off linearly to nothing at the
    // radius (a radius of 0 reaches everywhere at full force). The upwards modifier moves the
    // point down by that much, so the push also lifts.
    void AddExplosionForce(float explosionForce, glm::vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // A body that has stayed slower than its sleep threshold for a while sleeps until something
    // wakes it: a force, a velocity, a moved transform or a body that hits it.
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();
    // Linear speed below which the body may fall asleep (also the angular speed, per radian).
    float SleepThreshold() const { return _sleepThreshold; }
    void SetSleepThreshold(float threshold);
    // Seconds the body must stay below its threshold before it falls asleep; 2 unless set.
    // Negative values count as 0 (asleep at the first slow step).
    float SleepTime() const { return _sleepTime; }
    void SetSleepTime(float seconds);
    static constexpr float DefaultSleepTime = 2.0f;

    // How many solver passes the body asks for per step. The world shares one solver, so each
    // step runs as many passes as the most demanding awake body asks for (at least 1).
    int SolverIterations() const { return _solverIterations; }
    // Refused with ArgumentOutOfRangeException below 1.
    void SetSolverIterations(int iterations);
    static constexpr int DefaultSolverIterations = 10;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorld::Impl;
    void SettingsChanged() { ++_settingsVersion; }
    std::shared_ptr<PhysicsWorld> LiveWorld() const { return _world.lock(); }

    std::uint64_t _serial;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    float _sleepThreshold = 0.05f;
    float _sleepTime = DefaultSleepTime;
    int _solverIterations = DefaultSolverIterations;
    std::uint64_t _settingsVersion = 0;

    // Held while the body is not in the world yet; afterwards the world's body is the truth.
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    // Gathered until the next step.
    glm::vec3 _pendingForce{0.0f};
    glm::vec3 _pendingTorque{0.0f};
    glm::vec3 _pendingImpulse{0.0f};
    glm::vec3 _pendingAngularImpulse{0.0f};
    bool _sleepRequested = false;
    std::weak_ptr<PhysicsWorld> _world;
};

} // namespace Engine

GAMEHOST_TYPE_NAME(Engine::Rigidbody, "Engine.Rigidbody", "Engine");
