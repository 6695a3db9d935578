/*
 * Runs the controller's state machine, one current state per layer. SetController turns state
 * names into indices and sorts the transitions by priority; from then on Update calls Advance,
 * which for each layer applies root motion, moves the cursor and raises its events, then lets
 * TryTransition pick a next state. Enter is the one place where a layer's state changes, whether
 * by transition, Play or Rebind. Triggers and bools are shared by all layers. Signal handlers may
 * call back into the animator at any point, so references into the layers are not used after a
 * signal was raised.
 */
#include "engine/animation/Animator.h"

#include <mutex>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Time.h"
#include "engine/scene/Transform.h"

namespace Engine::Animation {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Comes before any member is touched, so a controller that fails validation leaves the
    // animator as it was.
    if (controller) controller->Validate();
    std::vector<Layer> layers;
    std::unordered_set<std::string> knownTriggers;
    std::unordered_set<std::string> knownBools;
    if (controller) {
        for (const auto& description : controller->Layers) {
            Layer layer;
            // Points into the controller, which _controller keeps alive for as long as these
            // layers are in use.
            layer.Description = &description;
            layer.DefaultState = description.DefaultState.empty() ? 0 : description.FindState(description.DefaultState);
            // Any-state transitions win over the current state's own, as the more general rule
            // (a hit, a death) must interrupt whatever is playing.
            for (bool anyState : {true, false}) {
                for (const auto& transition : description.Transitions) {
                    if (transition.From.empty() != anyState) continue;
                    layer.Transitions.push_back({anyState ? -1 : description.FindState(transition.From),
                                                 description.FindState(transition.To), transition.Trigger,
                                                 transition.ExitTime, transition.CanTransitionToSelf,
                                                 transition.Conditions});
                    if (!transition.Trigger.empty()) knownTriggers.insert(transition.Trigger);
                    for (const auto& condition : transition.Conditions) knownBools.insert(condition.Parameter);
                }
            }
            layers.push_back(std::move(layer));
        }
    }
    _controller = std::move(controller);
    _layers = std::move(layers);
    _knownTriggers = std::move(knownTriggers);
    _knownBools = std::move(knownBools);
    // Registers the names, so that an id kept as a constant can be resolved even if nobody has
    // called StringToHash for it.
    for (const auto& name : _knownTriggers) StringToHash(name);
    for (const auto& name : _knownBools) StringToHash(name);
    // Rebind below already enters the default states. With this off, the next OnEnable does not
    // start over a second time, and triggers or bools set in between survive.
    _bound = false;
    Rebind();
}

void Animator::SetTrigger(const std::string& name) {
    if (_controller && !_knownTriggers.contains(name))
        EngineLog::Warning("Animator on '" + Name() + "': no transition uses trigger '" + name + "'.");
    // Stored even after the warning. A trigger set before SetController is lost, since Rebind
    // clears the set.
    _triggers.insert(name);
}

void Animator::ResetTrigger(const std::string& name) { _triggers.erase(name); }

void Animator::SetBool(const std::string& name, bool value) {
    if (_controller && !_knownBools.contains(name))
        EngineLog::Warning("Animator on '" + Name() + "': no transition uses bool '" + name + "'.");
    _bools[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
    const auto found = _bools.find(name);
    return found != _bools.end() && found->second;
}

namespace {
// Shared by all animators, hence the lock around each access.
struct ParameterIds {
    std::mutex Lock;
    std::unordered_map<int, std::string> Names;
};
ParameterIds& Ids() {
    static ParameterIds ids;
    return ids;
}
} // namespace

int Animator::StringToHash(const std::string& name) {
    // FNV-1a: stable across runs and builds, so ids may be kept in constants.
    std::uint32_t hash = 2166136261u;
    // Going through unsigned char gives non-ASCII bytes the same hash whether or not the
    // platform's char is signed.
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    // Hashes from 2^31 up become negative ids, which are as valid as the others.
    const int id = static_cast<int>(hash);
    auto& ids = Ids();
    std::lock_guard lock(ids.Lock);
    // The first name registered keeps the id; after a clash the id still resolves to that one.
    const auto [where, added] = ids.Names.emplace(id, name);
    if (!added && where->second != name)
        EngineLog::Warning("Animator parameters '" + where->second + "' and '" + name + "' share one id.");
    return id;
}

const std::string* Animator::NameOfId(int id) {
    auto& ids = Ids();
    std::lock_guard lock(ids.Lock);
    const auto found = ids.Names.find(id);
    // An unordered_map keeps its elements in place when it rehashes, so the pointer stays good
    // after the lock is released.
    if (found != ids.Names.end()) return &found->second; // entries are never removed
    EngineLog::Warning("Animator: no parameter has the id " + std::to_string(id) + ".");
    return nullptr;
}

void Animator::SetTrigger(int id) {
    if (const auto* name = NameOfId(id)) SetTrigger(*name);
}

void Animator::ResetTrigger(int id) {
    if (const auto* name = NameOfId(id)) ResetTrigger(*name);
}

void Animator::SetBool(int id, bool value) {
    if (const auto* name = NameOfId(id)) SetBool(*name, value);
}

bool Animator::GetBool(int id) const {
    const auto* name = NameOfId(id);
    return name && GetBool(*name);
}

Animator::Layer& Animator::LayerAt(int layer) {
    if (layer < 0 || layer >= LayerCount())
        throw ArgumentOutOfRangeException("layer", "Animator layer " + std::to_string(layer) + " does not exist.");
    return _layers[static_cast<size_t>(layer)];
}

// Shares the range check with the other overload, which modifies nothing itself.
const Animator::Layer& Animator::LayerAt(int layer) const { return const_cast<Animator*>(this)->LayerAt(layer); }

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    const int state = LayerAt(layer).Description->FindState(stateName);
    if (state < 0) throw ArgumentException("Animator state '" + stateName + "' does not exist.", "stateName");
    Enter(layer, state, normalizedTime);
}

