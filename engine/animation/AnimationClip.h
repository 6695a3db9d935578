#pragma once
// Clips are named durations with events, named marks at normalized times that fire as playback
// passes them, and curves: keyframed values over the clip's seconds for a local position,
// rotation (Euler angles, degrees) or scale axis of the object or of a child found by path, or
// for a colour channel of the graphic there. Nothing here moves bones.
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/tween/AnimationCurve.h"

namespace Engine::Animation {

struct AnimationEvent {
    float NormalizedTime = 0.0f; // 0 is the clip's start, 1 its end
    std::string Name{};
};

enum class ClipProperty {
    LocalPositionX, LocalPositionY, LocalPositionZ,
    LocalEulerX, LocalEulerY, LocalEulerZ,
    LocalScaleX, LocalScaleY, LocalScaleZ,
    ColorR, ColorG, ColorB, ColorA,
};

struct ClipCurve {
    std::string Path{}; // a child of the animated object, names separated by '/'; "" the object itself
    ClipProperty Property = ClipProperty::LocalPositionX;
    Engine::AnimationCurve Curve{}; // over the clip's seconds
};

struct AnimationClip {
    std::string Name{};
    float Length = 1.0f; // seconds
    bool Loop = false;
    std::vector<AnimationEvent> Events{};
    std::vector<ClipCurve> Curves{};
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
