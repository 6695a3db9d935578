#pragma once
// Forwards the trigger contacts of its object's collider to a game event with the other collider.
// Needs a collider: one box collider is added when the object has none.
#include "core/events/GameEvent.h"
#include "engine/base/TypeName.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace Core::Runtime::EngineTools::Bypassers {

class TriggerBypasser : public Engine::Component {
public:
    Events::GameEvent<Engine::Collider&>& OnEnter() { return _onEnter; }
    Events::GameEvent<Engine::Collider&>& OnExit() { return _onExit; }

    void OnCreate() override;
    void OnTriggerEnter(Engine::Collider& other) override { _onEnter.Invoke(other); }
    void OnTriggerExit(Engine::Collider& other) override { _onExit.Invoke(other); }
    void OnDestroy() override;

private:
    Events::GameEvent<Engine::Collider&> _onEnter;
    Events::GameEvent<Engine::Collider&> _onExit;
};

} // namespace Core::Runtime::EngineTools::Bypassers

GAMEHOST_TYPE_NAME(Core::Runtime::EngineTools::Bypassers::TriggerBypasser,
                   "Core.Runtime.EngineTools.Bypassers.TriggerBypasser", "Core");
