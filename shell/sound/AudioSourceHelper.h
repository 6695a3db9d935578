#pragma once
// Audio sources on objects of their own, named "AudioSource-" + id, that play only when told.
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/TypeName.h"
#include "engine/scene/SceneObject.h"

namespace App::Runtime::SoundSystem {

class AudioSourceHelper {
public:
    static constexpr const char* ObjectNamePrefix = "AudioSource-";

    // A flat source: every listener hears it the same wherever it is.
    static Engine::Audio::AudioSource* Create2DAudioSource(const std::string& id, Engine::SceneObject* parent,
                                                           std::shared_ptr<Engine::Audio::AudioMixerGroup> mixerGroup,
                                                           bool loop);
    // A source positioned in space, with half the usual pitch shift by motion.
    static Engine::Audio::AudioSource* Create3DAudioSource(const std::string& id, Engine::SceneObject* parent,
                                                           std::shared_ptr<Engine::Audio::AudioMixerGroup> mixerGroup,
                                                           bool loop);
};

} // namespace App::Runtime::SoundSystem

GAMEHOST_TYPE_NAME(App::Runtime::SoundSystem::AudioSourceHelper, "App.Runtime.SoundSystem.AudioSourceHelper", "App");
