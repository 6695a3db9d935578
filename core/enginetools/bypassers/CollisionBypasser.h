#pragma once
// Forwards the physics contacts of its object's collider to a game event, so that plain logic
// objects can listen. Needs a collider: one box collider is added when the object has none.
#include "core/events/GameEvent.h"
#include "engine/base/TypeName.h"
#include "engine/physics/Contact.h"
#include "engine/scene/Component.h"

namespace Core::Runtime::EngineTools::Bypassers {

class CollisionBypasser : public Engine::Component {
public:
    Events::GameEvent<const Engine::Contact&>& OnEnter() { return _onEnter; }
    Events::GameEvent<const Engine::Contact&>& OnExit() { return _onExit; }

    void OnCreate() override;
    void OnContactEnter(const Engine::Contact& contact) override { _onEnter.Invoke(contact); }
    void OnContactExit(const Engine::Contact& contact) override { _onExit.Invoke(contact); }
    void OnDestroy() override;

private:
    Events::GameEvent<const Engine::Contact&> _onEnter;
    Events::GameEvent<const Engine::Contact&> _onExit;
};

} // namespace Core::Runtime::EngineTools::Bypassers

GAMEHOST_TYPE_NAME(Core::Runtime::EngineTools::Bypassers::CollisionBypasser,
                   "Core.Runtime.EngineTools.Bypassers.CollisionBypasser", "Core");
