// The solver's substep, its hot path. The active particles are sorted by grid cell into a working
// copy, worked on there (neighbour lists built once, then the constraint iterations) and written
// back at the end. Every pass reads one state and writes each particle's own entry, and every
// sum over neighbours runs in the grid's walk order, so a step does not depend on the threads.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/vector_relational.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/solver/ParticleEmitter.h"
#include "engine/solver/SoftBody.h"
#include "engine/solver/detail/Jobs.h"
#include "engine/solver/detail/Kernels.h"
#include "engine/solver/detail/PairKernels.h"
#include "engine/solver/detail/SolverImpl.h"

namespace Engine::Solver {

using Detail::Chunking;
using Detail::ForChunks;
using Detail::Shape;

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float) && sizeof(glm::vec4) == 4 * sizeof(float),
              "the pair loops read the working copy as plain floats");

// Up to this many particles the pairs' gradient factors are kept from the multipliers' pass for
// the relaxation, which saves it a square root and a division a pair; past it the kept factors no
// longer stay in the caches, and reading them back costs more than working them out again.
constexpr int KeptFactorsUpTo = 32768;

// The build of the pair loops this processor runs.
struct Kernels {
    decltype(&Detail::PairKernels::Portable::Lambdas) Lambdas;
    decltype(&Detail::PairKernels::Portable::DensityMoves) DensityMoves;
    decltype(&Detail::PairKernels::Portable::Viscosity) Viscosity;
    decltype(&Detail::PairKernels::Portable::PickNeighbours) PickNeighbours;
};

Kernels ChooseKernels() {
    namespace K = Detail::PairKernels;
    if (K::UseWide()) return {K::Wide::Lambdas, K::Wide::DensityMoves, K::Wide::Viscosity, K::Wide::PickNeighbours};
    return {K::Portable::Lambdas, K::Portable::DensityMoves, K::Portable::Viscosity, K::Portable::PickNeighbours};
}

template <class Work>
Detail::PairKernels::FluidView FluidViewOf(const Work& w) {
    Detail::PairKernels::FluidView view;
    view.P = reinterpret_cast<const float*>(w.P.data());
    view.V3 = reinterpret_cast<const float*>(w.V3.data());
    view.Neighbours = w.Neighbours.data();
    view.FluidCount = w.FluidNeighbours.data();
    view.Fluid = w.Fluid.data();
    view.W = w.W.data();
    view.H = w.H.data();
    view.Rest = w.Rest.data();
    view.Lambda = w.Lambda.data();
    return view;
}

// How deep p, a sphere of the radius, lies inside the shape, with the way out; false when it
// does not touch it. The same sums as the signed distance, without the closest point.
bool Penetration(const Shape& shape, glm::vec3 p, float radius, float& depth, glm::vec3& normal) {
    float distance;
    if (shape.Type == Shape::Kind::Box) {
        const glm::vec3 q = shape.Inverse * (p - shape.Center);
        const glm::vec3 d = glm::abs(q) - shape.Half;
        // Farther than the radius along one axis is farther than it altogether.
        if (d.x >= radius || d.y >= radius || d.z >= radius) return false;
        glm::vec3 localNormal(0.0f);
        if (d.x > 0.0f || d.y > 0.0f || d.z > 0.0f) {
            const glm::vec3 out = q - glm::clamp(q, -shape.Half, shape.Half);
            const float length = glm::length(out);
            distance = length;
            localNormal = length > 1e-12f ? out / length : glm::vec3(0, 1, 0);
        } else {
            // Inside: out through the nearest face (lowest axis first on a tie).
            int axis = 0;
            if (d.y > d[axis]) axis = 1;
            if (d.z > d[axis]) axis = 2;
            distance = d[axis];
            localNormal[axis] = q[axis] >= 0.0f ? 1.0f : -1.0f;
        }
        depth = radius - distance;
        if (depth <= 0.0f) return false;
        normal = shape.Rotation * localNormal;
        return true;
    }
    glm::vec3 closest;
    if (!Detail::SignedDistance(shape, p, radius * 2.0f, distance, normal, closest)) return false;
    depth = radius - distance;
    return depth > 0.0f;
}

