#pragma once
// A single clip on an object: it plays from its start whenever the component is enabled. While
// it plays, every frame puts the clip's curves at the playback time onto their targets; stopped,
// it leaves them where they are.
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/base/Signal.h"
#include "engine/scene/Component.h"

namespace Engine::Animation {

class Animation : public Component {
public:
    Animation() = default;
    explicit Animation(AnimationClip clip) : Clip(std::move(clip)) {}

    // From the start of the clip.
    void Play();
    // Not playing, back to the start; the pose stays where it is (stopped in place).
    void Stop();
    // Puts the clip's pose at a time in seconds onto its targets, playing or not (time 0: the
    // first pose). Targets that are missing are skipped.
    void Sample(float seconds);
    // Playing until a clip that does not loop reaches its end.
    bool IsPlaying() const { return _playing; }
    float NormalizedTime() const { return _cursor.NormalizedTime(); }
    float Time() const { return _cursor.NormalizedTime() * Clip.Length; }

    // Moves playback by seconds as a frame would; Update calls it with the frame's time.
    void Advance(float seconds);

    AnimationClip Clip;
    bool PlayOnEnable = true;
    float Speed = 1.0f;
    AnimatorUpdateMode UpdateMode = AnimatorUpdateMode::Normal;

    Signal<const AnimationEvent&> OnEvent;
    // Raised once when a clip that does not loop reaches its end.
    Signal<> OnFinished;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    ClipCursor _cursor;
    bool _playing = false;
};

} // namespace Engine::Animation
