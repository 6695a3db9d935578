#pragma once
// The description an Animator plays: layers of named states and the transitions between them.
// Plain data, shared between animators; an Animator checks it when it is given one.
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Engine::Animation {

struct AnimatorState {
    std::string Name{};
    float Length = 1.0f; // seconds of the state's clip
    bool Loop = false;
    float Speed = 1.0f;
    std::vector<AnimationEvent> Events{};
    // Metres per second the animated object moves along its facing (+Z) while the state plays,
    // in the animator's time (so slow motion slows it); what a run or a slide clip would carry.
    float ForwardSpeed = 0.0f;
};

// A bool parameter that must hold a value for a transition to fire. Bools are not consumed.
struct AnimatorCondition {
    std::string Parameter{};
    bool Value = true;
};

// Fires when its trigger is set (if it names one), every condition holds and the source state
// has played to ExitTime (if it has one). A transition needs at least one of the three.
struct AnimatorTransition {
    std::string From{}; // empty: from any state
    std::string To{};
    std::string Trigger{};
    std::optional<float> ExitTime{}; // normalized time of the source state
    // Only for transitions from any state: whether they may restart the state they lead to.
    bool CanTransitionToSelf = false;
    std::vector<AnimatorCondition> Conditions{};
};

struct AnimatorLayer {
    std::string Name{};
    std::vector<AnimatorState> States{};
    std::vector<AnimatorTransition> Transitions{};
    std::string DefaultState{}; // empty: the first state

    AnimatorLayer& AddState(AnimatorState state) {
        States.push_back(std::move(state));
        return *this;
    }
    AnimatorLayer& AddTransition(AnimatorTransition transition) {
        Transitions.push_back(std::move(transition));
        return *this;
    }
    int FindState(const std::string& name) const;
};

struct AnimatorController {
    std::string Name{};
    std::vector<AnimatorLayer> Layers{};

    AnimatorLayer& AddLayer(std::string name) {
        Layers.push_back(AnimatorLayer{std::move(name), {}, {}, {}});
        return Layers.back();
    }
    // Throws ArgumentException naming the first fault: a layer without states, a duplicate or
    // unknown state name, a negative length, a looping state of no length, a transition with
    // neither trigger, condition nor exit time, a condition without a parameter name, a parameter
    // used both as a trigger and as a bool.
    void Validate() const;
};

} // namespace Engine::Animation
