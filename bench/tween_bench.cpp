// Questions and kills by target among N running tweens, through the manager's index (which
// below TweenManager::DefaultWalkBelow tweens walks its lists instead), beside the manager made
// to walk its lists at every size (what answered them before the index), and beside a walk over
// the handles that compares targets without reading the tweens (kept here as the first baseline).
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/tween/Tweening.h"

namespace {

using namespace Engine::Tweening;

struct Running {
    std::vector<int> Targets;
    std::vector<float> Values;
    std::vector<Tween> Handles;

    explicit Running(int count) : Targets(static_cast<size_t>(count)), Values(static_cast<size_t>(count)) {
        for (int i = 0; i < count; ++i) Handles.push_back(Make(i));
    }
    Tween Make(int i) {
        float& value = Values[static_cast<size_t>(i)];
        return To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1000.0f).SetTarget(&Targets[static_cast<size_t>(i)]);
    }
    bool WalkedIsTweening(int i) const {
        for (size_t j = 0; j < Handles.size(); ++j) {
            if (&Targets[j] == &Targets[static_cast<size_t>(i)] && Handles[j].IsPlaying()) return true;
        }
        return false;
    }
};

enum class Answer { Index, ManagerWalk, HandleWalk };

void WalkAlways(bool walk) {
    if (walk) TweenManager::Current().SetWalkBelow(std::numeric_limits<std::size_t>::max());
}

template <Answer Kind>
void IsTweeningQuery(benchmark::State& state) {
    constexpr bool Indexed = Kind != Answer::HandleWalk;
    Engine::World world;
    WalkAlways(Kind == Answer::ManagerWalk);
    Running running(static_cast<int>(state.range(0)));
    world.Tick(1.0f / 60.0f);
    int i = 0;
    for (auto _ : state) {
        i = (i + 7919) % static_cast<int>(state.range(0));
        benchmark::DoNotOptimize(Indexed ? IsTweening(&running.Targets[static_cast<size_t>(i)]) : running.WalkedIsTweening(i));
    }
}
BENCHMARK(IsTweeningQuery<Answer::Index>)->Name("IsTweeningQuery/indexed")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(IsTweeningQuery<Answer::ManagerWalk>)->Name("IsTweeningQuery/manager-walk")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(IsTweeningQuery<Answer::HandleWalk>)->Name("IsTweeningQuery/walk")->RangeMultiplier(10)->Range(10, 10000);

// One target's tween killed and made again, with a frame every N kills so ended ones are dropped.
template <Answer Kind>
void KillAndRemake(benchmark::State& state) {
    constexpr bool Indexed = Kind != Answer::HandleWalk;
    Engine::World world;
    WalkAlways(Kind == Answer::ManagerWalk);
    int count = static_cast<int>(state.range(0));
    Running running(count);
    world.Tick(1.0f / 60.0f);
    int i = 0;
    for (auto _ : state) {
        i = (i + 1) % count;
        if constexpr (Indexed) {
            benchmark::DoNotOptimize(Kill(&running.Targets[static_cast<size_t>(i)]));
        } else {
            for (size_t j = 0; j < running.Handles.size(); ++j) {
                if (static_cast<int>(j) == i && running.Handles[j].IsActive()) running.Handles[j].Kill();
            }
        }
        running.Handles[static_cast<size_t>(i)] = running.Make(i);
        if (i == 0) world.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(KillAndRemake<Answer::Index>)->Name("KillAndRemake/indexed")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(KillAndRemake<Answer::ManagerWalk>)->Name("KillAndRemake/manager-walk")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(KillAndRemake<Answer::HandleWalk>)->Name("KillAndRemake/walk")->RangeMultiplier(10)->Range(10, 10000);

} // namespace
