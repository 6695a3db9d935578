/*
 * Ties items, packs and jars to the trigger and animation events around them. On creation the pack
 * and the jar subscribe to their trigger; their handlers map the collider to its item through
 * ItemBehaviour::Of and then update the container's own records. A jar gathers and settles items
 * only while CollectItemsForReparent is set; stripping and re-parenting then work on whatever is
 * recorded. The lid and the flap store no progress of their own: they derive their pose from the
 * animator's current state in each late update.
 */
#include "games/Brathwin/Behaviours/Behaviours.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/lifecycle/DependencyScope.h"
#include "engine/loop/Time.h"
#include "games/Brathwin/BrathwinModule.h"

namespace Games::Brathwin::Behaviours {

using App::Runtime::DependencyInjection::DependencyScope;

namespace {
// The module's aggregator when a module is running; a private one for templates made outside it.
std::shared_ptr<SubscribeAggregator> NewSubscribeAggregator() {
    if (auto aggregator = DependencyScope::Game().TryResolve<SubscribeAggregator>()) return aggregator;
    return std::make_shared<SubscribeAggregator>();
}

void Reparent(Engine::SceneObject& object, Engine::Transform* parent) { object.GetTransform().SetParent(parent, true); }
} // namespace

// ---- item -------------------------------------------------------------------------------------

void ItemBehaviour::OnCreate() {
    if (auto* body = _rigidbody.Get()) body->SetSolverIterations(SolverIterations);
}

// Both references are cleared after the destruction, so Rigidbody() and Collider() return null
// from here on and a second call does nothing.
void ItemBehaviour::RemoveAllPhysics() {
    RemoveDynamicPhysics();
    if (auto* collider = _collider.Get()) Engine::DestroyImmediate(collider);
    _collider = nullptr;
}

// The collider reference is left alone, so RemoveAllPhysics can still find and destroy the
// collider later.
void ItemBehaviour::RemoveDynamicPhysics() {
    if (auto* body = _rigidbody.Get()) Engine::DestroyImmediate(body);
    _rigidbody = nullptr;
}

// The body is looked up on the item's own object, while the collider may sit on a child. Both
// results overwrite what SetTemplateFields stored, even when nothing is found.
void ItemBehaviour::FindComponents() {
    _rigidbody = GetSceneObject().GetComponent<Engine::Rigidbody>();
    _collider = GetSceneObject().GetComponentInChildren<Engine::Collider>(true);
}

ItemBehaviour* ItemBehaviour::Of(Engine::Collider& collider) {
    // The climb lets a collider on a child shape lead to its item. Running out of parents means
    // the collider belongs to something else, which the pack and jar handlers ignore.
    for (auto* object = &collider.GetSceneObject(); object; object = object->Parent()) {
        if (auto* item = object->GetComponent<ItemBehaviour>()) return item;
    }
    return nullptr;
}

// ---- pack -------------------------------------------------------------------------------------

void PackBehaviour::OnCreate() {
    _subscribeAggregator = NewSubscribeAggregator();
    if (auto* trigger = _triggerBypasser.Get())
        _subscribeAggregator->ListenGameEvent(trigger->OnExit(), {this, &PackBehaviour::HandleExit});
}

void PackBehaviour::OnDestroy() {
    // The aggregator is null when OnCreate has not run.
    if (_subscribeAggregator) _subscribeAggregator->ClearSubscriptions();
}

// Null is ignored, and emplace keeps an existing entry, so an item registered twice counts once in
// ItemsCount.
void PackBehaviour::RegisterItem(ItemBehaviour* item) {
    if (item) _items.emplace(item, Engine::Ref<ItemBehaviour>(item));
}

bool PackBehaviour::Holds(const ItemBehaviour* item) const { return _items.contains(item); }

// An item that leaves is detached from its parent even when it was never registered; the erase
// then simply finds nothing.
void PackBehaviour::HandleExit(Engine::Collider& other) {
    auto* item = ItemBehaviour::Of(other);
    if (!item) return;
    Reparent(item->GetSceneObject(), nullptr);
    _items.erase(item);
}

void PackBehaviour::FindComponents() {
    _animator = GetSceneObject().GetComponent<Engine::Animation::Animator>();
    _volumeBehaviour = GetSceneObject().GetComponentInChildren<Volumes::Runtime::Behaviours::VolumeBehaviour>(true);
    _triggerBypasser = GetSceneObject().GetComponentInChildren<TriggerBypasser>(true);
}

// ---- jar --------------------------------------------------------------------------------------

void JarBehaviour::OnCreate() {
    _subscribeAggregator = NewSubscribeAggregator();
    if (auto* trigger = _triggerBypasser.Get()) {
        _subscribeAggregator->ListenGameEvent(trigger->OnEnter(), {this, &JarBehaviour::HandleEnter});
        _subscribeAggregator->ListenGameEvent(trigger->OnExit(), {this, &JarBehaviour::HandleExit});
    }
}

void JarBehaviour::OnDestroy() {
    if (_subscribeAggregator) _subscribeAggregator->ClearSubscriptions();
}

void JarBehaviour::HandleEnter(Engine::Collider& other) {
    if (!CollectItemsForReparent) return;
    auto* item = ItemBehaviour::Of(other);
    // An item with several colliders can enter more than once, but gets a single record and keeps
    // the times it has gathered.
    if (!item || _recordOf.contains(item)) return;
    _itemBehaviours.push_back(Record{Engine::Ref<ItemBehaviour>(item), {}});
    // List iterators stay valid while other records come and go, so the map can point straight at
    // the record and an exit needs no search through the list.
    _recordOf.emplace(item, std::prev(_itemBehaviours.end()));
}

void JarBehaviour::HandleExit(Engine::Collider& other) {
    // With collecting off, exits are ignored as well: the set of records stays frozen for
    // RemovePhysicsFromItems and ReparentItems.
    if (!CollectItemsForReparent) return;
    auto* item = ItemBehaviour::Of(other);
    auto found = item ? _recordOf.find(item) : _recordOf.end();
    if (found == _recordOf.end()) return;
    // The list record goes first, because the iterator to it lives in the map entry erased next.
    _itemBehaviours.erase(found->second);
    _recordOf.erase(found);
}

void JarBehaviour::Update() { Settle(Engine::Time::DeltaTime()); }

// Removes an item's body once it has been recorded for more than 3 seconds or has slept for more
// than 0.25 in total. With frames of 0.125, a sleeping item reaches 0.25 on its second frame,
// which is not yet over the limit, and is relaxed on the third at 0.375; one that never sleeps is
// relaxed on the 25th, at 3.125.
void JarBehaviour::Settle(float deltaTime) {
    if (!CollectItemsForReparent) return;
    for (auto& record : _itemBehaviours) {
        auto* item = record.Item.Get();
        if (!item || record.Data.Relaxed) continue;
        record.Data.AliveTime += deltaTime;
        // Sleep time is a running sum: waking up pauses it but does not reset it.
        if (auto* body = item->Rigidbody(); body && body->IsSleeping()) record.Data.SleepTime += deltaTime;
        if (record.Data.AliveTime > MaxAliveSeconds || record.Data.SleepTime > MaxSleepSeconds) {
            item->RemoveDynamicPhysics();
            // A relaxed item is skipped from now on, so its times stop here; its record stays for
            // the later stripping and re-parenting.
            record.Data.Relaxed = true;
        }
    }
}

void JarBehaviour::RemovePhysicsFromItems() {
    for (auto& record : _itemBehaviours)
        if (auto* item = record.Item.Get()) item->RemoveAllPhysics();
}

void JarBehaviour::ReparentItems() {
    for (auto& record : _itemBehaviours)
        if (auto* item = record.Item.Get()) Reparent(item->GetSceneObject(), &GetTransform());
}

// The pointer leads into the list record, so it is valid only until that item's record is erased
// on exit.
const JarBehaviour::ItemData* JarBehaviour::DataOf(const ItemBehaviour* item) const {
    auto found = _recordOf.find(item);
    return found == _recordOf.end() ? nullptr : &found->second->Data;
}

void JarBehaviour::FindComponents() {
    _rigidbody = GetSceneObject().GetComponent<Engine::Rigidbody>();
    _animator = GetSceneObject().GetComponentInChildren<Engine::Animation::Animator>(true);
    _triggerBypasser = GetSceneObject().GetComponentInChildren<TriggerBypasser>(true);
}

// ---- sounds and visuals -----------------------------------------------------------------------

void JarSoundsBehaviour::OnCreate() {
    _feedbackLogic = DependencyScope::Game().TryResolve<Logic::FeedbackLogic>();
    if (auto* animator = _animator.Get()) animator->OnEvent.Add({this, &JarSoundsBehaviour::HandleEvent});
}

void JarSoundsBehaviour::OnDestroy() {
    // Takes the same object and method pair that OnCreate added, so the animator does not keep
    // calling a destroyed component.
    if (auto* animator = _animator.Get()) animator->OnEvent.Remove({this, &JarSoundsBehaviour::HandleEvent});
}

// Marks with other names are ignored, and the layer plays no part.
void JarSoundsBehaviour::HandleEvent(int, const Engine::Animation::AnimationEvent& event) {
    if (event.Name == TopOnTableEvent) AnimatorEvent_TopOnTable();
    else if (event.Name == TopOnJarEvent) AnimatorEvent_TopOnJar();
}

void JarSoundsBehaviour::AnimatorEvent_TopOnTable() {
    if (_feedbackLogic) _feedbackLogic->NotifyJarOpen();
}

void JarSoundsBehaviour::AnimatorEvent_TopOnJar() {
    if (_feedbackLogic) _feedbackLogic->NotifyJarClose();
}

void JarLidBehaviour::LateUpdate() {
    auto* animator = _animator.Get();
    auto* lid = _lid.Get();
    if (!animator || !lid || !animator->Controller()) return;
    auto state = animator->GetCurrentStateInfo(0);
    // Clamping holds the lid at its end pose if the normalized time runs past 1.
    const float t = std::clamp(state.NormalizedTime, 0.0f, 1.0f);
    // 0: on the jar, 1: on the table beside it.
    float off = state.IsName("Opened") || state.IsName("Open") ? (state.IsName("Open") ? t : 1.0f)
                : state.IsName("Close")                        ? 1.0f - t
                                                               : 0.0f;
    // The sine is 0 at both ends and 1 halfway, so the lid rises, tilts and lands flat. With the
    // default positions, off = 0.5 gives the midpoint (0.45, 0.525, 0) raised by 0.6 to a height
    // of 1.125, tilted by -20 degrees.
    const float arc = std::sin(off * 3.14159265f) * 0.6f;
    lid->GetTransform().SetLocalPosition(glm::mix(ClosedPosition, OpenPosition, off) + glm::vec3(0.0f, arc, 0.0f));
    lid->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -20.0f * std::sin(off * 3.14159265f)});
}

void PackFlapBehaviour::LateUpdate() {
    auto* animator = _animator.Get();
    auto* flap = _flap.Get();
    if (!animator || !flap || !animator->Controller()) return;
    auto state = animator->GetCurrentStateInfo(0);
    // Any state but these two leaves the flap shut at 0. Halfway through "Open", the default 150
    // degrees give 75.
    float open = state.IsName("Open") ? std::clamp(state.NormalizedTime, 0.0f, 1.0f) : state.IsName("Opened") ? 1.0f : 0.0f;
    flap->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, OpenDegrees * open});
}

} // namespace Games::Brathwin::Behaviours