bool Finite(glm::vec4 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Inside(glm::vec3 p, glm::vec3 low, glm::vec3 high) {
    return !(glm::any(glm::lessThan(p, low)) || glm::any(glm::greaterThan(p, high)));
}

// What the prediction pass finds out about the particles, per chunk, then combined.
struct Survey {
    float Reach2 = 0.0f;
    float Largest = 0.0f;
    float Cell = 1.0e-3f;
    bool AnyFluid = false;
    glm::vec3 Low{INFINITY}, High{-INFINITY};
    glm::vec3 FluidLow{INFINITY}, FluidHigh{-INFINITY};
};

bool Overlap(glm::vec3 lowA, glm::vec3 highA, glm::vec3 lowB, glm::vec3 highB) {
    return !(glm::any(glm::greaterThan(lowA, highB)) || glm::any(glm::lessThan(highA, lowB)));
}

} // namespace

void ParticleSolver::Impl::RunSubstep(float dt) {
    RefreshActive();
    const int n = static_cast<int>(ActiveList.size());
    const auto& settings = Owner._settings;
    const glm::vec3 gravity = glm::inverse(Rotation) * settings.Gravity / Scale;
    const float keep = std::max(0.0f, 1.0f - settings.Damping * dt);
    Threads = Jobs::MaxThreads();
    const Chunking chunks(n, Threads, Detail::LightGrain);
    std::vector<Survey> surveys(static_cast<size_t>(chunks.Count));

    ForChunks(chunks, [&](int chunk, int begin, int end) {
        Survey survey;
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<size_t>(ActiveList[static_cast<size_t>(k)]);
            glm::vec3 x(Positions[i]);
            SubstepStart[i] = x;
            float w = InverseMasses[i];
            if (w <= 0.0f) {
                Predicted[i] = x;
            } else {
                glm::vec3 v(Velocities[i]);
                v += (gravity + glm::vec3(Forces[i]) * w) * dt;
                v *= keep;
                Velocities[i] = glm::vec4(v, Velocities[i].w);
                Predicted[i] = x + v * dt;
            }
            const glm::vec3 p = Predicted[i];
            const bool fluid = Kinds[i] == ParticleKind::Fluid;
            survey.Reach2 = std::max(survey.Reach2, glm::distance2(p, x));
            survey.Largest = std::max(survey.Largest, Radii[i].x);
            survey.Cell = std::max(survey.Cell, fluid ? Smoothing[i] : 0.0f);
            survey.Cell = std::max(survey.Cell, 2.2f * Radii[i].x);
            survey.AnyFluid = survey.AnyFluid || fluid;
            for (int axis = 0; axis < 3; ++axis) {
                survey.Low[axis] = std::min(survey.Low[axis], p[axis]);
                survey.High[axis] = std::max(survey.High[axis], p[axis]);
                if (fluid) {
                    survey.FluidLow[axis] = std::min(survey.FluidLow[axis], p[axis]);
                    survey.FluidHigh[axis] = std::max(survey.FluidHigh[axis], p[axis]);
                }
            }
        }
        surveys[static_cast<size_t>(chunk)] = survey;
    });
    Survey all;
    for (const Survey& survey : surveys) {
        all.Reach2 = std::max(all.Reach2, survey.Reach2);
        all.Largest = std::max(all.Largest, survey.Largest);
        all.Cell = std::max(all.Cell, survey.Cell);
        all.AnyFluid = all.AnyFluid || survey.AnyFluid;
        all.Low = glm::min(all.Low, survey.Low);
        all.High = glm::max(all.High, survey.High);
        all.FluidLow = glm::min(all.FluidLow, survey.FluidLow);
        all.FluidHigh = glm::max(all.FluidHigh, survey.FluidHigh);
    }
    // A body farther than a cell from the fluid and from every other body can touch no particle
    // but its own, which never push it: its particles need no neighbour search.
    BodyLow.assign(Bodies.size(), glm::vec3(INFINITY));
    BodyHigh.assign(Bodies.size(), glm::vec3(-INFINITY));
    Isolated.assign(Bodies.size(), 0);
    for (size_t slot = 0; slot < Bodies.size(); ++slot) {
        SoftBody* body = Bodies[slot].Get();
        if (!body || !body->_inSolver) continue;
        for (int index : body->_indices) {
            auto i = static_cast<size_t>(index);
            if (!Active[i] || BodyIds[i] != static_cast<int>(slot)) continue;
            BodyLow[slot] = glm::min(BodyLow[slot], Predicted[i]);
            BodyHigh[slot] = glm::max(BodyHigh[slot], Predicted[i]);
        }
    }
    const glm::vec3 margin(all.Cell);
    for (size_t slot = 0; slot < Bodies.size(); ++slot) {
        if (!(BodyLow[slot].x <= BodyHigh[slot].x)) continue;
        const glm::vec3 low = BodyLow[slot] - margin, high = BodyHigh[slot] + margin;
        if (!Finite(low) || !Finite(high)) continue;
        bool alone = !all.AnyFluid || !Overlap(low, high, all.FluidLow, all.FluidHigh);
        for (size_t other = 0; alone && other < Bodies.size(); ++other)
            if (other != slot && BodyLow[other].x <= BodyHigh[other].x && Overlap(low, high, BodyLow[other], BodyHigh[other]))
                alone = false;
        Isolated[slot] = alone ? 1 : 0;
    }
    const float reach = std::sqrt(all.Reach2) + all.Largest + settings.ContactReportDistance / Scale;

    // Only colliders near the particles are tested against each particle.
    LiveShapes.clear();
    for (int s = 0; s < static_cast<int>(Shapes.size()); ++s) {
        const Shape& shape = Shapes[static_cast<size_t>(s)];
        glm::vec3 low = shape.Low - glm::vec3(reach), high = shape.High + glm::vec3(reach);
        if (glm::any(glm::greaterThan(low, all.High)) || glm::any(glm::lessThan(high, all.Low))) continue;
        LiveShapes.push_back(s);
    }

    SortAndGather(all.Cell, reach);
    PlanShapeMatching();
    Refused = 0;
    WrittenBack = false;
    if (ClusterTasks.empty()) {
        RunPhased(all.AnyFluid, settings.Iterations, dt);
        return;
    }
    BuildNeighbours();
    std::swap(Work.P, Work.P2);
    WorkValid = true;
    for (int iteration = 0; iteration < settings.Iterations; ++iteration) {
        if (!ClusterTasks.empty()) SolveShapeMatching();
        if (all.AnyFluid) ComputeLambdas();
        Relax(iteration + 1 == settings.Iterations, dt);
        std::swap(Work.P, Work.P2);
    }
}

