#include "core/enginetools/bypassers/CollisionBypasser.h"
#include "core/enginetools/bypassers/TriggerBypasser.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace Core::Runtime::EngineTools::Bypassers {

namespace {

// What a required companion is: the object always has a collider for the forwarder to hear.
void RequireCollider(Engine::Component& forwarder) {
    if (!forwarder.GetComponent<Engine::Collider>()) forwarder.GetSceneObject().AddComponent<Engine::BoxCollider>();
}

} // namespace

void CollisionBypasser::OnCreate() { RequireCollider(*this); }

void CollisionBypasser::OnDestroy() {
    _onEnter.Clear();
    _onExit.Clear();
}

void TriggerBypasser::OnCreate() { RequireCollider(*this); }

void TriggerBypasser::OnDestroy() {
    _onEnter.Clear();
    _onExit.Clear();
}

} // namespace Core::Runtime::EngineTools::Bypassers
