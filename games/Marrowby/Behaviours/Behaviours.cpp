/*
 * Drives the models of tiles and figures from the state of their animations. HexBehaviour and
 * CharacterBehaviour only start things: they enable an animation or pass a hit on. The two
 * LateUpdate methods then read the animation's progress each frame and write the model's local
 * pose, while the root's own transform is only read, for the figure's heading.
 */
#include "games/Marrowby/Behaviours/Behaviours.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/base/Exceptions.h"
#include "engine/loop/Time.h"

namespace Games::Marrowby::Behaviours {

void HexBehaviour::Rotate() {
    Engine::Deref(_animator.Get(), "The tile has no animation").SetEnabled(true);
}

void CharacterBehaviour::PlayAnimation() {
    auto& animator = Engine::Deref(_animator.Get(), "The figure has no animator");
    animator.Rebind();
    animator.SetEnabled(true);
}

void CharacterBehaviour::PlayHit() {
    // On top of whatever the animator plays: the step that often follows at once restarts it.
    if (auto* motion = GetComponent<FigureMotionBehaviour>()) motion->ShowHit();
}

void HexWobbleBehaviour::LateUpdate() {
    auto* model = _model.Get();
    auto* animation = _animation.Get();
    if (!model) return;
    auto& transform = model->GetTransform();
    if (!animation || !animation->IsActiveAndEnabled() || !animation->IsPlaying()) {
        // The rest pose is written once; later idle frames leave the transform untouched.
        if (_resting) return;
        transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        transform.SetLocalPosition(glm::vec3(0.0f));
        _resting = true;
        return;
    }
    _resting = false;
    float t = animation->NormalizedTime();
    float fade = 1.0f - t;
    float phase = 2.0f * std::numbers::pi_v<float> * Swings * t;
    // With the default fields, t = 1/12 gives a phase of a quarter turn and a fade of 11/12, so
    // the tilt is about 12.8 degrees and the lift 0.11.
    float tilt = Amplitude * fade * std::sin(phase);
    transform.SetLocalEulerAngles({tilt, 0.0f, 0.5f * tilt});
    transform.SetLocalPosition({0.0f, Lift * fade * std::abs(std::sin(phase)), 0.0f});
}

void FigureMotionBehaviour::OnEnable() {
    if (!_yawSet) {
        _yaw = _targetYaw = FacingYaw;
        _yawSet = true;
    }
    // Drops the old position so that a move made while disabled does not count as a step and turn
    // the figure.
    _hasLastPosition = false;
}

void FigureMotionBehaviour::LateUpdate() {
    auto* model = _model.Get();
    auto* animator = _animator.Get();
    if (!model) return;
    auto& transform = model->GetTransform();
    const float pi = std::numbers::pi_v<float>;

    // Face the way the figure went since the last frame; standing still keeps the heading.
    const glm::vec3 position = GetTransform().Position();
    if (_hasLastPosition) {
        const glm::vec2 moved{position.x - _lastPosition.x, position.z - _lastPosition.z};
        // Yaw 0 is -X: a step along -X gives 0, along +Z 90 and along +X 180. The 1e-8 limit is a
        // squared distance, so steps up to 0.0001 are ignored.
        if (glm::dot(moved, moved) > 1e-8f) _targetYaw = glm::degrees(std::atan2(moved.y, -moved.x));
    }
    _lastPosition = position;
    _hasLastPosition = true;
    // Takes the short way round: from -170 to 180 the difference of 350 becomes -10.
    float turn = std::remainder(_targetYaw - _yaw, 360.0f);
    const float step = TurnSpeed * Engine::Time::DeltaTime();
    _yaw += std::clamp(turn, -step, step);
    // A hit knocks the model back and shakes it, fading out over its time.
    float lean = 0.0f, shake = 0.0f;
    if (_hitRemaining > 0.0f) {
        const float t = 1.0f - _hitRemaining / HitSeconds;
        lean = -25.0f * std::sin(pi * t);
        shake = 18.0f * (1.0f - t) * std::sin(6.0f * pi * t);
        _hitRemaining = std::max(0.0f, _hitRemaining - Engine::Time::DeltaTime());
    }

    if (!animator || !animator->IsActiveAndEnabled() || !animator->Controller()) {
        transform.SetLocalScale(glm::vec3(1.0f));
        transform.SetLocalPosition(glm::vec3(0.0f));
    } else {
        auto state = animator->GetCurrentStateInfo();
        if (state.IsName(ActionState)) {
            // Holds the end pose once the state has run out.
            float t = std::min(state.NormalizedTime, 1.0f);
            float hop = std::sin(pi * t);
            float squash = 1.0f + 0.18f * std::sin(2.0f * pi * t);
            transform.SetLocalPosition({0.0f, HopHeight * hop, 0.0f});
            // Width shrinks as height grows, which keeps the volume: height 1.18 goes with a width
            // of about 0.92.
            transform.SetLocalScale({1.0f / std::sqrt(squash), squash, 1.0f / std::sqrt(squash)});
        } else {
            float breath = 1.0f + 0.03f * std::sin(2.0f * pi * state.NormalizedTime);
            transform.SetLocalPosition(glm::vec3(0.0f));
            transform.SetLocalScale({1.0f, breath, 1.0f});
        }
    }
    // The lean tips the face backwards (about the model's own Z), the shake twists it.
    transform.SetLocalRotation(Engine::QuaternionFromEuler({0.0f, _yaw + shake, lean}));
}

} // namespace Games::Marrowby::Behaviours
