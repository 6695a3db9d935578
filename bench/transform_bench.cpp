// World pose reads: the cached transform beside the walk up the parents it replaced, which is
// kept here as the baseline. Each pair runs at 10 to 10,000 items in the same process, so the
// ratio holds on a busy machine.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"

namespace {

using Engine::SceneObject;
using Engine::Transform;

glm::mat4 WalkedMatrix(const Transform& transform) {
    glm::mat4 local = transform.LocalMatrix();
    return transform.Parent() ? WalkedMatrix(*transform.Parent()) * local : local;
}

glm::vec3 WalkedPosition(const Transform& transform) {
    return transform.Parent() ? glm::vec3(WalkedMatrix(*transform.Parent()) * glm::vec4(transform.LocalPosition(), 1.0f))
                              : transform.LocalPosition();
}

std::vector<Transform*> Chain(int length) {
    std::vector<Transform*> chain;
    SceneObject* node = nullptr;
    for (int i = 0; i < length; ++i) {
        node = SceneObject::Create("n", node);
        node->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        chain.push_back(&node->GetTransform());
    }
    return chain;
}

// The root of a chain N deep moves, then every link's world position is read: once per link
// with the cache, a walk to the root per link without.
template <bool Cached>
void ChainMovedThenRead(benchmark::State& state) {
    Engine::World world;
    auto chain = Chain(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        chain.front()->SetLocalPosition({x += 1.0f, 0.0f, 0.0f});
        for (auto* link : chain) benchmark::DoNotOptimize(Cached ? link->Position() : WalkedPosition(*link));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ChainMovedThenRead<true>)->Name("ChainMovedThenRead/cached")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(ChainMovedThenRead<false>)->Name("ChainMovedThenRead/walked")->RangeMultiplier(10)->Range(10, 100);
// The walk is quadratic: 10,000 links take a second per pass, so it is measured to 1,000 only.
BENCHMARK(ChainMovedThenRead<false>)->Name("ChainMovedThenRead/walked")->Arg(1000)->Iterations(20);

// N objects three levels deep, nothing moving, every world position read.
template <bool Cached>
void StillTreeRead(benchmark::State& state) {
    Engine::World world;
    std::vector<Transform*> leaves;
    for (int i = 0; i < state.range(0); ++i) {
        auto* top = SceneObject::Create("top");
        auto* middle = SceneObject::Create("middle", top);
        auto* leaf = SceneObject::Create("leaf", middle);
        top->GetTransform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        middle->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
        leaf->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        leaves.push_back(&leaf->GetTransform());
    }
    for (auto _ : state) {
        for (auto* leaf : leaves) benchmark::DoNotOptimize(Cached ? leaf->Position() : WalkedPosition(*leaf));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StillTreeRead<true>)->Name("StillTreeRead/cached")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(StillTreeRead<false>)->Name("StillTreeRead/walked")->RangeMultiplier(10)->Range(10, 10000);

} // namespace
