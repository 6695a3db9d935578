// One physics step over N static colliders that do not move, beside the same step with every
// collider's transform touched first, which makes the step look at every pose and scale again:
// the work every collider cost each step before the step kept what it last saw.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

namespace {

using Engine::SceneObject;

template <bool Touched>
void StepOverStaticColliders(benchmark::State& state) {
    Engine::World world;
    auto& physics = Engine::PhysicsWorld::Current();
    physics.SetAutoSimulation(false);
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
BENCHMARK(StepOverStaticColliders<false>)->Name("StepOverStaticColliders/still")->RangeMultiplier(10)->Range(10, 10000)->Arg(2500);
BENCHMARK(StepOverStaticColliders<true>)->Name("StepOverStaticColliders/reexamined")->RangeMultiplier(10)->Range(10, 10000)->Arg(2500);

} // namespace
