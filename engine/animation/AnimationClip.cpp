#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace Engine::Animation {

namespace {
// A huge step on a tiny looping clip would otherwise raise its marks without bound in one frame.
constexpr long long MaxCyclesPerStep = 64;
} // namespace

void ClipCursor::Advance(float seconds, float length, bool loop, const std::vector<AnimationEvent>& events,
                         const Delegate<void(const AnimationEvent&)>& raise) {
    const float previous = _time;
    const bool inclusive = _fresh;
    _fresh = false;
    if (length <= 0.0f) {
        // An empty clip is over as soon as it starts.
        _time = 1.0f;
    } else {
        _time = std::max(0.0f, _time + seconds / length);
        if (!loop) _time = std::min(_time, 1.0f);
    }
    // Raising may destroy the owner of this cursor: from here on only locals are read.
    const float current = _time;
    if (events.empty() || !raise || current < previous || (current == previous && !inclusive)) return;

    const auto firstCycle = static_cast<long long>(std::floor(previous));
    const auto lastCycle = std::min(static_cast<long long>(std::floor(current)), firstCycle + MaxCyclesPerStep);
    for (long long cycle = firstCycle; cycle <= lastCycle; ++cycle) {
        for (const auto& event : events) {
            const float at = static_cast<float>(cycle) + event.NormalizedTime;
            const bool afterStart = inclusive ? at >= previous : at > previous;
            if (afterStart && at <= current) raise(event);
        }
    }
}

} // namespace Engine::Animation
