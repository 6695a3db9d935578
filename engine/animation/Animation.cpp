#include "engine/animation/Animation.h"

#include "engine/loop/Time.h"

namespace Engine::Animation {

void Animation::Play() {
    _cursor.Restart();
    _playing = true;
}

void Animation::Stop() {
    _cursor.Restart();
    _playing = false;
}

void Animation::Advance(float seconds) {
    if (!_playing) return;
    // Handlers may change the clip or stop playback; the clip's events are read from a copy.
    const auto events = Clip.Events;
    _cursor.Advance(seconds * Speed, Clip.Length, Clip.Loop, events,
                    Delegate<void(const AnimationEvent&)>([this](const AnimationEvent& event) { OnEvent.Invoke(event); }));
    if (_playing && _cursor.Finished(Clip.Loop)) {
        _playing = false;
        OnFinished.Invoke();
    }
}

void Animation::OnEnable() {
    if (PlayOnEnable) Play();
}

// Disabling ends playback, so the next enable starts the clip over rather than resuming it.
void Animation::OnDisable() { Stop(); }

void Animation::Update() {
    Advance(UpdateMode == AnimatorUpdateMode::UnscaledTime ? Engine::Time::UnscaledDeltaTime()
                                                           : Engine::Time::DeltaTime());
}

} // namespace Engine::Animation
