/*
 * Runs the belt game: items are spawned at the start of a spline, carried along it and destroyed
 * at its end unless the player pulls them off. ItemSpawnerLogic owns the list of items still on
 * the belt, ConveyorTileMoverLogic scrolls the belt's texture with the same conveyor speed, and
 * ItemMoveLogic turns finger events into a spring-joint drag. A grabbed item is first taken out of
 * the spawner's list and loses its follower, so belt and joint never both move it. Each logic
 * class gets its services through Inject, then needs Initialize to start its tasks or
 * subscriptions and Terminate to end them.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "core/helpers/EnumerableExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"
#include "games/Durnaby/DurnabyModule.h"

namespace Games::Durnaby {

using App::Runtime::DependencyInjection::DependencyScope;

namespace {
glm::vec2 ScreenSize() {
    return {static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
}

// Rounds to the nearest whole millisecond rather than cutting off. A positive span below half a
// millisecond, such as 0.4 ms, becomes 0, and ItemSpawnerLogic::Initialize then refuses it like a
// zero interval.
std::chrono::milliseconds ToMilliseconds(Definitions::TimeSpan span) {
    return std::chrono::round<std::chrono::milliseconds>(span);
}
} // namespace

// ---- behaviours and scene provider -----------------------------------------------------------

namespace Behaviours {

// Remembers the body's own drag values before any drag can change them; StopDrag puts these back.
// Without a body the reference stays empty, and StartDrag and StopDrag report that through Deref.
void DurnabyItemBehaviour::OnCreate() {
    auto* body = GetComponent<Engine::Rigidbody>();
    _rigidbody = body;
    if (!body) return;
    _drag = body->Drag();
    _angularDrag = body->AngularDrag();
}

void DurnabyItemBehaviour::StartDrag() {
    auto& body = Engine::Deref(_rigidbody.Get(), "The item has no rigid body");
    // A kinematic body ignores joint forces, so the spring could not pull the item while this flag
    // was on. StopDrag leaves it off, and a released item goes on under physics.
    body.SetIsKinematic(false);
    body.SetDrag(DragWhileDragged);
    body.SetAngularDrag(AngularDragWhileDragged);
}

void DurnabyItemBehaviour::StopDrag() {
    auto& body = Engine::Deref(_rigidbody.Get(), "The item has no rigid body");
    body.SetDrag(_drag);
    body.SetAngularDrag(_angularDrag);
}

} // namespace Behaviours

namespace SceneProvider {

// Takes the first renderer found below the creator, inactive children included. Null means no
// creator or no renderer yet: the tile mover's Initialize reports that as an error, while its
// per-frame step just skips it.
Engine::Render::MeshRenderer* DurnabySceneProvider::MeshRendererDurnaby() const {
    auto* creator = _meshRendererCreator.Get();
    if (!creator) return nullptr;
    auto renderers = creator->GetComponentsInChildren<Engine::Render::MeshRenderer>(true);
    return renderers.empty() ? nullptr : renderers.front();
}

Engine::Splines::Spline* DurnabySceneProvider::Path() const {
    auto* creator = _pathCreator.Get();
    return creator ? creator->GetPath() : nullptr;
}

} // namespace SceneProvider

namespace Logic {

// ---- ConveyorTileMoverLogic ------------------------------------------------------------------

int ConveyorTileMoverLogic::BaseMap() {
    static const int id = Engine::Assets::Material::PropertyToId("_BaseMap");
    return id;
}

// The scope fills the fields through Inject, so the services resolved there have to be registered
// in the game scope before this object is built.
ConveyorTileMoverLogic::ConveyorTileMoverLogic() { DependencyScope::Game().Inject(*this); }

void ConveyorTileMoverLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::DurnabySceneProvider>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

void ConveyorTileMoverLogic::Initialize() {
    auto& renderer = Engine::Deref(_sceneProvider->MeshRendererDurnaby(), "The belt of Durnaby has no mesh renderer");
    auto materials = renderer.Materials();
    // A copy of its own, so scrolling never reaches other users of the shared material.
    _material = materials.empty() || !materials.front() ? std::make_shared<Engine::Assets::Material>()
                                                        : std::make_shared<Engine::Assets::Material>(*materials.front());
    _taskAggregator->LaunchEachFrame([this] { HandleMoveTile(); }, true);
}

// The per-frame task captures this, so it has to be stopped before the object goes away.
void ConveyorTileMoverLogic::Terminate() { _taskAggregator->Terminate(); }

void ConveyorTileMoverLogic::HandleMoveTile() {
    // Scaled by frame time, so the scroll does not depend on the frame rate: at a speed of 2, half
    // a second lowers y by 1. The speed is read anew each frame.
    _currentOffset.y -= Engine::Time::DeltaTime() * _defs->Conveyor.Speed;
    _material->SetTextureOffset(BaseMap(), _currentOffset);
    if (auto* renderer = _sceneProvider->MeshRendererDurnaby()) renderer->SetMaterial(_material);
}

// ---- ItemSpawnerLogic ------------------------------------------------------------------------

ItemSpawnerLogic::ItemSpawnerLogic() { DependencyScope::Game().Inject(*this); }

void ItemSpawnerLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _sceneProvider = injector.Resolve<SceneProvider::DurnabySceneProvider>();
    _errorHandler = injector.Resolve<Core::Runtime::ErrorsHandling::ErrorHandler>();
}

// Starts two independent tasks. A bad interval stops only the spawning and is reported rather than
// thrown, so the sweep at the belt's end is launched in either case.
void ItemSpawnerLogic::Initialize() {
    const auto interval = ToMilliseconds(_defs->Conveyor.SpawnInterval);
    if (interval.count() > 0) {
        _taskAggregator->LaunchEachDelay([this] { SpawnItem(); }, interval);
    } else {
        // Every frame would otherwise fill the belt without end.
        _errorHandler->Process(std::make_exception_ptr(Engine::InvalidOperationException(
            "SpawnInterval of Definitions/Durnaby/Conveyor must be positive; no item is put on the belt")));
    }
    _taskAggregator->LaunchEachFrame([this] { DestroyItemsAtTheEndOfPath(); });
}

void ItemSpawnerLogic::Terminate() { _taskAggregator->Terminate(); }

// Picks among the enabled definitions, instantiates the template and sets it on the path. Returns
// null when nothing is enabled, and throws when the template lacks the item component; an item is
// tracked only once it is fully set up.
Behaviours::DurnabyItemBehaviour* ItemSpawnerLogic::SpawnItem() {
    std::vector<const Definitions::ItemDef*> enabled;
    for (const auto& [key, item] : _defs->Items.Items)
        if (item.Enabled) enabled.push_back(&item);
    const auto* chosen = Core::Runtime::Helpers::GetRandomElement(enabled);
    if (!chosen) {
        // This runs at each spawn interval, so the flag keeps a set-up without enabled items from
        // repeating the same warning for as long as this object lives.
        if (!_warnedNoItem) Engine::EngineLog::Warning(NoEnabledItemWarning);
        _warnedNoItem = true;
        return nullptr;
    }
    auto itemTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(chosen->ObjectTemplate);
    auto* object = itemTemplate->Instantiate();
    auto* item = object->GetComponent<Behaviours::DurnabyItemBehaviour>();
    if (!item) {
        // The instance is already in the scene at this point and is in no list, so it has to be
        // removed before the throw or it would stay there.
        Engine::DestroyImmediate(object);
        throw Engine::InvalidOperationException("The item template " + chosen->ObjectTemplate + " has no DurnabyItemBehaviour");
    }
    auto* follower = object->AddComponent<Engine::Splines::SplineFollower>();
    follower->Path = _sceneProvider->Path();
    // Read once at spawning: items already on the belt keep the speed they started with, unlike
    // the scrolling texture.
    follower->Speed = _defs->Conveyor.Speed / SpeedDivisor;
    follower->Loop = false;
    follower->SetPosition(0.0f);
    // On the belt's start from its first frame, not at the template's place.
    if (follower->Path.Get()) follower->ApplyPose();
    _items.push_back({item, follower});
    return item;
}

void ItemSpawnerLogic::DestroyItemsAtTheEndOfPath() {
    // Arrivals are collected first because Destroy erases from _items through Forget, which would
    // invalidate the iterators of the loop above. An item whose follower is gone never counts as
    // arrived.
    std::vector<Behaviours::DurnabyItemBehaviour*> arrived;
    for (const auto& tracked : _items) {
        auto* follower = tracked.Follower.Get();
        if (tracked.Item.Get() && follower && follower->Position() >= EndOfPath) arrived.push_back(tracked.Item.Get());
    }
    for (auto* item : arrived) Destroy(item);
    // Items destroyed by anything else are no longer tracked.
    std::erase_if(_items, [](const TrackedItem& tracked) { return !tracked.Item.Get(); });
}

// Untracks first, so the list holds no entry for an object about to go. A null item is allowed: it
// only clears entries whose item has already vanished.
void ItemSpawnerLogic::Destroy(Behaviours::DurnabyItemBehaviour* item) {
    Forget(item);
    if (item) Engine::Destroy(&item->GetSceneObject());
}

void ItemSpawnerLogic::Forget(Behaviours::DurnabyItemBehaviour* item) {
    std::erase_if(_items, [item](const TrackedItem& tracked) { return tracked.Item.Get() == item; });
}

Engine::Splines::SplineFollower* ItemSpawnerLogic::FollowerOf(const Behaviours::DurnabyItemBehaviour* item) const {
    for (const auto& tracked : _items)
        if (tracked.Item.Get() == item) return tracked.Follower.Get();
    return nullptr;
}

// ---- ItemMoveLogic ---------------------------------------------------------------------------

ItemMoveLogic::ItemMoveLogic() { DependencyScope::Game().Inject(*this); }

void ItemMoveLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _sceneProvider = injector.Resolve<SceneProvider::DurnabySceneProvider>();
    // Forget works on the spawner's own _items, so this has to be the same instance that spawned
    // the items.
    _itemSpawnerLogic = injector.Resolve<ItemSpawnerLogic>();
}

void ItemMoveLogic::Initialize() {
    _subscribeAggregator->ListenFingerDown(SubscribeAggregator::FingerHandler(this, &ItemMoveLogic::HandleFingerDown));
    _subscribeAggregator->ListenFingerUpdate(SubscribeAggregator::FingerHandler(this, &ItemMoveLogic::HandleFingerUpdate));
    _subscribeAggregator->ListenFingerUp(SubscribeAggregator::FingerHandler(this, &ItemMoveLogic::HandleFingerUp));
}

void ItemMoveLogic::Terminate() { _subscribeAggregator->ClearSubscriptions(); }

// Starts a drag if the finger began outside the interface and its ray hits a collider belonging to
// an item. The parent lookup lets a collider on a child object count for the whole item.
void ItemMoveLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    if (finger.StartedOverGui) return;
    auto* camera = _sceneProvider->Camera();
    if (!camera) return;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->ScreenPointToRay(finger.ScreenPosition, ScreenSize()), hit)) return;
    auto* collider = hit.GetCollider();
    auto* item = collider ? collider->GetSceneObject().GetComponentInParent<Behaviours::DurnabyItemBehaviour>() : nullptr;
    if (!item) return;
    // From here on the spawner's sweep no longer destroys this item at the belt's end.
    _itemSpawnerLogic->Forget(item);
    if (auto* follower = item->GetComponent<Engine::Splines::SplineFollower>()) {
        // Off at once, so it moves the item no more in this frame; gone at the frame's end.
        follower->SetEnabled(false);
        Engine::Destroy(follower);
    }
    item->StartDrag();
    auto& joint = Engine::Deref(_sceneProvider->SpringJoint(), "Durnaby's scene has no spring joint");
    joint.SetConnectedBody(item->Rigidbody());
    // The anchor is given in the item's local space, so the spring holds it at the touched spot.
    // For an unrotated, unscaled item at x = 2 hit at x = 2.3, the anchor's x is 0.3.
    joint.SetConnectedAnchor(item->GetTransform().InverseTransformPoint(hit.Point));
    _itemBehaviour = item;
}

void ItemMoveLogic::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    if (!_itemBehaviour.Get()) return;
    auto* camera = _sceneProvider->Camera();
    auto* plane = _sceneProvider->DragPlane();
    auto* joint = _sceneProvider->SpringJoint();
    if (!camera || !plane || !joint) return;
    // A ray that misses the plane leaves the joint where it is, not at the world's origin.
    auto point = plane->ProjectScreenPoint(*camera, finger.ScreenPosition, ScreenSize());
    if (!point) return;
    // Only the joint is moved; the item follows through the spring, so it can swing and collide on
    // the way.
    joint->GetTransform().SetPosition(*point);
}

// Ends the drag: restores the item's drag values, frees the joint, then clears the reference so
// later finger updates do nothing until the next grab.
void ItemMoveLogic::HandleFingerUp(const Engine::Input::Finger&) {
    auto* item = _itemBehaviour.Get();
    if (!item) return;
    item->StopDrag();
    if (auto* joint = _sceneProvider->SpringJoint()) joint->SetConnectedBody(nullptr);
    _itemBehaviour = nullptr;
}

} // namespace Logic

} // namespace Games::Durnaby
