#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <unordered_map>

#include "engine/audio/AudioSource.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/FrameLoop.h"

namespace Engine::Audio {

namespace {

// Weak entries: the strong reference lives in the world's frame-rendered signal (see Of).
std::unordered_map<const World*, std::weak_ptr<AudioSystem>>& Registry() {
    static auto* registry = new std::unordered_map<const World*, std::weak_ptr<AudioSystem>>();
    return *registry;
}

} // namespace

AudioSystem& AudioSystem::Of(World& world) {
    auto& registry = Registry();
    if (auto found = registry.find(&world); found != registry.end()) {
        if (auto live = found->second.lock()) return *live;
    }
    std::shared_ptr<AudioSystem> created(new AudioSystem(world));
    registry[&world] = created;
    // The signal holds the only strong reference, so the audio goes with its World, after the
    // World's scenes (and with them every source) are gone.
    World* owner = &world;
    world.OnFrameRendered().Add(Delegate<void()>([created, owner] {
        created->_backend->AdvanceFrame(owner->TimeData().UnscaledDeltaTime);
    }));
    return *created;
}

AudioSystem& AudioSystem::Current() { return Of(World::Current()); }

AudioSystem* AudioSystem::TryCurrent() {
    auto* world = World::TryCurrent();
    if (!world) return nullptr;
    auto found = Registry().find(world);
    if (found == Registry().end()) return nullptr;
    return found->second.lock().get();
}

AudioSystem::AudioSystem(World& world) : _worldKey(&world), _backend(std::make_shared<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    auto& registry = Registry();
    if (auto found = registry.find(_worldKey); found != registry.end() && found->second.expired()) {
        registry.erase(found);
    }
}

void AudioSystem::SetBackend(std::shared_ptr<IAudioBackend> backend) {
    if (!backend) throw ArgumentNullException("backend");
    _backend = std::move(backend);
}

void AudioSystem::Add(AudioSource* source) {
    if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) { std::erase(_sources, source); }

} // namespace Engine::Audio
