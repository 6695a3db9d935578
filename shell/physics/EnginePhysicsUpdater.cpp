#include "shell/physics/EnginePhysicsUpdater.h"

#include <algorithm>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace App::Runtime::Physics {

namespace {

// Shared by the updaters of one physics world: a second updater in a scene must neither step
// the physics a second time in a frame nor, when it goes first, switch the automatic
// simulation back on under the one that stays.
struct ManualStepping {
    const Engine::PhysicsWorld* World = nullptr;
    int Updaters = 0;
    bool AutoSimulationBefore = true;
    long long LastSteppedFrame = -1;
};

std::vector<ManualStepping>& Steppings() {
    static std::vector<ManualStepping> steppings;
    return steppings;
}

ManualStepping* Find(const Engine::PhysicsWorld* world) {
    auto& steppings = Steppings();
    auto found = std::find_if(steppings.begin(), steppings.end(), [world](const ManualStepping& s) { return s.World == world; });
    return found == steppings.end() ? nullptr : &*found;
}

} // namespace

void EnginePhysicsUpdater::OnCreate() {
    auto& physics = Engine::PhysicsWorld::Current();
    _physics = &physics;
    _autoSimulation = physics.AutoSimulation();
    auto* stepping = Find(&physics);
    if (!stepping) {
        Steppings().push_back({&physics, 0, _autoSimulation, -1});
        stepping = &Steppings().back();
    }
    ++stepping->Updaters;
    physics.SetAutoSimulation(false);
}

void EnginePhysicsUpdater::Update() {
    if (!_physics) return;
    _accumulatedTime += Engine::Time::DeltaTime();
    const float fixedStep = Engine::Time::FixedDeltaTime();
    if (_accumulatedTime >= fixedStep) {
        auto* stepping = Find(_physics);
        long long frame = Engine::Time::FrameCount();
        if (stepping && stepping->LastSteppedFrame != frame) {
            stepping->LastSteppedFrame = frame;
            _physics->Simulate(fixedStep);
        }
    }
    while (_accumulatedTime >= fixedStep) _accumulatedTime -= fixedStep;
}

void EnginePhysicsUpdater::OnDestroy() {
    if (!_physics) return;
    if (auto* stepping = Find(_physics); stepping && --stepping->Updaters == 0) {
        _physics->SetAutoSimulation(stepping->AutoSimulationBefore);
        std::erase_if(Steppings(), [this](const ManualStepping& s) { return s.World == _physics; });
    }
    _physics = nullptr;
}

} // namespace App::Runtime::Physics
