// Quendra's pipe painting at the sizes it runs at: one solver step with about 2,000 fluid
// particles around a painted ball, its contact report, and the painting of the contacts through
// the vertex octree and the parallel search, beside the same step alone and beside painting by
// brute force (every contact against every vertex on one thread), all measured in this run.
// Two heaps: 2,000 particles piled in shells around a small ball (about 300 of them touch it),
// and 2,000 in one layer on a ball large enough that nearly all of them touch it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <span>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/base/Delegate.h"
#include "engine/jobs/Jobs.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/solver/ParticleEmitter.h"
#include "engine/solver/ParticleSolver.h"
#include "games/Quendra/Logic/Logic.h"

using namespace Engine;
using namespace Engine::Solver;
namespace Ql = Games::Quendra::Logic;

namespace {

constexpr float BallRadius = 0.45f;
// One layer of 2,000 particles two radii apart just covers this ball.
constexpr float LayerBallRadius = 1.2f;
constexpr float ParticleRadius = 0.05f;
constexpr float Step = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

enum class Painting { None, Octree, BruteForce };

// The ball as the game builds it, a static sphere collider of its size, and about 2,000 fluid
// particles in shells around it (no gravity, so the heap stays where it is from step to step).
struct PourScene {
    World world;
    ParticleSolver* Solver = nullptr;
    std::shared_ptr<Render::Mesh> Mesh;
    Spatial::PointOctree Octree{{glm::vec3(-1.0f), glm::vec3(1.0f)}};
    // Kept from step to step, as the game keeps them.
    std::vector<glm::vec3> Points;
    std::vector<Color> PointColors;
    Ql::PipeResultMap Result{Ql::PipePaintLogic::ResultCapacity};
    std::vector<glm::vec4> Colors;
    Painting Mode = Painting::None;
    long long Contacts = 0;
    long long Painted = 0;
    // Where the painting's time goes, summed over the steps: gathering the contacts, the search
    // into the map, and writing the colours into the mesh.
    double GatherSeconds = 0.0, SearchSeconds = 0.0, WriteSeconds = 0.0;

    PourScene(int count, float ballRadius, int rings, int segments) {
        Render::MeshBuilder builder;
        builder.Ball(glm::vec3(0.0f), ballRadius, Color::White(), rings, segments);
        Mesh = builder.Build("Ball");
        Octree = Ql::PipePaintLogic::BuildOctree(*Mesh);
        Colors.assign(static_cast<std::size_t>(Mesh->VertexCount()), glm::vec4(1.0f));

        SolverSettings settings;
        settings.Capacity = count + 16;
        settings.Gravity = glm::vec3(0.0f);
        Solver = SceneObject::Create("Solver")->AddComponent<ParticleSolver>();
        Solver->SetSettings(settings);
        SceneObject::Create("Ball")->AddComponent<SphereCollider>(ballRadius);
        auto* nozzle = SceneObject::Create("Emitter");
        nozzle->SetActive(false);
        nozzle->AddComponent<EmitterShape>()->SetColor(Color(0.0f, 0.0f, 0.63f, 1.0f));
        auto* emitter = nozzle->AddComponent<ParticleEmitter>();
        emitter->SetSolver(Solver);
        emitter->SetMaxParticles(count);
        emitter->SetLifespan(1.0e6f);
        emitter->SetParticleRadius(ParticleRadius);
        nozzle->SetActive(true);
        // Fibonacci points on shells one particle apart, the first touching the ball.
        const float golden = 2.39996323f;
        int placed = 0;
        for (int shell = 0; placed < count; ++shell) {
            const float r = ballRadius + ParticleRadius * (1.0f + 2.0f * static_cast<float>(shell));
            const int inShell = static_cast<int>(4.0f * 3.14159265f * r * r / (4.0f * ParticleRadius * ParticleRadius));
            for (int k = 0; k < inShell && placed < count; ++k, ++placed) {
                const float y = 1.0f - 2.0f * (static_cast<float>(k) + 0.5f) / static_cast<float>(inShell);
                const float across = std::sqrt(std::max(0.0f, 1.0f - y * y));
                const float around = golden * static_cast<float>(k);
                emitter->EmitParticle(r * glm::vec3(across * std::cos(around), y, across * std::sin(around)));
            }
        }
        for (int k = 0; k < 5; ++k) Solver->Step(Step);
        Solver->OnCollision().Add(Delegate<void(ParticleSolver&, std::span<const SolverContact>)>(this, &PourScene::Paint));
    }

