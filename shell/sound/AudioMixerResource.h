#pragma once
// Mixers described by built-in text resources: {"Groups": ["Master", "Master/Music", ...]},
// group paths parents first, the mixer named after the resource.
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace App::Runtime::SoundSystem {

class AudioMixerResource {
public:
    // A missing resource fails with InvalidOperationException, a broken one with the JSON
    // reader's failure or the mixer's ArgumentException.
    static std::shared_ptr<Engine::Audio::AudioMixer> Load(const std::string& resourceName);
};

} // namespace App::Runtime::SoundSystem
