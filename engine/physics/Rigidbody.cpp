/*
 * Keeps a body's settings, its held velocities and its gathered pushes on the component, and
 * passes some calls straight to the Bullet body while one exists. Mass, constraints, the kinematic
 * flag and the sleep threshold only raise a version counter here, whereas velocity, waking and
 * sleeping act on the live body at once. Forces and torques add up in four pending sums, kept
 * apart by linear or angular and by continuous or instant. Pose calls go through the transform,
 * not through Bullet. Enabling registers the component with the current world, and the live
 * lookups go through the weak pointer stored then.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {

// The count is raised before it is returned, so the first body gets 1 and 0 is not handed out.
std::uint64_t NextBodySerial() {
    static std::uint64_t next = 0;
    return ++next;
}

// The world's body when it is in the simulation; reads and writes go to it directly then.
btRigidBody* LiveBody(const std::shared_ptr<PhysicsWorld>& world, const Rigidbody& body) {
    // Null when the world is gone, has no record of this component, or has a record without a body
    // yet; callers then fall back to the component's own fields.
    if (!world) return nullptr;
    auto* record = world->Internal().FindBody(&body);
    return record && record->Body ? record->Body.get() : nullptr;
}

} // namespace

Rigidbody::Rigidbody() : _serial(NextBodySerial()) {}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too;
    // infinity needs the second test.
    if (!(mass > 0.0f) || !std::isfinite(mass)) throw ArgumentOutOfRangeException("mass", "Mass must be positive");
    _mass = mass;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) { _drag = std::max(0.0f, drag); }
void Rigidbody::SetAngularDrag(float angularDrag) { _angularDrag = std::max(0.0f, angularDrag); }

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    WakeUp();
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    // Setting the same value again must not raise the settings version.
    if (_isKinematic == isKinematic) return;
    _isKinematic = isKinematic;
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    SettingsChanged();
}

void Rigidbody::SetSleepThreshold(float threshold) {
    _sleepThreshold = std::max(0.0f, threshold);
    SettingsChanged();
}

glm::vec3 Rigidbody::Velocity() const {
    if (auto* body = LiveBody(LiveWorld(), *this)) return PhysicsDetail::ToGlm(body->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    _velocity = velocity;
    // The field is stored in every case, but a live kinematic body is left alone, so Velocity goes
    // on returning what Bullet holds for it.
    if (auto* body = LiveBody(LiveWorld(), *this); body && !_isKinematic) {
        body->setLinearVelocity(ToBt(velocity));
        body->activate(true);
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (auto* body = LiveBody(LiveWorld(), *this)) return PhysicsDetail::ToGlm(body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(glm::vec3 angularVelocity) {
    _angularVelocity = angularVelocity;
    if (auto* body = LiveBody(LiveWorld(), *this); body && !_isKinematic) {
        body->setAngularVelocity(ToBt(angularVelocity));
        body->activate(true);
    }
}

glm::vec3 Rigidbody::GetPointVelocity(glm::vec3 worldPoint) const {
    // Linear velocity plus spin cross arm: at 2 rad/s about Y, a point 3 units along X adds (0, 0,
    // -6).
    return Velocity() + glm::cross(AngularVelocity(), worldPoint - Position());
}

glm::vec3 Rigidbody::Position() const { return GetTransform().Position(); }
glm::quat Rigidbody::Rotation() const { return GetTransform().Rotation(); }
void Rigidbody::MovePosition(glm::vec3 position) { GetTransform().SetPosition(position); }
void Rigidbody::MoveRotation(glm::quat rotation) { GetTransform().SetRotation(rotation); }

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    _sleepRequested = false;
    switch (mode) {
    case ForceMode::Force: _pendingForce += force; break;
    // Scaled by the mass at the time of the call, so a later SetMass does not rescale what is
    // already gathered. With mass 2, an acceleration of 3 adds a force of 6.
    case ForceMode::Acceleration: _pendingForce += force * _mass; break;
    case ForceMode::Impulse: _pendingImpulse += force; break;
    case ForceMode::VelocityChange: _pendingImpulse += force * _mass; break;
    }
}

void Rigidbody::AddRelativeForce(glm::vec3 force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
    AddForce(force, mode);
    glm::vec3 arm = position - Position();
    // A force of (0, 0, 10) applied 2 units along X gives a torque of (0, -20, 0); a force through
    // the origin gives none.
    glm::vec3 torque = glm::cross(arm, force);
    switch (mode) {
    case ForceMode::Force: _pendingTorque += torque; break;
    case ForceMode::Acceleration: _pendingTorque += torque * _mass; break;
    case ForceMode::Impulse: _pendingAngularImpulse += torque; break;
    case ForceMode::VelocityChange: _pendingAngularImpulse += torque * _mass; break;
    }
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    // Acceleration and VelocityChange leave out the inertia, which the world knows: scaling by
    // mass alone keeps them simple and proportional.
    _sleepRequested = false;
    switch (mode) {
    case ForceMode::Force: _pendingTorque += torque; break;
    case ForceMode::Acceleration: _pendingTorque += torque * _mass; break;
    case ForceMode::Impulse: _pendingAngularImpulse += torque; break;
    case ForceMode::VelocityChange: _pendingAngularImpulse += torque * _mass; break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, glm::vec3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    glm::vec3 center = Position();
    glm::vec3 origin = explosionPosition - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 away = center - origin;
    // Range and falloff use the real explosion point, while the direction uses the lowered one, so
    // the upwards modifier tilts the push without weakening it.
    float distance = glm::length(glm::vec3(center - explosionPosition));
    if (explosionRadius > 0.0f && distance > explosionRadius) return;
    // With radius 10 and distance 4 the factor is 0.6, so a force of 100 pushes with 60.
    float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    float length = glm::length(away);
    // Right at the centre there is no direction to push in; straight up is as good as any.
    glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(direction * explosionForce * falloff, mode);
}

void Rigidbody::SetSleepTime(float seconds) { _sleepTime = std::max(0.0f, seconds); }

void Rigidbody::SetSolverIterations(int iterations) {
    if (iterations < 1) throw ArgumentOutOfRangeException("iterations", "A body needs at least one solver iteration");
    _solverIterations = iterations;
}

bool Rigidbody::IsSleeping() const {
    auto* body = LiveBody(LiveWorld(), *this);
    // A body that is not in the simulation yet counts as awake.
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    _sleepRequested = false;
    if (auto* body = LiveBody(LiveWorld(), *this); body && !_isKinematic) body->activate(true);
}

void Rigidbody::Sleep() {
    if (_isKinematic) return;
    _sleepRequested = true;
    // Pushes gathered before this call are dropped; one added afterwards clears the sleep request
    // again.
    _pendingForce = _pendingTorque = _pendingImpulse = _pendingAngularImpulse = glm::vec3(0.0f);
    if (auto* body = LiveBody(LiveWorld(), *this)) {
        body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        // Forced, because Bullet's plain setter ignores the change on a body whose deactivation or
        // simulation is disabled.
        body->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::OnEnable() {
    auto& world = PhysicsWorld::Current();
    // Held weakly, so a component does not keep its world alive.
    _world = world.weak_from_this();
    world.Internal().Register(*this);
}

void Rigidbody::OnDisable() {
    // Uses the world stored on enabling, since another may be current by now; if it is already
    // gone there is nothing to unregister from.
    if (auto world = _world.lock()) world->Internal().Unregister(*this);
}

} // namespace Engine
