#pragma once
// The scene components of Brathwin's templates: the pack (its items, its inner trigger and the
// volume items are made in), the item (its body and collider), the jar (collecting the items that
// fall into it and letting them settle) and the jar's lid sounds, plus the small visual
// components that turn the jar's and the pack's animator states into a moving lid and flap.
#include <list>
#include <map>
#include <memory>
#include <set>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/enginetools/bypassers/TriggerBypasser.h"
#include "engine/animation/Animator.h"
#include "engine/base/TypeName.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "support/volumes/VolumeBehaviour.h"

namespace Games::Brathwin::Logic {
class FeedbackLogic;
}

namespace Games::Brathwin::Behaviours {

using TriggerBypasser = Core::Runtime::EngineTools::Bypassers::TriggerBypasser;
using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;

class ItemBehaviour : public Engine::Component {
public:
    static constexpr int SolverIterations = 2;

    void SetTemplateFields(Engine::Rigidbody* rigidbody, Engine::Collider* collider) {
        _rigidbody = rigidbody;
        _collider = collider;
    }

    Engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
    Engine::Collider* Collider() const { return _collider.Get(); }

    // Destroys the body (when there is one), then the collider.
    void RemoveAllPhysics();
    // Destroys the body only: the item stays a static shape others rest on.
    void RemoveDynamicPhysics();
    void FindComponents();

    void OnCreate() override;

    // The item of a collider: on its object or on the nearest ancestor that has one.
    static ItemBehaviour* Of(Engine::Collider& collider);

private:
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::Collider> _collider;
};

class PackBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Animation::Animator* animator, Volumes::Runtime::Behaviours::VolumeBehaviour* volumeBehaviour,
                           TriggerBypasser* triggerBypasser) {
        _animator = animator;
        _volumeBehaviour = volumeBehaviour;
        _triggerBypasser = triggerBypasser;
    }

    Engine::Animation::Animator* Animator() const { return _animator.Get(); }
    Volumes::Runtime::Behaviours::VolumeBehaviour* VolumeBehaviour() const { return _volumeBehaviour.Get(); }
    TriggerBypasser* Trigger() const { return _triggerBypasser.Get(); }

    void RegisterItem(ItemBehaviour* item);
    std::int32_t ItemsCount() const { return static_cast<std::int32_t>(_items.size()); }
    bool Holds(const ItemBehaviour* item) const;
    void FindComponents();

    void OnCreate() override;
    void OnDestroy() override;

private:
    void HandleExit(Engine::Collider& other);

    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Volumes::Runtime::Behaviours::VolumeBehaviour> _volumeBehaviour;
    Engine::Ref<TriggerBypasser> _triggerBypasser;
    // Keyed by the item's address, with a reference that knows when it is gone.
    std::map<const ItemBehaviour*, Engine::Ref<ItemBehaviour>> _items;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
};

class JarBehaviour : public Engine::Component {
public:
    static constexpr float MaxAliveSeconds = 3.0f;
    static constexpr float MaxSleepSeconds = 0.25f;

    struct ItemData {
        float AliveTime = 0.0f;
        float SleepTime = 0.0f;
        bool Relaxed = false;
    };

    void SetTemplateFields(Engine::Rigidbody* rigidbody, Engine::Animation::Animator* animator, TriggerBypasser* triggerBypasser) {
        _rigidbody = rigidbody;
        _animator = animator;
        _triggerBypasser = triggerBypasser;
    }

    Engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
    Engine::Animation::Animator* Animator() const { return _animator.Get(); }
    TriggerBypasser* Trigger() const { return _triggerBypasser.Get(); }

    bool CollectItemsForReparent = false;

    void RemovePhysicsFromItems();
    // The recorded items become children of the jar where they lie.
    void ReparentItems();
    void FindComponents();

    std::size_t ItemCount() const { return _itemBehaviours.size(); }
    // The record of an item, or null when the jar does not hold it.
    const ItemData* DataOf(const ItemBehaviour* item) const;

    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

    // One frame of settling, as Update does with the frame's duration.
    void Settle(float deltaTime);

private:
    void HandleEnter(Engine::Collider& other);
    void HandleExit(Engine::Collider& other);

    struct Record {
        Engine::Ref<ItemBehaviour> Item;
        ItemData Data;
    };

    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<TriggerBypasser> _triggerBypasser;
    // The items in the order they fell in: settling, stripping and re-parenting go through them in
    // that order, so a seeded run does not hang on where the items happened to be allocated.
    std::list<Record> _itemBehaviours;
    std::map<const ItemBehaviour*, std::list<Record>::iterator> _recordOf;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
};

// Plays the lid's sounds at the marks of the jar's lid animation.
class JarSoundsBehaviour : public Engine::Component {
public:
    static constexpr const char* TopOnTableEvent = "TopOnTable";
    static constexpr const char* TopOnJarEvent = "TopOnJar";

    void SetTemplateFields(Engine::Animation::Animator* animator) { _animator = animator; }

    void AnimatorEvent_TopOnTable();
    void AnimatorEvent_TopOnJar();

    void OnCreate() override;
    void OnDestroy() override;

private:
    void HandleEvent(int layer, const Engine::Animation::AnimationEvent& event);

    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;
    Engine::Ref<Engine::Animation::Animator> _animator;
};

// Lifts the jar's lid off to the table while "Open" plays and puts it back while "Close" plays.
class JarLidBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Animation::Animator* animator, Engine::SceneObject* lid) {
        _animator = animator;
        _lid = lid;
    }
    // Where the lid lies while the jar is open, in the jar's space.
    glm::vec3 OpenPosition{0.9f, 0.05f, 0.0f};
    glm::vec3 ClosedPosition{0.0f, 1.0f, 0.0f};

    void LateUpdate() override;

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Engine::SceneObject> _lid;
};

// Folds the pack's top flap back while "Open" plays.
class PackFlapBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Animation::Animator* animator, Engine::SceneObject* flap) {
        _animator = animator;
        _flap = flap;
    }
    float OpenDegrees = 150.0f;

    void LateUpdate() override;

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Engine::SceneObject> _flap;
};

} // namespace Games::Brathwin::Behaviours

GAMEHOST_TYPE_NAME(Games::Brathwin::Behaviours::ItemBehaviour, "Games.Brathwin.Behaviours.ItemBehaviour", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Behaviours::PackBehaviour, "Games.Brathwin.Behaviours.PackBehaviour", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Behaviours::JarBehaviour, "Games.Brathwin.Behaviours.JarBehaviour", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Behaviours::JarSoundsBehaviour, "Games.Brathwin.Behaviours.JarSoundsBehaviour", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Behaviours::JarLidBehaviour, "Games.Brathwin.Behaviours.JarLidBehaviour", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Behaviours::PackFlapBehaviour, "Games.Brathwin.Behaviours.PackFlapBehaviour", "Brathwin");
