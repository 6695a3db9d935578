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
#include "engine/solver/detail/Jobs.h"
#include "engine/solver/detail/PairKernels.h"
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
    std::vector<glm::vec3> Predicted, SubstepStart;
    std::vector<float> InverseMasses, Ages, Lifespans, Smoothing, RestDensity;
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

    // The substep's working copy, sorted by grid cell so that neighbours lie near each other in
    // memory: entry s holds particle Ids[s]; SortedOf maps a particle back to its entry.
    struct Sorted {
        int Count = 0;
        std::vector<int> Ids;
        std::vector<glm::vec3> P, P2, Start, Correction;
        std::vector<glm::vec4> V;
        std::vector<glm::vec3> V3; // the velocities again, as the viscosity pass reads them
        std::vector<float> W, R, H, Rest, Lambda;
        std::vector<std::uint8_t> Fluid;
        std::vector<int> Body;
        // The search's copy of the positions, side by side, and the fluid flags as lane masks.
        std::vector<float> X, Y, Z;
        std::vector<int> FluidMask;
        std::vector<std::uint32_t> Filter;
        // Up to MaxNeighbours per entry, in the grid's walk order: the fluid neighbours of a fluid
        // particle (padded with the sentinel, entry Count, to whole blocks of eight), and apart
        // from them the particles it may collide with.
        std::vector<int> Neighbours, Others;
        // Each fluid pair's gradient factor for the iteration's positions, beside its neighbour.
        std::vector<float> Factors;
        std::vector<std::uint8_t> FluidNeighbours, OtherNeighbours;
        // The entry's candidate colliders: Shapes[PairShapes[PairStarts[s]..PairStarts[s+1])].
        std::vector<int> PairStarts, PairShapes;
        std::vector<std::uint32_t> PairMask; // which of the first 32 live colliders they are
    } Work;
    std::vector<int> SortedOf;
    static constexpr int MaxNeighbours = Detail::PairKernels::ListStride;
    Detail::HashGrid Grid;
    // Per chunk of a loop, kept from step to step so that a step allocates nothing once grown.
    struct ChunkScratch {
        std::vector<SolverContact> Contacts;
        long long Work = 0;
    };
    // Neighbour pairs and collider pairs of the substep: what a constraint pass costs.
    long long NeighbourWork = 0;
    int ClusterBatch = 1, MemberBatch = 1;
    std::vector<ChunkScratch> Scratch;
    std::vector<int> LiveShapes;
    std::vector<glm::vec3> LiveLow, LiveHigh;
    std::vector<std::uint32_t> LiveFilters;
    std::vector<glm::vec3> BodyLow, BodyHigh;
    std::vector<std::uint8_t> Isolated;
    std::vector<std::uint8_t> KillFlags;
    std::vector<SolverContact> ContactScratch;
    std::vector<int> HandleCounts;
    // Shape matching work of every body in the solver, flattened so one loop covers them all.
    struct ClusterTask {
        SoftBody* Body;
        int Cluster;
    };
    std::vector<ClusterTask> ClusterTasks;
    struct MemberTask {
        SoftBody* Body;
        int Member;
    };
    std::vector<MemberTask> MemberTasks;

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
    void RunSubstep(float dt);
    void SortAndGather(float cell, float reach);
    void BuildNeighbours();
    Detail::Chunking PrepareNeighbours();
    void NeighboursChunk(int chunk, int begin, int end);
    void FinishNeighbours(const Detail::Chunking& chunks);
    void RunPhased(bool anyFluid, int iterations, float dt);
    void LambdasChunk(int begin, int end);
    float* KeptFactors();
    int RelaxChunk(bool last, float dt, int begin, int end);
    void FinishChunk(int begin, int end);
    void PlanShapeMatching();
    void SolveShapeMatching();
    void ComputeLambdas();
    void Relax(bool last, float dt);
    void FinishSubstep(int& refused);
    void KillExpired(float stepTime);
    void ReportContacts();
    int Threads = 1;
    bool WorkValid = false;
    // Particles of the substep whose values stopped being finite.
    int Refused = 0;
    // The substep's results are already back in the particles.
    bool WrittenBack = false;
};

} // namespace Engine::Solver
