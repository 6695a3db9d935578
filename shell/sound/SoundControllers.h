#pragma once
// The three players behind SoundManager. Each lives under a root object of its own that
// survives scene loads and takes everything under it along when the controller terminates.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "shell/sound/TileSoundConfig.h"

namespace App::Runtime::SoundSystem {

using MixerGroupRef = std::shared_ptr<Engine::Audio::AudioMixerGroup>;

// One looping music channel.
class MusicController {
public:
    static constexpr const char* RootName = "Audio-Music";

    explicit MusicController(MixerGroupRef mixerGroup);

    // Replaces whatever music played, at once, and starts the clip from its beginning.
    void PlayMusic(AudioClipRef clip, float volume);
    void ClearFromUnusedResources();
    void Terminate();

    Engine::Ref<Engine::SceneObject> Root() const { return _rootGo; }
    Engine::Ref<Engine::Audio::AudioSource> Source() const { return _audioSource; }

private:
    Engine::Ref<Engine::SceneObject> _rootGo;
    Engine::Ref<Engine::Audio::AudioSource> _audioSource;
};

// Ten one-shot channels used in turn, so a new effect cuts off the oldest one.
class PlayAndForgetController {
public:
    static constexpr const char* RootName = "Audio-PlayAndForgetSounds";
    static constexpr int SourceCount = 10;

    explicit PlayAndForgetController(MixerGroupRef mixerGroup);

    void PlayAndForget(AudioClipRef clip, float volume, float pitch);
    void ClearFromUnusedResources();
    void Terminate();

    Engine::Ref<Engine::SceneObject> Root() const { return _rootGo; }
    Engine::Ref<Engine::Audio::AudioSource> Source(int index) const { return _audioSources.at(static_cast<size_t>(index)); }

private:
    Engine::Ref<Engine::SceneObject> _rootGo;
    std::array<Engine::Ref<Engine::Audio::AudioSource>, SourceCount> _audioSources;
    // Unsigned, so that counting past the largest value wraps to 0 instead of overflowing.
    std::uint32_t _cyclicIndex = 0;
};

// A continuous sound: a start clip, a loop clip that follows it seamlessly on the audio clock,
// and a stop clip that ends it.
class PlayTileSoundController {
public:
    static constexpr const char* RootName = "Audio-TileSound";

    explicit PlayTileSoundController(MixerGroupRef mixerGroup);

    void PlayTile(const TileSoundConfig& config, float volume, float pitch);
    void StopTile();
    bool IsTileInPlay() const { return _tileInPlay; }
    void ClearFromUnusedResources();
    void Terminate();

    Engine::Ref<Engine::SceneObject> Root() const { return _rootGo; }
    Engine::Ref<Engine::Audio::AudioSource> StartSource() const { return _audioSourceStart; }
    Engine::Ref<Engine::Audio::AudioSource> LoopSource() const { return _audioSourceLoop; }
    Engine::Ref<Engine::Audio::AudioSource> StopSource() const { return _audioSourceStop; }

private:
    Engine::Ref<Engine::Audio::AudioSource> _audioSourceStart;
    Engine::Ref<Engine::Audio::AudioSource> _audioSourceLoop;
    Engine::Ref<Engine::Audio::AudioSource> _audioSourceStop;
    Engine::Ref<Engine::SceneObject> _rootGo;
    bool _tileInPlay = false;
};

} // namespace App::Runtime::SoundSystem

GAMEHOST_TYPE_NAME(App::Runtime::SoundSystem::MusicController, "App.Runtime.SoundSystem.MusicController", "App");
GAMEHOST_TYPE_NAME(App::Runtime::SoundSystem::PlayAndForgetController, "App.Runtime.SoundSystem.PlayAndForgetController", "App");
GAMEHOST_TYPE_NAME(App::Runtime::SoundSystem::PlayTileSoundController, "App.Runtime.SoundSystem.PlayTileSoundController", "App");
