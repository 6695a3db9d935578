#pragma once
// Forwards each fixed physics step to a game event, so that physics-step work of logic objects
// listens to one shared event.
#include "core/events/GameEvent.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace Core::Runtime::EngineTools::Bypassers {

class PhysicsStepBypasser : public Engine::Component {
public:
    Events::GameEvent<>& OnPhysicsStep() { return _onPhysicsStep; }

    void PhysicsStep() override { _onPhysicsStep.Invoke(); }
    void OnDestroy() override { _onPhysicsStep.Clear(); }

private:
    Events::GameEvent<> _onPhysicsStep;
};

} // namespace Core::Runtime::EngineTools::Bypassers

GAMEHOST_TYPE_NAME(Core::Runtime::EngineTools::Bypassers::PhysicsStepBypasser,
                   "Core.Runtime.EngineTools.Bypassers.PhysicsStepBypasser", "Core");
