/*
 * Resolves an actor's solver: a live reference is used as it is, otherwise FindSolverFor searches
 * and its answer is remembered.
 */
#include "engine/solver/ParticleActor.h"

#include "engine/scene/SceneObject.h"
#include "engine/solver/ParticleSolver.h"

namespace Engine::Solver {

void ParticleActor::SetSolver(ParticleSolver* solver) { _solver = solver; }

ParticleSolver* ParticleActor::ResolveSolver() {
    if (auto* solver = _solver.Get()) return solver;
    auto* found = FindSolverFor(GetSceneObject());
    _solver = found;
    return found;
}

} // namespace Engine::Solver
