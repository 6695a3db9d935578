#pragma once
// The shell steps the particle solvers through the engine's stepping interface: a solver is any
// component with the five stepping calls, and FluidPhysicsUpdater holds the ones it steps.
#include "engine/solver/SolverStepping.h"

namespace App::Runtime::Physics {

using ParticleSolver = Engine::Solver::SteppedSolver;
using ParticleSolverUpdaterBase = Engine::Solver::SolverUpdaterBase;

} // namespace App::Runtime::Physics
