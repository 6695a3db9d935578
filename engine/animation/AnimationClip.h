#pragma once
// Clips are named durations: nothing here moves bones. What a clip carries besides its length is
// a list of events, named marks at normalized times that fire as playback passes them.
#include <string>
#include <vector>

#include "engine/base/Delegate.h"

namespace Engine::Animation {

struct AnimationEvent {
    float NormalizedTime = 0.0f; // 0 is the clip's start, 1 its end
    std::string Name{};
};

struct AnimationClip {
    std::string Name{};
    float Length = 1.0f; // seconds
    bool Loop = false;
    std::vector<AnimationEvent> Events{};
};

// Which frame time drives playback.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

// Playback position within one clip. Events fire for the marks in (previous, current]; a cursor
// that has just started also fires marks at exactly 0, so a mark on the first frame is not lost.
class ClipCursor {
public:
    void Restart(float normalizedTime = 0.0f) {
        _time = normalizedTime;
        _fresh = true;
    }
    float NormalizedTime() const { return _time; }
    bool Finished(bool loop) const { return !loop && _time >= 1.0f; }

    // Moves by seconds of clip time (negative plays backwards, never before the start).
    void Advance(float seconds, float length, bool loop, const std::vector<AnimationEvent>& events,
                 const Delegate<void(const AnimationEvent&)>& raise);

private:
    float _time = 0.0f;
    bool _fresh = true;
};

} // namespace Engine::Animation
