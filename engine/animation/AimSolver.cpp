/*
 * Turns the aiming transform toward the target by a weighted share, starting from a remembered
 * base pose. Solve compares the current local rotation with its own last result to tell whether
 * animation wrote a new pose, restores the base, then blends toward what LookRotation gives.
 * SetAimTransform forgets the base, which belonged to the previous transform.
 */
#include "engine/animation/AimSolver.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/scene/SceneObject.h"

namespace Engine::Animation {

glm::quat LookRotation(glm::vec3 direction, glm::vec3 up) {
    const float length = glm::length(direction);
    // Written as a negation so that a NaN length also ends here.
    if (!(length > 1e-6f)) return {1.0f, 0.0f, 0.0f, 0.0f};
    const glm::vec3 forward = direction / length;
    glm::vec3 upward = glm::length(up) > 1e-6f ? glm::normalize(up) : glm::vec3(0.0f, 1.0f, 0.0f);
    // Along the up axis there is no side to turn to: lean up toward +Z (or -Z) instead.
    if (std::abs(glm::dot(forward, upward)) > 0.9999f) upward = forward.y > 0.0f ? glm::vec3(0, 0, -1) : glm::vec3(0, 0, 1);
    // With up +Y and forward +Z this gives right +X and trueUp +Y, so the basis is the identity.
    const glm::vec3 right = glm::normalize(glm::cross(upward, forward));
    const glm::vec3 trueUp = glm::cross(forward, right);
    glm::mat3 basis(right, trueUp, forward);
    return glm::normalize(glm::quat_cast(basis));
}

Transform* AimSolver::Target() const {
    auto* object = _target.Get();
    return object ? &object->GetTransform() : nullptr;
}

// std::clamp would let a NaN through, so it is turned into 0 first.
void AimSolver::SetWeight(float weight) { _weight = std::clamp(std::isnan(weight) ? 0.0f : weight, 0.0f, 1.0f); }

Transform& AimSolver::AimTransform() const {
    auto* object = _aim.Get();
    return object ? object->GetTransform() : GetTransform();
}

void AimSolver::SetAimTransform(Transform* aimTransform) {
    _aim = aimTransform ? &aimTransform->GetSceneObject() : nullptr;
    _hasBase = false;
}

void AimSolver::Solve() {
    Transform& aim = AimTransform();
    const glm::quat local = aim.LocalRotation();
    // Anything but our own last result is a new animated pose to start from.
    if (!_hasBase || local != _solvedLocal) {
        _baseLocal = local;
        _hasBase = true;
    }
    // Without this reset, a weight of 0.5 on a 90 degree turn would give 45 degrees, then 67.5,
    // and so on.
    aim.SetLocalRotation(_baseLocal);
    Transform* target = Target();
    if (target && _weight > 0.0f) {
        const glm::quat animated = aim.Rotation();
        const glm::vec3 toTarget = target->Position() - aim.Position();
        if (glm::length(toTarget) > 1e-6f) {
            const glm::quat full = LookRotation(toTarget, animated * glm::vec3(0.0f, 1.0f, 0.0f));
            aim.SetRotation(glm::normalize(glm::slerp(animated, full, _weight)));
        }
    }
    // Read back from the transform, as the next solve compares for exact equality.
    _solvedLocal = aim.LocalRotation();
}

} // namespace Engine::Animation
