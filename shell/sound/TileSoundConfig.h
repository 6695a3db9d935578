#pragma once
// The three clips of a continuous sound: one that starts it, one that loops while it lasts and
// one that ends it.
#include <memory>
#include <utility>

#include "engine/assets/AssetTypes.h"
#include "engine/base/TypeName.h"

namespace App::Runtime::SoundSystem {

using AudioClipRef = std::shared_ptr<const Engine::Assets::AudioClip>;

class TileSoundConfig {
public:
    TileSoundConfig(AudioClipRef startClip, AudioClipRef loopClip, AudioClipRef stopClip)
        : _startClip(std::move(startClip)), _loopClip(std::move(loopClip)), _stopClip(std::move(stopClip)) {}

    const AudioClipRef& StartClip() const { return _startClip; }
    const AudioClipRef& LoopClip() const { return _loopClip; }
    const AudioClipRef& StopClip() const { return _stopClip; }

private:
    AudioClipRef _startClip;
    AudioClipRef _loopClip;
    AudioClipRef _stopClip;
};

} // namespace App::Runtime::SoundSystem

GAMEHOST_TYPE_NAME(App::Runtime::SoundSystem::TileSoundConfig, "App.Runtime.SoundSystem.TileSoundConfig", "App");
