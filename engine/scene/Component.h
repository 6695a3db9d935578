#pragma once
// Base of everything attached to a scene object. The engine calls the hooks; an exception that
// escapes a hook is written to the engine log and the frame goes on.
#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Ref.h"

namespace Engine {

class SceneObject;
class Transform;
class Component;
void Destroy(SceneObject*);
void Destroy(Component*);
void DestroyImmediate(SceneObject*);
void DestroyImmediate(Component*);
class Collider;
struct Contact;

// A small number per component type, so that a lookup by type compares numbers. Whether one type
// is another (a base, or an interface it also implements) is learnt from a cast the first time a
// pair is asked about, then read from a table.
using ComponentTypeId = std::uint32_t;
ComponentTypeId NextComponentTypeId();
template <class T>
ComponentTypeId ComponentTypeIdOf() {
    static const ComponentTypeId id = NextComponentTypeId();
    return id;
}

// The per-frame hooks, each dispatched only to the components whose type overrides it.
enum FrameHook : std::uint8_t { UpdateHook = 0, LateUpdateHook = 1, PhysicsStepHook = 2, FrameHookCount = 3 };

struct ComponentTypes {
    enum Relation : std::int8_t { Unknown = 0, Is = 1, IsNot = 2 };
    // Relations[exact type][asked type].
    static std::vector<std::vector<std::int8_t>> Relations;
    static void Learn(ComponentTypeId exact, ComponentTypeId asked, bool is);
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& GetSceneObject() const { return *_owner; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Created, enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return _enableCalled; }

    template <class T>
    T* GetComponent() const;
    // This component as a T, or null; what dynamic_cast says, without casting after the first time.
    template <class T>
    T* As();
    // The same for a component of the exact type given, read from where its owner keeps it: the
    // component itself is touched only when the numbers cannot tell.
    template <class T>
    static T* Cast(Component* component, ComponentTypeId type);

    // Hooks, called by the engine.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void PhysicsStep() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnContactEnter(const Contact&) {}
    virtual void OnContactExit(const Contact&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

private:
    friend class SceneObject;
    friend class SceneManager;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(SceneObject*);
    friend void DestroyImmediate(Component*);
    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _created = false;     // OnCreate has run
    bool _enableCalled = false; // OnEnable ran and OnDisable has not since
    bool _destroyRequested = false;
    bool _destroying = false;
    ComponentTypeId _typeId = 0; // the exact type; 0 for one attached without it
    std::uint8_t _frameHooks = 0; // bit per FrameHook the type overrides
    size_t _registryIndex = 0;
    std::array<size_t, FrameHookCount> _hookIndex{};
};

// The frame hooks a component type overrides. A hook it cannot be told about (hidden, or
// overloaded) counts as overridden, so it is called as before.
template <class T>
constexpr std::uint8_t FrameHooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (!requires { { &T::Update } -> std::same_as<void (Component::*)()>; }) hooks |= 1u << UpdateHook;
    if constexpr (!requires { { &T::LateUpdate } -> std::same_as<void (Component::*)()>; }) hooks |= 1u << LateUpdateHook;
    if constexpr (!requires { { &T::PhysicsStep } -> std::same_as<void (Component::*)()>; }) hooks |= 1u << PhysicsStepHook;
    return hooks;
}

template <class T>
T* Component::As() {
    return Cast<T>(this, _typeId);
}

template <class T>
T* Component::Cast(Component* component, ComponentTypeId type) {
    if constexpr (std::is_same_v<T, Component>) {
        return component;
    } else {
        constexpr bool downcast = requires(Component* c) { static_cast<T*>(c); };
        ComponentTypeId asked = ComponentTypeIdOf<T>();
        if constexpr (downcast) {
            if (type == asked) return static_cast<T*>(component);
        }
        if (type != 0) {
            const auto& row = ComponentTypes::Relations[type];
            std::int8_t known = asked < row.size() ? row[asked] : std::int8_t{ComponentTypes::Unknown};
            if (known == ComponentTypes::IsNot) return nullptr;
            if constexpr (downcast) {
                if (known == ComponentTypes::Is) return static_cast<T*>(component);
            }
        }
        T* cast = dynamic_cast<T*>(component);
        if (type != 0) ComponentTypes::Learn(type, asked, cast != nullptr);
        return cast;
    }
}

// Calls a hook, writing an escaping exception to the engine log. True when it returned normally.
template <class F>
bool InvokeHook(F&& hook);
bool InvokeHookErased(void (*call)(void*), void* context);

template <class F>
bool InvokeHook(F&& hook) {
    return InvokeHookErased([](void* context) { (*static_cast<std::remove_reference_t<F>*>(context))(); },
                            const_cast<void*>(static_cast<const void*>(&hook)));
}

} // namespace Engine