// The particles in cell order, with what the passes read of them, and each one's candidate
// colliders: those whose bounds, grown by the reach, hold it.
void ParticleSolver::Impl::SortAndGather(float cell, float reach) {
    const int n = static_cast<int>(ActiveList.size());
    Grid.Build(cell, ActiveList, Predicted.data());
    auto& w = Work;
    w.Count = n;
    const auto size = static_cast<size_t>(n);
    w.Ids.resize(size);
    // Entry n is the pair loops' sentinel, far from everything; the positions carry one entry
    // more, so that a sentinel's position can be read as four floats too.
    const glm::vec3 far(INFINITY);
    w.P.resize(size + 2);
    w.P2.resize(size + 2);
    w.P[size] = w.P[size + 1] = w.P2[size] = w.P2[size + 1] = far;
    w.Start.resize(size);
    w.Correction.resize(size);
    w.V.resize(size + 1);
    w.V[size] = glm::vec4(0.0f);
    w.W.resize(size);
    w.H.resize(size);
    w.Rest.resize(size);
    // What the neighbour search reads, side by side, with a block of padding behind.
    w.X.resize(size + 8);
    w.Y.resize(size + 8);
    w.Z.resize(size + 8);
    w.R.resize(size + 8);
    w.FluidMask.resize(size + 8);
    w.Body.resize(size + 8);
    for (size_t e = size; e < size + 8; ++e) {
        w.X[e] = w.Y[e] = w.Z[e] = INFINITY;
        w.R[e] = 0.0f;
        w.FluidMask[e] = 0;
        w.Body[e] = -1;
    }
    w.Lambda.resize(3 * size + 3);
    w.Lambda[3 * size] = 0.0f;
    w.V3.resize(size + 2);
    w.V3[size] = w.V3[size + 1] = glm::vec3(0.0f);
    w.Fluid.resize(size);
    w.Filter.resize(size);
    w.PairStarts.resize(size + 1);
    SortedOf.resize(Positions.size());
    const auto order = Grid.Order();
    // The live colliders' bounds grown by the reach, once; up to 32 of them are remembered per
    // entry as a mask, so that listing the pairs need not test them again.
    const glm::vec3 grow(reach);
    const size_t live = LiveShapes.size();
    LiveLow.resize(live);
    LiveHigh.resize(live);
    LiveFilters.resize(live);
    for (size_t k = 0; k < live; ++k) {
        const Shape& shape = Shapes[static_cast<size_t>(LiveShapes[k])];
        LiveLow[k] = shape.Low - grow;
        LiveHigh[k] = shape.High + grow;
        LiveFilters[k] = shape.Filter;
    }
    const bool masked = live <= 32;
    w.PairMask.resize(size);
    auto near = [&](size_t k, glm::vec3 p, std::uint32_t filter) {
        return Inside(p, LiveLow[k], LiveHigh[k]) && Filters::Meet(filter, LiveFilters[k]);
    };
    ForChunks(Chunking(n, Threads), [&](int, int begin, int end) {
        for (int s = begin; s < end; ++s) {
            auto e = static_cast<size_t>(s);
            const int id = ActiveList[static_cast<size_t>(order[e])];
            auto i = static_cast<size_t>(id);
            const glm::vec3 p = Predicted[i];
            const std::uint32_t filter = Filters[i];
            w.Ids[e] = id;
            SortedOf[i] = s;
            w.P[e] = p;
            w.X[e] = p.x;
            w.Y[e] = p.y;
            w.Z[e] = p.z;
            w.Start[e] = SubstepStart[i];
            w.V[e] = Velocities[i];
            w.W[e] = InverseMasses[i];
            w.R[e] = Radii[i].x;
            w.H[e] = Smoothing[i];
            w.Rest[e] = RestDensity[i];
            w.Fluid[e] = Kinds[i] == ParticleKind::Fluid ? 1 : 0;
            w.FluidMask[e] = w.Fluid[e] ? -1 : 0;
            w.Body[e] = BodyIds[i];
            w.Filter[e] = filter;
            std::uint32_t mask = 0;
            int pairs = 0;
            for (size_t k = 0; k < live; ++k)
                if (near(k, p, filter)) {
                    ++pairs;
                    if (masked) mask |= 1u << k;
                }
            w.PairMask[e] = mask;
            w.PairStarts[e + 1] = pairs;
        }
    });
    w.PairStarts[0] = 0;
    for (size_t e = 0; e < size; ++e) w.PairStarts[e + 1] += w.PairStarts[e];
    w.PairShapes.resize(static_cast<size_t>(w.PairStarts[size]));
    if (!w.PairShapes.empty()) {
        ForChunks(Chunking(n, Threads, Detail::LightGrain), [&](int, int begin, int end) {
            for (int s = begin; s < end; ++s) {
                auto e = static_cast<size_t>(s);
                if (w.PairStarts[e] == w.PairStarts[e + 1]) continue;
                int at = w.PairStarts[e];
                if (masked) {
                    for (std::uint32_t mask = w.PairMask[e]; mask != 0; mask &= mask - 1)
                        w.PairShapes[static_cast<size_t>(at++)] = LiveShapes[static_cast<size_t>(std::countr_zero(mask))];
                    continue;
                }
                for (size_t k = 0; k < live; ++k)
                    if (near(k, w.P[e], w.Filter[e])) w.PairShapes[static_cast<size_t>(at++)] = LiveShapes[k];
            }
        });
    }
}

