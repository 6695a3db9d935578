// The scene's per-frame paths at 10 to 10,000 items, each beside the algorithm it replaced, kept
// here as the baseline: lookups by type against dynamic_cast over the components, hook dispatch
// to overriders against a call to every component, and a batched end-of-frame destroy against a
// search and erase in the parent's list per object (what DestroyImmediate still does).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"

namespace {

using Engine::Component;
using Engine::SceneObject;

class Part : public Component {};
class Body : public Component {};
class Round : public Body {};
class Wheel final : public Round {};
class Label : public Component {};
class Sound : public Component {};

// Objects that each carry a few components, the sought one last, looked up by a base type.
std::vector<SceneObject*> Objects(int count) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < count; ++i) {
        auto* object = SceneObject::Create("o");
        object->AddComponent<Part>();
        object->AddComponent<Label>();
        object->AddComponent<Sound>();
        object->AddComponent<Wheel>();
        objects.push_back(object);
    }
    return objects;
}

template <class T>
T* LookupByCast(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
}

template <bool ById>
void LookupBaseType(benchmark::State& state) {
    Engine::World world;
    auto objects = Objects(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (auto* object : objects) benchmark::DoNotOptimize(ById ? object->GetComponent<Round>() : LookupByCast<Round>(*object));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LookupBaseType<true>)->Name("LookupBaseType/by-id")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(LookupBaseType<false>)->Name("LookupBaseType/dynamic-cast")->RangeMultiplier(10)->Range(10, 10000);

int updates = 0;
class Ticking : public Component {
public:
    void Update() override { ++updates; }
};

// N components of which one in ten has an Update; one frame's Update dispatch.
template <bool OverridersOnly>
void UpdateDispatch(benchmark::State& state) {
    Engine::World world;
    auto& scenes = world.Scenes();
    std::vector<Component*> all;
    for (int i = 0; i < state.range(0); ++i) {
        auto* object = SceneObject::Create("o");
        all.push_back(i % 10 == 0 ? static_cast<Component*>(object->AddComponent<Ticking>()) : object->AddComponent<Part>());
    }
    for (auto _ : state) {
        if constexpr (OverridersOnly) {
            scenes.RunUpdate();
        } else {
            // What every frame did before: each component's hook, most of them the empty default.
            for (auto* component : all) {
                if (component->IsActiveAndEnabled()) Engine::InvokeHook([component] { component->Update(); });
            }
        }
    }
    benchmark::DoNotOptimize(updates);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(UpdateDispatch<true>)->Name("UpdateDispatch/overriders")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(UpdateDispatch<false>)->Name("UpdateDispatch/every-component")->RangeMultiplier(10)->Range(10, 10000);

// N siblings made, then all destroyed in one frame.
template <bool Batched>
void DestroySiblings(benchmark::State& state) {
    Engine::World world;
    auto& scenes = world.Scenes();
    for (auto _ : state) {
        state.PauseTiming();
        auto* parent = SceneObject::Create("parent");
        std::vector<SceneObject*> children;
        for (int i = 0; i < state.range(0); ++i) children.push_back(SceneObject::Create("c", parent));
        state.ResumeTiming();
        if constexpr (Batched) {
            for (auto* child : children) Engine::Destroy(child);
            scenes.EndOfFrame();
        } else {
            for (auto* child : children) Engine::DestroyImmediate(child);
        }
        state.PauseTiming();
        Engine::DestroyImmediate(parent);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DestroySiblings<true>)->Name("DestroySiblings/batched")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(DestroySiblings<false>)->Name("DestroySiblings/one-by-one")->RangeMultiplier(10)->Range(10, 10000);

} // namespace
