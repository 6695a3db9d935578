#pragma once
// A mixer: a tree of named groups that sources play through. A group is addressed by its path
// from the root ("Master/Music"); its name is the last part of the path. The null backend only
// keeps the model; the window backend applies the group volumes when it mixes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/TypeName.h"

namespace Engine::Audio {

class AudioMixer;

class AudioMixerGroup {
public:
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    // The group this one feeds into; null for the root. A group keeps its parents alive, so a
    // source may hold its output group longer than the mixer lives.
    const std::shared_ptr<const AudioMixerGroup>& Parent() const { return _parent; }
    const std::string& MixerName() const { return _mixerName; }

    // Linear gain 0 .. 1; values outside are clamped.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    // The product of this group's volume and every parent's.
    float EffectiveVolume() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(std::string mixerName, std::shared_ptr<const AudioMixerGroup> parent, std::string path);

    std::string _mixerName;
    std::shared_ptr<const AudioMixerGroup> _parent;
    std::string _path;
    std::string _name;
    float _volume = 1.0f;
};

class AudioMixer {
public:
    // Groups by path, parents before children: {"Master", "Master/Music"}. The first path is
    // the root and has no '/'; an empty part, a path given twice, a second root or a child
    // before its parent is refused with ArgumentException.
    AudioMixer(std::string name, const std::vector<std::string>& groupPaths);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& Name() const { return _name; }
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

    // The groups whose path contains subPath (case-sensitive), in declaration order; every
    // group for an empty subPath.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    // The group with exactly that path, or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view path) const;

private:
    std::string _name;
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
};

} // namespace Engine::Audio

GAMEHOST_TYPE_NAME(Engine::Audio::AudioMixer, "Engine.Audio.AudioMixer", "Engine");
GAMEHOST_TYPE_NAME(Engine::Audio::AudioMixerGroup, "Engine.Audio.AudioMixerGroup", "Engine");
