#pragma once
// Base of everything attached to a scene object. The engine calls the hooks; an exception that
// escapes a hook is written to the engine log and the frame goes on.
#include <string>
#include <type_traits>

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
    size_t _registryIndex = 0;
};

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
