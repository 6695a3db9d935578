#pragma once
// The one sound facade of the application: looping music, one-shot effects and a continuous
// tile sound, played through the "Music" and "PlayAndForget" groups of the built-in mixer.
#include <memory>
#include <optional>

#include "core/lifecycle/IInitializable.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Exceptions.h"
#include "engine/base/TypeName.h"
#include "shell/sound/SoundControllers.h"
#include "shell/sound/TileSoundConfig.h"

namespace App::Runtime::SoundSystem {

class SoundManager : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* MixerResourceName = "AudioMixer";
    static constexpr const char* MusicGroupName = "Music";
    static constexpr const char* PlayAndForgetGroupName = "PlayAndForget";

    // Loads the mixer and creates the three players with their objects. A mixer without a
    // matching group fails with InvalidOperationException.
    void Initialize() override;
    // Ends the players in creation order; their objects go at the end of the frame.
    void Terminate() override;

    // Every call below before Initialize or after Terminate fails with InvalidOperationException.
    void PlayMusic(AudioClipRef clip, float volume);
    void PlayAndForget(AudioClipRef clip, float volume, float pitch);
    void PlayTile(const TileSoundConfig& config, float volume, float pitch);
    void StopTile();
    // Stops everything and lets go of every clip, so unloaded assets are not held.
    void ClearFromUnusedResources();

    const std::shared_ptr<Engine::Audio::AudioMixer>& Mixer() const { return _mixer; }
    MusicController& Music() { return Require(_musicController); }
    PlayAndForgetController& PlayAndForgetSounds() { return Require(_playAndForgetController); }
    PlayTileSoundController& TileSound() { return Require(_playTileSoundController); }

private:
    template <class T>
    T& Require(std::optional<T>& controller) {
        if (!controller) throw Engine::InvalidOperationException("SoundManager is not initialized");
        return *controller;
    }
    static MixerGroupRef FirstGroup(const Engine::Audio::AudioMixer& mixer, const char* name);

    std::shared_ptr<Engine::Audio::AudioMixer> _mixer;
    std::optional<MusicController> _musicController;
    std::optional<PlayAndForgetController> _playAndForgetController;
    std::optional<PlayTileSoundController> _playTileSoundController;
};

} // namespace App::Runtime::SoundSystem

GAMEHOST_TYPE_NAME(App::Runtime::SoundSystem::SoundManager, "App.Runtime.SoundSystem.SoundManager", "App");
