// The radius query of the vertex octree over 1k, 10k and 100k vertices of a closed surface with
// 10, 100 and 1000 contact points near it (radius 0.05), beside brute force over the same points
// in the same run; and the conveyor painting's search as it runs: 2,000 contacts in parallel
// batches of 4 into a concurrent map of 8192 entries, beside the same search on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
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

// The map as it was before its room was split into budgets: every new key of every thread draws
// from one shared counter. Kept here as the painting search's baseline.
template <class Value>
class SharedCounterMap {
public:
    explicit SharedCounterMap(int capacity) : _capacity(capacity) {
        _mask = std::bit_ceil(static_cast<std::size_t>(capacity) * 2) - 1;
        _slots = std::make_unique<Slot[]>(_mask + 1);
    }
    bool TryAdd(int key, const Value& value) {
        const std::uint64_t stored = static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) + 1;
        std::uint64_t x = stored;
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        for (std::size_t i = static_cast<std::size_t>(x) & _mask, probes = 0; probes <= _mask; i = (i + 1) & _mask, ++probes) {
            Slot& slot = _slots[i];
            std::uint64_t seen = slot.Stored.load(std::memory_order_acquire);
            if (seen == stored) return false;
            if (seen != 0) continue;
            if (_count.fetch_add(1, std::memory_order_acq_rel) >= _capacity) {
                _count.fetch_sub(1, std::memory_order_acq_rel);
                return false;
            }
            std::uint64_t expected = 0;
            if (slot.Stored.compare_exchange_strong(expected, stored, std::memory_order_acq_rel)) {
                slot.Data = value;
                return true;
            }
            _count.fetch_sub(1, std::memory_order_acq_rel);
            if (expected == stored) return false;
        }
        return false;
    }
    int Count() const { return static_cast<int>(std::min<std::int64_t>(_count.load(), _capacity)); }
    void Clear() {
        for (std::size_t i = 0; i <= _mask; ++i) _slots[i].Stored.store(0, std::memory_order_relaxed);
        _count.store(0);
    }

private:
    struct Slot {
        std::atomic<std::uint64_t> Stored{0};
        Value Data{};
    };
    int _capacity;
    std::size_t _mask = 0;
    std::unique_ptr<Slot[]> _slots;
    std::atomic<std::int64_t> _count{0};
};

// 2,000 contacts against a 10k-vertex object, the way the painting search runs them (one map
// kept and cleared from step to step), on all cores and on one thread, into the map and into the
// shared-counter map it replaced.
template <class Map>
void PaintSearch(benchmark::State& state) {
    std::unique_ptr<Engine::Jobs::ThreadLimit> limit;
    if (state.range(0) == 1) limit = std::make_unique<Engine::Jobs::ThreadLimit>(1);
    const auto vertices = SphereVertices(10000);
    const auto contacts = Contacts(2000);
    const auto tree = Build(vertices);
    std::vector<int> colours(contacts.size());
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<int>(i % 7);
    int painted = 0;
    Map result(8192);
    for (auto _ : state) {
        result.Clear();
        Engine::Jobs::ParallelFor(static_cast<int>(contacts.size()), 4, [&](int j) {
            tree.Nearest(contacts[static_cast<size_t>(j)], Radius, [&](int vertex) {
                result.TryAdd(vertex, colours[static_cast<size_t>(j)]);
                return true;
            });
        });
        painted = result.Count();
        benchmark::DoNotOptimize(painted);
    }
    state.counters["vertices_painted"] = painted;
}
BENCHMARK_TEMPLATE(PaintSearch, Engine::Jobs::ConcurrentHashMap<int, int>)->Arg(0)->Arg(1)->ArgName("one_thread")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(PaintSearch, SharedCounterMap<int>)->Arg(0)->Arg(1)->ArgName("one_thread")->Unit(benchmark::kMicrosecond);

} // namespace
