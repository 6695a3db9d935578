#pragma once
// Plays an AnimatorController: one current state per layer, advanced every frame and moved on by
// triggers, bool conditions and exit times. Transitions are instant: the next state starts at its beginning.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/base/Signal.h"
#include "engine/scene/Component.h"

namespace Engine::Animation {

struct AnimatorStateInfo {
    std::string Name;
    // Time in the state over its length: stops at 1 for a clip that does not loop, goes on
    // growing for one that does (2.25 is a quarter into the third cycle).
    float NormalizedTime = 0.0f;
    float Length = 0.0f;
    bool Loop = false;
    float Speed = 1.0f;

    bool IsName(std::string_view name) const { return Name == name; }
};

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Validates the controller (ArgumentException) and puts every layer in its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }
    int LayerCount() const { return static_cast<int>(_layers.size()); }

    // A trigger stays set until a transition consumes it or it is reset. Names that no
    // transition uses are reported to the engine log, since they can never fire.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return _triggers.contains(name); }

    // Bool parameters: they hold their value until set again (or the animator starts over) and
    // are not consumed by the transitions they open. Unset ones read false.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    // The id of a parameter name, the same for every animator and every run; the calls below take
    // it in place of the name. An id that no name was turned into is reported and ignored.
    static int StringToHash(const std::string& name);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    void SetBool(int id, bool value);
    bool GetBool(int id) const;

    // Jumps straight to a state (ArgumentException for an unknown one), without transitions.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0.0f);
    // Every layer back to its default state at its start; triggers and bools cleared.
    void Rebind();

    // Without a controller: an empty info. ArgumentOutOfRangeException for a layer it lacks.
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;

    // Moves playback by seconds as a frame would; Update calls it with the frame's time.
    void Advance(float seconds);

    float Speed = 1.0f;
    // On: the current states' forward speeds move this object along its facing.
    bool ApplyRootMotion = true;
    AnimatorUpdateMode UpdateMode = AnimatorUpdateMode::Normal;
    // Off: enabling the component again starts over from the default states.
    bool KeepStateOnDisable = false;

    // (layer, state name), raised after the state became current, also on Play and Rebind.
    Signal<int, const std::string&> OnStateEntered;
    // (layer, event) for each event mark playback passes.
    Signal<int, const AnimationEvent&> OnEvent;

    void OnEnable() override;
    void Update() override;

private:
    struct Transition {
        int From; // -1: any state
        int To;
        std::string Trigger;
        std::optional<float> ExitTime;
        bool CanTransitionToSelf;
        std::vector<AnimatorCondition> Conditions;
    };
    struct Layer {
        const AnimatorLayer* Description = nullptr;
        int DefaultState = 0;
        int State = 0;
        ClipCursor Cursor;
        std::vector<Transition> Transitions; // from any state first, each group in given order
    };

    const AnimatorState& CurrentState(const Layer& layer) const { return layer.Description->States[layer.State]; }
    Layer& LayerAt(int layer);
    const Layer& LayerAt(int layer) const;
    void Enter(int layerIndex, int state, float normalizedTime);
    bool TryTransition(int layerIndex);
    static const std::string* NameOfId(int id);

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Layer> _layers;
    std::unordered_set<std::string> _knownTriggers;
    std::unordered_set<std::string> _triggers;
    std::unordered_set<std::string> _knownBools;
    std::unordered_map<std::string, bool> _bools;
    bool _bound = false; // has been enabled since the controller was set
};

} // namespace Engine::Animation
