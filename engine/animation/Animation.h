#pragma once
// A single clip on an object: it plays from its start whenever the component is enabled.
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
    // Back to the start, not playing.
    void Stop();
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
