/*
 * Owns the active scene and the kept one, and runs the life of the objects in them: activation,
 * per-frame hooks, destruction and scene changes. Destroy and LoadScene only queue work for
 * EndOfFrame, while DestroyImmediate and LoadSceneNow act during the call. Registered components
 * sit in a registry and in one list per frame hook they override; removal leaves a null slot, and
 * EndOfFrame closes the gaps, so a running loop keeps its positions. Hooks may create or destroy
 * objects, so activation and teardown hold Ref handles across them.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"

namespace Engine {

namespace {
// The manager that the free functions at the end work on; not owned here.
SceneManager* current = nullptr;

template <class F>
void VisitSubtree(SceneObject& object, F&& visit) {
    visit(object);
    for (int i = 0; i < object.ChildCount(); ++i) VisitSubtree(*object.Child(i), visit);
}

// Below an object that is active in the hierarchy, a child is so exactly when it is active
// itself: no walk up the parents per object.
template <class F>
void VisitActive(SceneObject& object, F& visit) {
    if (!object.ActiveSelf()) return;
    visit(object);
    for (int i = 0; i < object.ChildCount(); ++i) VisitActive(*object.Child(i), visit);
}
} // namespace

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& root : _roots) {
        // A root being torn down stays in the list until its hooks have run.
        if (!root->_destroying) roots.push_back(root.get());
    }
    return roots;
}

SceneManager::SceneManager()
    : _active(std::make_unique<Scene>("Untitled")), _kept(std::make_unique<Scene>("KeptObjects")) {
    // Only the first manager installs itself; a later one needs SetCurrent.
    if (!current) current = this;
}

SceneManager::~SceneManager() {
    SceneManager* previous = current;
    current = this; // hooks that run during teardown find this manager
    ClearScene(*_active);
    ClearScene(*_kept);
    // Puts back the manager that was current, or none if it was this one.
    current = previous == this ? nullptr : previous;
}

SceneManager& SceneManager::Current() {
    if (!current) throw InvalidOperationException("No scene manager is running");
    return *current;
}

SceneManager* SceneManager::TryCurrent() { return current; }
void SceneManager::SetCurrent(SceneManager* manager) { current = manager; }

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) { _builders[name] = std::move(builder); }

bool SceneManager::HasScene(const std::string& name) const { return _builders.contains(name); }

// Only notes the name, so the last request in a frame wins. An unknown name throws here, to the
// caller, and not later in EndOfFrame.
void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) throw ArgumentException("Scene '" + name + "' couldn't be loaded because it is not registered", "name");
    _pendingLoad = name;
}

// The builder is looked up before anything is torn down, so an unknown name leaves the old scene
// intact. Kept objects are not touched.
void SceneManager::LoadSceneNow(const std::string& name) {
    auto builder = _builders.find(name);
    if (builder == _builders.end())
        throw ArgumentException("Scene '" + name + "' couldn't be loaded because it is not registered", "name");
    ClearScene(*_active);
    _active = std::make_unique<Scene>(name);
    {
        // The scope ends before the loaded signal is raised, so listeners come after the
        // construction is closed.
        ConstructionScope construction;
        builder->second(*_active);
    }
    _onSceneLoaded.Invoke(*_active);
}

std::vector<Scene*> SceneManager::LoadedScenes() const { return {_active.get(), _kept.get()}; }

// Moves the whole tree that holds the object, since only roots are owned by a scene. Does nothing
// if the tree is already kept.
void SceneManager::KeepAlive(SceneObject* object) {
    if (!object) throw ArgumentNullException("object");
    SceneObject* root = object;
    while (root->_parent) root = root->_parent;
    Scene* from = root->_scene;
    if (from == _kept.get()) return;
    auto it = std::find_if(from->_roots.begin(), from->_roots.end(), [&](const auto& entry) { return entry.get() == root; });
    if (it == from->_roots.end()) return;
    // Ownership is taken out first; erasing the entry while it still held the pointer would delete
    // the tree.
    auto owned = std::move(*it);
    from->_roots.erase(it);
    _kept->_roots.push_back(std::move(owned));
    // Each node needs the new scene: teardown finds a root's owning list through it.
    VisitSubtree(*root, [this](SceneObject& o) { o._scene = _kept.get(); });
}

std::vector<SceneObject*> SceneManager::AllObjects(bool includeInactive) const {
    std::vector<SceneObject*> result;
    auto collect = [&](SceneObject& object) {
        if (!object._destroying) result.push_back(&object);
    };
    for (auto* scene : LoadedScenes()) {
        for (size_t i = 0; i < scene->_roots.size(); ++i) {
            if (includeInactive) scene->_roots[i]->ForEachInHierarchy(collect, true);
            else VisitActive(*scene->_roots[i], collect);
        }
    }
    return result;
}

void SceneManager::BeginConstruction() { ++_constructionDepth; }

// Scopes nest, and only the outermost one releases the components held back. Activation runs hooks
// that may hold back more, so each batch is moved out before it is walked and the loop repeats
// until none are left.
void SceneManager::EndConstruction() {
    if (--_constructionDepth > 0) return;
    while (!_heldBack.empty()) {
        auto heldBack = std::move(_heldBack);
        _heldBack.clear();
        for (auto& component : heldBack) {
            // One on an inactive object is dropped here; RefreshActivation activates it when the
            // object becomes active.
            if (auto* live = component.Get(); live && live->_owner->ActiveInHierarchy()) ActivateComponent(*live);
        }
    }
}

// Stores the component's position in each list so that Unregister needs no search. A type
// overriding Update and PhysicsStep has bits 1 and 4 set, so it joins lists 0 and 2. The bits must
// be final by now, since the lists are not revisited.
void SceneManager::Register(Component* component) {
    component->_registryIndex = _registry.size();
    _registry.push_back(component);
    for (size_t hook = 0; hook < FrameHookCount; ++hook) {
        if (!(component->_frameHooks & (1u << hook))) continue;
        component->_hookIndex[hook] = _hookLists[hook].size();
        _hookLists[hook].push_back(component);
    }
}

void SceneManager::Unregister(Component* component) {
    // The slot must still hold this component, which makes a second call, or one for a component
    // never registered, do nothing.
    if (component->_registryIndex < _registry.size() && _registry[component->_registryIndex] == component) {
        _registry[component->_registryIndex] = nullptr;
        _registryHoles = true;
        for (size_t hook = 0; hook < FrameHookCount; ++hook) {
            auto& list = _hookLists[hook];
            size_t index = component->_hookIndex[hook];
            if ((component->_frameHooks & (1u << hook)) && index < list.size() && list[index] == component) {
                list[index] = nullptr;
            }
        }
    }
}

// Runs OnCreate once in a component's life, even when it is disabled, then OnEnable if it may be
// active. Both flags are set before their hook, so a nested activation does not call it twice. An
// exception from OnCreate is logged and does not stop OnEnable.
void SceneManager::ActivateComponent(Component& component) {
    Ref<Component> alive(&component);
    if (!component._created) {
        component._created = true;
        InvokeHook([&component] { component.OnCreate(); });
        if (!alive) return;
    }
    // Tested after OnCreate, which may have disabled the component, deactivated its object or
    // begun its destruction.
    if (component._enabled && !component._enableCalled && !component._destroying &&
        component._owner->ActiveInHierarchy()) {
        component._enableCalled = true;
        InvokeHook([&component] { component.OnEnable(); });
    }
}

// The caller passes the state from before its change. The affected components are gathered first
// and hooks run afterwards, because a hook may alter the very lists being walked.
void SceneManager::RefreshActivation(SceneObject& object, bool wasActive) {
    bool nowActive = object.ActiveInHierarchy();
    if (wasActive == nowActive) return;
    std::vector<Ref<Component>> affected;
    // Descendants that are inactive themselves do not change state.
    auto collect = [&](auto& self, SceneObject& node, bool isRoot) -> void {
        if (!isRoot && !node._activeSelf) return;
        for (auto& component : node._components) affected.emplace_back(component.get());
        for (auto& child : node._children) self(self, *child, false);
    };
    collect(collect, object, true);
    for (auto& ref : affected) {
        auto* component = ref.Get();
        if (!component || component->_destroying) continue;
        if (nowActive) {
            if (InConstruction()) _heldBack.push_back(ref);
            else if (component->_owner->ActiveInHierarchy()) ActivateComponent(*component);
        } else if (component->_enableCalled) {
            component->_enableCalled = false;
            InvokeHook([component] { component->OnDisable(); });
        }
    }
}

// Walks by index because a hook may append and reallocate the list; it cannot shrink, as only
// EndOfFrame erases. With three components, one added by the second makes the list four long, but
// count stays 3. Anything with a destroy request is skipped at once, although it lives until the
// end of the frame.
void SceneManager::RunHookOnAll(FrameHook which, void (*hook)(Component&)) {
    auto& list = _hookLists[which];
    size_t count = list.size(); // components added meanwhile start next frame
    for (size_t i = 0; i < count; ++i) {
        Component* component = list[i];
        if (!component || !component->_enableCalled || component->_destroyRequested ||
            component->_owner->_destroyRequested)
            continue;
        InvokeHook([component, hook] { hook(*component); });
    }
}

void SceneManager::RunUpdate() {
    RunHookOnAll(UpdateHook, [](Component& c) { c.Update(); });
}
void SceneManager::RunLateUpdate() {
    RunHookOnAll(LateUpdateHook, [](Component& c) { c.LateUpdate(); });
}
void SceneManager::RunPhysicsStep() {
    RunHookOnAll(PhysicsStepHook, [](Component& c) { c.PhysicsStep(); });
}

// Goes through the whole registry, as there is no list for this hook. Unlike the frame hooks, it
// still reaches components waiting to be destroyed.
void SceneManager::BroadcastApplicationPause(bool paused) {
    size_t count = _registry.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = _registry[i];
        if (!component || !component->_enableCalled) continue;
        InvokeHook([component, paused] { component->OnApplicationPause(paused); });
    }
}

void SceneManager::BroadcastApplicationQuit() {
    size_t count = _registry.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = _registry[i];
        if (!component || !component->_enableCalled) continue;
        InvokeHook([component] { component->OnApplicationQuit(); });
    }
}

// The order matters: queued destroys, then the scene change, then closing the gaps that both left
// in the registry. Destroys still queued after 16 rounds wait for the next frame.
void SceneManager::EndOfFrame() {
    // Destroy hooks may ask for more destroys; take them in the same frame, within reason.
    for (int round = 0; round < 16 && (!_pendingObjectDestroys.empty() || !_pendingComponentDestroys.empty()); ++round) {
        // Taken out before any hook runs, so new requests collect in the emptied list for the next
        // round.
        auto objects = std::move(_pendingObjectDestroys);
        _pendingObjectDestroys.clear();
        auto components = std::move(_pendingComponentDestroys);
        _pendingComponentDestroys.clear();
        for (auto& component : components) {
            if (auto* live = component.Get()) DestroyComponentNow(*live);
        }
        std::vector<Ref<SceneObject>> destroyed;
        for (auto& object : objects) {
            if (auto* live = object.Get()) DestroyObjectNow(*live, &destroyed);
        }
        RemoveDestroyed(destroyed);
    }
    if (!_pendingLoad.empty()) {
        std::string name = std::move(_pendingLoad);
        // Cleared before loading, so a scene requested by a hook during the load is kept for the
        // next frame.
        _pendingLoad.clear();
        try {
            LoadSceneNow(name);
        } catch (...) {
            EngineLog::Exception(std::current_exception());
        }
    }
    // Stored positions must follow the shift: in [A, null, B], B moves from 2 to 1. Doing this
    // inside a hook loop would make that loop skip components.
    if (_registryHoles) {
        std::erase(_registry, nullptr);
        for (size_t i = 0; i < _registry.size(); ++i) _registry[i]->_registryIndex = i;
        for (size_t hook = 0; hook < FrameHookCount; ++hook) {
            auto& list = _hookLists[hook];
            std::erase(list, nullptr);
            for (size_t i = 0; i < list.size(); ++i) list[i]->_hookIndex[hook] = i;
        }
        _registryHoles = false;
    }
}

void SceneManager::DestroyComponentNow(Component& component) {
    if (component._destroying) return;
    component._owner->MarkComponentDestroying(component);
    Ref<Component> alive(&component);
    if (component._enableCalled) {
        component._enableCalled = false;
        InvokeHook([&component] { component.OnDisable(); });
    }
    if (alive && component._created) InvokeHook([&component] { component.OnDestroy(); });
    // A hook may have destroyed the owner immediately, and this component with it.
    if (!alive) return;
    // Leaves the registry before its owner gives it up, so no list keeps a pointer to freed
    // memory.
    Unregister(&component);
    auto owned = component._owner->TakeComponent(component);
}

// Works in phases over the whole subtree: mark, OnDisable, OnDestroy, unregister, free. With
// removeLater the object is only added to that list, and RemoveDestroyed frees it with the batch;
// without it the memory goes before the call returns.
void SceneManager::DestroyObjectNow(SceneObject& object, std::vector<Ref<SceneObject>>* removeLater) {
    if (object._destroying) return;
    std::vector<Ref<SceneObject>> subtree;
    // A descendant already destroying (earlier in this frame's batch, or whose hook is running)
    // has had its hooks or is having them; it only leaves the registry with the rest, as its
    // memory goes with this object's.
    std::vector<Ref<Component>> alreadyDestroying;
    auto visit = [&](auto& self, SceneObject& node) -> void {
        // Set on every node before the first hook, so a hook that destroys one of them again
        // returns at once.
        node._destroying = true;
        subtree.emplace_back(&node);
        for (auto& child : node._children) {
            if (!child->_destroying) {
                self(self, *child);
                continue;
            }
            VisitSubtree(*child, [&](SceneObject& below) {
                for (auto& component : below._components) alreadyDestroying.emplace_back(component.get());
            });
        }
    };
    visit(visit, object);
    std::vector<Ref<Component>> components;
    for (auto& node : subtree) {
        for (size_t i = 0; i < node->_components.size(); ++i) {
            node->MarkComponentDestroying(i);
            components.emplace_back(node->_components[i].get());
        }
    }
    for (auto& ref : components) {
        if (auto* component = ref.Get(); component && component->_enableCalled) {
            component->_enableCalled = false;
            InvokeHook([component] { component->OnDisable(); });
        }
    }
    // A second pass, so that each OnDestroy runs after the whole subtree has been disabled.
    // Components whose OnCreate never ran get no OnDestroy.
    for (auto& ref : components) {
        if (auto* component = ref.Get(); component && component->_created) {
            InvokeHook([component] { component->OnDestroy(); });
        }
    }
    for (auto* list : {&components, &alreadyDestroying}) {
        for (auto& ref : *list) {
            if (auto* component = ref.Get()) Unregister(component);
        }
    }
    // Dead when a hook immediately destroyed an ancestor, which took this object along.
    if (!subtree.front()) return;
    if (removeLater) {
        removeLater->emplace_back(&object);
        return;
    }
    auto& owner = object._parent ? object._parent->_children : object._scene->_roots;
    auto it = std::find_if(owner.begin(), owner.end(), [&](const auto& entry) { return entry.get() == &object; });
    if (it == owner.end()) return;
    // Moved out first, so the object is deleted at the end of the function, when the list is
    // already consistent.
    auto owned = std::move(*it);
    owner.erase(it);
}

void SceneManager::RemoveDestroyed(const std::vector<Ref<SceneObject>>& objects) {
    // One pass over each parent's list, in place of a search and an erase per object.
    std::vector<std::vector<std::unique_ptr<SceneObject>>*> lists;
    for (size_t i = 0; i < objects.size(); ++i) {
        auto* live = objects[i].Get();
        if (!live) continue; // went with an ancestor destroyed immediately by a hook
        // Counts from 1, because 0 marks an entry that stays.
        live->_removalOrder = i + 1;
        lists.push_back(live->_parent ? &live->_parent->_children : &live->_scene->_roots);
    }
    // Siblings share a list, so duplicates are dropped and each list is compacted once.
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    std::vector<std::unique_ptr<SceneObject>> removed;
    for (auto* list : lists) {
        // Closes gaps in place and keeps the order: from [A, B, C] without B, A stays at 0, C
        // moves to 1 and the size becomes 2. Nothing is freed yet, since a later list may belong
        // to an object already taken out.
        size_t kept = 0;
        for (size_t i = 0; i < list->size(); ++i) {
            auto& entry = (*list)[i];
            if (entry->_removalOrder != 0) {
                removed.push_back(std::move(entry));
            } else {
                if (kept != i) (*list)[kept] = std::move(entry);
                ++kept;
            }
        }
        list->resize(kept);
    }
    // Freed in the order they were destroyed, as when each went on its own.
    std::sort(removed.begin(), removed.end(),
              [](const auto& a, const auto& b) { return a->_removalOrder < b->_removalOrder; });
    // Reset one by one, as the order in which a vector destroys its elements is not something to
    // rely on.
    for (auto& object : removed) object.reset();
}

// Reads the last root afresh each time, because hooks may add or remove roots. One already being
// destroyed has had its hooks or is in them, so it is simply dropped.
void SceneManager::ClearScene(Scene& scene) {
    while (!scene._roots.empty()) {
        auto* root = scene._roots.back().get();
        if (root->_destroying) {
            scene._roots.pop_back();
            continue;
        }
        DestroyObjectNow(*root);
    }
}

void Destroy(SceneObject* object) {
    if (!object || object->_destroyRequested) return;
    // Marking the whole subtree stops its frame hooks right away and makes a later Destroy on a
    // descendant do nothing.
    VisitSubtree(*object, [](SceneObject& node) { node._destroyRequested = true; });
    SceneManager::Current()._pendingObjectDestroys.emplace_back(object);
}

void Destroy(Component* component) {
    if (!component || component->_destroyRequested) return;
    component->_destroyRequested = true;
    SceneManager::Current()._pendingComponentDestroys.emplace_back(component);
}

void DestroyImmediate(SceneObject* object) {
    if (!object) return;
    // An ancestor already tearing down owns this object's memory: finish at the end of the frame.
    for (auto* node = object->Parent(); node; node = node->Parent()) {
        if (node->_destroying) {
            Destroy(object);
            return;
        }
    }
    // The object is normally freed when this returns, so callers must not use the pointer
    // afterwards.
    SceneManager::Current().DestroyObjectNow(*object);
}

void DestroyImmediate(Component* component) {
    if (!component) return;
    SceneManager::Current().DestroyComponentNow(*component);
}

void KeepAlive(SceneObject* object) { SceneManager::Current().KeepAlive(object); }

} // namespace Engine
