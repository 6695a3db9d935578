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
#include "engine/solver/detail/SolverImpl.h"

namespace Engine::Solver {

using Detail::Chunking;
using Detail::ForChunks;
using Detail::Kernel;
using Detail::Shape;

namespace {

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
    BuildNeighbours();
    std::swap(Work.P, Work.P2);
    WorkValid = true;

    PlanShapeMatching();
    for (int iteration = 0; iteration < settings.Iterations; ++iteration) {
        if (!ClusterTasks.empty()) SolveShapeMatching();
        if (all.AnyFluid) ComputeLambdas();
        Relax();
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
    w.P.resize(size);
    w.P2.resize(size);
    w.Start.resize(size);
    w.Correction.resize(size);
    w.V.resize(size);
    w.W.resize(size);
    w.R.resize(size);
    w.H.resize(size);
    w.Rest.resize(size);
    w.Lambda.resize(size);
    w.Fluid.resize(size);
    w.Body.resize(size);
    w.Filter.resize(size);
    w.PairStarts.resize(size + 1);
    SortedOf.resize(Positions.size());
    const auto order = Grid.Order();
    const glm::vec3 grow(reach);
    Detail::ParallelChunks(n, [&](int, int begin, int end) {
        for (int s = begin; s < end; ++s) {
            auto e = static_cast<size_t>(s);
            const int id = ActiveList[static_cast<size_t>(order[e])];
            auto i = static_cast<size_t>(id);
            w.Ids[e] = id;
            SortedOf[i] = s;
            w.P[e] = Predicted[i];
            w.Start[e] = SubstepStart[i];
            w.V[e] = Velocities[i];
            w.W[e] = InverseMasses[i];
            w.R[e] = Radii[i].x;
            w.H[e] = Smoothing[i];
            w.Rest[e] = RestDensity[i];
            w.Fluid[e] = Kinds[i] == ParticleKind::Fluid ? 1 : 0;
            w.Body[e] = BodyIds[i];
            w.Filter[e] = Filters[i];
            int pairs = 0;
            const glm::vec3 p = Predicted[i];
            for (int shapeIndex : LiveShapes) {
                const Shape& shape = Shapes[static_cast<size_t>(shapeIndex)];
                if (Inside(p, shape.Low - grow, shape.High + grow) && Filters::Meet(Filters[i], shape.Filter)) ++pairs;
            }
            w.PairStarts[e + 1] = pairs;
        }
    });
    w.PairStarts[0] = 0;
    for (size_t e = 0; e < size; ++e) w.PairStarts[e + 1] += w.PairStarts[e];
    w.PairShapes.resize(static_cast<size_t>(w.PairStarts[size]));
    if (!w.PairShapes.empty()) {
        Detail::ParallelChunks(n, [&](int, int begin, int end) {
            for (int s = begin; s < end; ++s) {
                auto e = static_cast<size_t>(s);
                if (w.PairStarts[e] == w.PairStarts[e + 1]) continue;
                int at = w.PairStarts[e];
                for (int shapeIndex : LiveShapes) {
                    const Shape& shape = Shapes[static_cast<size_t>(shapeIndex)];
                    if (Inside(w.P[e], shape.Low - grow, shape.High + grow) && Filters::Meet(w.Filter[e], shape.Filter))
                        w.PairShapes[static_cast<size_t>(at++)] = shapeIndex;
                }
            }
        });
    }
}

// Each particle's neighbours, once per substep, from the positions before the sweep; then the
// sweep itself, into the other buffer. A cell's candidates (its 27 cells' particles) are gathered
// once for all of the cell's particles.
void ParticleSolver::Impl::BuildNeighbours() {
    auto& w = Work;
    const int n = w.Count;
    const auto size = static_cast<size_t>(n);
    w.Neighbours.resize(size * MaxNeighbours);
    w.FluidNeighbours.resize(size);
    w.OtherNeighbours.resize(size);
    long long searched = 0;
    for (int s = 0; s < n; ++s) {
        const int body = w.Body[static_cast<size_t>(s)];
        if (body < 0 || !Isolated[static_cast<size_t>(body)]) ++searched;
    }
    const Chunking chunks = Chunking::ForWork(n, searched * 256 + n, Threads);
    if (Scratch.size() < static_cast<size_t>(chunks.Count)) Scratch.resize(static_cast<size_t>(chunks.Count));
    ForChunks(chunks, [&](int chunk, int begin, int end) {
        auto& scratch = Scratch[static_cast<size_t>(chunk)];
        long long listed = 0;
        auto& candidates = scratch.Candidates;
        auto& others = scratch.Others;
        others.resize(MaxNeighbours);
        Detail::CellCoord current{};
        bool haveCell = false;
        int candidateCount = 0;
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
            const int fluid = w.Fluid[e] != 0 ? 1 : 0;
            const int body = w.Body[e];
            const float ri = w.R[e];
            const float h2 = w.H[e] * w.H[e];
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
                candidates.clear();
                Grid.ForNeighbourCells(cell, [&](int t) { candidates.push_back(t); });
                candidateCount = static_cast<int>(candidates.size());
                scratch.X.resize(candidates.size());
                scratch.Y.resize(candidates.size());
                scratch.Z.resize(candidates.size());
                scratch.Radius.resize(candidates.size());
                scratch.FluidOf.resize(candidates.size());
                scratch.BodyOf.resize(candidates.size());
                scratch.Kind.assign((candidates.size() + 7) / 8 * 8, 0);
                for (int c = 0; c < candidateCount; ++c) {
                    auto t = static_cast<size_t>(candidates[static_cast<size_t>(c)]);
                    scratch.X[static_cast<size_t>(c)] = w.P[t].x;
                    scratch.Y[static_cast<size_t>(c)] = w.P[t].y;
                    scratch.Z[static_cast<size_t>(c)] = w.P[t].z;
                    scratch.Radius[static_cast<size_t>(c)] = w.R[t];
                    scratch.FluidOf[static_cast<size_t>(c)] = w.Fluid[t];
                    scratch.BodyOf[static_cast<size_t>(c)] = w.Body[t];
                }
            }
            // Every candidate's test side by side; 1 takes it as a fluid neighbour, 2 as one to
            // collide with. Particles of one body never push each other: their shape holds them apart.
            {
                const float* cx = scratch.X.data();
                const float* cy = scratch.Y.data();
                const float* cz = scratch.Z.data();
                const float* cr = scratch.Radius.data();
                const int* cf = scratch.FluidOf.data();
                const int* cb = scratch.BodyOf.data();
                const int* ct = candidates.data();
                std::uint8_t* kind = scratch.Kind.data();
                for (int c = 0; c < candidateCount; ++c) {
                    const float ddx = cx[c] - p.x, ddy = cy[c] - p.y, ddz = cz[c] - p.z;
                    const float d2 = ddx * ddx + ddy * ddy + ddz * ddz;
                    const float reachBoth = 1.1f * (ri + cr[c]);
                    const int both = fluid & cf[c];
                    const int sameBody = static_cast<int>(body >= 0) & static_cast<int>(body == cb[c]);
                    const int asFluid = both & static_cast<int>(d2 < h2);
                    const int asOther = (1 - both) & (1 - sameBody) & static_cast<int>(d2 < reachBoth * reachBoth);
                    kind[c] = static_cast<std::uint8_t>(static_cast<int>(ct[c] != s) * (asFluid | (asOther << 1)));
                }
            }
            // Most candidates are too far: the kinds are read eight at a time and only the
            // accepted ones visited, in order, until the list is full.
            int* list = &w.Neighbours[e * MaxNeighbours];
            int fluidCount = 0, otherCount = 0;
            int* other = others.data();
            for (int c = 0; c < candidateCount && fluidCount + otherCount < MaxNeighbours; c += 8) {
                std::uint64_t word;
                std::memcpy(&word, scratch.Kind.data() + c, sizeof word);
                while (word != 0 && fluidCount + otherCount < MaxNeighbours) {
                    const int bit = std::countr_zero(word);
                    const int at = c + (bit >> 3);
                    const int t = candidates[static_cast<size_t>(at)];
                    if (((word >> (bit & ~7)) & 0xFFu) == 1u)
                        list[fluidCount++] = t;
                    else
                        other[otherCount++] = t;
                    word &= ~(std::uint64_t{0xFFu} << (bit & ~7));
                }
            }
            std::copy(other, other + otherCount, list + fluidCount);
            w.FluidNeighbours[e] = static_cast<std::uint8_t>(fluidCount);
            w.OtherNeighbours[e] = static_cast<std::uint8_t>(otherCount);
            listed += fluidCount + otherCount;

            Sweep(e, p);
        }
        scratch.Work = listed;
    });
    NeighbourWork = static_cast<long long>(w.PairShapes.size()) * 8 + n;
    for (int c = 0; c < chunks.Count; ++c) NeighbourWork += Scratch[static_cast<size_t>(c)].Work;
}