    // What the game does with a step's contacts: gather the points and particle colours near the
    // ball, search the vertices within reach of each in parallel, paint what was found.
    void Paint(ParticleSolver& solver, std::span<const SolverContact> contacts) {
        if (Mode == Painting::None) return;
        const auto started = Clock::now();
        auto& points = Points;
        auto& colors = PointColors;
        points.clear();
        colors.clear();
        for (const auto& contact : contacts) {
            if (contact.Distance > Ql::PipePaintLogic::Distance) continue;
            points.push_back(contact.Point);
            colors.push_back(solver.ParticleColor(solver.Simplices()[static_cast<std::size_t>(solver.SimplexStart(contact.BodyA))]));
        }
        Contacts += static_cast<long long>(points.size());
        const auto gathered = Clock::now();
        auto& result = Result;
        result.Clear();
        if (Mode == Painting::Octree) {
            Ql::PipePaintLogic::Search(Octree, points, colors, result);
        } else {
            const auto& vertices = Mesh->Vertices();
            const float reach = Ql::PipePaintLogic::Distance * Ql::PipePaintLogic::Distance;
            for (std::size_t j = 0; j < points.size(); ++j) {
                for (std::size_t v = 0; v < vertices.size(); ++v) {
                    const glm::vec3 d = vertices[v] - points[j];
                    if (glm::dot(d, d) <= reach) result.TryAdd(static_cast<int>(v), colors[j]);
                }
            }
        }
        const auto searched = Clock::now();
        result.ForEach([this](int vertex, const Color& color) {
            Colors[static_cast<std::size_t>(vertex)] = {color.r, color.g, color.b, color.a};
            ++Painted;
        });
        Mesh->SetColors(Colors);
        GatherSeconds += std::chrono::duration<double>(gathered - started).count();
        SearchSeconds += std::chrono::duration<double>(searched - gathered).count();
        WriteSeconds += std::chrono::duration<double>(Clock::now() - searched).count();
    }
};

void PourStep(benchmark::State& state) {
    const bool layer = state.range(1) == 1;
    PourScene scene(2000, layer ? LayerBallRadius : BallRadius, layer ? 32 : 24, layer ? 48 : 32);
    scene.Mode = static_cast<Painting>(state.range(0));
    long long steps = 0;
    for (auto _ : state) {
        scene.Solver->Step(Step);
        ++steps;
    }
    state.counters["particles"] = scene.Solver->ActiveParticleCount();
    state.counters["contacts_per_step"] = steps ? static_cast<double>(scene.Contacts) / static_cast<double>(steps) : 0.0;
    state.counters["painted_per_step"] = steps ? static_cast<double>(scene.Painted) / static_cast<double>(steps) : 0.0;
    state.counters["vertices"] = scene.Mesh->VertexCount();
    if (steps > 0 && scene.Mode != Painting::None) {
        const double perStep = 1e6 / static_cast<double>(steps);
        state.counters["gather_us"] = scene.GatherSeconds * perStep;
        state.counters["search_us"] = scene.SearchSeconds * perStep;
        state.counters["write_us"] = scene.WriteSeconds * perStep;
    }
}
// 0: the step alone (the baseline the painting adds to); 1: with the game's painting;
// 2: with painting by brute force.
// heap 0: piled around a small ball; 1: one layer, nearly every particle a contact.
BENCHMARK(PourStep)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"painting", "heap"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
