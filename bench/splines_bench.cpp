// Rebuilding the spline meshes: a 200-point tube (the cream) and a belt extrusion (20 control
// points, 200 rings of a four-point profile), in microseconds a rebuild.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/scene/SceneObject.h"
#include "engine/splines/SplineMeshes.h"

namespace {

using namespace Engine::Splines;

// Only the rebuild is timed: the object, its control points and the tube are made before the loop,
// and no frame is ticked.
void TubeRebuild(benchmark::State& state) {
    Engine::World world;
    auto* object = Engine::SceneObject::Create("Cream");
    auto* spline = object->AddComponent<Spline>();
    std::vector<glm::vec3> points;
    for (int i = 0; i < 200; ++i) {
        // A turn takes 10 points, so 200 points make 20 turns, while the radius shrinks from 1 to
        // 0.005 and the height climbs from 0 to 3.98. The radius never reaches zero, so no point
        // lies on the axis.
        float a = static_cast<float>(i) / 10.0f * 6.2831853f, r = 1.0f - static_cast<float>(i) / 200.0f;
        points.push_back({std::cos(a) * r, 0.02f * static_cast<float>(i), std::sin(a) * r});
    }
    spline->AppendControlPoints(points);
    auto* tube = object->AddComponent<SplineTube>();
    tube->Def.Radius = 0.05f;
    for (auto _ : state) tube->Rebuild();
    // Read after the loop, so it counts the vertices of the last rebuild.
    state.counters["vertices"] = tube->GetMesh()->VertexCount();
}
BENCHMARK(TubeRebuild)->Unit(benchmark::kMicrosecond);

void BeltRebuild(benchmark::State& state) {
    Engine::World world;
    auto* object = Engine::SceneObject::Create("Belt");
    auto* spline = object->AddComponent<Spline>();
    std::vector<glm::vec3> points;
    // The path weaves two units to either side in x while z runs from 0 to 19.
    for (int i = 0; i < 20; ++i) points.push_back({std::sin(static_cast<float>(i) * 0.4f) * 2.0f, 0.0f, static_cast<float>(i)});
    spline->AppendControlPoints(points);
    auto* belt = object->AddComponent<SplineExtrusion>();
    // A flat top from -0.5 to 0.5, with an edge on each side falling 0.1 over the last 0.1 of
    // width.
    belt->Def.Profile = {{-0.6f, -0.1f}, {-0.5f, 0.0f}, {0.5f, 0.0f}, {0.6f, -0.1f}};
    belt->Def.Segments = 200;
    for (auto _ : state) belt->Rebuild();
    state.counters["vertices"] = belt->GetMesh()->VertexCount();
}
BENCHMARK(BeltRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
