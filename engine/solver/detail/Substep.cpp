// The solver's substep, its hot path. The active particles are sorted by grid cell into a working
// copy, worked on there (neighbour lists built once, then the constraint iterations) and written
// back at the end. Every pass reads one state and writes each particle's own entry, and every
// sum over neighbours runs in the grid's walk order, so a step does not depend on the threads.
#include <algorithm>
#include <atomic>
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
};

} // namespace

void ParticleSolver::Impl::RunSubstep(float dt) {
    RefreshActive();
    const int n = static_cast<int>(ActiveList.size());
    const auto& settings = Owner._settings;
    const glm::vec3 gravity = glm::inverse(Rotation) * settings.Gravity / Scale;
    const float keep = std::max(0.0f, 1.0f - settings.Damping * dt);
    Threads = Jobs::MaxThreads();
    const Chunking chunks(n, Threads);
    if (Scratch.size() < static_cast<size_t>(chunks.Count)) Scratch.resize(static_cast<size_t>(chunks.Count));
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
    w.Count2.resize(size);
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
    const Chunking chunks(n, Threads);
    if (Scratch.size() < static_cast<size_t>(chunks.Count)) Scratch.resize(static_cast<size_t>(chunks.Count));
    ForChunks(chunks, [&](int chunk, int begin, int end) {
        auto& scratch = Scratch[static_cast<size_t>(chunk)];
        auto& candidates = scratch.Candidates;
        auto& positions = scratch.CandidatePositions;
        auto& radii = scratch.CandidateRadii;
        auto& others = scratch.Others;
        Detail::CellCoord current{};
        bool haveCell = false;
        for (int s = begin; s < end; ++s) {
            auto e = static_cast<size_t>(s);
            const glm::vec3 p = w.P[e];
            const Detail::CellCoord cell = Grid.CellOf(p);
            if (!haveCell || !(cell == current)) {
                current = cell;
                haveCell = true;
                candidates.clear();
                positions.clear();
                radii.clear();
                Grid.ForNeighbourCells(cell, [&](int t) {
                    candidates.push_back(t);
                    positions.push_back(w.P[static_cast<size_t>(t)]);
                    radii.push_back(w.R[static_cast<size_t>(t)]);
                });
            }
            const bool fluid = w.Fluid[e] != 0;
            const int body = w.Body[e];
            const float ri = w.R[e];
            const float h2 = w.H[e] * w.H[e];
            int* list = &w.Neighbours[e * MaxNeighbours];
            int fluidCount = 0, count = 0;
            others.clear();
            const size_t candidateCount = candidates.size();
            for (size_t c = 0; c < candidateCount && count < MaxNeighbours; ++c) {
                const int t = candidates[c];
                if (t == s) continue;
                const float d2 = glm::distance2(p, positions[c]);
                const auto j = static_cast<size_t>(t);
                if (fluid && w.Fluid[j]) {
                    if (d2 < h2) {
                        list[fluidCount++] = t;
                        ++count;
                    }
                } else {
                    // Particles of one body never push each other: their shape holds them apart.
                    if (body >= 0 && body == w.Body[j]) continue;
                    const float reachBoth = 1.1f * (ri + radii[c]);
                    if (d2 < reachBoth * reachBoth) {
                        others.push_back(t);
                        ++count;
                    }
                }
            }
            std::copy(others.begin(), others.end(), list + fluidCount);
            w.FluidNeighbours[e] = static_cast<std::uint8_t>(fluidCount);
            w.OtherNeighbours[e] = static_cast<std::uint8_t>(others.size());

            // Swept, so a fast particle stops at a surface instead of passing through it.
            glm::vec3 q = p;
            if (w.W[e] > 0.0f)
                for (int pair = w.PairStarts[e]; pair < w.PairStarts[e + 1]; ++pair) {
                    const Shape& shape = Shapes[static_cast<size_t>(w.PairShapes[static_cast<size_t>(pair)])];
                    q = Detail::Sweep(shape, w.Start[e], q, ri);
                }
            w.P2[e] = q;
        }
    });
}

