#pragma once
// The particle solver: fluid particles from emitters, soft bodies, and their collisions with the
// physics layer's colliders and with the solver's own colliders, by position-based dynamics.
//
// Particles live under stable indices: an index stays with its particle while it lives (a soft
// body keeps its indices while it is switched off, too), and freed indices are handed out again,
// lowest first. Particle data is kept in the solver's space, the local space of the solver's
// object (rigid, with at most a uniform scale); SolverToWorld and WorldToSolver convert.
//
// A step (BeginStep, Substep..., EndStep, stepped by a SolverUpdaterBase such as the shell's
// FluidPhysicsUpdater) emits, predicts positions under gravity and external forces, finds
// neighbours on a uniform grid, and runs a fixed number of constraint iterations per substep:
// fluid density, particle collisions, soft-body shape matching and collider contacts. At the
// end of the step it kills expired particles and reports, once, on the calling thread, the
// contacts between particles and colliders. Equal inputs give equal steps, bit for bit,
// whatever the number of threads.
//
// Writes through the setters take effect at once; values that are not finite, negative inverse
// masses and radii that are not positive are refused with ArgumentException, and an index
// outside 0..ParticleCount()-1 with ArgumentOutOfRangeException.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/Color.h"
#include "engine/base/Signal.h"
#include "engine/solver/SolverStepping.h"
#include "engine/solver/SolverTypes.h"

namespace Engine::Solver {

class ParticleActor;
class SoftBody;
class ParticleEmitter;

struct SolverSettings {
    // Most particles alive at once; emission past it is refused with a warning.
    int Capacity = 8192;
    // World space, metres per second squared.
    glm::vec3 Gravity{0.0f, -9.81f, 0.0f};
    // Constraint passes per substep.
    int Iterations = 4;
    // Share of the velocity lost per second (0 keeps it all).
    float Damping = 0.1f;
    // Contacts are reported out to this distance between the particle's and the collider's surfaces.
    float ContactReportDistance = 0.06f;
    // Share of the tangential motion a collider contact takes away, 0..1.
    float Friction = 0.3f;
    // Share of the fluid's neighbours' mean velocity a fluid particle takes each substep.
    float Viscosity = 0.02f;
    // Physics colliders on these layers take part.
    std::uint32_t ColliderLayerMask = 0xFFFFFFFFu;
    // Rendering between steps: true blends the last two steps by the time accumulated since the
    // last one; false shows the last step.
    bool Interpolate = true;
};

class ParticleSolver : public SteppedSolver {
public:
    ParticleSolver();
    ~ParticleSolver() override;

    const SolverSettings& Settings() const { return _settings; }
    // Refused with ArgumentException when a value is out of its range or the capacity is below
    // the particles in use.
    void SetSettings(const SolverSettings& settings);

    // One past the highest index ever handed out: the length of every per-particle list.
    int ParticleCount() const;
    int ActiveParticleCount() const;
    bool IsActive(int index) const;

    // Interpolated positions for drawing and picking, solver space; inactive particles lie far away.
    std::span<const glm::vec4> RenderablePositions() const;
    glm::vec4 RenderablePosition(int index) const;
    // Simulated state, solver space (the fourth component is carried along and not simulated).
    glm::vec4 Position(int index) const;
    void SetPosition(int index, glm::vec4 position);
    glm::vec4 Velocity(int index) const;
    void SetVelocity(int index, glm::vec4 velocity);
    // The particle's radii along its principal axes; the first is its collision radius.
    glm::vec4 PrincipalRadii(int index) const;
    void SetPrincipalRadii(int index, glm::vec4 radii);
    // 0 pins the particle where it is.
    float InverseMass(int index) const;
    void SetInverseMass(int index, float inverseMass);
    // Applied during the next step only, then cleared; a new one replaces the last.
    glm::vec4 ExternalForce(int index) const;
    void SetExternalForce(int index, glm::vec4 force);
    Color ParticleColor(int index) const;
    void SetParticleColor(int index, Color color);
    std::span<const Color> Colors() const;
    std::uint32_t Filter(int index) const;
    void SetFilter(int index, std::uint32_t filter);

    // The emitter or soft body the particle belongs to (null for a free index).
    ParticleActor* ActorOfParticle(int index) const;
    SoftBody* SoftBodyOfParticle(int index) const;
    // Every particle is a simplex of its own: simplex i starts at entry i of Simplices, which
    // holds particle i.
    std::span<const int> Simplices() const;
    int SimplexStart(int simplex) const;
    int SimplexSize(int simplex) const;

    glm::mat4 SolverToWorld() const;
    glm::mat4 WorldToSolver() const;
    glm::vec3 PointToWorld(glm::vec3 solverPoint) const;
    glm::vec3 PointToSolver(glm::vec3 worldPoint) const;

    // Raised once per step, at its end, with every particle within ContactReportDistance of a
    // collider; ordered by collider handle, then particle.
    Signal<ParticleSolver&, std::span<const SolverContact>>& OnCollision() { return _onCollision; }
    std::span<const SolverContact> Contacts() const;
    // What a contact's collider index (BodyB) names; an empty handle for an unknown index.
    ColliderHandle GetColliderHandle(int index) const;
    int ColliderHandleCount() const;

    // The particles that the shape, placed by the transform, touches: every active particle
    // whose filter meets the query's and whose surface lies within the shape's contact offset
    // plus its maximum distance. Results are in ascending simplex order; returns their count.
    int SpatialQuery(const QueryShape& shape, const QueryTransform& transform, std::vector<QueryResult>& results) const;

    // Runs one step of the given length in substeps, then interpolates to its end (for callers
    // without an updater: tests, tools, benchmarks).
    void Step(float stepTime, int substeps = 1);
    long long StepCount() const;

    // Stepping, called by the updater.
    void PrepareFrame() override;
    void BeginStep(float stepTime) override;
    void Substep(float stepTime, float substepTime, int substepsLeft) override;
    void EndStep(float substepTime) override;
    void Interpolate(float stepTime, float accumulatedTime) override;

    void OnDestroy() override;

    struct Impl;
    Impl& Internal() { return *_impl; }
    const Impl& Internal() const { return *_impl; }

private:
    SolverSettings _settings;
    std::unique_ptr<Impl> _impl;
    Signal<ParticleSolver&, std::span<const SolverContact>> _onCollision;
};

// The solver an actor joins: the nearest one on its object or above, else the first in the
// loaded scenes.
ParticleSolver* FindSolverFor(const SceneObject& object);

} // namespace Engine::Solver

GAMEHOST_TYPE_NAME(Engine::Solver::ParticleSolver, "Engine.Solver.ParticleSolver", "Engine");
