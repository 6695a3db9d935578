#pragma once
// Joints tie the rigidbody on their object to a connected body, or to a fixed point of the world
// when there is none. Anchors are in the local space of the object they belong to; a connected
// anchor without a connected body is a world point. With AutoConfigureConnectedAnchor (the
// default) the connected anchor is taken, when the joint first acts, where the anchor is then, so
// the joint holds the bodies as they were placed.
#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/base/TypeName.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

class Rigidbody;

struct JointSpring {
    float Spring = 0.0f;         // torque per radian away from the target
    float Damper = 0.0f;         // torque per radian per second
    float TargetPosition = 0.0f; // degrees
};

struct JointLimits {
    float Min = 0.0f; // degrees
    float Max = 0.0f;
};

struct JointMotor {
    float TargetVelocity = 0.0f; // degrees per second
    float Force = 0.0f;          // the most torque it may use
};

class Joint : public Component {
public:
    Joint();

    // The body on this joint's object; a joint adds one when its object has none.
    Rigidbody* Body() const;
    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    glm::vec3 Anchor() const { return _anchor; }
    void SetAnchor(glm::vec3 anchor);
    glm::vec3 ConnectedAnchor() const { return _connectedAnchor; }
    // Turns the automatic configuration off.
    void SetConnectedAnchor(glm::vec3 anchor);
    bool AutoConfigureConnectedAnchor() const { return _autoConfigure; }
    void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    // Whether the two joined bodies still collide with each other.
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    // World position of the anchor, and of the point it is tied to.
    glm::vec3 WorldAnchor() const;
    glm::vec3 WorldConnectedAnchor() const;

    std::uint64_t SettingsVersion() const { return _settingsVersion; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void SettingsChanged() { ++_settingsVersion; }
    // This body's rotation relative to the connected one (or to the world) when the joint first
    // acted; identity before.
    glm::quat ReferenceRotation() const { return _referenceRotation; }

private:
    friend struct PhysicsWorld::Impl;
    // A connected body that was set and has since been destroyed leaves the joint slack.
    bool ConnectionLost() const { return _hasConnectedBody && !_connectedBody.IsAlive(); }

    std::uint64_t _serial;
    Ref<Rigidbody> _connectedBody;
    bool _hasConnectedBody = false;
    glm::vec3 _anchor{0.0f};
    glm::vec3 _connectedAnchor{0.0f};
    bool _autoConfigure = true;
    bool _anchorConfigured = false;
    glm::quat _referenceRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _enableCollision = false;
    std::uint64_t _settingsVersion = 0;
    std::weak_ptr<PhysicsWorld> _world;
};

// Holds the two bodies in the pose they had to each other when the joint first acted.
class FixedJoint : public Joint {};

// Lets the body turn only about one axis through the anchor, optionally within limits, pulled
// toward a target angle by a spring or driven by a motor.
class HingeJoint : public Joint {
public:
    // In the local space of this joint's object.
    glm::vec3 Axis() const { return _axis; }
    void SetAxis(glm::vec3 axis);
    bool UseLimits() const { return _useLimits; }
    void SetUseLimits(bool useLimits);
    JointLimits Limits() const { return _limits; }
    void SetLimits(JointLimits limits);
    bool UseSpring() const { return _useSpring; }
    void SetUseSpring(bool useSpring);
    JointSpring Spring() const { return _spring; }
    void SetSpring(JointSpring spring);
    bool UseMotor() const { return _useMotor; }
    void SetUseMotor(bool useMotor);
    JointMotor Motor() const { return _motor; }
    void SetMotor(JointMotor motor);

    // Degrees turned about the axis since the joint first acted, and degrees per second.
    float Angle() const;
    float Velocity() const;

private:
    glm::vec3 _axis{1.0f, 0.0f, 0.0f};
    bool _useLimits = false;
    JointLimits _limits;
    bool _useSpring = false;
    JointSpring _spring;
    bool _useMotor = false;
    JointMotor _motor;
};

// Pulls the anchor toward the connected anchor with a force proportional to how far the distance
// between them is outside [MinDistance, MaxDistance], damped along the line between them.
class SpringJoint : public Joint {
public:
    float Spring() const { return _spring; }
    void SetSpring(float spring);
    float Damper() const { return _damper; }
    void SetDamper(float damper);
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance);
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);

private:
    float _spring = 10.0f;
    float _damper = 0.2f;
    float _minDistance = 0.0f;
    float _maxDistance = 0.0f;
};

} // namespace Engine

GAMEHOST_TYPE_NAME(Engine::Joint, "Engine.Joint", "Engine");
GAMEHOST_TYPE_NAME(Engine::FixedJoint, "Engine.FixedJoint", "Engine");
GAMEHOST_TYPE_NAME(Engine::HingeJoint, "Engine.HingeJoint", "Engine");
GAMEHOST_TYPE_NAME(Engine::SpringJoint, "Engine.SpringJoint", "Engine");