void ParticleSolver::Impl::PlanShapeMatching() {
    ClusterTasks.clear();
    MemberTasks.clear();
    for (auto& held : Bodies) {
        SoftBody* body = held.Get();
        if (!body || !body->_inSolver || !body->Blueprint()) continue;
        const auto& blueprint = *body->Blueprint();
        const size_t count = body->_indices.size();
        if (body->ScaledRest().size() != count || body->Weights().size() != count ||
            body->Clusters().size() + 1 != blueprint.ClusterStarts.size() || body->_entryStarts.size() != count + 1 ||
            body->_pulls.size() != blueprint.ClusterMembers.size())
            continue;
        for (int c = 0; c < static_cast<int>(body->Clusters().size()); ++c) ClusterTasks.push_back({body, c});
        for (int m = 0; m < static_cast<int>(count); ++m) MemberTasks.push_back({body, m});
    }
}

// Every cluster fits its rotation and pulls its members toward their goals; then each particle
// takes the mean of its clusters' pulls, summed in cluster order.
void ParticleSolver::Impl::SolveShapeMatching() {
    auto& w = Work;
    Jobs::ParallelFor(static_cast<int>(ClusterTasks.size()), 2, [&](int task) {
        SoftBody* body = ClusterTasks[static_cast<size_t>(task)].Body;
        const int c = ClusterTasks[static_cast<size_t>(task)].Cluster;
        const auto& blueprint = *body->Blueprint();
        const auto& indices = body->_indices;
        const auto& rest = body->ScaledRest();
        const auto& weights = body->Weights();
        auto& cluster = body->Clusters()[static_cast<size_t>(c)];
        const int first = blueprint.ClusterStarts[static_cast<size_t>(c)], last = blueprint.ClusterStarts[static_cast<size_t>(c) + 1];
        auto& pulls = body->_pulls;
        auto at = [&](int entry) {
            auto member = static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(entry)]);
            return static_cast<size_t>(SortedOf[static_cast<size_t>(indices[member])]);
        };
        if (!(cluster.TotalWeight > 0.0f)) {
            for (int e = first; e < last; ++e) pulls[static_cast<size_t>(e)] = glm::vec4(0.0f);
            return;
        }
        glm::vec3 center(0.0f);
        for (int e = first; e < last; ++e) {
            auto member = static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(e)]);
            center += weights[member] * w.P[at(e)];
        }
        center /= cluster.TotalWeight;
        glm::mat3 moment(0.0f);
        for (int e = first; e < last; ++e) {
            auto member = static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(e)]);
            moment += weights[member] * glm::outerProduct(w.P[at(e)] - center, rest[member] - cluster.RestCenter);
        }
        cluster.Rotation = Detail::ExtractRotation(moment, cluster.Rotation, 2);
        glm::mat3 rotation = glm::mat3_cast(cluster.Rotation);
        const float stiffness = body->Stiffness();
        for (int e = first; e < last; ++e) {
            auto member = static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(e)]);
            auto i = at(e);
            glm::vec3 goal = center + rotation * (rest[member] - cluster.RestCenter);
            pulls[static_cast<size_t>(e)] = glm::vec4((goal - w.P[i]) * stiffness, 1.0f);
        }
    });
    Jobs::ParallelFor(static_cast<int>(MemberTasks.size()), 64, [&](int task) {
        SoftBody* body = MemberTasks[static_cast<size_t>(task)].Body;
        const auto m = static_cast<size_t>(MemberTasks[static_cast<size_t>(task)].Member);
        auto i = static_cast<size_t>(SortedOf[static_cast<size_t>(body->_indices[m])]);
        glm::vec3 correction(0.0f);
        float clusters = 0.0f;
        for (int k = body->_entryStarts[m]; k < body->_entryStarts[m + 1]; ++k) {
            const glm::vec4& pull = body->_pulls[static_cast<size_t>(body->_entries[static_cast<size_t>(k)])];
            if (pull.w == 0.0f) continue;
            correction += glm::vec3(pull);
            clusters += 1.0f;
        }
        if (w.W[i] > 0.0f && clusters > 0.0f) w.P[i] += correction / clusters;
    });
}

