#pragma once
// Particles drawn inside the canvas UI, in the tree order of their canvas like any graphic (so
// they sort with the canvas and need no sorting layer of their own). Positions are in the
// element's own space, canvas units; the graphic's colour tints every particle. The particles
// never take pointer rays.
#include "engine/base/TypeName.h"
#include "engine/particles/BasicParticleSystem.h"
#include "engine/ui/Graphics.h"

namespace Engine::Particles {

class UiParticleSystem : public BasicParticleSystem<UiParticleSystem, Ui::Graphic> {
public:
    explicit UiParticleSystem(ParticleSettings settings = {});

    bool IsRaycastLocationValid(glm::vec2 localPoint) const override;
};

} // namespace Engine::Particles

GAMEHOST_TYPE_NAME(Engine::Particles::UiParticleSystem, "Engine.Particles.UiParticleSystem", "Engine");
