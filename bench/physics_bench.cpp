// One physics step over N static colliders that do not move, beside two baselines: the same step
// with every collider looked at and every object taken through Bullet's own passes
// (SetSyncEverything, how every step went before it looked only at colliders whose object or
// settings changed and left still static objects out of Bullet's passes), and that with every collider's
// transform touched first as well, which makes the step look at every pose and scale again (the
// work every collider cost each step before the step kept what it last saw). Then the making of
// the physics world, and the frame that enables a scene's first colliders with the world made
// before it (as a module's scene step does) beside that frame making it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

namespace {

using Engine::SceneObject;

enum class Step { Still, SyncEverything, Reexamined };

template <Step Kind>
void StepOverStaticColliders(benchmark::State& state) {
    constexpr bool Touched = Kind == Step::Reexamined;
    Engine::World world;
    auto& physics = Engine::PhysicsWorld::Current();
    physics.SetAutoSimulation(false);
    physics.SetSyncEverything(Kind != Step::Still);
    std::vector<Engine::Transform*> transforms;
    // Shelves of items, the way the modules lay them out: a container, a holder, the collider.
    auto* container = SceneObject::Create("container");
    for (int i = 0; i < state.range(0); ++i) {
        auto* holder = SceneObject::Create("holder", container);
        holder->GetTransform().SetLocalPosition({static_cast<float>(i % 100) * 2.0f, 0.0f, static_cast<float>(i / 100) * 2.0f});
        auto* item = SceneObject::Create("item", holder);
        item->AddComponent<Engine::BoxCollider>(glm::vec3(1.0f));
        transforms.push_back(&item->GetTransform());
    }
    physics.Simulate(0.02f);
    for (auto _ : state) {
        if constexpr (Touched) {
            for (auto* transform : transforms) transform->SetLocalPosition(transform->LocalPosition());
        }
        physics.Simulate(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StepOverStaticColliders<Step::Still>)->Name("StepOverStaticColliders/still")->RangeMultiplier(10)->Range(10, 10000)->Arg(2500);
BENCHMARK(StepOverStaticColliders<Step::SyncEverything>)->Name("StepOverStaticColliders/sync-everything")->RangeMultiplier(10)->Range(10, 10000)->Arg(2500);
BENCHMARK(StepOverStaticColliders<Step::Reexamined>)->Name("StepOverStaticColliders/reexamined")->RangeMultiplier(10)->Range(10, 10000)->Arg(2500);

void MakePhysicsWorld(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<Engine::World>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(&Engine::PhysicsWorld::Current());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(MakePhysicsWorld)->Unit(benchmark::kMicrosecond);

// N static boxes made and stepped once in a fresh world, with its physics made before or inside.
template <bool MadeBefore>
void FirstCollidersFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<Engine::World>();
        if constexpr (MadeBefore) Engine::PhysicsWorld::Current().SetAutoSimulation(false);
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i) {
            auto* item = SceneObject::Create("item");
            item->GetTransform().SetLocalPosition({static_cast<float>(i % 10) * 2.0f, 0.0f, static_cast<float>(i / 10) * 2.0f});
            item->AddComponent<Engine::BoxCollider>(glm::vec3(1.0f));
        }
        Engine::PhysicsWorld::Current().Simulate(0.02f);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstCollidersFrame<true>)->Name("FirstCollidersFrame/world-made-before")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstCollidersFrame<false>)->Name("FirstCollidersFrame/world-made-inside")->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
