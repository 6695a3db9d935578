/*
 * Implements the parts of the cleaning game's scene components that do more than hold references.
 * The accessors that return a reference insist that the template supplied the part and otherwise
 * stop with a message naming it, while optional parts such as the roof animator are simply
 * skipped. Puddles shrink, trash loses its physics, and the roof moves in two steps: a flag is set
 * on the animator, and the lid is posed later from the animator's state.
 */
#include "games/Mossquil/Behaviours/Behaviours.h"

#include <algorithm>

#include "engine/base/Exceptions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace Games::Mossquil::Behaviours {

VolumeBehaviour& DirtBehaviour::Volume() const {
    return Engine::Deref(_volumeBehaviour.Get(), "A dirt area has no volume");
}

VolumeBehaviour& PuddleBehaviour::Volume() const {
    return Engine::Deref(_volumeBehaviour.Get(), "A puddle has no volume");
}

bool PuddleBehaviour::UpdateLevel(float amount) {
    _level = std::clamp(_level + amount, 0.0f, 1.0f);
    // Runs from 1 at level 0 down to SmallestScale at level 1; level 0.5 gives 1 - 0.8 * 0.5 =
    // 0.6. The level counts even when there is no visual.
    const float scale = 1.0f + (SmallestScale - 1.0f) * _level;
    if (auto* visual = _transformVisual.Get()) visual->GetTransform().SetLocalScale(glm::vec3(scale));
    return _level >= 1.0f;
}

void TrashBehaviour::RemovePhysics() {
    auto& object = GetSceneObject();
    for (auto* collider : object.GetComponentsInChildren<Engine::Collider>(true)) {
        // Destruction is deferred, so disabling is what takes the collider out of play at once.
        collider->SetEnabled(false);
        Engine::Destroy(collider);
    }
    if (auto* body = object.GetComponent<Engine::Rigidbody>()) {
        // Until the deferred destroy, the body must not pull the flying item back.
        body->SetIsKinematic(true);
        Engine::Destroy(body);
    }
}

int CarpetCharacterBehaviour::RoofOpened() {
    static const int id = Engine::Animation::Animator::StringToHash(RoofOpenedName);
    return id;
}

TriggerBypasser& CarpetCharacterBehaviour::TriggerBypasserSucker() const {
    return Engine::Deref(_triggerBypasserSucker.Get(), "The vehicle has no suction trigger");
}

VolumeBehaviour& CarpetCharacterBehaviour::VolumeTrashBin() const {
    return Engine::Deref(_volumeTrashBin.Get(), "The vehicle has no bin volume");
}

void CarpetCharacterBehaviour::OpenRoof() {
    if (auto* animator = _roofAnimator.Get()) animator->SetBool(RoofOpened(), true);
}

void CarpetCharacterBehaviour::CloseRoof() {
    if (auto* animator = _roofAnimator.Get()) animator->SetBool(RoofOpened(), false);
}

TriggerBypasser& UpgradeFacilityBehaviour::Trigger() const {
    return Engine::Deref(_triggerBypasser.Get(), "The upgrade station has no trigger");
}

TriggerBypasser& TrashFacilityBehaviour::Trigger() const {
    return Engine::Deref(_triggerBypasser.Get(), "The trash facility has no trigger");
}

Engine::Transform& TrashFacilityBehaviour::PivotTrash() const {
    return Engine::Deref(_pivotTrash.Get(), "The trash facility has no trash pivot").GetTransform();
}

TriggerBypasser& CashBehaviour::Trigger() const { return Engine::Deref(_triggerBypasser.Get(), "The cash pile has no trigger"); }

void RoofPoseBehaviour::LateUpdate() {
    auto* animator = _animator.Get();
    auto* lid = _lid.Get();
    if (!animator || !lid) return;
    auto state = animator->GetCurrentStateInfo();
    // Time past the end of the state is held at 1, so the lid rests in its final pose.
    const float share = std::clamp(state.NormalizedTime, 0.0f, 1.0f);
    // With an open angle of 70 and a quarter of the state played, Opened gives 0.25 and -17.5
    // degrees, Closed gives 0.75 and -52.5 degrees.
    const float open = state.IsName(OpenedState) ? share : 1.0f - share;
    lid->GetTransform().SetLocalEulerAngles({-_openAngle * open, 0.0f, 0.0f});
}

void CollisionLayerRules::SetTemplateFields(const std::vector<std::pair<int, int>>& ignoredPairs) {
    for (const auto& [a, b] : ignoredPairs) {
        // A pair listed twice is skipped the second time for the same reason, so it is recorded
        // once.
        if (Engine::Physics::GetIgnoreLayerCollision(a, b)) continue;
        Engine::Physics::IgnoreLayerCollision(a, b, true);
        _applied.emplace_back(a, b);
    }
}

void CollisionLayerRules::OnDestroy() {
    for (const auto& [a, b] : _applied) Engine::Physics::IgnoreLayerCollision(a, b, false);
    // Emptied so that a second call cannot lift a rule someone else has set since.
    _applied.clear();
}

} // namespace Games::Mossquil::Behaviours
