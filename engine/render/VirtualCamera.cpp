/*
 * Picks one enabled virtual camera and moves the real camera to its pose, at once or through an
 * eased blend. On each late update the brain takes the winner from a list shared by the whole
 * process, records the present pose if the winner changed, lets the winner follow its targets,
 * then applies its pose or a mix of the two. Virtual cameras enter and leave that list through
 * their enable and disable hooks.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

namespace {

// Enabled virtual cameras in enable order; components leave it in OnDisable, which also runs
// when they are destroyed, so it never holds a dead pointer.
std::vector<VirtualCamera*>& EnabledCameras() {
    static std::vector<VirtualCamera*> enabled;
    return enabled;
}

std::uint64_t NextEnabledOrder() {
    static std::uint64_t order = 0;
    return ++order;
}

// Null when no camera is enabled. With priorities 10, 10 and 5 and enable orders 3, 5 and 9, the
// one with order 5 wins: the order only breaks ties.
VirtualCamera* Choose() {
    VirtualCamera* best = nullptr;
    for (auto* candidate : EnabledCameras()) {
        // The scene manager clears this flag before it calls OnDisable, so a camera can be listed
        // and already inactive.
        if (!candidate->IsActiveAndEnabled()) continue;
        if (!best || candidate->Priority > best->Priority ||
            (candidate->Priority == best->Priority && candidate->EnabledOrder() > best->EnabledOrder()))
            best = candidate;
    }
    return best;
}

// The slope is zero at both ends, so a blend starts and stops gently: 0.25 gives 0.0625 * 2.5 =
// 0.156.
float EaseInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

void VirtualCamera::OnEnable() {
    _enabledOrder = NextEnabledOrder();
    EnabledCameras().push_back(this);
}

void VirtualCamera::OnDisable() {
    auto& enabled = EnabledCameras();
    enabled.erase(std::remove(enabled.begin(), enabled.end(), this), enabled.end());
}

Transform* VirtualCamera::LookAtTarget() const {
    auto* object = _lookAt.Get();
    return object ? &object->GetTransform() : nullptr;
}

void VirtualCamera::SetLookAtTarget(Transform* target) { _lookAt = target ? &target->GetSceneObject() : nullptr; }

Transform* VirtualCamera::FollowTarget() const {
    auto* object = _follow.Get();
    return object ? &object->GetTransform() : nullptr;
}

void VirtualCamera::SetFollowTarget(Transform* target, glm::vec3 offset) {
    _follow = target ? &target->GetSceneObject() : nullptr;
    _followOffset = offset;
}

void VirtualCamera::UpdatePose() {
    Transform& self = GetTransform();
    // Following comes first, because the look direction below is measured from the new position.
    if (auto* follow = FollowTarget()) self.SetPosition(follow->Position() + _followOffset);
    if (auto* target = LookAtTarget()) {
        glm::vec3 toTarget = target->Position() - self.Position();
        // Standing on the target there is nothing to turn toward.
        if (glm::dot(toTarget, toTarget) > 1e-10f) self.LookAt(target->Position());
    }
}

void CameraBrain::LateUpdate() { Advance(IgnoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void CameraBrain::Advance(float deltaTime) {
    VirtualCamera* chosen = Choose();
    // A destroyed camera reads as null here, so its successor cuts in, while one that was merely
    // disabled is blended from.
    VirtualCamera* previous = _active.Get();
    Transform& self = GetTransform();
    auto* camera = GetComponent<Camera>();

    if (chosen != previous) {
        _active = chosen;
        if (chosen) {
            // Blending from where the camera is now keeps an interrupted blend continuous.
            _blending = previous != nullptr && DefaultBlendTime > 0.0f;
            _blendElapsed = 0.0f;
            _blendDuration = DefaultBlendTime;
            _fromPosition = self.Position();
            _fromRotation = self.Rotation();
            _fromFieldOfView = camera ? camera->FieldOfView : 60.0f;
            OnCameraActivated.Invoke(chosen, previous);
        } else {
            _blending = false;
        }
        // The frame that picks a camera does not advance the blend: it starts from rest.
        deltaTime = 0.0f;
    }
    if (!chosen) return;

    // Runs during a blend too, so the blend heads for where the targets are now.
    chosen->UpdatePose();
    Transform& target = chosen->GetTransform();
    if (!_blending) {
        Apply(target.Position(), target.Rotation(), chosen->FieldOfView);
        return;
    }
    _blendElapsed += std::max(deltaTime, 0.0f);
    // Never divides by zero, as a blend starts only with a positive duration. After 0.5 s of 2 s,
    // raw is 0.25 and t is 0.156.
    float raw = _blendElapsed / _blendDuration;
    if (raw >= 1.0f) {
        _blending = false;
        Apply(target.Position(), target.Rotation(), chosen->FieldOfView);
        return;
    }
    float t = EaseInOut(raw);
    std::optional<float> fieldOfView;
    if (chosen->FieldOfView) fieldOfView = glm::mix(_fromFieldOfView, *chosen->FieldOfView, t);
    Apply(glm::mix(_fromPosition, target.Position(), t), glm::slerp(_fromRotation, target.Rotation(), t),
          fieldOfView);
}

void CameraBrain::Apply(glm::vec3 position, glm::quat rotation, std::optional<float> fieldOfView) {
    Transform& self = GetTransform();
    self.SetPosition(position);
    // Interpolation can leave the quaternion slightly off unit length.
    self.SetRotation(glm::normalize(rotation));
    if (fieldOfView)
        if (auto* camera = GetComponent<Camera>()) camera->FieldOfView = *fieldOfView;
}

} // namespace Engine::Render
