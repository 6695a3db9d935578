/*
 * Builds a tree of volume groups from a list of paths and works out the gain that reaches the
 * root. The constructor checks each path against the groups made so far, so parents have to be
 * listed first and the first group becomes the root. Each group holds its parent, not its
 * children, and EffectiveVolume follows those links upwards. Both searches go through the groups
 * in the order they were given.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include "engine/base/Exceptions.h"

namespace Engine::Audio {

AudioMixerGroup::AudioMixerGroup(std::string mixerName, std::shared_ptr<const AudioMixerGroup> parent, std::string path)
    : _mixerName(std::move(mixerName)), _parent(std::move(parent)), _path(std::move(path)) {
    auto slash = _path.rfind('/');
    _name = slash == std::string::npos ? _path : _path.substr(slash + 1);
}

void AudioMixerGroup::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }

float AudioMixerGroup::EffectiveVolume() const {
    float volume = _volume;
    // With the root at 0.5 and this group at 0.4 the result is 0.2. A later change to a parent's
    // volume shows at the next call, since nothing is cached.
    for (const auto* group = _parent.get(); group; group = group->_parent.get()) volume *= group->_volume;
    return volume;
}

AudioMixer::AudioMixer(std::string name, const std::vector<std::string>& groupPaths) : _name(std::move(name)) {
    if (groupPaths.empty()) throw ArgumentException("A mixer needs at least its root group", "groupPaths");
    for (const auto& path : groupPaths) {
        if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos) {
            throw ArgumentException("Mixer group path '" + path + "' has an empty part", "groupPaths");
        }
        if (FindGroup(path)) throw ArgumentException("Mixer group path '" + path + "' is given twice", "groupPaths");
        auto slash = path.rfind('/');
        std::shared_ptr<const AudioMixerGroup> parent;
        // A path without a slash can only be the root, so it is accepted only while there are no
        // groups.
        if (slash == std::string::npos) {
            if (!_groups.empty()) {
                throw ArgumentException("Mixer group '" + path + "' would be a second root; the root is '" +
                                            _groups.front()->Path() + "'",
                                        "groupPaths");
            }
        } else {
            // For "Master/Music" this looks up "Master", the part before the last slash.
            auto parentGroup = FindGroup(std::string_view(path).substr(0, slash));
            if (!parentGroup) {
                throw ArgumentException("Mixer group '" + path + "' comes before its parent", "groupPaths");
            }
            parent = std::move(parentGroup);
        }
        _groups.push_back(std::shared_ptr<AudioMixerGroup>(new AudioMixerGroup(_name, std::move(parent), path)));
    }
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> result;
    for (const auto& group : _groups) {
        // A plain substring test: "Music" finds "Master/Music" and also everything below it, and
        // the root's name finds every group.
        if (group->Path().find(subPath) != std::string::npos) result.push_back(group);
    }
    return result;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view path) const {
    for (const auto& group : _groups) {
        if (group->Path() == path) return group;
    }
    return nullptr;
}

} // namespace Engine::Audio
