/*
 * Plays a clip by noting its start on the audio system's clock and telling the backend when it
 * starts and stops. Whether it is scheduled, playing or over is not stored but worked out from
 * that clock, the clip length and the pitch at each query. Play and PlayScheduled both go through
 * StartAt, which ends an earlier start first.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/log/EngineLog.h"

namespace Engine::Audio {

void AudioSource::SetClip(std::shared_ptr<const Assets::AudioClip> clip) {
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { _pitch = std::clamp(pitch, -3.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float blend) { _spatialBlend = std::clamp(blend, 0.0f, 1.0f); }
void AudioSource::SetDopplerLevel(float level) { _dopplerLevel = std::clamp(level, 0.0f, 5.0f); }

void AudioSource::Play() {
    if (!_system) _system = &AudioSystem::Current();
    StartAt(_system->DspTime());
}

void AudioSource::PlayScheduled(double dspTime) {
    if (!_system) _system = &AudioSystem::Current();
    // A time already past is raised to now, so playback begins at the start of the clip.
    StartAt(std::max(dspTime, _system->DspTime()));
}

void AudioSource::StartAt(double dspTime) {
    if (!IsActiveAndEnabled()) {
        EngineLog::Warning("Can not play a disabled audio source");
        return;
    }
    if (_started) Stop();
    if (!_clip) return;
    _started = true;
    _startDspTime = dspTime;
    _system->Backend().SourceStarted(*this, dspTime);
}

void AudioSource::Stop() {
    if (!_started) return;
    _started = false;
    if (_system) _system->Backend().SourceStopped(*this);
}

double AudioSource::PlayedLength() const {
    // The sign of the pitch sets only the direction: a 4 second clip at pitch -2 lasts 2 seconds.
    double speed = std::abs(static_cast<double>(_pitch));
    if (_loop || speed == 0.0) return std::numeric_limits<double>::infinity();
    return _clip->LengthSeconds() / speed;
}

PlaybackState AudioSource::State() const {
    if (!_started || !_clip || !_system) return PlaybackState::Stopped;
    double now = _system->DspTime();
    if (now < _startDspTime) return PlaybackState::Scheduled;
    // A clip that runs out leaves _started set, so the backend hears SourceStopped only at the
    // next Stop or restart.
    if (now >= _startDspTime + PlayedLength()) return PlaybackState::Stopped;
    return PlaybackState::Playing;
}

double AudioSource::PlaybackTime() const {
    if (State() != PlaybackState::Playing) return 0.0;
    double length = _clip->LengthSeconds();
    // A looping clip without samples still counts as playing, and fmod by zero would give NaN.
    if (length <= 0.0) return 0.0;
    double played = (_system->DspTime() - _startDspTime) * std::abs(static_cast<double>(_pitch));
    // For a looping 2 second clip at pitch 1.5, 3 seconds on the clock make 4.5 played, so
    // position 0.5; at pitch -1.5 it is 1.5.
    double position = std::fmod(played, length);
    return _pitch < 0.0f ? length - position : position;
}

void AudioSource::OnCreate() {
    _system = &AudioSystem::Current();
    _system->Add(this);
}

void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    if (_system) _system->Remove(this);
}

} // namespace Engine::Audio
