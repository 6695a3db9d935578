/*
 * Keeps the list of particle solvers and passes the stepping calls on to them in the order they
 * were added. FluidPhysicsUpdater drives a step as PrepareFrame, BeginStep, the substeps and
 * EndStep, and calls Interpolate in each frame. These calls share ForEachSolver, which first drops
 * the solvers that are no longer alive.
 */
#include "shell/physics/ParticleSolver.h"

#include <algorithm>

#include "engine/base/Exceptions.h"

namespace App::Runtime::Physics {

// A solver added twice is held once; a second entry would make it advance twice in each step.
void ParticleSolverUpdaterBase::AddSolver(ParticleSolver* solver) {
    if (!solver) throw Engine::ArgumentNullException("solver");
    if (std::find(_solvers.begin(), _solvers.end(), solver) == _solvers.end()) _solvers.emplace_back(solver);
}

void ParticleSolverUpdaterBase::RemoveSolver(ParticleSolver* solver) {
    std::erase_if(_solvers, [solver](const Engine::Ref<ParticleSolver>& held) { return held.Raw() == solver; });
}

// Not a pure query: the dead entries are removed from the list first, so the count covers living
// solvers only.
int ParticleSolverUpdaterBase::SolverCount() {
    std::erase_if(_solvers, [](const Engine::Ref<ParticleSolver>& held) { return !held.IsAlive(); });
    return static_cast<int>(_solvers.size());
}

// The pass runs over the list as it stood at the start. A solver added during it gets its first
// call in the next pass, and one removed during it but still alive is called once more.
template <class F>
void ParticleSolverUpdaterBase::ForEachSolver(F&& call) {
    std::erase_if(_solvers, [](const Engine::Ref<ParticleSolver>& held) { return !held.IsAlive(); });
    // A copy: a solver may add or remove solvers while it is called.
    auto solvers = _solvers;
    for (const auto& solver : solvers) {
        // Tested again although the dead were just dropped, because a solver called earlier in
        // this pass may have destroyed this one.
        if (solver) call(*solver);
    }
}

void ParticleSolverUpdaterBase::PrepareFrame() {
    ForEachSolver([](ParticleSolver& solver) { solver.PrepareFrame(); });
}

void ParticleSolverUpdaterBase::BeginStep(float stepTime) {
    ForEachSolver([stepTime](ParticleSolver& solver) { solver.BeginStep(stepTime); });
}

void ParticleSolverUpdaterBase::Substep(float stepTime, float substepTime, int substepsLeft) {
    ForEachSolver([=](ParticleSolver& solver) { solver.Substep(stepTime, substepTime, substepsLeft); });
}

void ParticleSolverUpdaterBase::EndStep(float substepTime) {
    ForEachSolver([substepTime](ParticleSolver& solver) { solver.EndStep(substepTime); });
}

void ParticleSolverUpdaterBase::Interpolate(float stepTime, float accumulatedTime) {
    ForEachSolver([=](ParticleSolver& solver) { solver.Interpolate(stepTime, accumulatedTime); });
}

} // namespace App::Runtime::Physics
