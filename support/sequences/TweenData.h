#pragma once
// One entry of a named animation: what is animated on which object, where on the animation's
// timeline, from what to what and with which ease. Entries are scene data, set by the templates
// that build the views; nothing changes them at run time.
#include <functional>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace NodwickAnimations {

enum class AnimationType {
    TransformScale = 0,
    TransformLocalRotate = 1,
    ImageFade = 2,
    CanvasGroupFade = 3,
    PlayParticles = 4,
    AnchoredPosition = 5,
    TextFade = 6,
};

enum class StartValueType {
    // The tween begins from whatever value the component has when it begins.
    DontChange = 0,
    // The start value is written while the sequence is built; the tween then begins from the
    // component's value when it begins.
    ApplyOnSequenceStart = 1,
    // Nothing is written early; the tween begins from the start value.
    ApplyOnTweenStart = 2,
};

// The tween engine's eases by number, and AnimationCurve for the entry's own curve.
enum class EaseWrapper {
    Unset = 0, Linear = 1,
    InSine = 2, OutSine = 3, InOutSine = 4,
    InQuad = 5, OutQuad = 6, InOutQuad = 7,
    InCubic = 8, OutCubic = 9, InOutCubic = 10,
    InQuart = 11, OutQuart = 12, InOutQuart = 13,
    InQuint = 14, OutQuint = 15, InOutQuint = 16,
    InExpo = 17, OutExpo = 18, InOutExpo = 19,
    InCirc = 20, OutCirc = 21, InOutCirc = 22,
    InElastic = 23, OutElastic = 24, InOutElastic = 25,
    InBack = 26, OutBack = 27, InOutBack = 28,
    InBounce = 29, OutBounce = 30, InOutBounce = 31,
    Flash = 32, InFlash = 33, OutFlash = 34, InOutFlash = 35,
    AnimationCurve = 37,
};

// The engine layer has no particle components yet; the layer that provides them tells the
// animations how to play the ones on an object. Each player answers whether it found particles
// of its kind on the object (and played them).
struct ParticlesPlayback {
    using Player = std::function<bool(Engine::SceneObject&)>;
    // Particles drawn inside the UI; asked first.
    static Player& UiParticles();
    static Player& ParticleSystem();
};

class TweenData {
public:
    TweenData() = default;

    Engine::SceneObject* Target() const { return _target.Get(); }
    TweenData& SetTarget(Engine::SceneObject* target) {
        _target = target;
        return *this;
    }
    float Delay() const { return _delay; }
    TweenData& SetDelay(float delay) {
        _delay = delay;
        return *this;
    }
    float Duration() const { return _duration; }
    TweenData& SetDuration(float duration) {
        _duration = duration;
        return *this;
    }
    AnimationType GetAnimationType() const { return _animationType; }
    TweenData& SetAnimationType(AnimationType type) {
        _animationType = type;
        return *this;
    }
    StartValueType GetStartValueType() const { return _startValueType; }
    TweenData& SetStartValueType(StartValueType type) {
        _startValueType = type;
        return *this;
    }
    float StartValue() const { return _startValue; }
    TweenData& SetStartValue(float value) {
        _startValue = value;
        return *this;
    }
    glm::vec2 StartValueXY() const { return _startValueXY; }
    TweenData& SetStartValueXY(glm::vec2 value) {
        _startValueXY = value;
        return *this;
    }
    float EndValue() const { return _endValue; }
    TweenData& SetEndValue(float value) {
        _endValue = value;
        return *this;
    }
    glm::vec2 EndValueXY() const { return _endValueXY; }
    TweenData& SetEndValueXY(glm::vec2 value) {
        _endValueXY = value;
        return *this;
    }
    EaseWrapper Ease() const { return _ease; }
    TweenData& SetEase(EaseWrapper ease) {
        _ease = ease;
        return *this;
    }
    const Engine::AnimationCurve& Curve() const { return _animationCurve; }
    TweenData& SetAnimationCurve(Engine::AnimationCurve curve) {
        _animationCurve = std::move(curve);
        return *this;
    }

    // The tween of this entry (every type but PlayParticles), made with the current world's
    // tween manager. Fails when the target lacks the component its type animates, and with an
    // argument-out-of-range error for an unknown type.
    Engine::Tweening::Tween BuildTween() const;
    // What a PlayParticles entry does when its sequence reaches it.
    std::function<void()> BuildCallback() const;
    bool IsCallback() const { return _animationType == AnimationType::PlayParticles; }

private:
    Engine::SceneObject& CheckedTarget() const;
    void ApplyEase(Engine::Tweening::Tween& tween) const;

    Engine::Ref<Engine::SceneObject> _target;
    float _delay = 0.0f;
    float _duration = 0.0f;
    AnimationType _animationType = AnimationType::TransformScale;
    StartValueType _startValueType = StartValueType::DontChange;
    float _startValue = 0.0f;
    glm::vec2 _startValueXY{0.0f};
    float _endValue = 0.0f;
    glm::vec2 _endValueXY{0.0f};
    EaseWrapper _ease = EaseWrapper::Unset;
    Engine::AnimationCurve _animationCurve;
};

} // namespace NodwickAnimations
