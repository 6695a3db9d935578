#include "engine/particles/UiParticleSystem.h"

#include <utility>

namespace Engine::Particles {

UiParticleSystem::UiParticleSystem(ParticleSettings settings) : BasicParticleSystem(std::move(settings)) {
    SetRaycastTarget(false);
}

// Even with the ray switch turned on, a cloud of particles must not swallow the clicks meant for
// the controls under it.
bool UiParticleSystem::IsRaycastLocationValid(glm::vec2) const { return false; }

} // namespace Engine::Particles
