// The radius query of the vertex octree over 1k, 10k and 100k vertices of a closed surface with
// 10, 100 and 1000 contact points near it (radius 0.05), beside brute force over the same points
// in the same run; and the conveyor painting's search as it runs: 2,000 contacts in parallel
// batches of 4 into a concurrent map of 8192 entries, beside the same search on one thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/jobs/ConcurrentHashMap.h"
#include "engine/jobs/Jobs.h"
#include "engine/spatial/PointOctree.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float Radius = 0.05f;

// Points spread evenly over a unit sphere, like the vertices of a round paintable object.
std::vector<glm::vec3> SphereVertices(int count) {
    std::vector<glm::vec3> points;
    const float golden = 2.39996323f;
    for (int i = 0; i < count; ++i) {
        float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        float r = std::sqrt(1.0f - y * y);
        points.push_back({r * std::cos(golden * i), y, r * std::sin(golden * i)});
    }
    return points;
}

std::vector<glm::vec3> Contacts(int count) {
    std::mt19937 random(17);
    std::normal_distribution<float> normal;
    std::uniform_real_distribution<float> off(-0.02f, 0.02f);
    std::vector<glm::vec3> contacts;
    for (int i = 0; i < count; ++i) {
        glm::vec3 d{normal(random), normal(random), normal(random)};
        contacts.push_back(d / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * (1.0f + off(random)));
    }
    return contacts;
}

Engine::Spatial::PointOctree Build(const std::vector<glm::vec3>& vertices) {
    Engine::Spatial::PointOctree tree({{-1, -1, -1}, {1, 1, 1}});
    for (int i = 0; i < static_cast<int>(vertices.size()); ++i) tree.Insert(i, vertices[static_cast<size_t>(i)]);
    return tree;
}

long long BruteForce(const std::vector<glm::vec3>& vertices, const std::vector<glm::vec3>& contacts) {
    long long found = 0;
    for (const auto& c : contacts)
        for (const auto& v : vertices) {
            glm::vec3 d = v - c;
            found += d.x * d.x + d.y * d.y + d.z * d.z <= Radius * Radius;
        }
    return found;
}

void RadiusQuery(benchmark::State& state) {
    const auto vertices = SphereVertices(static_cast<int>(state.range(0)));
    const auto contacts = Contacts(static_cast<int>(state.range(1)));
    const auto tree = Build(vertices);
    long long found = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        found = 0;
        for (const auto& c : contacts) tree.Nearest(c, Radius, [&found](int) {
                ++found;
                return true;
            });
        benchmark::DoNotOptimize(found);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The baseline, timed in the same run over the same points.
    int repeats = 0;
    auto start = Clock::now();
    long long bruteFound = 0;
    do {
        bruteFound = BruteForce(vertices, contacts);
        benchmark::DoNotOptimize(bruteFound);
        ++repeats;
    } while (std::chrono::duration<double>(Clock::now() - start).count() < 0.2);
    const double brute = std::chrono::duration<double>(Clock::now() - start).count() / repeats;
    const double octree = seconds / static_cast<double>(state.iterations());
    state.counters["octree_us"] = octree * 1e6;
    state.counters["brute_us"] = brute * 1e6;
    state.counters["speedup"] = brute / octree;
    state.counters["hits"] = static_cast<double>(found);
    if (found != bruteFound) state.SkipWithError("the octree and brute force disagree");
}
BENCHMARK(RadiusQuery)->ArgsProduct({{1000, 10000, 100000}, {10, 100, 1000}})->ArgNames({"vertices", "contacts"})->Unit(benchmark::kMicrosecond);

// 2,000 contacts against a 10k-vertex object, the way the painting step runs them.
void PaintSearch(benchmark::State& state) {
    std::unique_ptr<Engine::Jobs::ThreadLimit> limit;
    if (state.range(0) == 1) limit = std::make_unique<Engine::Jobs::ThreadLimit>(1);
    const auto vertices = SphereVertices(10000);
    const auto contacts = Contacts(2000);
    const auto tree = Build(vertices);
    std::vector<int> colours(contacts.size());
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<int>(i % 7);
    int painted = 0;
    for (auto _ : state) {
        Engine::Jobs::ConcurrentHashMap<int, int> result(8192);
        auto writer = result.AsParallelWriter();
        Engine::Jobs::ParallelFor(static_cast<int>(contacts.size()), 4, [&](int j) {
            tree.Nearest(contacts[static_cast<size_t>(j)], Radius, [&](int vertex) {
                writer.TryAdd(vertex, colours[static_cast<size_t>(j)]);
                return true;
            });
        });
        painted = result.Count();
        benchmark::DoNotOptimize(painted);
    }
    state.counters["vertices_painted"] = painted;
}
BENCHMARK(PaintSearch)->Arg(0)->Arg(1)->ArgName("one_thread")->Unit(benchmark::kMicrosecond);

} // namespace
