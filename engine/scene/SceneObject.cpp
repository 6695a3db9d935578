/*
 * Builds and edits the tree of scene objects and keeps each object's components, their type ids
 * and its transform in step with it. Ownership sits in unique_ptr lists, a scene's roots or a
 * parent's children, so creating, reparenting and reordering come down to adding or moving entries
 * in them. Attaching a component, switching an object on or off and reparenting end in the current
 * SceneManager, so one must be set by then. Component type ids are also handed out here and index
 * the table of learned type relations.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/log/EngineLog.h"
#include "engine/scene/Scene.h"

namespace Engine {

// An exception of whatever type stops here: it is logged and becomes a false result, so a failing
// hook does not unwind into its caller.
bool InvokeHookErased(void (*call)(void*), void* context) {
    try {
        call(context);
        return true;
    } catch (...) {
        EngineLog::Exception(std::current_exception());
        return false;
    }
}

namespace {
ComponentTypeId nextComponentType = 0;
} // namespace

// Constant initialization has the table ready before dynamic initializers run, so ids can be
// requested during static initialization.
constinit std::vector<std::vector<std::int8_t>> ComponentTypes::Relations;

// Ids start at 1, so 0 never names a type. Growing the table to id + 1 rows gives the new id its
// own row before anyone can index it.
ComponentTypeId NextComponentTypeId() {
    ComponentTypeId id = ++nextComponentType;
    ComponentTypes::Relations.resize(id + 1);
    return id;
}

// Here exact must be an id already handed out, without the destroying bit, because it indexes the
// table directly. A row grows only as far as asked: the first answer about id 5 makes six entries,
// 0 to 4 Unknown.
void ComponentTypes::Learn(ComponentTypeId exact, ComponentTypeId asked, bool is) {
    auto& row = Relations[exact];
    if (row.size() <= asked) row.resize(asked + 1, Unknown);
    row[asked] = is ? Is : IsNot;
}

Transform& Component::GetTransform() const { return _owner->GetTransform(); }
const std::string& Component::Name() const { return _owner->Name(); }

// OnDisable runs only to match an earlier OnEnable, which _enableCalled records. Before creation
// or under an inactive owner, enabling just stores the flag.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (enabled) {
        if (_created && !_enableCalled && !_destroying && _owner->ActiveInHierarchy()) {
            // Set before the hook runs, so an OnEnable that disables its own component still gets
            // the matching OnDisable.
            _enableCalled = true;
            InvokeHook([this] { OnEnable(); });
        }
    } else if (_enableCalled) {
        _enableCalled = false;
        InvokeHook([this] { OnDisable(); });
    }
}

SceneObject::SceneObject(std::string name, Scene* scene)
    : _name(std::move(name)), _scene(scene), _transform(std::make_unique<Transform>(*this)) {}

SceneObject::~SceneObject() {
    // Children and components go first, so their tokens die before ours.
    _children.clear();
    // The transform is a member released after this body, so component destructors still find it.
    _components.clear();
    _moreComponentTypes.clear();
}

// The returned pointer stays valid when the list grows, since only the unique_ptr entries move.
SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    if (parent) {
        auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), parent->_scene));
        object->_parent = parent;
        parent->_children.push_back(std::move(object));
        return parent->_children.back().get();
    }
    return CreateIn(SceneManager::Current().ActiveScene(), std::move(name));
}

SceneObject* SceneObject::CreateIn(Scene& scene, std::string name) {
    scene._roots.push_back(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), &scene)));
    return scene._roots.back().get();
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* object = this; object; object = object->_parent) {
        if (!object->_activeSelf) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    SceneManager::Current().RefreshActivation(*this, wasActive);
}

// Each step takes the first live child of that name and does not backtrack to a later namesake.
// For "a/b" it finds a, cuts the path to "b" and searches a's children. An empty path gives null,
// not this object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        auto name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == name && !child->_destroying) {
                next = child.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

// Owner and type are filled in before the manager sees the component. During construction its
// hooks are held back; under an inactive object nothing is activated here.
Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, ComponentTypeId type,
                                        std::uint8_t frameHooks) {
    auto* raw = component.get();
    raw->_owner = this;
    raw->_typeId = type;
    raw->_frameHooks = frameHooks;
    size_t index = _components.size();
    // Indexes 0 to 9 live in the object; component 10 goes to slot 0 of the overflow vector.
    if (index < InlineComponentTypes) _componentTypes[index] = type;
    else _moreComponentTypes.push_back(type);
    _components.push_back(std::move(component));
    auto& manager = SceneManager::Current();
    manager.Register(raw);
    if (manager.InConstruction()) {
        manager._heldBack.emplace_back(raw);
    } else if (ActiveInHierarchy()) {
        manager.ActivateComponent(*raw);
    }
    return raw;
}

void SceneObject::MarkComponentDestroying(size_t index) {
    _components[index]->_destroying = true;
    // Lookups by type test this bit and skip the component without reading it.
    ComponentTypeAt(index) |= DestroyingType;
}

void SceneObject::MarkComponentDestroying(const Component& component) {
    for (size_t i = 0; i < _components.size(); ++i) {
        if (_components[i].get() == &component) {
            MarkComponentDestroying(i);
            return;
        }
    }
}

// Hands ownership to the caller, who decides when the component dies; null if it is not in the
// list.
std::unique_ptr<Component> SceneObject::TakeComponent(const Component& component) {
    size_t count = _components.size();
    size_t index = 0;
    while (index < count && _components[index].get() != &component) ++index;
    if (index == count) return nullptr;
    // With 12 components and index 3 removed, ids 4 to 11 move down one, slot 10 crossing into
    // inline slot 9, and the overflow vector loses its last entry. With 10 or fewer, the stale
    // last inline id is never read, as lookups stop at the component count.
    for (size_t i = index; i + 1 < count; ++i) ComponentTypeAt(i) = ComponentTypeAt(i + 1);
    if (count > InlineComponentTypes) _moreComponentTypes.pop_back();
    auto owned = std::move(_components[index]);
    _components.erase(_components.begin() + static_cast<std::ptrdiff_t>(index));
    return owned;
}

void SceneObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    transform->SetLocalPosition(_transform->LocalPosition());
    transform->SetLocalRotation(_transform->LocalRotation());
    transform->SetLocalScale(_transform->LocalScale());
    // The old transform dies here, so references to it must not be used afterwards.
    _transform = std::move(transform);
    // The children's caches were made under the old transform.
    _transform->InvalidateWorld(true);
    NotifyWatchers();
}

// The link lives in the watcher itself, so a watcher can be in one object's list at a time and
// must not be added twice.
void SceneObject::Watch(SceneObjectWatcher& watcher) {
    watcher._nextWatcher = _watchers;
    _watchers = &watcher;
}

void SceneObject::Unwatch(SceneObjectWatcher& watcher) {
    // Walking the links rather than the watchers lets the head be removed like any other entry. An
    // unlisted watcher changes nothing.
    for (SceneObjectWatcher** link = &_watchers; *link; link = &(*link)->_nextWatcher) {
        if (*link == &watcher) {
            *link = watcher._nextWatcher;
            watcher._nextWatcher = nullptr;
            return;
        }
    }
}

namespace {

void SetSceneRecursive(SceneObject& object, Scene* scene, void (*assign)(SceneObject&, Scene*)) {
    assign(object, scene);
    for (int i = 0; i < object.ChildCount(); ++i) SetSceneRecursive(*object.Child(i), scene, assign);
}

} // namespace

// Hierarchy edits live here because they move ownership between scenes and parents.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject& self = *_owner;
    SceneObject* newParent = parent ? &parent->GetSceneObject() : nullptr;
    if (newParent == self._parent) return;
    // Checked before anything is modified, so the throw leaves the tree as it was.
    for (SceneObject* ancestor = newParent; ancestor; ancestor = ancestor->_parent) {
        if (ancestor == &self) throw InvalidOperationException("Cannot make an object a child of itself or of its own descendant");
    }
    // World pose and activity must be read while the old parent is still in place.
    glm::vec3 position = Position();
    glm::quat rotation = Rotation();
    glm::vec3 scale = LossyScale();
    bool wasActive = self.ActiveInHierarchy();

    auto& from = self._parent ? self._parent->_children : self._scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& entry) { return entry.get() == &self; });
    // Ownership is taken out first; erasing a filled entry would delete the object.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from.erase(it);

    // Without a new parent the object becomes a root of the scene it is already in.
    Scene* scene = newParent ? newParent->_scene : self._scene;
    self._parent = newParent;
    auto& to = newParent ? newParent->_children : scene->_roots;
    to.push_back(std::move(owned));
    Reparented();
    if (scene != self._scene) {
        SetSceneRecursive(self, scene, [](SceneObject& object, Scene* target) { object._scene = target; });
    }

    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            // World scale 6 under a parent scale of 2 becomes local 3. An axis where the parent's
            // scale is 0 keeps the world value, avoiding a division by zero.
            if (parentScale[i] != 0.0f) scale[i] /= parentScale[i];
        }
        SetLocalScale(scale);
    } else {
        MarkChanged();
    }
    SceneManager::Current().RefreshActivation(self, wasActive);
}

int Transform::GetSiblingIndex() const {
    SceneObject& self = *_owner;
    auto& siblings = self._parent ? self._parent->_children : self._scene->_roots;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &self) return static_cast<int>(i);
    }
    return -1;
}

// The index is the final position, counted after removal: moving A to 2 in A B C D gives B C A D.
// Out-of-range values are clamped, so -5 means first.
void Transform::SetSiblingIndex(int index) {
    SceneObject& self = *_owner;
    auto& siblings = self._parent ? self._parent->_children : self._scene->_roots;
    int current = GetSiblingIndex();
    int last = static_cast<int>(siblings.size()) - 1;
    index = std::clamp(index, 0, last);
    if (current == index || current < 0) return;
    auto owned = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(owned));
    MarkChanged();
}

void Transform::SetAsLastSibling() {
    SceneObject& self = *_owner;
    auto& siblings = self._parent ? self._parent->_children : self._scene->_roots;
    SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

} // namespace Engine
