/*
 * Works out each frame's wait from the last start and the next deadline, both kept between calls.
 */
#include "engine/loop/FramePacer.h"

namespace Engine {

double FramePacer::Delay(double now, int targetFrameRate, int vSyncCount) {
    if (vSyncCount > 0 || targetFrameRate <= 0) {
        _lastStart.reset();
        _deadline.reset();
        _target = 0;
        return 0.0;
    }
    double period = 1.0 / static_cast<double>(targetFrameRate);
    if (!_lastStart) {
        _lastStart = now;
        _deadline = now + period;
        _target = targetFrameRate;
        return 0.0;
    }
    if (targetFrameRate != _target) {
        _deadline = *_lastStart + period;
        _target = targetFrameRate;
    }
    double start = *_deadline;
    if (now >= start) {
        // Late: start now; far behind, the pace starts over instead of racing to catch up.
        bool farBehind = now - start > period;
        // With a period of 0.02 and the deadline at 1.00, a call at 1.01 moves it to 1.02, a call
        // at 1.05 to 1.07.
        _deadline = (farBehind ? now : start) + period;
        _lastStart = now;
        return 0.0;
    }
    // The caller sleeps until the deadline, so that counts as the start.
    _lastStart = start;
    _deadline = start + period;
    return start - now;
}

} // namespace Engine
