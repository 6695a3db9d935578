#pragma once
// Takes rigid-body stepping out of the fixed-step loop: while an updater exists the engine does
// not step its physics by itself, and the updater advances it by at most one fixed step per
// frame from the per-frame callback, dropping the surplus. With frames longer than the fixed
// step simulated time so runs slower than real time, which keeps slow devices stable.
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace Engine {
class PhysicsWorld;
}

namespace App::Runtime::Physics {

class EnginePhysicsUpdater : public Engine::Component {
public:
    float AccumulatedTime() const { return _accumulatedTime; }
    // The engine's automatic-simulation setting found when this updater was created.
    bool AutoSimulationFound() const { return _autoSimulation; }

    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool _autoSimulation = true;
    float _accumulatedTime = 0.0f;
    Engine::PhysicsWorld* _physics = nullptr;
};

} // namespace App::Runtime::Physics

GAMEHOST_TYPE_NAME(App::Runtime::Physics::EnginePhysicsUpdater, "App.Runtime.Physics.EnginePhysicsUpdater", "App");
