#pragma once
// Steps the particle solvers from the per-frame callback, at most one fixed step per frame cut
// into substeps. The frame's time counts after the test for a step, so the solvers step one
// frame later than the rigid-body updater would for the same frame times.
#include "engine/base/TypeName.h"
#include "shell/physics/ParticleSolver.h"

namespace App::Runtime::Physics {

class FluidPhysicsUpdater : public ParticleSolverUpdaterBase {
public:
    int Substeps() const { return _substeps; }
    // Set by the scene; a value below 1 counts as 1.
    void SetSubsteps(int substeps) { _substeps = substeps; }
    float AccumulatedTime() const { return _accumulatedTime; }

    void Update() override;

private:
    int _substeps = 1;
    float _accumulatedTime = 0.0f;
};

} // namespace App::Runtime::Physics

GAMEHOST_TYPE_NAME(App::Runtime::Physics::FluidPhysicsUpdater, "App.Runtime.Physics.FluidPhysicsUpdater", "App");
