#pragma once
// Named animations of a view or scene object, each turned into one tween sequence on request.
// The caller loops, awaits or kills the sequence; it carries the caller as its id, so the caller
// kills it by id when it ends, and it dies with the caller when that is an engine object.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "support/sequences/TweenData.h"

namespace NodwickAnimations {

class TweenAnimation {
public:
    TweenAnimation() = default;
    explicit TweenAnimation(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    const std::vector<TweenData>& Tweens() const { return _tweens; }
    std::vector<TweenData>& Tweens() { return _tweens; }
    TweenAnimation& Add(TweenData data) {
        _tweens.push_back(std::move(data));
        return *this;
    }

private:
    std::string _name;
    std::vector<TweenData> _tweens;
};

class NodwickAnimator : public Engine::Component {
public:
    const std::vector<TweenAnimation>& Animations() const { return _animations; }
    std::vector<TweenAnimation>& Animations() { return _animations; }
    NodwickAnimator& AddAnimation(TweenAnimation animation) {
        _animations.push_back(std::move(animation));
        return *this;
    }

    // The first animation, or the first one with exactly this name, as one sequence in which
    // each entry sits at its own delay; it plays from the next tween update on. A name that no
    // animation carries, or a component without animations, fails with an argument-out-of-range
    // error naming the animation and this component's object.
    Engine::Tweening::Sequence BuildSequence(const Engine::Object* responsible,
                                             const std::optional<std::string>& name = std::nullopt) const;
    Engine::Tweening::Sequence BuildSequence(const void* responsible,
                                             const std::optional<std::string>& name = std::nullopt) const;

private:
    const TweenAnimation& Choose(const std::optional<std::string>& name) const;
    Engine::Tweening::Sequence Build(const TweenAnimation& animation) const;

    std::vector<TweenAnimation> _animations;
};

} // namespace NodwickAnimations

GAMEHOST_TYPE_NAME(NodwickAnimations::NodwickAnimator, "NodwickAnimations.NodwickAnimator", "NodwickAnimations.Runtime");