// Each particle's neighbours, once per substep, from the positions before the sweep; then the
// sweep itself, into the other buffer. A cell's candidates (its 27 cells' particles) are gathered
// once for all of the cell's particles.
Chunking ParticleSolver::Impl::PrepareNeighbours() {
    auto& w = Work;
    const int n = w.Count;
    const auto size = static_cast<size_t>(n);
    w.Neighbours.resize(size * MaxNeighbours);
    w.Others.resize(size * MaxNeighbours);
    if (n <= KeptFactorsUpTo) w.Factors.resize(size * MaxNeighbours);
    w.FluidNeighbours.resize(size);
    w.OtherNeighbours.resize(size);
    long long searched = 0;
    for (int s = 0; s < n; ++s) {
        const int body = w.Body[static_cast<size_t>(s)];
        if (body < 0 || !Isolated[static_cast<size_t>(body)]) ++searched;
    }
    const Chunking chunks = Chunking::ForWork(n, searched * 256 + n, Threads);
    if (Scratch.size() < static_cast<size_t>(chunks.Count)) Scratch.resize(static_cast<size_t>(chunks.Count));
    return chunks;
}

void ParticleSolver::Impl::NeighboursChunk(int chunk, int begin, int end) {
    auto& w = Work;
    const int n = w.Count;
    const Kernels kernels = ChooseKernels();
    Detail::PairKernels::CandidateView view;
    view.X = w.X.data();
    view.Y = w.Y.data();
    view.Z = w.Z.data();
    view.Radius = w.R.data();
    view.Fluid = w.FluidMask.data();
    view.Body = w.Body.data();
    auto& scratch = Scratch[static_cast<size_t>(chunk)];
    long long listed = 0;
    Detail::CellCoord current{};
    bool haveCell = false;
    Detail::PairKernels::Run runs[27];
    int runCount = 0;
    // Swept, so a fast particle stops at a surface instead of passing through it.
    auto Sweep = [&](size_t e, glm::vec3 q) {
        if (w.W[e] > 0.0f)
            for (int pair = w.PairStarts[e]; pair < w.PairStarts[e + 1]; ++pair) {
                const Shape& shape = Shapes[static_cast<size_t>(w.PairShapes[static_cast<size_t>(pair)])];
                q = Detail::Sweep(shape, w.Start[e], q, w.R[e]);
            }
        w.P2[e] = q;
    };
    for (int s = begin; s < end; ++s) {
        auto e = static_cast<size_t>(s);
        const glm::vec3 p = w.P[e];
        const int body = w.Body[e];
        if (body >= 0 && Isolated[static_cast<size_t>(body)]) {
            w.FluidNeighbours[e] = 0;
            w.OtherNeighbours[e] = 0;
            Sweep(e, p);
            continue;
        }
        const Detail::CellCoord cell = Grid.CellOf(p);
        if (!haveCell || !(cell == current)) {
            current = cell;
            haveCell = true;
            runCount = Grid.NeighbourRuns(cell, runs);
        }
        Detail::PairKernels::Seeker seeker;
        seeker.X = p.x;
        seeker.Y = p.y;
        seeker.Z = p.z;
        seeker.Radius = w.R[e];
        seeker.H2 = w.H[e] * w.H[e];
        seeker.Fluid = w.Fluid[e] ? -1 : 0;
        seeker.Body = body;
        seeker.Sorted = s;
        int fluidCount = 0, otherCount = 0;
        kernels.PickNeighbours(view, runs, runCount, seeker, MaxNeighbours, n, &w.Neighbours[e * MaxNeighbours], fluidCount,
                               &w.Others[e * MaxNeighbours], otherCount);
        w.FluidNeighbours[e] = static_cast<std::uint8_t>(fluidCount);
        w.OtherNeighbours[e] = static_cast<std::uint8_t>(otherCount);
        listed += fluidCount + otherCount;

        Sweep(e, p);
    }
    scratch.Work = listed;
}

