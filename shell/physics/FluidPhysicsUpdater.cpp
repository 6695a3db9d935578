/*
 * Steps the particle solvers from the frame callback and then has them interpolate in every frame,
 * stepped or not. The time left in _accumulatedTime links one frame to the next.
 */
#include "shell/physics/FluidPhysicsUpdater.h"

#include <algorithm>

#include "engine/loop/Time.h"

namespace App::Runtime::Physics {

void FluidPhysicsUpdater::Update() {
    const float fixedStep = Engine::Time::FixedDeltaTime();
    if (_accumulatedTime >= fixedStep) {
        const int substeps = std::max(_substeps, 1);
        const float substepTime = fixedStep / static_cast<float>(substeps);
        PrepareFrame();
        BeginStep(fixedStep);
        // The last argument counts down to 1. With a fixed step of 0.02 s and 4 substeps, each
        // lasts 0.005 s and the solvers see 4, 3, 2, 1 left.
        for (int k = 0; k < substeps; ++k) Substep(fixedStep, substepTime, substeps - k);
        EndStep(substepTime);
    }
    while (_accumulatedTime >= fixedStep) _accumulatedTime -= fixedStep;
    // Added after the surplus was taken off, so Interpolate can receive more than a full step:
    // 0.01 left plus a 0.03 frame gives 0.04 against a step of 0.02.
    _accumulatedTime += Engine::Time::DeltaTime();
    Interpolate(fixedStep, _accumulatedTime);
}

} // namespace App::Runtime::Physics
