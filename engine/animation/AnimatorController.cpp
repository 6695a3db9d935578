/*
 * Looks up states by name and checks a controller's description before it is played. Validate goes
 * layer by layer and throws at the first fault it meets. States come first, so the later lookups
 * of the default state and the transition ends run over unique names. A last pass spans all
 * layers, because a parameter name belongs to the whole controller and not to one layer.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <unordered_set>

#include "engine/base/Exceptions.h"

namespace Engine::Animation {

// Linear search for an exact, case-sensitive name; gives the index into States, or -1 when no
// state matches.
int AnimatorLayer::FindState(const std::string& name) const {
    for (size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == name) return static_cast<int>(i);
    return -1;
}

void AnimatorController::Validate() const {
    if (Layers.empty()) throw ArgumentException("Animator controller '" + Name + "' has no layers.", "controller");
    for (const auto& layer : Layers) {
        const std::string where = "Layer '" + layer.Name + "' of animator controller '" + Name + "'";
        if (layer.States.empty()) throw ArgumentException(where + " has no states.", "controller");
        std::unordered_set<std::string> names;
        for (const auto& state : layer.States) {
            if (!names.insert(state.Name).second)
                throw ArgumentException(where + " has two states named '" + state.Name + "'.", "controller");
            // Written as a negated >= so that NaN fails as well. A length of 0 passes for a state
            // that plays once but not for a looping one, which would have no period to wrap
            // around.
            if (!(state.Length >= 0.0f) || !std::isfinite(state.Length) || (state.Loop && state.Length == 0.0f))
                throw ArgumentException(where + ": state '" + state.Name + "' has an invalid length.", "controller");
            // Zero and negative speeds pass; the test is for NaN and infinity.
            if (!std::isfinite(state.Speed))
                throw ArgumentException(where + ": state '" + state.Name + "' has an invalid speed.", "controller");
        }
        // An empty name stands for the first state, which exists because a layer without states
        // was refused above.
        if (!layer.DefaultState.empty() && layer.FindState(layer.DefaultState) < 0)
            throw ArgumentException(where + " has no default state '" + layer.DefaultState + "'.", "controller");
        for (const auto& transition : layer.Transitions) {
            // An empty From means any state, so it skips the lookup; To has no such meaning and is
            // looked up every time.
            if (!transition.From.empty() && layer.FindState(transition.From) < 0)
                throw ArgumentException(where + " has a transition from unknown state '" + transition.From + "'.",
                                        "controller");
            if (layer.FindState(transition.To) < 0)
                throw ArgumentException(where + " has a transition to unknown state '" + transition.To + "'.",
                                        "controller");
            // ExitTime is tested for presence, not value: an exit time of 0 is enough on its own.
            if (transition.Trigger.empty() && !transition.ExitTime && transition.Conditions.empty())
                throw ArgumentException(where + " has a transition to '" + transition.To +
                                            "' with neither a trigger, a condition nor an exit time.",
                                        "controller");
            for (const auto& condition : transition.Conditions)
                if (condition.Parameter.empty())
                    throw ArgumentException(where + " has a transition to '" + transition.To +
                                                "' with a condition on no parameter.",
                                            "controller");
        }
        for (const auto& state : layer.States)
            if (!std::isfinite(state.ForwardSpeed))
                throw ArgumentException(where + ": state '" + state.Name + "' has an invalid forward speed.",
                                        "controller");
    }
    // One name is one parameter: a trigger and a bool of the same name would be set by one call
    // and read by another, which is never what an author means.
    std::unordered_set<std::string> triggers, bools;
    // The sets are filled from all layers before they are compared, so a trigger "Jump" in one
    // layer clashes with a condition on "Jump" in another.
    for (const auto& layer : Layers)
        for (const auto& transition : layer.Transitions) {
            if (!transition.Trigger.empty()) triggers.insert(transition.Trigger);
            for (const auto& condition : transition.Conditions) bools.insert(condition.Parameter);
        }
    for (const auto& name : bools)
        if (triggers.contains(name))
            throw ArgumentException("Animator controller '" + Name + "' uses '" + name + "' both as a trigger and as a bool.",
                                    "controller");
}

} // namespace Engine::Animation
