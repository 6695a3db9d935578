#pragma once
// Scenes and the manager that loads them. Scenes are built by registered builder functions; a
// load in single mode replaces the active scene, while kept objects live in a scene of their own.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Signal.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    std::vector<SceneObject*> RootObjects() const;
    int RootCount() const { return static_cast<int>(_roots.size()); }

private:
    friend class SceneObject;
    friend class SceneManager;
    friend class Transform;
    std::string _name;
    std::vector<std::unique_ptr<SceneObject>> _roots;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static SceneManager& Current();
    static SceneManager* TryCurrent();
    static void SetCurrent(SceneManager* manager);

    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Single mode: the active scene is replaced at the end of the frame.
    void LoadScene(const std::string& name);
    // Single mode, at once.
    void LoadSceneNow(const std::string& name);
    bool IsLoadPending() const { return !_pendingLoad.empty(); }

    Scene& ActiveScene() { return *_active; }
    Scene& KeptScene() { return *_kept; }
    std::vector<Scene*> LoadedScenes() const;
    void KeepAlive(SceneObject* object);

    // Every object of every loaded scene, parents before children.
    std::vector<SceneObject*> AllObjects(bool includeInactive = true) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;

    // Hooks are held back while a builder runs, so that values set after AddComponent are in
    // place when OnCreate and OnEnable run (at the end of the outermost construction).
    void BeginConstruction();
    void EndConstruction();
    bool InConstruction() const { return _constructionDepth > 0; }

    // Frame dispatch, driven by the frame loop.
    void RunUpdate();
    void RunLateUpdate();
    void RunPhysicsStep();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();
    // Deferred destroys, then a requested scene load.
    void EndOfFrame();

    Signal<const Scene&>& OnSceneLoaded() { return _onSceneLoaded; }

private:
    friend class SceneObject;
    friend class Transform;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(SceneObject*);
    friend void DestroyImmediate(Component*);

    void Register(Component* component);
    void Unregister(Component* component);
    void ActivateComponent(Component& component);
    void RefreshActivation(SceneObject& object, bool wasActive);
    // With removeLater, the object stays in its parent's list (marked as destroying) and is
    // added there, for RemoveDestroyed to take out with its siblings in one pass.
    void DestroyObjectNow(SceneObject& object, std::vector<Ref<SceneObject>>* removeLater = nullptr);
    void RemoveDestroyed(const std::vector<Ref<SceneObject>>& objects);
    void DestroyComponentNow(Component& component);
    void RunHookOnAll(FrameHook which, void (*hook)(Component&));
    void ClearScene(Scene& scene);

    std::map<std::string, SceneBuilder> _builders;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _kept;
    std::string _pendingLoad;
    // Every component in the order it was added, and per frame hook the ones that override it, in
    // the same order; slots of unregistered ones are null until the end of the frame.
    std::vector<Component*> _registry;
    std::array<std::vector<Component*>, FrameHookCount> _hookLists;
    bool _registryHoles = false;
    std::vector<Ref<SceneObject>> _pendingObjectDestroys;
    std::vector<Ref<Component>> _pendingComponentDestroys;
    int _constructionDepth = 0;
    std::vector<Ref<Component>> _heldBack;
    Signal<const Scene&> _onSceneLoaded;
};

// RAII construction scope on the current scene manager.
class ConstructionScope {
public:
    ConstructionScope() { SceneManager::Current().BeginConstruction(); }
    ~ConstructionScope() { SceneManager::Current().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

template <class T>
T* SceneManager::FindComponent(bool includeInactive) const {
    for (auto* object : AllObjects(includeInactive)) {
        if (!includeInactive && !object->ActiveInHierarchy()) continue;
        if (auto* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneManager::FindComponents(bool includeInactive) const {
    std::vector<T*> result;
    for (auto* object : AllObjects(includeInactive)) {
        if (!includeInactive && !object->ActiveInHierarchy()) continue;
        for (auto* found : object->GetComponents<T>()) result.push_back(found);
    }
    return result;
}

template <class T>
T* FindComponent(bool includeInactive = false) {
    return SceneManager::Current().FindComponent<T>(includeInactive);
}

} // namespace Engine
