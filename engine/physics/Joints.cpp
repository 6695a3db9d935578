/*
 * Keeps the settings of joints and reads anchors, hinge angle and hinge speed from the bodies as
 * they are now. The base setters and the hinge's axis and limits report through SettingsChanged(),
 * while spring and motor values are only stored. A joint needs a rigidbody on its own object, and
 * is registered with the physics world only while enabled.
 */
#include "engine/physics/Joints.h"

#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {

std::uint64_t NextJointSerial() {
    static std::uint64_t next = 0;
    return ++next;
}

constexpr float Pi = 3.14159265358979f;

// Twist of the rotation about the unit axis, in radians within (-pi, pi].
float TwistAngle(const glm::quat& rotation, glm::vec3 axis) {
    float along = glm::dot(glm::vec3(rotation.x, rotation.y, rotation.z), axis);
    // The part along the axis goes with the sine of half the angle, w with its cosine. Doubling
    // can leave the range, and a quaternion and its negative are the same rotation: for 90 degrees
    // one gives 90 and the other -270, which the wrap below brings to 90.
    float angle = 2.0f * std::atan2(along, rotation.w);
    if (angle > Pi) angle -= 2.0f * Pi;
    if (angle <= -Pi) angle += 2.0f * Pi;
    return angle;
}

glm::vec3 UnitOr(glm::vec3 axis, glm::vec3 fallback) {
    // Normalizing a zero axis would divide by zero, hence the fallback.
    return glm::length(axis) > 0.0f ? glm::normalize(axis) : fallback;
}

} // namespace

Joint::Joint() : _serial(NextJointSerial()) {}

Rigidbody* Joint::Body() const { return GetComponent<Rigidbody>(); }

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = Ref<Rigidbody>(body);
    // Remembers that a partner was set, which the reference alone cannot tell once that body is
    // destroyed.
    _hasConnectedBody = body != nullptr;
    // A new partner is tied where the anchor is when the joint next acts.
    _anchorConfigured = false;
    SettingsChanged();
}

void Joint::SetAnchor(glm::vec3 anchor) {
    _anchor = anchor;
    _anchorConfigured = false;
    SettingsChanged();
}

void Joint::SetConnectedAnchor(glm::vec3 anchor) {
    _connectedAnchor = anchor;
    // An anchor given by hand ends the automatic placing, which could otherwise replace it.
    _autoConfigure = false;
    SettingsChanged();
}

void Joint::SetAutoConfigureConnectedAnchor(bool autoConfigure) {
    _autoConfigure = autoConfigure;
    if (autoConfigure) _anchorConfigured = false;
    SettingsChanged();
}

void Joint::SetEnableCollision(bool enable) {
    _enableCollision = enable;
    SettingsChanged();
}

glm::vec3 Joint::WorldAnchor() const { return GetTransform().TransformPoint(_anchor); }

glm::vec3 Joint::WorldConnectedAnchor() const {
    if (auto* connected = ConnectedBody()) return connected->GetTransform().TransformPoint(_connectedAnchor);
    // With no partner the anchor is already a point in world space.
    return _connectedAnchor;
}

void Joint::OnCreate() {
    if (!GetComponent<Rigidbody>()) GetSceneObject().AddComponent<Rigidbody>();
}

void Joint::OnEnable() {
    auto& world = PhysicsWorld::Current();
    _world = world.weak_from_this();
    world.Internal().Register(*this);
}

void Joint::OnDisable() {
    if (auto world = _world.lock()) world->Internal().Unregister(*this);
}

void HingeJoint::SetAxis(glm::vec3 axis) {
    _axis = axis;
    SettingsChanged();
}
void HingeJoint::SetUseLimits(bool useLimits) {
    _useLimits = useLimits;
    SettingsChanged();
}
void HingeJoint::SetLimits(JointLimits limits) {
    _limits = limits;
    SettingsChanged();
}
void HingeJoint::SetUseSpring(bool useSpring) { _useSpring = useSpring; }
void HingeJoint::SetSpring(JointSpring spring) { _spring = spring; }
void HingeJoint::SetUseMotor(bool useMotor) { _useMotor = useMotor; }
void HingeJoint::SetMotor(JointMotor motor) { _motor = motor; }

float HingeJoint::Angle() const {
    Rigidbody* own = Body();
    if (!own) return 0.0f;
    // Without a partner the world stands in, with no rotation.
    glm::quat connected = ConnectedBody() ? ConnectedBody()->GetTransform().Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::quat relative = glm::inverse(connected) * own->GetTransform().Rotation();
    // What turned since the reference, and the axis, both seen from the connected side.
    glm::quat turned = relative * glm::inverse(ReferenceRotation());
    // The axis has to be in the same space as the turn it is measured against. At the reference
    // pose the turn is the identity and the angle 0.
    glm::vec3 axis = glm::normalize(relative * UnitOr(_axis, glm::vec3(1.0f, 0.0f, 0.0f)));
    return TwistAngle(turned, axis) * 180.0f / Pi;
}

float HingeJoint::Velocity() const {
    Rigidbody* own = Body();
    if (!own) return 0.0f;
    glm::vec3 axis = glm::normalize(own->GetTransform().Rotation() * UnitOr(_axis, glm::vec3(1.0f, 0.0f, 0.0f)));
    glm::vec3 relative = own->AngularVelocity();
    // Only the difference counts: two bodies spinning together read 0. A difference of pi radians
    // per second about the axis reads 180.
    if (auto* connected = ConnectedBody()) relative -= connected->AngularVelocity();
    return glm::dot(relative, axis) * 180.0f / Pi;
}

// Negative input becomes 0, here and in the three setters below.
void SpringJoint::SetSpring(float spring) { _spring = std::max(0.0f, spring); }
void SpringJoint::SetDamper(float damper) { _damper = std::max(0.0f, damper); }
void SpringJoint::SetMinDistance(float distance) { _minDistance = std::max(0.0f, distance); }
void SpringJoint::SetMaxDistance(float distance) { _maxDistance = std::max(0.0f, distance); }

} // namespace Engine
