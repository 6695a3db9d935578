/*
 * Drives the arena's visible parts from frame to frame: the spinning hole rim, the chickens'
 * feathers and pose, and the labels that follow holes on the screen. The components decide no game
 * rules; other code sets names, progress, running and fear, and the updates turn that state into
 * motion. Triggers and zones that the game needs are returned through Deref with a message, while
 * purely visual parts may be absent and are then skipped.
 */
#include "games/Gulvane/Behaviours/Behaviours.h"

#include <cmath>
#include <numbers>

#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"

namespace Games::Gulvane::Behaviours {

// ---- HoleBehaviour ---------------------------------------------------------------------------

TriggerBypasser& HoleBehaviour::TriggerNotifySuckBypasser() const {
    return Engine::Deref(_triggerNotifySuckBypasser.Get(), "The hole has no scaring trigger");
}
TriggerBypasser& HoleBehaviour::TriggerSuckBypasser() const {
    return Engine::Deref(_triggerSuckBypasser.Get(), "The hole has no swallowing trigger");
}

void HoleBehaviour::SetName(const std::string& name) {
    if (auto* label = _labelName.Get()) label->SetText(name);
}

void HoleBehaviour::SetProgress(float progress) {
    if (auto* fill = _imageProgressbarFill.Get()) fill->SetFillAmount(progress);
}

void HoleBehaviour::Update() {
    auto* mesh = _holeMesh.Get();
    if (!mesh) return;
    auto& transform = mesh->GetTransform();
    auto angles = transform.LocalEulerAngles();
    // The remainder keeps the angle from growing without end: 350 degrees plus 90 per second over
    // 0.2 s gives 368, stored as 8.
    angles.y = std::fmod(angles.y + _rotationSpeed * Engine::Time::DeltaTime(), 360.0f);
    transform.SetLocalEulerAngles(angles);
}

// ---- HenhouseFacilityBehaviour -----------------------------------------------------------------

TriggerBypasser& HenhouseFacilityBehaviour::Trigger() const { return Engine::Deref(_trigger.Get(), "The henhouse has no trigger"); }
VolumeBehaviour& HenhouseFacilityBehaviour::CageZone() const { return Engine::Deref(_cageZone.Get(), "The henhouse has no cage zone"); }
Engine::Transform& HenhouseFacilityBehaviour::PointSteal() const {
    return Engine::Deref(_pointSteal.Get(), "The henhouse has no steal point").GetTransform();
}

// ---- ChickenBehaviour --------------------------------------------------------------------------

void ChickenBehaviour::SetPhysicsEnabled(bool enabled) {
    for (auto* collider : GetSceneObject().GetComponentsInChildren<Engine::Collider>(true)) collider->SetEnabled(enabled);
}

void ChickenBehaviour::SetRunAnimation(bool runEnabled) {
    // Starting to run also restarts the feather burst. Stopping leaves the fear time alone, so
    // feathers already flying fade out normally.
    if (runEnabled) FearChicken();
    if (auto* animator = _animator.Get()) animator->SetBool(RunParameter, runEnabled);
}

void ChickenBehaviour::FearChicken() { _fearTime = Engine::Time::TimeSinceStart(); }

void ChickenBehaviour::OnCreate() {
    if (auto* animator = _animator.Get()) animator->Advance(Engine::Random::Range(0.0f, 1.0f));
}

void ChickenBehaviour::Update() {
    auto* feathers = _particleFeathers.Get();
    if (!feathers) return;
    // The share falls evenly from 1 at the scare to 0 at the end of the effect time. With 1.5 s
    // and a multiplier of 3, half a second after the scare it is 2/3 and the emission multiplier
    // is 2. The initial fear time of -100 lies far enough back that an unscared chicken normally
    // gives a negative share, cut to 0 below; a zero effect time skips the division.
    float share = _fearEffectTime > 0.0f ? (_fearEffectTime - (Engine::Time::TimeSinceStart() - _fearTime)) / _fearEffectTime : 0.0f;
    feathers->Emission().RateOverTimeMultiplier = share > 0.0f ? _featherMultiplierAtFear * share : 0.0f;
}

// ---- ChickenMotionBehaviour --------------------------------------------------------------------

void ChickenMotionBehaviour::LateUpdate() {
    auto* animator = _animator.Get();
    auto* model = _model.Get();
    if (!animator || !model) return;
    auto state = animator->GetCurrentStateInfo();
    // One pass of the clip is one full turn of the sine. Its absolute value makes two hops per
    // pass while running, and the clipped sine below makes one peck in the first half and a rest
    // in the second.
    float phase = state.NormalizedTime * 2.0f * std::numbers::pi_v<float>;
    auto& transform = model->GetTransform();
    if (state.IsName(ChickenBehaviour::RunParameter)) {
        transform.SetLocalPosition({0.0f, 0.12f * std::abs(std::sin(phase)), 0.0f});
        transform.SetLocalEulerAngles({-12.0f, 0.0f, 6.0f * std::sin(phase)});
    } else {
        transform.SetLocalPosition({0.0f, 0.0f, 0.0f});
        transform.SetLocalEulerAngles({10.0f * std::max(0.0f, std::sin(phase)), 0.0f, 0.0f});
    }
}

// ---- ScreenFollowerBehaviour -------------------------------------------------------------------

void ScreenFollowerBehaviour::LateUpdate() {
    auto* camera = _camera.Get();
    auto* target = _target.Get();
    if (!camera || !target) return;
    glm::vec2 screenSize{static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
    // The offset is added in scene units before projection, so its distance on the screen shrinks
    // as the camera moves away.
    auto point = camera->WorldToScreenPoint(target->GetTransform().Position() + _worldOffset, screenSize);
    GetTransform().SetPosition({point.x, point.y, 0.0f});
    for (auto* graphic : GetSceneObject().GetComponentsInChildren<Engine::Ui::Graphic>(true)) graphic->SetEnabled(point.z > 0.0f);
}

} // namespace Games::Gulvane::Behaviours
