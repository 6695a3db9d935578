/*
 * Creates audio sources, each on a new scene object under the given parent. The 3D variant starts
 * from the 2D one and changes only what differs, so a setting added to Create2DAudioSource reaches
 * both.
 */
#include "shell/sound/AudioSourceHelper.h"

namespace App::Runtime::SoundSystem {

using Engine::Audio::AudioSource;

AudioSource* AudioSourceHelper::Create2DAudioSource(const std::string& id, Engine::SceneObject* parent,
                                                    std::shared_ptr<Engine::Audio::AudioMixerGroup> mixerGroup, bool loop) {
    auto* object = Engine::SceneObject::Create(ObjectNamePrefix + id, parent);
    auto* source = object->AddComponent<AudioSource>();
    source->SetOutputAudioMixerGroup(std::move(mixerGroup));
    // Keeps the new source silent until its owner has given it a clip and calls for playback.
    source->SetPlayOnAwake(false);
    source->SetLoop(loop);
    return source;
}

AudioSource* AudioSourceHelper::Create3DAudioSource(const std::string& id, Engine::SceneObject* parent,
                                                    std::shared_ptr<Engine::Audio::AudioMixerGroup> mixerGroup, bool loop) {
    auto* source = Create2DAudioSource(id, parent, std::move(mixerGroup), loop);
    source->SetDopplerLevel(0.5f);
    // Moves the source from flat to fully positional sound; without it the position of the object
    // would not be heard.
    source->SetSpatialBlend(1.0f);
    return source;
}

} // namespace App::Runtime::SoundSystem