// PlanShapeMatching and SolveShapeMatching are in SoftBody.cpp, beside the bodies they move.

// ----------------------------------------------------------------------------------------------
// Constraints. A pass reads the working positions and writes each particle's result into the
// other buffer, so the outcome does not depend on the order the particles are visited in.

void ParticleSolver::Impl::ComputeLambdas() {
    auto& w = Work;
    Detail::ForChunks(Chunking::ForWork(w.Count, NeighbourWork, Threads), [&](int, int begin, int end) {
        Kernel cached;
        alignas(32) float dx[MaxNeighbours], dy[MaxNeighbours], dz[MaxNeighbours];
        alignas(32) float poly[MaxNeighbours], gx[MaxNeighbours], gy[MaxNeighbours], gz[MaxNeighbours], g2[MaxNeighbours];
        alignas(32) int state[MaxNeighbours];
        for (int s = begin; s < end; ++s) {
            auto e = static_cast<size_t>(s);
            if (!w.Fluid[e]) continue;
            const Kernel& kernel = cached.For(w.H[e]);
            const float rest = w.Rest[e];
            const glm::vec3 p = w.P[e];
            const int* list = &w.Neighbours[e * MaxNeighbours];
            const int count = w.FluidNeighbours[e];
            for (int m = 0; m < count; ++m) {
                const glm::vec3& q = w.P[static_cast<size_t>(list[m])];
                dx[m] = p.x - q.x;
                dy[m] = p.y - q.y;
                dz[m] = p.z - q.z;
            }
            // Every neighbour's terms side by side (the compiler runs these lanes together); the
            // sums then take them one by one in list order.
            const float h = kernel.H, h2 = kernel.H2, poly6 = kernel.Poly6, spiky = kernel.SpikyGradient;
            for (int m = 0; m < count; ++m) {
                const float r2 = dx[m] * dx[m] + dy[m] * dy[m] + dz[m] * dz[m];
                const float q = h2 - r2;
                poly[m] = poly6 * q * q * q;
                const float r = std::sqrt(r2);
                const float f = h - r;
                const float scale = spiky * f * f / (rest * r);
                const float x = scale * dx[m], y = scale * dy[m], z = scale * dz[m];
                gx[m] = x;
                gy[m] = y;
                gz[m] = z;
                g2[m] = x * x + y * y + z * z;
                state[m] = static_cast<int>(r2 < h2) * (1 + static_cast<int>(r > 1.0e-9f));
            }
            float density = poly6 * h2 * h2 * h2;
            glm::vec3 gradientSum(0.0f);
            float gradientSquares = 0.0f;
            for (int m = 0; m < count; ++m) {
                if (state[m] == 0) continue;
                density += poly[m];
                if (state[m] == 2) {
                    gradientSum.x += gx[m];
                    gradientSum.y += gy[m];
                    gradientSum.z += gz[m];
                    gradientSquares += g2[m];
                }
            }
            // Only compression is resisted: a free surface does not pull particles together.
            float constraint = std::max(density / rest - 1.0f, 0.0f);
            float denominator = gradientSquares + glm::dot(gradientSum, gradientSum) +
                                1.0e-2f * (kernel.SpikyGradient * kernel.SpikyGradient) * kernel.H2 * kernel.H2 / (rest * rest);
            w.Lambda[e] = constraint > 0.0f ? -constraint / denominator : 0.0f;
        }
    });
}

