/*
 * Passes the phases of a step on to a list of held solvers, in the order they were added. Each
 * phase goes through ForEachSolver, which first drops the references whose solver is gone and then
 * calls the rest. The list is the only state here; the order of the phases is left to the class
 * that derives from this base.
 */
#include "engine/solver/SolverStepping.h"

#include <algorithm>

#include "engine/base/Exceptions.h"

namespace Engine::Solver {

void SolverUpdaterBase::AddSolver(SteppedSolver* solver) {
    if (!solver) throw ArgumentNullException("solver");
    // A solver added twice keeps one entry, so no phase runs twice on it.
    if (std::find(_solvers.begin(), _solvers.end(), solver) == _solvers.end()) _solvers.emplace_back(solver);
}

void SolverUpdaterBase::RemoveSolver(SteppedSolver* solver) {
    std::erase_if(_solvers, [solver](const Ref<SteppedSolver>& held) { return held.Raw() == solver; });
}

int SolverUpdaterBase::SolverCount() {
    std::erase_if(_solvers, [](const Ref<SteppedSolver>& held) { return !held.IsAlive(); });
    return static_cast<int>(_solvers.size());
}

template <class F>
void SolverUpdaterBase::ForEachSolver(F&& call) {
    std::erase_if(_solvers, [](const Ref<SteppedSolver>& held) { return !held.IsAlive(); });
    // A copy: a solver may add or remove solvers while it is called.
    auto solvers = _solvers;
    for (const auto& solver : solvers) {
        // Tested again, since an earlier call in this same pass may have destroyed this solver.
        if (solver) call(*solver);
    }
}

void SolverUpdaterBase::PrepareFrame() {
    ForEachSolver([](SteppedSolver& solver) { solver.PrepareFrame(); });
}

void SolverUpdaterBase::BeginStep(float stepTime) {
    ForEachSolver([stepTime](SteppedSolver& solver) { solver.BeginStep(stepTime); });
}

void SolverUpdaterBase::Substep(float stepTime, float substepTime, int substepsLeft) {
    ForEachSolver([=](SteppedSolver& solver) { solver.Substep(stepTime, substepTime, substepsLeft); });
}

void SolverUpdaterBase::EndStep(float substepTime) {
    ForEachSolver([substepTime](SteppedSolver& solver) { solver.EndStep(substepTime); });
}

void SolverUpdaterBase::Interpolate(float stepTime, float accumulatedTime) {
    ForEachSolver([=](SteppedSolver& solver) { solver.Interpolate(stepTime, accumulatedTime); });
}

} // namespace Engine::Solver
