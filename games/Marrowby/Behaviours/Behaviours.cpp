#include "games/Marrowby/Behaviours/Behaviours.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/base/Exceptions.h"

namespace Games::Marrowby::Behaviours {

void HexBehaviour::Rotate() {
    Engine::Deref(_animator.Get(), "The tile has no animation").SetEnabled(true);
}

void CharacterBehaviour::PlayAnimation() {
    auto& animator = Engine::Deref(_animator.Get(), "The figure has no animator");
    animator.Rebind();
    animator.SetEnabled(true);
}

void HexWobbleBehaviour::LateUpdate() {
    auto* model = _model.Get();
    auto* animation = _animation.Get();
    if (!model) return;
    auto& transform = model->GetTransform();
    if (!animation || !animation->IsActiveAndEnabled() || !animation->IsPlaying()) {
        transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        transform.SetLocalPosition(glm::vec3(0.0f));
        return;
    }
    float t = animation->NormalizedTime();
    float fade = 1.0f - t;
    float phase = 2.0f * std::numbers::pi_v<float> * Swings * t;
    float tilt = Amplitude * fade * std::sin(phase);
    transform.SetLocalEulerAngles({tilt, 0.0f, 0.5f * tilt});
    transform.SetLocalPosition({0.0f, Lift * fade * std::abs(std::sin(phase)), 0.0f});
}

void FigureMotionBehaviour::LateUpdate() {
    auto* model = _model.Get();
    auto* animator = _animator.Get();
    if (!model) return;
    auto& transform = model->GetTransform();
    if (!animator || !animator->IsActiveAndEnabled() || !animator->Controller()) {
        transform.SetLocalScale(glm::vec3(1.0f));
        transform.SetLocalPosition(glm::vec3(0.0f));
        return;
    }
    auto state = animator->GetCurrentStateInfo();
    const float pi = std::numbers::pi_v<float>;
    if (state.IsName(ActionState)) {
        float t = std::min(state.NormalizedTime, 1.0f);
        float hop = std::sin(pi * t);
        float squash = 1.0f + 0.18f * std::sin(2.0f * pi * t);
        transform.SetLocalPosition({0.0f, HopHeight * hop, 0.0f});
        transform.SetLocalScale({1.0f / std::sqrt(squash), squash, 1.0f / std::sqrt(squash)});
    } else {
        float breath = 1.0f + 0.03f * std::sin(2.0f * pi * state.NormalizedTime);
        transform.SetLocalPosition(glm::vec3(0.0f));
        transform.SetLocalScale({1.0f, breath, 1.0f});
    }
}

} // namespace Games::Marrowby::Behaviours