// Density, particle collisions and then the particle's colliders, from one state into the next.
void ParticleSolver::Impl::Relax() {
    auto& w = Work;
    Detail::ForChunks(Chunking::ForWork(w.Count, NeighbourWork, Threads), [&](int, int begin, int end) {
        Kernel cached;
        alignas(32) float dx[MaxNeighbours], dy[MaxNeighbours], dz[MaxNeighbours], lambdas[MaxNeighbours];
        alignas(32) float tx[MaxNeighbours], ty[MaxNeighbours], tz[MaxNeighbours];
        alignas(32) int state[MaxNeighbours];
        for (int s = begin; s < end; ++s) {
            auto e = static_cast<size_t>(s);
            glm::vec3 p = w.P[e];
            const float wi = w.W[e];
            if (wi <= 0.0f) {
                w.P2[e] = p;
                continue;
            }
            const bool fluid = w.Fluid[e] != 0;
            const int* list = &w.Neighbours[e * MaxNeighbours];
            const int fluidCount = w.FluidNeighbours[e];
            const int count = fluidCount + w.OtherNeighbours[e];
            if (fluid) {
                const Kernel& kernel = cached.For(w.H[e]);
                const float lambda = w.Lambda[e];
                for (int m = 0; m < fluidCount; ++m) {
                    auto j = static_cast<size_t>(list[m]);
                    const glm::vec3& q = w.P[j];
                    dx[m] = p.x - q.x;
                    dy[m] = p.y - q.y;
                    dz[m] = p.z - q.z;
                    lambdas[m] = w.Lambda[j];
                }
                const float h = kernel.H, h2 = kernel.H2, spiky = kernel.SpikyGradient;
                for (int m = 0; m < fluidCount; ++m) {
                    const float r2 = dx[m] * dx[m] + dy[m] * dy[m] + dz[m] * dz[m];
                    const float r = std::sqrt(r2);
                    const float f = h - r;
                    const float scale = (lambda + lambdas[m]) * spiky * f * f / r;
                    tx[m] = scale * dx[m];
                    ty[m] = scale * dy[m];
                    tz[m] = scale * dz[m];
                    state[m] = static_cast<int>(r2 < h2) & static_cast<int>(r > 1.0e-9f);
                }
                glm::vec3 density(0.0f);
                for (int m = 0; m < fluidCount; ++m) {
                    if (!state[m]) continue;
                    density.x -= tx[m];
                    density.y -= ty[m];
                    density.z -= tz[m];
                }
                p += density / w.Rest[e];
            }
            glm::vec3 push(0.0f);
            int pushes = 0;
            for (int m = fluidCount; m < count; ++m) {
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
                float distance;
                glm::vec3 normal, closest;
                if (!Detail::SignedDistance(shape, p, radius * 2.0f, distance, normal, closest)) continue;
                float depth = radius - distance;
                if (depth <= 0.0f) continue;
                p += normal * depth;
                // Friction: part of the motion along the surface since the substep began is taken away.
                glm::vec3 moved = p - w.Start[e];
                glm::vec3 tangential = moved - normal * glm::dot(moved, normal);
                p -= tangential * shape.Friction;
            }
            w.P2[e] = p;
        }
    });
}

