#pragma once
// A sound player on a scene object: a clip with volume, pitch and looping, routed to a mixer
// group. Playback is a function of the audio clock: a source started at clock time t plays a
// clip of length L at pitch p until t + L / |p| (for ever when it loops or its pitch is 0).
#include <memory>

#include "engine/assets/AssetTypes.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace Engine::Audio {

class AudioSystem;

enum class PlaybackState {
    Stopped,   // never started, stopped, or played to the end
    Scheduled, // started for a later time on the audio clock
    Playing,
};

class AudioSource : public Component {
public:
    const std::shared_ptr<const Assets::AudioClip>& Clip() const { return _clip; }
    // Changing the clip stops the source.
    void SetClip(std::shared_ptr<const Assets::AudioClip> clip);
    // 0 .. 1; values outside are clamped.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    // Playback speed: 1 as recorded, negative backwards; clamped to -3 .. 3.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // Whether the source plays its clip by itself when it becomes enabled (on by default).
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    // Null plays straight to the output.
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return _outputGroup; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { _outputGroup = std::move(group); }
    // 0 is flat (two-dimensional), 1 fully positioned in space; clamped to 0 .. 1.
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);
    // Strength of the pitch shift by relative motion, 0 .. 5 (1 by default).
    float DopplerLevel() const { return _dopplerLevel; }
    void SetDopplerLevel(float level);

    // Starts the clip from its beginning now, cutting off whatever this source played. Without a
    // clip, or while the source is not active and enabled, nothing plays.
    void Play();
    // Starts the clip from its beginning at that time on the audio clock; a time already past
    // starts it now.
    void PlayScheduled(double dspTime);
    void Stop();

    PlaybackState State() const;
    // Scheduled or playing, as a caller that started it sees it.
    bool IsPlaying() const { return State() != PlaybackState::Stopped; }
    // The audio clock time at which the current or scheduled playback begins (meaningful while
    // IsPlaying).
    double StartDspTime() const { return _startDspTime; }
    // The position in the clip, in seconds; 0 unless playing.
    double PlaybackTime() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartAt(double dspTime);
    double PlayedLength() const;

    AudioSystem* _system = nullptr;
    std::shared_ptr<const Assets::AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _playOnAwake = true;
    std::shared_ptr<AudioMixerGroup> _outputGroup;
    float _spatialBlend = 0.0f;
    float _dopplerLevel = 1.0f;
    bool _started = false;
    double _startDspTime = 0.0;
};

} // namespace Engine::Audio

GAMEHOST_TYPE_NAME(Engine::Audio::AudioSource, "Engine.Audio.AudioSource", "Engine");