void ParticleSolver::Impl::FinishNeighbours(const Chunking& chunks) {
    NeighbourWork = static_cast<long long>(Work.PairShapes.size()) * 8 + Work.Count;
    for (int c = 0; c < chunks.Count; ++c) NeighbourWork += Scratch[static_cast<size_t>(c)].Work;
}

// Each particle's neighbours, once per substep, from the positions before the sweep; then the
// sweep itself, into the other buffer.
void ParticleSolver::Impl::BuildNeighbours() {
    const Chunking chunks = PrepareNeighbours();
    ForChunks(chunks, [&](int chunk, int begin, int end) { NeighboursChunk(chunk, begin, end); });
    FinishNeighbours(chunks);
}

// Without soft bodies, the neighbour search, the iterations and the end of the substep run as
// phases of one team of threads, which stays together from pass to pass.
void ParticleSolver::Impl::RunPhased(bool anyFluid, int iterations, float dt) {
    const Chunking neighbourChunks = PrepareNeighbours();
    Chunking passChunks;
    std::atomic<int> broken{0};
    const int finish = 1 + 2 * iterations;
    // Phase 0 finds the neighbours, then each iteration has a phase of multipliers (1, 3, ...)
    // and one of relaxation (2, 4, ...); the last phase takes the viscosity and writes back.
    Jobs::RunPhases(
        finish + 1,
        [&](int phase) {
            if (phase == 0) return neighbourChunks.Count;
            if (phase < finish && phase % 2 == 1 && !anyFluid) return 0;
            return passChunks.Count;
        },
        [&](int phase, int chunk) {
            const Chunking& chunks = phase == 0 ? neighbourChunks : passChunks;
            const int begin = chunks.Begin(chunk), end = chunks.End(chunk);
            if (phase == 0) NeighboursChunk(chunk, begin, end);
            else if (phase == finish) FinishChunk(begin, end);
            else if (phase % 2 == 1) LambdasChunk(begin, end);
            else if (const int refused = RelaxChunk(phase + 1 == finish, dt, begin, end)) broken.fetch_add(refused, std::memory_order_relaxed);
        },
        [&](int phase) {
            if (phase == 0) {
                FinishNeighbours(neighbourChunks);
                passChunks = Chunking::ForWork(Work.Count, NeighbourWork, Threads);
                WorkValid = true;
            }
            if (phase < finish && phase % 2 == 0) std::swap(Work.P, Work.P2);
        },
        // The neighbour search has the most chunks: more threads than that would only wait.
        neighbourChunks.Count);
    Refused = broken.load();
    WrittenBack = true;
}

