/*
 * Plays the shell's music, one-shot sounds and tile sounds, with one controller for each. A
 * controller creates a root object of its own with its audio sources beneath it, and holds both by
 * references that can turn empty when the objects are destroyed. ClearFromUnusedResources stops
 * the sources and lets go of their clips but keeps the sources for further playing, while
 * Terminate destroys the root.
 */
#include "shell/sound/SoundControllers.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "shell/sound/AudioSourceHelper.h"

namespace App::Runtime::SoundSystem {

using Engine::Audio::AudioSource;

namespace {

Engine::SceneObject* CreateRoot(const char* name) {
    auto* root = Engine::SceneObject::Create(name);
    Engine::KeepAlive(root);
    return root;
}

void Load(AudioSource& source, AudioClipRef clip, float volume, float pitch) {
    source.SetClip(std::move(clip));
    source.SetVolume(volume);
    source.SetPitch(pitch);
}

void StopAndForgetClip(const Engine::Ref<AudioSource>& source) {
    // The source may be gone along with its root, and clearing then has nothing to do.
    if (!source) return;
    source->Stop();
    source->SetClip(nullptr);
}

void DestroyRoot(Engine::Ref<Engine::SceneObject>& root) {
    // The soft restart may have taken the object already.
    if (root) Engine::Destroy(root.Get());
    // With the reference emptied, a second Terminate does nothing.
    root = nullptr;
}

} // namespace

MusicController::MusicController(MixerGroupRef mixerGroup) {
    auto* root = CreateRoot(RootName);
    _rootGo = root;
    _audioSource = AudioSourceHelper::Create2DAudioSource("Music", root, std::move(mixerGroup), true);
}

void MusicController::PlayMusic(AudioClipRef clip, float volume) {
    _audioSource->SetClip(std::move(clip));
    _audioSource->SetVolume(volume);
    _audioSource->Play();
}

void MusicController::ClearFromUnusedResources() { StopAndForgetClip(_audioSource); }

void MusicController::Terminate() { DestroyRoot(_rootGo); }

PlayAndForgetController::PlayAndForgetController(MixerGroupRef mixerGroup) {
    auto* root = CreateRoot(RootName);
    _rootGo = root;
    for (int i = 0; i < SourceCount; ++i) {
        // The group is copied on each round, as moving it would leave the sources after the first
        // without one.
        _audioSources[static_cast<size_t>(i)] = AudioSourceHelper::Create2DAudioSource(std::to_string(i), root, mixerGroup, false);
    }
}

void PlayAndForgetController::PlayAndForget(AudioClipRef clip, float volume, float pitch) {
    // Sources are taken in turn without asking whether they are still playing. Once all have been
    // used, the next sound takes over the one used longest ago.
    auto& source = _audioSources[_cyclicIndex % SourceCount];
    ++_cyclicIndex;
    Load(*source, std::move(clip), volume, pitch);
    source->Play();
}

void PlayAndForgetController::ClearFromUnusedResources() {
    for (const auto& source : _audioSources) StopAndForgetClip(source);
}

void PlayAndForgetController::Terminate() { DestroyRoot(_rootGo); }

PlayTileSoundController::PlayTileSoundController(MixerGroupRef mixerGroup) {
    auto* root = CreateRoot(RootName);
    _rootGo = root;
    _audioSourceStart = AudioSourceHelper::Create2DAudioSource("Start", root, mixerGroup, false);
    _audioSourceLoop = AudioSourceHelper::Create2DAudioSource("Loop", root, mixerGroup, true);
    _audioSourceStop = AudioSourceHelper::Create2DAudioSource("Stop", root, std::move(mixerGroup), false);
}

void PlayTileSoundController::PlayTile(const TileSoundConfig& config, float volume, float pitch) {
    _tileInPlay = true;
    // Read before the start clip is loaded and played, so that the loop's start is reckoned from
    // this moment.
    double began = Engine::Audio::AudioSystem::Current().DspTime();
    Load(*_audioSourceStart, config.StartClip(), volume, pitch);
    _audioSourceStart->Play();
    // The loop joins exactly where the start clip ends, on the audio clock rather than on
    // frames, so no gap or overlap depends on the frame rate. A clip played faster or slower
    // ends sooner or later than its length: at pitch 2 a 1 s clip is over after 0.5 s.
    double startLength = config.StartClip() ? config.StartClip()->LengthSeconds() : 0.0;
    // Taken from the source rather than the parameter, and without its sign, since a negative
    // pitch means backward playback, which lasts as long.
    double speed = std::abs(static_cast<double>(_audioSourceStart->Pitch()));
    // A missing or empty start clip lasts 0 s, so the loop is due at once. Pitch 0 never reaches
    // the end, so the loop is put off forever, and testing the speed avoids a division by zero.
    // Otherwise a 3 s clip at pitch 1.5 lasts 2 s, and begun at 10 s it hands over at 12 s.
    double played = startLength <= 0.0 ? 0.0 : speed > 0.0 ? startLength / speed : std::numeric_limits<double>::infinity();
    double loopStart = began + played;
    Load(*_audioSourceLoop, config.LoopClip(), volume, pitch);
    _audioSourceLoop->PlayScheduled(loopStart);
    // Loaded ahead but not played, so StopTile only has to start it.
    Load(*_audioSourceStop, config.StopClip(), volume, pitch);
}

void PlayTileSoundController::StopTile() {
    // Without this test a StopTile with no tile in play, or a second one in a row, would sound the
    // stop clip again.
    if (_tileInPlay) {
        _audioSourceStart->Stop();
        // Needed even when the tile ends during the start clip, because the loop is already
        // scheduled by then.
        _audioSourceLoop->Stop();
        _audioSourceStop->Play();
    }
    _tileInPlay = false;
}

void PlayTileSoundController::ClearFromUnusedResources() {
    StopAndForgetClip(_audioSourceStart);
    StopAndForgetClip(_audioSourceLoop);
    StopAndForgetClip(_audioSourceStop);
    // The stop clip is gone, so a later StopTile must not try to play it.
    _tileInPlay = false;
}

void PlayTileSoundController::Terminate() { DestroyRoot(_rootGo); }

} // namespace App::Runtime::SoundSystem
