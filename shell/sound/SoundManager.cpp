/*
 * Routes each sound request to one of three players and leaves the playing to them. Initialize
 * must come first: it finds the mixer groups and builds the players, which exist until Terminate
 * resets them. One-shot effects and the tile sound share one mixer group, while music has its own.
 */
#include "shell/sound/SoundManager.h"

#include <string>

#include "engine/base/Exceptions.h"
#include "shell/sound/AudioMixerResource.h"

namespace App::Runtime::SoundSystem {

MixerGroupRef SoundManager::FirstGroup(const Engine::Audio::AudioMixer& mixer, const char* name) {
    auto groups = mixer.FindMatchingGroups(name);
    if (groups.empty()) {
        throw Engine::InvalidOperationException("Audio mixer '" + mixer.Name() + "' has no group matching '" +
                                                std::string(name) + "'");
    }
    return groups.front();
}

void SoundManager::Initialize() {
    _mixer = AudioMixerResource::Load(MixerResourceName);
    // Both groups are looked up before the first player is made, so a missing group fails before
    // anything is built on it.
    auto music = FirstGroup(*_mixer, MusicGroupName);
    auto playAndForget = FirstGroup(*_mixer, PlayAndForgetGroupName);
    _musicController.emplace(music);
    _playAndForgetController.emplace(playAndForget);
    _playTileSoundController.emplace(playAndForget);
}

void SoundManager::Terminate() {
    // The checks let this run after an Initialize that failed or never ran.
    if (_musicController) _musicController->Terminate();
    if (_playAndForgetController) _playAndForgetController->Terminate();
    if (_playTileSoundController) _playTileSoundController->Terminate();
    // Emptying the players is what makes later calls fail in Require.
    _musicController.reset();
    _playAndForgetController.reset();
    _playTileSoundController.reset();
}

void SoundManager::PlayMusic(AudioClipRef clip, float volume) { Music().PlayMusic(std::move(clip), volume); }

void SoundManager::PlayAndForget(AudioClipRef clip, float volume, float pitch) {
    PlayAndForgetSounds().PlayAndForget(std::move(clip), volume, pitch);
}

void SoundManager::PlayTile(const TileSoundConfig& config, float volume, float pitch) {
    TileSound().PlayTile(config, volume, pitch);
}

void SoundManager::StopTile() { TileSound().StopTile(); }

void SoundManager::ClearFromUnusedResources() {
    Music().ClearFromUnusedResources();
    PlayAndForgetSounds().ClearFromUnusedResources();
    TileSound().ClearFromUnusedResources();
}

} // namespace App::Runtime::SoundSystem