// PlanShapeMatching and SolveShapeMatching are in SoftBody.cpp, beside the bodies they move.

// ----------------------------------------------------------------------------------------------
// Constraints. A pass reads the working positions and writes each particle's result into the
// other buffer, so the outcome does not depend on the order the particles are visited in.

float* ParticleSolver::Impl::KeptFactors() { return Work.Count <= KeptFactorsUpTo ? Work.Factors.data() : nullptr; }

void ParticleSolver::Impl::LambdasChunk(int begin, int end) {
    ChooseKernels().Lambdas(FluidViewOf(Work), begin, end, Work.Lambda.data(), KeptFactors());
}

void ParticleSolver::Impl::ComputeLambdas() {
    ForChunks(Chunking::ForWork(Work.Count, NeighbourWork, Threads), [&](int, int begin, int end) { LambdasChunk(begin, end); });
}

// Density, particle collisions and then the particle's colliders, from one state into the next.
// The last iteration also takes each particle's velocity from its motion over the substep.
// Returns how many particles' values stopped being finite.
int ParticleSolver::Impl::RelaxChunk(bool last, float dt, int begin, int end) {
    auto& w = Work;
    const float inverseDt = 1.0f / dt;
    ChooseKernels().DensityMoves(FluidViewOf(w), KeptFactors(), begin, end, reinterpret_cast<float*>(w.P2.data()));
    int refused = 0;
    for (int s = begin; s < end; ++s) {
        auto e = static_cast<size_t>(s);
        const float wi = w.W[e];
        if (wi > 0.0f) {
            glm::vec3 p = w.P2[e];
            const int* list = &w.Others[e * MaxNeighbours];
            const int count = w.OtherNeighbours[e];
            glm::vec3 push(0.0f);
            int pushes = 0;
            for (int m = 0; m < count; ++m) {
                auto j = static_cast<size_t>(list[m]);
                if (!Filters::Meet(w.Filter[e], w.Filter[j])) continue;
                glm::vec3 d = w.P[e] - w.P[j];
                float r2 = glm::dot(d, d);
                float target = w.R[e] + w.R[j];
                if (r2 >= target * target) continue;
                float r = std::sqrt(r2);
                glm::vec3 direction = r > 1.0e-9f ? d / r : glm::vec3(0.0f, 1.0f, 0.0f);
                push += direction * ((target - r) * wi / (wi + w.W[j]));
                ++pushes;
            }
            if (pushes > 0) p += push / static_cast<float>(pushes);
            // The particle's colliders push it out last, so that no other constraint leaves it inside.
            const float radius = w.R[e];
            for (int pair = w.PairStarts[e]; pair < w.PairStarts[e + 1]; ++pair) {
                const Shape& shape = Shapes[static_cast<size_t>(w.PairShapes[static_cast<size_t>(pair)])];
                float depth;
                glm::vec3 normal;
                if (!Penetration(shape, p, radius, depth, normal)) continue;
                p += normal * depth;
                // Friction: part of the motion along the surface since the substep began is taken away.
                glm::vec3 moved = p - w.Start[e];
                glm::vec3 tangential = moved - normal * glm::dot(moved, normal);
                p -= tangential * shape.Friction;
            }
            w.P2[e] = p;
        }
        if (!last) continue;
        const glm::vec3 x = w.P2[e];
        if (!Finite(x)) {
            // A broken value stays with its particle: it keeps its last good place, at rest.
            ++refused;
            w.P2[e] = w.Start[e];
            w.V[e] = glm::vec4(0.0f);
            w.V3[e] = glm::vec3(0.0f);
            continue;
        }
        if (wi > 0.0f) w.V[e] = glm::vec4((x - w.Start[e]) * inverseDt, w.V[e].w);
        w.V3[e] = glm::vec3(w.V[e]);
    }
    return refused;
}

