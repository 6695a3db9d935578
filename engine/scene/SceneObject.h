#pragma once
// A named node of a scene: active flag, render layer, transform, ordered children and
// components. The scene owns its root objects; an object owns its children and components.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Engine {

class Scene;
class SceneManager;

// Told when an object's world pose may have changed (its transform, one above it, a new parent)
// or its layer did, so a cache kept outside the scene (the physics world's) looks again at only
// the objects that changed. A watcher must stop watching before the object goes.
class SceneObjectWatcher {
public:
    virtual void SceneObjectChanged() = 0;

protected:
    SceneObjectWatcher() = default;
    ~SceneObjectWatcher() = default;

private:
    friend class SceneObject;
    SceneObjectWatcher* _nextWatcher = nullptr;
};

// Scene objects come from a pool of their own, in the order they are made, so a pass over many
// of them reads neighbouring memory.
class SceneObject final : public Object {
public:
    // A new root object in the active scene, or a child of parent.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    static SceneObject* CreateIn(Scene& scene, std::string name);
    ~SceneObject() override;

    static void* operator new(std::size_t size) { return PooledBlocks<SceneObject>::Allocate(size); }
    static void* operator new(std::size_t size, std::align_val_t) { return PooledBlocks<SceneObject>::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { PooledBlocks<SceneObject>::Free(block, size); }
    static void operator delete(void* block, std::size_t size, std::align_val_t) { PooledBlocks<SceneObject>::Free(block, size); }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    int Layer() const { return _layer; }
    void SetLayer(int layer) {
        if (_layer == layer) return;
        _layer = layer;
        NotifyWatchers();
    }
    Scene* GetScene() const { return _scene; }
    bool IsDestroyRequested() const { return _destroyRequested; }

    Transform& GetTransform() const { return *_transform; }
    template <class T>
    T& GetTransformAs() const { return dynamic_cast<T&>(*_transform); }
    // Swaps the plain transform for a derived kind (the canvas's RectTransform) keeping its values.
    template <class T>
    T& UseTransform();

    SceneObject* Parent() const { return _parent; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    SceneObject* Child(int index) const { return _children.at(static_cast<size_t>(index)).get(); }
    // Direct child by name or by a '/'-separated path.
    SceneObject* FindChild(std::string_view path) const;

    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    void Watch(SceneObjectWatcher& watcher);
    void Unwatch(SceneObjectWatcher& watcher);

    // This object and every descendant, parents first.
    template <class F>
    void ForEachInHierarchy(F&& visit, bool includeInactive = true);

private:
    friend class SceneManager;
    friend class Transform;
    friend class Scene;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(SceneObject*);
    friend void DestroyImmediate(Component*);
    SceneObject(std::string name, Scene* scene);
    Component* AttachComponent(std::unique_ptr<Component> component, ComponentTypeId type, std::uint8_t frameHooks);
    // Component bookkeeping that keeps the list and the types beside it in step.
    ComponentTypeId ComponentTypeAt(size_t index) const {
        return index < InlineComponentTypes ? _componentTypes[index] : _moreComponentTypes[index - InlineComponentTypes];
    }
    ComponentTypeId& ComponentTypeAt(size_t index) {
        return index < InlineComponentTypes ? _componentTypes[index] : _moreComponentTypes[index - InlineComponentTypes];
    }
    void MarkComponentDestroying(size_t index);
    void MarkComponentDestroying(const Component& component);
    std::unique_ptr<Component> TakeComponent(const Component& component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    void NotifyWatchers() {
        for (auto* watcher = _watchers; watcher; watcher = watcher->_nextWatcher) watcher->SceneObjectChanged();
    }

    std::string _name;
    bool _activeSelf = true;
    int _layer = 0;
    bool _destroyRequested = false;
    bool _destroying = false;
    size_t _removalOrder = 0; // place in the end-of-frame removal batch, from 1
    Scene* _scene = nullptr;
    SceneObject* _parent = nullptr;
    std::unique_ptr<Transform> _transform;
    SceneObjectWatcher* _watchers = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    // Each component's exact type, in the list's order, with DestroyingType added once its
    // destruction began: a lookup by type reads these from the line the list starts on and
    // touches only the component it answers with. The first few live in the object itself.
    static constexpr ComponentTypeId DestroyingType = ComponentTypeId{1} << 31;
    static constexpr size_t InlineComponentTypes = 10;
    alignas(64) std::vector<std::unique_ptr<Component>> _components;
    std::array<ComponentTypeId, InlineComponentTypes> _componentTypes{};
    std::vector<ComponentTypeId> _moreComponentTypes;
};

// Destroys at the end of the frame; the object and its components stay usable until then.
void Destroy(SceneObject* object);
void Destroy(Component* component);
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);
// Moves the object's root to the scene of kept objects, which survives scene loads.
void KeepAlive(SceneObject* object);

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

template <class T, class... A>
T* SceneObject::AddComponent(A&&... args) {
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component), ComponentTypeIdOf<T>(), FrameHooksOf<T>());
    return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (size_t i = 0, count = _components.size(); i < count; ++i) {
        ComponentTypeId type = ComponentTypeAt(i);
        if (type & DestroyingType) continue;
        if (auto* typed = Component::Cast<T>(_components[i].get(), type)) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> result;
    for (size_t i = 0, count = _components.size(); i < count; ++i) {
        ComponentTypeId type = ComponentTypeAt(i);
        if (type & DestroyingType) continue;
        if (auto* typed = Component::Cast<T>(_components[i].get(), type)) result.push_back(typed);
    }
    return result;
}

template <class F>
void SceneObject::ForEachInHierarchy(F&& visit, bool includeInactive) {
    if (!includeInactive && !ActiveInHierarchy()) return;
    visit(*this);
    // Index loop: a visitor may add children.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->ForEachInHierarchy(visit, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    const_cast<SceneObject*>(this)->ForEachInHierarchy(
        [&](SceneObject& object) {
            if (!found) found = object.GetComponent<T>();
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    const_cast<SceneObject*>(this)->ForEachInHierarchy(
        [&](SceneObject& object) {
            for (auto* component : object.GetComponents<T>()) result.push_back(component);
        },
        includeInactive);
    return result;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* object = this; object; object = object->_parent) {
        if (auto* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T& SceneObject::UseTransform() {
    if (auto* existing = dynamic_cast<T*>(_transform.get())) return *existing;
    auto replacement = std::make_unique<T>(*this);
    T& result = *replacement;
    ReplaceTransform(std::move(replacement));
    return result;
}

} // namespace Engine
