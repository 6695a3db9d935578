// The particle solver's hot paths: a fluid step (density constraints, 4 iterations, neighbour
// search, collider contacts) at 1k, 10k and 100k particles on all cores beside one thread, and
// again with the portable build of its pair loops; a soft body of 500 particles; and the grid
// neighbour search beside a k-d tree rebuilt every step and beside brute force, over the same
// moving points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <nanoflann.hpp>

#include "engine/jobs/Jobs.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "engine/solver/ParticleEmitter.h"
#include "engine/solver/ParticleSolver.h"
#include "engine/solver/SoftBody.h"
#include "engine/solver/detail/Grid.h"
#include "engine/solver/detail/PairKernels.h"

using namespace Engine;
using namespace Engine::Solver;

namespace {

constexpr float Radius = 0.05f;
constexpr float Step = 0.02f;

// A block of fluid resting in a square tank, with the tank's floor and walls as box colliders.
struct FluidScene {
    World world;
    ParticleSolver* Solver = nullptr;

    explicit FluidScene(int count) {
        int side = static_cast<int>(std::ceil(std::cbrt(count / 2.0)));
        int height = (count + side * side - 1) / (side * side);
        float width = side * 2 * Radius;
        SolverSettings settings;
        settings.Capacity = count + 16;
        Solver = SceneObject::Create("Solver")->AddComponent<ParticleSolver>();
        Solver->SetSettings(settings);
        auto box = [](glm::vec3 position, glm::vec3 size) {
            auto* object = SceneObject::Create("Tank");
            object->GetTransform().SetPosition(position);
            object->AddComponent<BoxCollider>(size);
        };
        float half = width * 0.5f;
        box({0, -0.1f, 0}, {width + 1, 0.2f, width + 1});
        box({-half - 0.1f, height * Radius * 2, 0}, {0.2f, height * Radius * 4, width});
        box({half + 0.1f, height * Radius * 2, 0}, {0.2f, height * Radius * 4, width});
        box({0, height * Radius * 2, -half - 0.1f}, {width, height * Radius * 4, 0.2f});
        box({0, height * Radius * 2, half + 0.1f}, {width, height * Radius * 4, 0.2f});
        auto* nozzle = SceneObject::Create("Emitter");
        nozzle->SetActive(false);
        nozzle->AddComponent<EmitterShape>();
        auto* emitter = nozzle->AddComponent<ParticleEmitter>();
        emitter->SetSolver(Solver);
        emitter->SetMaxParticles(count);
        emitter->SetLifespan(1.0e6f);
        nozzle->SetActive(true);
        for (int k = 0; k < count; ++k) {
            int x = k % side, z = (k / side) % side, y = k / (side * side);
            emitter->EmitParticle({-half + Radius + x * 2 * Radius, Radius + y * 2 * Radius, -half + Radius + z * 2 * Radius});
        }
        // Settle a little so that the step measured is one of a fluid at work, not of a lattice.
        for (int k = 0; k < 5; ++k) Solver->Step(Step);
    }
};

void FluidStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool oneThread = state.range(1) == 1;
    FluidScene scene(count);
    state.counters["wide"] = Solver::Detail::PairKernels::UseWide() ? 1 : 0;
    std::unique_ptr<Jobs::ThreadLimit> limit;
    if (oneThread) limit = std::make_unique<Jobs::ThreadLimit>(1);
    for (auto _ : state) scene.Solver->Step(Step);
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["threads"] = oneThread ? 1 : Jobs::MaxThreads();
    state.counters["contacts"] = static_cast<double>(scene.Solver->Contacts().size());
}
BENCHMARK(FluidStep)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"particles", "one_thread"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same step with the portable build of the pair loops, which every processor runs and which
// gives the same bits: what the 256-bit build saves.
void FluidStepPortable(benchmark::State& state) {
    Solver::Detail::PairKernels::AllowWide(false);
    FluidStep(state);
    Solver::Detail::PairKernels::AllowWide(true);
}
BENCHMARK(FluidStepPortable)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"particles", "one_thread"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A block of particles resting on a floor as one soft body: 500 particles (10 x 5 x 10, about
// 1,200 cluster entries, whose shape matching runs on the calling thread), and 4,000 (20 x 10 x
// 20, handed to the workers), on all cores and on one thread.
void SoftBodyStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(1));
    const int scale = count >= 4000 ? 2 : 1;
    const int across = 10 * scale, high = 5 * scale;
    World world;
    auto* solver = SceneObject::Create("Solver")->AddComponent<ParticleSolver>();
    auto* floor = SceneObject::Create("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(glm::vec3(10, 1, 10));
    std::vector<glm::vec3> points;
    for (int k = 0; k < count; ++k) points.push_back(glm::vec3(k % across, (k / across) % high, k / (across * high)) * (2 * Radius));
    auto* object = SceneObject::Create("Body");
    object->SetActive(false);
    object->GetTransform().SetPosition({0, 0.2f, 0});
    auto* body = object->AddComponent<SoftBody>();
    body->SetSolver(solver);
    body->SetBlueprint(SoftBodyBlueprint::FromCluster(points, Radius));
    object->SetActive(true);
    for (int k = 0; k < 10; ++k) solver->Step(Step);
    std::unique_ptr<Jobs::ThreadLimit> limit;
    if (state.range(0) == 1) limit = std::make_unique<Jobs::ThreadLimit>(1);
    for (auto _ : state) solver->Step(Step);
    state.counters["threads"] = state.range(0) == 1 ? 1 : Jobs::MaxThreads();
    state.counters["cluster_entries"] = static_cast<double>(body->Blueprint()->ClusterMembers.size());
}
BENCHMARK(SoftBodyStep)
    ->ArgsProduct({{0, 1}, {500, 4000}})
    ->ArgNames({"one_thread", "particles"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// ---- neighbour search over moving points -------------------------------------------------------

struct Cloud {
    std::vector<glm::vec3> Points;
    size_t kdtree_get_point_count() const { return Points.size(); }
    float kdtree_get_pt(size_t index, size_t dimension) const { return Points[index][static_cast<int>(dimension)]; }
    template <class Box>
    bool kdtree_get_bbox(Box&) const { return false; }
};

// Points of a fluid at rest density: jittered lattice two radii apart; all move a little every
// iteration, as particles do between steps, so every structure is rebuilt each time.
Cloud MakeCloud(int count) {
    Cloud cloud;
    int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(count))));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(-0.2f * Radius, 0.2f * Radius);
    for (int k = 0; k < count; ++k)
        cloud.Points.push_back(glm::vec3(k % side, (k / side) % side, k / (side * side)) * (2 * Radius) +
                               glm::vec3(jitter(random), jitter(random), jitter(random)));
    return cloud;
}