void ParticleSolver::Impl::Relax(bool last, float dt) {
    std::atomic<int> broken{0};
    ForChunks(Chunking::ForWork(Work.Count, NeighbourWork, Threads), [&](int, int begin, int end) {
        if (const int refused = RelaxChunk(last, dt, begin, end)) broken.fetch_add(refused, std::memory_order_relaxed);
    });
    if (last) Refused = broken.load();
}

// The fluid's velocities blended a little toward their neighbours' (viscosity), and the results
// written back to the particles.
void ParticleSolver::Impl::FinishChunk(int begin, int end) {
    auto& w = Work;
    const float viscosity = Owner._settings.Viscosity;
    if (viscosity > 0.0f) ChooseKernels().Viscosity(FluidViewOf(w), begin, end, viscosity, reinterpret_cast<float*>(w.Correction.data()));
    for (int s = begin; s < end; ++s) {
        auto e = static_cast<size_t>(s);
        auto i = static_cast<size_t>(w.Ids[e]);
        glm::vec4 v = w.V[e];
        if (viscosity > 0.0f && w.Fluid[e]) v += glm::vec4(w.Correction[e], 0.0f);
        if (!Finite(v)) v = glm::vec4(0.0f);
        Velocities[i] = v;
        Predicted[i] = w.P[e];
        Positions[i] = glm::vec4(w.P[e], Positions[i].w);
    }
}

void ParticleSolver::Impl::FinishSubstep(int& refused) {
    refused = 0;
    if (!WorkValid) return;
    refused = Refused;
    if (WrittenBack) return;
    ForChunks(Chunking::ForWork(Work.Count, NeighbourWork, Threads), [&](int, int begin, int end) { FinishChunk(begin, end); });
}

// ----------------------------------------------------------------------------------------------
// The end of a step.

