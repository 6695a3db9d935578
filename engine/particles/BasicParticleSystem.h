#pragma once
// The playback controls that the scene's particle systems and the UI's particles share. A call
// "with children" reaches the systems of the same kind on the object and below it, inactive
// ones included, so an effect built of several systems starts and stops as one.
//
// Enabling a system whose PlayOnEnable is set plays it; disabling it (or deactivating its
// object) stops it and clears its particles, so an effect taken out of a pool starts afresh.
#include <algorithm>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/loop/Time.h"
#include "engine/particles/ParticleModel.h"
#include "engine/scene/SceneObject.h"

namespace Engine::Particles {

template <class Self, class Base>
class BasicParticleSystem : public Base {
public:
    explicit BasicParticleSystem(ParticleSettings settings = {}) : _simulation(std::move(settings)) {}

    ParticleSettings& Settings() { return _simulation.Settings(); }
    const ParticleSettings& Settings() const { return _simulation.Settings(); }
    MainModule& Main() { return _simulation.Main(); }
    const MainModule& Main() const { return _simulation.Main(); }
    EmissionModule& Emission() { return _simulation.Emission(); }
    const EmissionModule& Emission() const { return _simulation.Emission(); }
    ShapeModule& Shape() { return _simulation.Shape(); }
    const ShapeModule& Shape() const { return _simulation.Shape(); }
    ParticleSimulation& Simulation() { return _simulation; }
    const ParticleSimulation& Simulation() const { return _simulation; }

    void Play(bool withChildren = true) {
        ForEach(withChildren, [](ParticleSimulation& simulation) { simulation.Play(); });
    }
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting) {
        ForEach(withChildren, [behavior](ParticleSimulation& simulation) { simulation.Stop(behavior); });
    }
    void Pause(bool withChildren = true) {
        ForEach(withChildren, [](ParticleSimulation& simulation) { simulation.Pause(); });
    }
    void Clear(bool withChildren = true) {
        ForEach(withChildren, [](ParticleSimulation& simulation) { simulation.Clear(); });
    }
    bool IsAlive(bool withChildren = true) const {
        if (!withChildren) return _simulation.IsAlive();
        for (const Self* system : this->GetSceneObject().template GetComponentsInChildren<Self>(true)) {
            if (system->Simulation().IsAlive()) return true;
        }
        return false;
    }

    bool IsPlaying() const { return _simulation.IsPlaying(); }
    bool IsPaused() const { return _simulation.IsPaused(); }
    bool IsStopped() const { return _simulation.IsStopped(); }
    bool IsEmitting() const { return _simulation.IsEmitting(); }
    int ParticleCount() const { return _simulation.ParticleCount(); }
    const std::vector<Particle>& Particles() const { return _simulation.Particles(); }
    // Position in the current cycle, in seconds.
    float Time() const { return _simulation.Time(); }

    // Emits this many particles at once, also while stopped.
    void Emit(int count) { _simulation.Emit(count, this->GetTransform().LocalToWorldMatrix()); }
    // Emits one particle as if the emitter stood at the world point (its turn and scale kept),
    // the emission shape applied on top of that point; also while stopped.
    void EmitAt(glm::vec3 worldPoint) { _simulation.EmitAt(worldPoint, this->GetTransform().LocalToWorldMatrix()); }
    // Advances this system by the given simulation time now, outside the frame loop.
    void Simulate(float seconds) { _simulation.Step(seconds, this->GetTransform().LocalToWorldMatrix()); }

    // Maps particle positions to the world: the emitter's matrix in local space, none in world space.
    glm::mat4 ParticlesToWorld() const {
        if (Main().Space == SimulationSpace::World) return glm::mat4(1.0f);
        return this->GetTransform().LocalToWorldMatrix();
    }

    void OnEnable() override {
        Base::OnEnable();
        if (Main().PlayOnEnable) _simulation.Play();
    }
    void OnDisable() override {
        Base::OnDisable();
        _simulation.Stop(StopBehavior::StopEmittingAndClear);
    }
    void Update() override {
        Base::Update();
        float dt = Main().UseUnscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
        Simulate(dt * std::max(0.0f, Main().SimulationSpeed));
    }

private:
    template <class F>
    void ForEach(bool withChildren, F&& apply) {
        if (!withChildren) {
            apply(_simulation);
            return;
        }
        for (Self* system : this->GetSceneObject().template GetComponentsInChildren<Self>(true)) {
            apply(system->Simulation());
        }
    }

    ParticleSimulation _simulation;
};

} // namespace Engine::Particles