// Velocities from the motion of the substep, then the fluid's velocities blended a little
// toward their neighbours' (viscosity), then the results written back to the particles.
void ParticleSolver::Impl::FinishSubstep(float dt, int& refused) {
    refused = 0;
    if (!WorkValid) return;
    auto& w = Work;
    const int n = w.Count;
    const float inverseDt = 1.0f / dt;
    const Chunking chunks = Chunking::ForWork(n, NeighbourWork, Threads);
    const Chunking light(n, Threads, Detail::LightGrain);
    std::atomic<int> broken{0};
    ForChunks(light, [&](int, int begin, int end) {
        int local = 0;
        for (int s = begin; s < end; ++s) {
            auto e = static_cast<size_t>(s);
            glm::vec3 x = w.P[e];
            if (!Finite(x)) {
                // A broken value stays with its particle: it keeps its last good place, at rest.
                ++local;
                w.P[e] = w.Start[e];
                w.V[e] = glm::vec4(0.0f);
                continue;
            }
            if (w.W[e] > 0.0f) w.V[e] = glm::vec4((x - w.Start[e]) * inverseDt, w.V[e].w);
        }
        if (local) broken.fetch_add(local, std::memory_order_relaxed);
    });
    refused = broken.load();
    const float viscosity = Owner._settings.Viscosity;
    if (viscosity > 0.0f) {
        ForChunks(chunks, [&](int, int begin, int end) {
            alignas(32) float dx[MaxNeighbours], dy[MaxNeighbours], dz[MaxNeighbours];
            alignas(32) float ux[MaxNeighbours], uy[MaxNeighbours], uz[MaxNeighbours], weight[MaxNeighbours];
            alignas(32) int state[MaxNeighbours];
            for (int s = begin; s < end; ++s) {
                auto e = static_cast<size_t>(s);
                w.Correction[e] = glm::vec3(0.0f);
                if (!w.Fluid[e]) continue;
                const glm::vec3 vi(w.V[e]);
                const glm::vec3 p = w.P[e];
                const float h2 = w.H[e] * w.H[e];
                const int* list = &w.Neighbours[e * MaxNeighbours];
                const int count = w.FluidNeighbours[e];
                for (int m = 0; m < count; ++m) {
                    auto j = static_cast<size_t>(list[m]);
                    const glm::vec3& q = w.P[j];
                    const glm::vec4& v = w.V[j];
                    dx[m] = q.x - p.x;
                    dy[m] = q.y - p.y;
                    dz[m] = q.z - p.z;
                    ux[m] = v.x - vi.x;
                    uy[m] = v.y - vi.y;
                    uz[m] = v.z - vi.z;
                }
                for (int m = 0; m < count; ++m) {
                    const float r2 = dx[m] * dx[m] + dy[m] * dy[m] + dz[m] * dz[m];
                    float q = 1.0f - r2 / h2;
                    q = q * q * q;
                    weight[m] = q;
                    ux[m] *= q;
                    uy[m] *= q;
                    uz[m] *= q;
                    state[m] = static_cast<int>(r2 < h2);
                }
                glm::vec3 sum(0.0f);
                float total = 0.0f;
                for (int m = 0; m < count; ++m) {
                    if (!state[m]) continue;
                    sum.x += ux[m];
                    sum.y += uy[m];
                    sum.z += uz[m];
                    total += weight[m];
                }
                if (total > 0.0f) w.Correction[e] = sum / total * viscosity;
            }
        });
    }
    ForChunks(light, [&](int, int begin, int end) {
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
    });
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