void ParticleSolver::Impl::KillExpired(float stepTime) {
    for (auto& held : Emitters) {
        ParticleEmitter* emitter = held.Get();
        if (!emitter) continue;
        auto& indices = emitter->_indices;
        const float killHeight = emitter->_killHeight;
        KillFlags.resize(indices.size());
        Detail::ParallelChunks(static_cast<int>(indices.size()), [&](int, int begin, int end) {
            for (int k = begin; k < end; ++k) {
                auto i = static_cast<size_t>(indices[static_cast<size_t>(k)]);
                Ages[i] += stepTime;
                float worldY = (ToWorld * glm::vec4(glm::vec3(Positions[i]), 1.0f)).y;
                KillFlags[static_cast<size_t>(k)] = Ages[i] < Lifespans[i] && worldY >= killHeight ? 0 : 1;
            }
        });
        size_t kept = 0;
        for (size_t k = 0; k < indices.size(); ++k) {
            if (KillFlags[k]) {
                Release(indices[k]);
                continue;
            }
            indices[kept++] = indices[k];
        }
        indices.resize(kept);
    }
}

// Contacts in particle order within each chunk, the chunks joined in order, then grouped by
// collider with a stable counting sort: ordered by collider handle, then particle.
void ParticleSolver::Impl::ReportContacts() {
    Contacts.clear();
    const int n = static_cast<int>(ActiveList.size());
    if (!WorkValid || Work.Count != n) return;
    const float reportDistance = Owner._settings.ContactReportDistance / Scale;
    const Chunking chunks = Chunking::ForWork(n, static_cast<long long>(Work.PairShapes.size()) * 16 + n, Jobs::MaxThreads());
    if (Scratch.size() < static_cast<size_t>(chunks.Count)) Scratch.resize(static_cast<size_t>(chunks.Count));
    const auto& w = Work;
    ForChunks(chunks, [&](int chunk, int begin, int end) {
        auto& found = Scratch[static_cast<size_t>(chunk)].Contacts;
        found.clear();
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<size_t>(ActiveList[static_cast<size_t>(k)]);
            if (!Active[i]) continue;
            auto e = static_cast<size_t>(SortedOf[i]);
            if (w.PairStarts[e] == w.PairStarts[e + 1]) continue;
            float radius = Radii[i].x;
            glm::vec3 p(Positions[i]);
            for (int pair = w.PairStarts[e]; pair < w.PairStarts[e + 1]; ++pair) {
                const Shape& shape = Shapes[static_cast<size_t>(w.PairShapes[static_cast<size_t>(pair)])];
                float distance;
                glm::vec3 normal, closest;
                if (!Detail::SignedDistance(shape, p, radius + reportDistance, distance, normal, closest)) continue;
                float gap = distance - radius;
                if (gap > reportDistance) continue;
                SolverContact contact;
                contact.Distance = gap * Scale;
                contact.Point = glm::vec3(ToWorld * glm::vec4(closest, 1.0f));
                contact.Normal = glm::normalize(glm::mat3(ToWorld) * normal);
                contact.BodyA = static_cast<int>(i);
                contact.BodyB = shape.Handle;
                found.push_back(contact);
            }
        }
    });
    size_t total = 0;
    for (int c = 0; c < chunks.Count; ++c) total += Scratch[static_cast<size_t>(c)].Contacts.size();
    HandleCounts.assign(Handles.size() + 1, 0);
    for (int c = 0; c < chunks.Count; ++c)
        for (const auto& contact : Scratch[static_cast<size_t>(c)].Contacts) ++HandleCounts[static_cast<size_t>(contact.BodyB) + 1];
    for (size_t h = 0; h + 1 < HandleCounts.size(); ++h) HandleCounts[h + 1] += HandleCounts[h];
    Contacts.resize(total);
    for (int c = 0; c < chunks.Count; ++c)
        for (const auto& contact : Scratch[static_cast<size_t>(c)].Contacts)
            Contacts[static_cast<size_t>(HandleCounts[static_cast<size_t>(contact.BodyB)]++)] = contact;
}

} // namespace Engine::Solver
