/*
 * Turns an animation entry into something a sequence can hold: a tween for the animated
 * properties, or a callback for particles. Each tween case resolves the target, writes the start
 * value at once if asked, creates the tween, then sets its From value if asked; the ease is
 * applied once at the end. Particles go through two shared player slots that another layer fills,
 * and those are read when the callback fires, not when it is built.
 */
#include "support/sequences/TweenData.h"

#include <string>
#include <utility>

#include "engine/base/Exceptions.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace NodwickAnimations {

namespace {

using Engine::Tweening::Tween;

// Throws instead of returning null, so the cases can use the result directly; the component text
// serves only the error message.
template <class C>
C& Require(Engine::SceneObject& target, const char* component) {
    auto* found = target.GetComponent<C>();
    if (!found) throw Engine::NullReferenceException(std::string("There is no ") + component + " on '" + target.Name() + "'");
    return *found;
}

// The colour's alpha only; the configured start keeps the red, green and blue read now.
template <class G>
Tween Fade(Engine::SceneObject& target, const char* component, StartValueType startType, float start, float end,
           float duration) {
    G& graphic = Require<G>(target, component);
    // With start 0, end 1 and a delay of 2, this branch hides the graphic as soon as the sequence
    // is built, while the From branch below leaves its look alone until the tween begins.
    if (startType == StartValueType::ApplyOnSequenceStart) graphic.SetColor(graphic.GetColor().WithAlpha(start));
    auto tween = Engine::Tweening::DoFade(graphic, end, duration);
    if (startType == StartValueType::ApplyOnTweenStart) tween.From(start);
    return tween;
}

} // namespace

// The slot is created empty on first use, so a caller may assign it at any point of start-up. It
// is returned by reference because installing a player means assigning to it.
ParticlesPlayback::Player& ParticlesPlayback::UiParticles() {
    static Player player;
    return player;
}

ParticlesPlayback::Player& ParticlesPlayback::ParticleSystem() {
    static Player player;
    return player;
}

Engine::SceneObject& TweenData::CheckedTarget() const {
    auto* target = _target.Get();
    if (!target) throw Engine::NullReferenceException("The animated object of a tween entry is missing or was destroyed");
    return *target;
}

Tween TweenData::BuildTween() const {
    using Engine::Tweening::RotateMode;
    const float s = _startValue;
    const float e = _endValue;
    Tween tween;
    switch (_animationType) {
    case AnimationType::TransformScale: {
        Engine::Transform& transform = CheckedTarget().GetTransform();
        // The single start and end numbers are spread over all three axes, so this type scales
        // evenly.
        if (_startValueType == StartValueType::ApplyOnSequenceStart) transform.SetLocalScale(glm::vec3(s));
        auto scale = Engine::Tweening::DoScale(transform, glm::vec3(e), _duration);
        if (_startValueType == StartValueType::ApplyOnTweenStart) scale.From(glm::vec3(s));
        tween = scale;
        break;
    }
    case AnimationType::TransformLocalRotate: {
        Engine::Transform& transform = CheckedTarget().GetTransform();
        if (_startValueType == StartValueType::ApplyOnSequenceStart) transform.SetLocalEulerAngles({0.0f, 0.0f, s});
        // FastBeyond360 keeps angles past a full circle, so an end of 720 is not shortened to a
        // smaller turn. Only z is animated; x and y are set to 0.
        auto rotate = Engine::Tweening::DoLocalRotate(transform, {0.0f, 0.0f, e}, _duration, RotateMode::FastBeyond360);
        if (_startValueType == StartValueType::ApplyOnTweenStart) rotate.From({0.0f, 0.0f, s});
        tween = rotate;
        break;
    }
    case AnimationType::ImageFade:
        tween = Fade<Engine::Ui::Image>(CheckedTarget(), "Image", _startValueType, s, e, _duration);
        break;
    case AnimationType::TextFade:
        tween = Fade<Engine::Ui::Text>(CheckedTarget(), "Text", _startValueType, s, e, _duration);
        break;
    case AnimationType::CanvasGroupFade: {
        auto& group = Require<Engine::Ui::CanvasGroup>(CheckedTarget(), "CanvasGroup");
        if (_startValueType == StartValueType::ApplyOnSequenceStart) group.SetAlpha(s);
        auto fade = Engine::Tweening::DoFade(group, e, _duration);
        if (_startValueType == StartValueType::ApplyOnTweenStart) fade.From(s);
        tween = fade;
        break;
    }
    case AnimationType::AnchoredPosition: {
        Engine::SceneObject& target = CheckedTarget();
        // The RectTransform is the object's own transform, so it is reached by a cast rather than
        // through Require.
        auto* rect = dynamic_cast<Engine::Ui::RectTransform*>(&target.GetTransform());
        if (!rect) throw Engine::NullReferenceException("There is no RectTransform on '" + target.Name() + "'");
        if (_startValueType == StartValueType::ApplyOnSequenceStart) rect->SetAnchoredPosition(_startValueXY);
        auto move = Engine::Tweening::DoAnchorPos(*rect, _endValueXY, _duration);
        if (_startValueType == StartValueType::ApplyOnTweenStart) move.From(_startValueXY);
        tween = move;
        break;
    }
    // NodwickAnimator checks IsCallback first, so only a caller that skips that check gets here.
    case AnimationType::PlayParticles:
        throw Engine::InvalidOperationException("A PlayParticles entry makes a callback, not a tween");
    default:
        throw Engine::ArgumentOutOfRangeException("_animationType", "Unknown animation type " +
                                                                        std::to_string(static_cast<int>(_animationType)));
    }
    ApplyEase(tween);
    return tween;
}

void TweenData::ApplyEase(Tween& tween) const {
    // The cast relies on both enums sharing their numbers: OutQuad passes over as 6.
    // AnimationCurve has to branch off first because it stands for the entry's own curve.
    if (_ease == EaseWrapper::AnimationCurve) tween.SetEase(_animationCurve);
    else tween.SetEase(static_cast<Engine::Tweening::Ease>(static_cast<int>(_ease)));
}

std::function<void()> TweenData::BuildCallback() const {
    if (_animationType != AnimationType::PlayParticles) {
        throw Engine::ArgumentOutOfRangeException("_animationType", "Only PlayParticles entries make a callback, not type " +
                                                                        std::to_string(static_cast<int>(_animationType)));
    }
    // The lambda holds its own copy of the reference, so it does not depend on this entry staying
    // alive. The target is not checked here, unlike in BuildTween.
    Engine::Ref<Engine::SceneObject> target = _target;
    return [target] {
        Engine::SceneObject& object = *target;
        auto& ui = ParticlesPlayback::UiParticles();
        // An empty slot counts as nothing found. An object with both kinds plays only its UI
        // particles.
        if (ui && ui(object)) return;
        auto& system = ParticlesPlayback::ParticleSystem();
        if (system && system(object)) return;
        throw Engine::Exception("Not found particles on " + object.Name());
    };
}

} // namespace NodwickAnimations
