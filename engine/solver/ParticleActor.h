#pragma once
// What owns particles in a solver: an emitter's fluid or a soft body. An actor joins its
// solver (set explicitly, or found by FindSolverFor) when it is enabled and leaves it when it
// is disabled or destroyed.
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine::Solver {

class ParticleSolver;

class ParticleActor : public Component {
public:
    // The solver to join; null finds one when the actor is enabled. Set before enabling.
    void SetSolver(ParticleSolver* solver);
    ParticleSolver* Solver() const { return _solver.Get(); }
    // The solver indices of this actor's particles (a soft body's stay while it is off).
    const std::vector<int>& ParticleIndices() const { return _indices; }

protected:
    friend class ParticleSolver;
    friend struct ParticleSolverImplAccess;
    ParticleSolver* ResolveSolver();
    Ref<ParticleSolver> _solver;
    std::vector<int> _indices;
};

} // namespace Engine::Solver

GAMEHOST_TYPE_NAME(Engine::Solver::ParticleActor, "Engine.Solver.ParticleActor", "Engine");