// ----------------------------------------------------------------------------------------------
// Constraints. A pass reads the working positions and writes each particle's result into the
// other buffer, so the outcome does not depend on the order the particles are visited in.

void ParticleSolver::Impl::ComputeLambdas() {
    auto& w = Work;
    Detail::ForChunks(Chunking(w.Count, Threads), [&](int, int begin, int end) {
        Kernel cached;
        for (int s = begin; s < end; ++s) {
            auto e = static_cast<size_t>(s);
            if (!w.Fluid[e]) continue;
            const Kernel& kernel = cached.For(w.H[e]);
            const float rest = w.Rest[e];
            const glm::vec3 p = w.P[e];
            float density = kernel.Poly6 * kernel.H2 * kernel.H2 * kernel.H2;
            glm::vec3 gradientSum(0.0f);
            float gradientSquares = 0.0f;
            const int* list = &w.Neighbours[e * MaxNeighbours];
            const int count = w.FluidNeighbours[e];
            for (int m = 0; m < count; ++m) {
                glm::vec3 d = p - w.P[static_cast<size_t>(list[m])];
                float r2 = glm::dot(d, d);
                if (r2 >= kernel.H2) continue;
                float q = kernel.H2 - r2;
                density += kernel.Poly6 * q * q * q;
                float r = std::sqrt(r2);
                if (r > 1.0e-9f) {
                    float f = kernel.H - r;
                    glm::vec3 gradient = (kernel.SpikyGradient * f * f / (rest * r)) * d;
                    gradientSum += gradient;
                    gradientSquares += glm::dot(gradient, gradient);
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
    Detail::ForChunks(Chunking(w.Count, Threads), [&](int, int begin, int end) {
        Kernel cached;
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
                glm::vec3 density(0.0f);
                for (int m = 0; m < fluidCount; ++m) {
                    auto j = static_cast<size_t>(list[m]);
                    glm::vec3 d = p - w.P[j];
                    float r2 = glm::dot(d, d);
                    if (r2 >= kernel.H2) continue;
                    float r = std::sqrt(r2);
                    if (r <= 1.0e-9f) continue;
                    float f = kernel.H - r;
                    density -= ((lambda + w.Lambda[j]) * kernel.SpikyGradient * f * f / r) * d;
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
    const Chunking chunks(n, Threads);
    std::atomic<int> broken{0};
    ForChunks(chunks, [&](int, int begin, int end) {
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
            for (int s = begin; s < end; ++s) {
                auto e = static_cast<size_t>(s);
                w.Correction[e] = glm::vec3(0.0f);
                if (!w.Fluid[e]) continue;
                glm::vec3 vi(w.V[e]);
                glm::vec3 sum(0.0f);
                float total = 0.0f;
                float h2 = w.H[e] * w.H[e];
                const int* list = &w.Neighbours[e * MaxNeighbours];
                const int count = w.FluidNeighbours[e];
                for (int m = 0; m < count; ++m) {
                    auto j = static_cast<size_t>(list[m]);
                    float r2 = glm::distance2(w.P[e], w.P[j]);
                    if (r2 >= h2) continue;
                    float q = 1.0f - r2 / h2;
                    q = q * q * q;
                    sum += (glm::vec3(w.V[j]) - vi) * q;
                    total += q;
                }
                if (total > 0.0f) w.Correction[e] = sum / total * viscosity;
            }
        });
    }
    ForChunks(chunks, [&](int, int begin, int end) {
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
    const Chunking chunks(n, Jobs::MaxThreads());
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
