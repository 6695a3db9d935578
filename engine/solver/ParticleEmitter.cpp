/*
 * Checks an emitter's settings and ties its life to a solver's. Enabling resolves a solver and
 * registers there; from then on the solver drives the stream during its steps, and EmitParticle
 * adds single particles on request. Disabling leaves the registration and the particles in place,
 * while destruction hands both back.
 */
#include "engine/solver/ParticleEmitter.h"

#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/scene/SceneObject.h"
#include "engine/solver/detail/SolverImpl.h"

namespace Engine::Solver {

void ParticleEmitter::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.0f) throw ArgumentException("An emission speed must be finite and not negative", "speed");
    _speed = speed;
}

void ParticleEmitter::SetLifespan(float seconds) {
    // Infinity passes and means that age does not end a particle; NaN, zero and negative values
    // are refused.
    if (std::isnan(seconds) || seconds <= 0.0f) throw ArgumentException("A particle lifespan must be positive", "seconds");
    _lifespan = seconds;
}

void ParticleEmitter::SetKillHeight(float worldY) {
    if (std::isnan(worldY)) throw ArgumentException("A kill height must be a number", "worldY");
    _killHeight = worldY;
}

void ParticleEmitter::SetParticleRadius(float radius) {
    if (!std::isfinite(radius) || radius <= 0.0f) throw ArgumentException("A particle radius must be positive and finite", "radius");
    _radius = radius;
}

void ParticleEmitter::SetMaxParticles(int count) {
    // Lowering the limit below the number alive removes nothing here; emission just finds the
    // emitter full.
    if (count < 0) throw ArgumentOutOfRangeException("count", "The particle limit must not be negative");
    _maxParticles = count;
}

EmitterShape* ParticleEmitter::Shape() const {
    // A shape set explicitly wins over one on the emitter's own object.
    if (auto* shape = _shape.Get()) return shape;
    return GetComponent<EmitterShape>();
}

int ParticleEmitter::EmitParticle(glm::vec3 worldPosition, glm::vec3 worldVelocity) {
    auto* solver = _solver.Get();
    if (!solver || !_joined) {
        EngineLog::Warning("Particle emitter '" + Name() + "' is in no particle solver: the particle was not emitted");
        return -1;
    }
    return solver->Internal().EmitAt(*this, worldPosition, worldVelocity);
}

void ParticleEmitter::OnEnable() {
    auto* solver = ResolveSolver();
    if (!solver) {
        EngineLog::Warning("Particle emitter '" + Name() + "' found no particle solver and emits nothing");
        return;
    }
    // Enabling again is harmless, because AddEmitter ignores an emitter it already holds.
    solver->Internal().AddEmitter(*this);
    _joined = true;
}

// A switched-off emitter stops emitting; what it poured lives on until it expires.
void ParticleEmitter::OnDisable() { _pending = 0.0f; }

void ParticleEmitter::OnDestroy() {
    if (auto* solver = _solver.Get(); solver && _joined) solver->Internal().RemoveEmitter(*this, true);
    // Needed when the solver is already gone and RemoveEmitter could not clear the list.
    _indices.clear();
    _joined = false;
}

} // namespace Engine::Solver
