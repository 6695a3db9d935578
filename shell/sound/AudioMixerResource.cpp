/*
 * Builds an audio mixer from a built-in JSON text: Load finds the text by name, reads the group
 * paths into a small description and hands them to the mixer in the order they were written.
 * Nothing is cached, so loading the same name twice gives two separate mixers.
 */
#include "shell/sound/AudioMixerResource.h"

#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/json/Json.h"
#include "engine/resources/TextResources.h"

namespace App::Runtime::SoundSystem {

namespace {
struct MixerDescription {
    std::vector<std::string> Groups;
    static void Describe(Engine::Json::Members<MixerDescription>& m) { m.Field("Groups", &MixerDescription::Groups); }
};
} // namespace

std::shared_ptr<Engine::Audio::AudioMixer> AudioMixerResource::Load(const std::string& resourceName) {
    auto text = Engine::Resources::TextResources::Find(resourceName);
    if (!text) throw Engine::InvalidOperationException("Built-in audio mixer resource '" + resourceName + "' is missing");
    auto description = Engine::Json::FromText<MixerDescription>(*text);
    return std::make_shared<Engine::Audio::AudioMixer>(resourceName, description.Groups);
}

} // namespace App::Runtime::SoundSystem
