#pragma once
// The stepping interface of the particle solvers (fluids and soft bodies) and the base of the
// components that step them. A solver advances in steps of fixed length cut into substeps;
// between steps its rendering is interpolated by the time accumulated since the last step.
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine::Solver {

class SteppedSolver : public Component {
public:
    // Once per frame in which a step follows, before it.
    virtual void PrepareFrame() {}
    virtual void BeginStep(float stepTime) = 0;
    // substepsLeft counts this substep too: n, n - 1, ..., 1.
    virtual void Substep(float stepTime, float substepTime, int substepsLeft) = 0;
    virtual void EndStep(float substepTime) = 0;
    virtual void Interpolate(float stepTime, float accumulatedTime) = 0;
};

// Holds the solvers it steps; a destroyed solver is skipped and forgotten.
class SolverUpdaterBase : public Component {
public:
    void AddSolver(SteppedSolver* solver);
    void RemoveSolver(SteppedSolver* solver);
    int SolverCount();

protected:
    void PrepareFrame();
    void BeginStep(float stepTime);
    void Substep(float stepTime, float substepTime, int substepsLeft);
    void EndStep(float substepTime);
    void Interpolate(float stepTime, float accumulatedTime);

private:
    template <class F>
    void ForEachSolver(F&& call);
    std::vector<Ref<SteppedSolver>> _solvers;
};

} // namespace Engine::Solver

GAMEHOST_TYPE_NAME(Engine::Solver::SteppedSolver, "Engine.Solver.SteppedSolver", "Engine");
GAMEHOST_TYPE_NAME(Engine::Solver::SolverUpdaterBase, "Engine.Solver.SolverUpdaterBase", "Engine");
