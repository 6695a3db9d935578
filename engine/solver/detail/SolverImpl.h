#pragma once
// The particle solver's state, shared by the solver's own .cpp files only. Per-particle data is
// kept in flat arrays indexed by the particle's stable index.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/solver/ParticleSolver.h"
#include "engine/solver/detail/Grid.h"
#include "engine/solver/detail/Shapes.h"

namespace Engine::Render {
class Mesh;
}

namespace Engine::Solver {

class SolverCollider;

namespace Detail {
// Every solver collider made, in the order they were made.
std::vector<Ref<SolverCollider>>& SolverColliderRegistry();
} // namespace Detail

enum class ParticleKind : std::uint8_t { Free = 0, Fluid = 1, Body = 2 };

struct ParticleSolver::Impl {
    explicit Impl(ParticleSolver& owner) : Owner(owner) {}

    ParticleSolver& Owner;

    // Per particle.
    std::vector<glm::vec4> Positions, StartPositions, Renderable, Velocities, Radii, Forces;
    std::vector<glm::vec3> Predicted, Next, SubstepStart, Corrections;
    std::vector<float> InverseMasses, Lambdas, Ages, Lifespans, Smoothing, RestDensity;
    std::vector<Color> Colors;
    std::vector<std::uint32_t> Filters;
    std::vector<std::uint8_t> Active;
    std::vector<ParticleKind> Kinds;
    std::vector<ParticleActor*> Owners;
    std::vector<int> BodyIds; // the soft body's slot for body particles, -1 otherwise
    std::vector<int> Simplices;
    std::vector<int> FreeIndices; // a min-heap
    std::vector<int> ActiveList;  // ascending
    bool ActiveDirty = true;

    // Neighbours of the substep, per position in ActiveList.
    static constexpr int MaxNeighbours = 64;
    std::vector<int> Neighbours;
    std::vector<int> NeighbourCounts;
    Detail::HashGrid Grid;

    // Actors.
    std::vector<Ref<ParticleEmitter>> Emitters;
    std::vector<Ref<SoftBody>> Bodies; // slot = body id; emptied slots stay

    // Colliders of the step.
    std::vector<ColliderHandle> Handles;
    std::map<const void*, int> HandleOf;
    std::vector<Detail::Shape> Shapes;
    struct MeshEntry {
        std::weak_ptr<Render::Mesh> Mesh;
        std::uint64_t Version = 0;
        Detail::MeshGrid Grid;
    };
    std::map<const Render::Mesh*, MeshEntry> MeshGrids;
    // Candidate (particle position in ActiveList, shape) pairs of the substep, by particle.
    std::vector<int> PairStarts;
    std::vector<int> PairShapes;
    std::vector<int> PairCursor;
    std::vector<int> ActivePosition;
    std::vector<std::pair<int, int>> PairScratch;
    std::vector<SolverContact> Contacts;
    // Kept from step to step so that a step allocates nothing once the lists have grown.
    std::vector<Collider*> ColliderScratch;
    std::vector<glm::vec2> NozzlePoints;

    // The solver's frame for the step: rigid, with a uniform scale.
    glm::mat4 ToWorld{1.0f}, ToSolver{1.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float Scale = 1.0f;

    long long StepCount = 0;
    int SubstepsInStep = 0;
    bool InStep = false;
    bool WarnedNotFinite = false;

    // Particle management.
    int Allocate();
    void Release(int index);
    void Grow(int count);
    void RefreshActive();
    void Check(int index) const;
    void CaptureFrame();

    // Actors' membership.
    int AddBody(SoftBody& body);
    void RemoveBody(SoftBody& body);
    void PlaceBody(SoftBody& body);
    void TakeOutBody(SoftBody& body);
    void AddEmitter(ParticleEmitter& emitter);
    void RemoveEmitter(ParticleEmitter& emitter, bool freeParticles);

    // Step parts.
    void Emit(float stepTime);
    int EmitOne(ParticleEmitter& emitter, glm::vec3 solverPosition, glm::vec3 solverVelocity, Color color, float smoothing,
                float restDensity);
    int EmitAt(ParticleEmitter& emitter, glm::vec3 worldPosition, glm::vec3 worldVelocity);
    void GatherShapes();
    int HandleFor(Collider* physics, SolverCollider* own);
    void BuildNeighbours();
    void BuildPairs(float reach);
    void ComputeLambdas();
    void Relax(bool anyFluid);
    void SolveShapeMatching();
    void FinishSubstep(float dt, int& refused);
    void KillExpired(float stepTime);
    void ReportContacts();
};

} // namespace Engine::Solver
