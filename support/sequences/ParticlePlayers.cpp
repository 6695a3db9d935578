/*
 * Connects the particle components to the animation callbacks; InstallSequencePlayers has to run
 * before a PlayParticles callback fires, or that callback finds no player and throws.
 */
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/SequencePlayers.h"
#include "engine/particles/UiParticleSystem.h"
#include "support/sequences/TweenData.h"

namespace Engine::Particles {

namespace {

template <class System>
bool PlayFound(SceneObject& object) {
    auto* system = object.GetComponent<System>();
    // False lets the callback try the next kind of particles.
    if (!system) return false;
    system->Play();
    return true;
}

} // namespace

void InstallSequencePlayers() {
    NodwickAnimations::ParticlesPlayback::UiParticles() = PlayFound<UiParticleSystem>;
    NodwickAnimations::ParticlesPlayback::ParticleSystem() = PlayFound<ParticleSystem>;
}

} // namespace Engine::Particles