void Animator::Rebind() {
    // Cleared before the layers are entered, so a trigger or bool that an OnStateEntered handler
    // sets during the rebind is kept.
    _triggers.clear();
    _bools.clear();
    for (int i = 0; i < LayerCount(); ++i) Enter(i, _layers[static_cast<size_t>(i)].DefaultState, 0.0f);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    // With no controller there are no layers, and LayerAt would throw.
    if (!_controller) return {};
    const Layer& current = LayerAt(layer);
    const AnimatorState& state = CurrentState(current);
    return {state.Name, current.Cursor.NormalizedTime(), state.Length, state.Loop, state.Speed};
}

// State and cursor are set before the signal, so handlers already see the new state. The layer
// reference is not used after it, as a handler may have replaced the layers.
void Animator::Enter(int layerIndex, int state, float normalizedTime) {
    Layer& layer = _layers[static_cast<size_t>(layerIndex)];
    layer.State = state;
    layer.Cursor.Restart(normalizedTime);
    // A handler may Play another state; the name is copied so it outlives that change.
    const std::string name = CurrentState(layer).Name;
    OnStateEntered.Invoke(layerIndex, name);
}

// Takes the first transition in list order that passes every test, so order is priority. At most
// one is taken per call.
bool Animator::TryTransition(int layerIndex) {
    Layer& layer = _layers[static_cast<size_t>(layerIndex)];
    for (const auto& transition : layer.Transitions) {
        if (transition.From >= 0 && transition.From != layer.State) continue;
        // Keeps an any-state transition from restarting the state it leads to, unless it allows
        // that.
        if (transition.From < 0 && transition.To == layer.State && !transition.CanTransitionToSelf) continue;
        if (!transition.Trigger.empty() && !_triggers.contains(transition.Trigger)) continue;
        // A looping state's time keeps growing, so an exit time of 0.75 holds from 0.75 on, also
        // at 1.1 or 2.25, and not just in the last quarter of each cycle.
        if (transition.ExitTime && layer.Cursor.NormalizedTime() < *transition.ExitTime) continue;
        bool conditionsHold = true;
        for (const auto& condition : transition.Conditions)
            if (GetBool(condition.Parameter) != condition.Value) conditionsHold = false;
        if (!conditionsHold) continue;
        // Erased before Enter, so a handler that sets the trigger again has it kept. Layers with a
        // higher index no longer see it in this step: the first layer that can use a trigger
        // consumes it.
        if (!transition.Trigger.empty()) _triggers.erase(transition.Trigger);
        Enter(layerIndex, transition.To, 0.0f);
        return true;
    }
    return false;
}

void Animator::Advance(float seconds) {
    const auto keepAlive = _controller; // the states and events read below belong to it
    for (int i = 0; i < LayerCount(); ++i) {
        // Signal handlers may replace the controller; stop if they did.
        if (i >= LayerCount()) break;
        Layer& layer = _layers[static_cast<size_t>(i)];
        const AnimatorState& state = CurrentState(layer);
        const int stateBefore = layer.State;
        // The step is added per layer, from the state current before any transition. With
        // ForwardSpeed 2, Speed 1, a state speed of 1.5 and 0.1 seconds, the object moves 0.3
        // units. Zero or negative steps do not move it.
        if (ApplyRootMotion && state.ForwardSpeed != 0.0f && seconds > 0.0f) {
            auto& transform = GetTransform();
            transform.SetPosition(transform.Position() + transform.Forward() * (state.ForwardSpeed * Speed * state.Speed * seconds));
        }
        layer.Cursor.Advance(seconds * Speed * state.Speed, state.Length, state.Loop, state.Events,
                             Delegate<void(const AnimationEvent&)>(
                                 [this, i](const AnimationEvent& event) { OnEvent.Invoke(i, event); }));
        // Looks the layer up again by index, because an event handler may have replaced the
        // layers. If a handler moved this layer to another state, that choice stands and no
        // transition is tried until the next step.
        if (i >= LayerCount() || _layers[static_cast<size_t>(i)].State != stateBefore) continue;
        // The entered state starts at 0 and first advances in the next step; time left over past
        // an exit time is not carried into it.
        TryTransition(i);
    }
}

void Animator::OnEnable() {
    // The first enable after SetController only marks the animator as bound; later ones start over
    // unless KeepStateOnDisable is on.
    if (_bound && !KeepStateOnDisable) Rebind();
    _bound = true;
}

void Animator::Update() {
    if (!_controller) return;
    Advance(UpdateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

} // namespace Engine::Animation
