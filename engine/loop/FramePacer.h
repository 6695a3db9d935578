#pragma once
// Paces frames to a target rate when vertical sync does not: each frame may start one period
// after the previous one's deadline. A frame that starts late does not make the next ones hurry:
// behind by more than a period, the pace starts over from now. Times are seconds on any
// monotonic clock; the caller sleeps for the answer of Delay.
//
//     double wait = pacer.Delay(now, Time::TargetFrameRate(), Time::VSyncCount());
//     if (wait > 0) sleep(wait);
#include <optional>

namespace Engine {

class FramePacer {
public:
    // Seconds to wait before the frame that is about to start, given the clock now. No waiting
    // while vertical sync paces the frames (vSyncCount > 0) or without a target (<= 0). A new
    // target applies from the next frame on: its period counts from the last frame's start.
    double Delay(double now, int targetFrameRate, int vSyncCount);

private:
    std::optional<double> _lastStart;
    std::optional<double> _deadline;
    int _target = 0;
};

} // namespace Engine
