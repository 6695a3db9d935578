// Per-frame costs of the framework's hot paths: raising game events, per-frame routines of the
// task aggregator, and a frame of the loop with many updating components.
#include <benchmark/benchmark.h>

#include "core/aggregators/TaskAggregator.h"
#include "core/errors/ErrorHandler.h"
#include "core/events/GameEvent.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"

namespace {

void GameEventInvoke(benchmark::State& state) {
    Core::Runtime::Events::GameEvent<int> event;
    int sum = 0;
    for (int i = 0; i < state.range(0); ++i) event.Subscribe([&sum](int value) { sum += value; });
    for (auto _ : state) event.Invoke(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(GameEventInvoke)->Arg(1)->Arg(16);

class Spinner : public Engine::Component {
public:
    void Update() override { GetTransform().SetLocalPosition(GetTransform().LocalPosition() + glm::vec3(0.01f)); }
};

// A frame in which every one of N objects moves itself: the Update dispatch, the move and the
// invalidation of its cached pose, per object.
void FrameWithComponents(benchmark::State& state) {
    Engine::World world;
    for (int i = 0; i < state.range(0); ++i) Engine::SceneObject::Create("spinner")->AddComponent<Spinner>();
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithComponents)->RangeMultiplier(10)->Range(10, 10000);

void FrameWithPerFrameRoutines(benchmark::State& state) {
    Engine::World world;
    auto aggregator = std::make_shared<Core::Runtime::EngineTools::Aggregators::TaskAggregator>(
        std::make_shared<Core::Runtime::ErrorsHandling::ErrorHandler>());
    int calls = 0;
    for (int i = 0; i < state.range(0); ++i) aggregator->LaunchEachFrame([&calls] { ++calls; });
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    aggregator->Terminate();
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(FrameWithPerFrameRoutines)->Arg(100)->Arg(1000);

} // namespace