void Nudge(Cloud& cloud, int round) {
    float offset = (round & 1) ? 1e-4f : -1e-4f;
    for (auto& p : cloud.Points) p.x += offset;
}

constexpr float H = 4 * Radius;

void NeighboursGrid(benchmark::State& state) {
    Cloud cloud = MakeCloud(static_cast<int>(state.range(0)));
    std::vector<int> all(cloud.Points.size());
    for (size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
    Engine::Solver::Detail::HashGrid grid;
    long long found = 0;
    int round = 0;
    for (auto _ : state) {
        Nudge(cloud, round++);
        grid.Build(H, all, cloud.Points.data());
        for (size_t k = 0; k < cloud.Points.size(); ++k) {
            glm::vec3 p = cloud.Points[k];
            grid.ForNeighbourCells(grid.CellOf(p), [&](int sorted) {
                glm::vec3 d = grid.Position(sorted) - p;
                found += glm::dot(d, d) < H * H;
            });
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["neighbours"] = static_cast<double>(found) / static_cast<double>(state.iterations()) / static_cast<double>(cloud.Points.size());
}
BENCHMARK(NeighboursGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void NeighboursRebuiltTree(benchmark::State& state) {
    Cloud cloud = MakeCloud(static_cast<int>(state.range(0)));
    using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, Cloud>, Cloud, 3>;
    long long found = 0;
    int round = 0;
    std::vector<std::pair<unsigned int, float>> matches;
    for (auto _ : state) {
        Nudge(cloud, round++);
        Tree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(16));
        for (const auto& p : cloud.Points) {
            const float query[3] = {p.x, p.y, p.z};
            found += static_cast<long long>(tree.radiusSearch(query, H * H, matches, nanoflann::SearchParams(32, 0.0f, false)));
        }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(NeighboursRebuiltTree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void NeighboursBruteForce(benchmark::State& state) {
    Cloud cloud = MakeCloud(static_cast<int>(state.range(0)));
    long long found = 0;
    for (auto _ : state) {
        for (const auto& p : cloud.Points)
            for (const auto& q : cloud.Points) {
                glm::vec3 d = q - p;
                found += glm::dot(d, d) < H * H;
            }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(NeighboursBruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
