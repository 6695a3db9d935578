/*
 * Stores a sorting layer name only once the table knows it, and finds a system's renderer anew on
 * each call, adding one when the object has none.
 */
#include "engine/particles/ParticleSystem.h"

#include <utility>

#include "engine/base/Exceptions.h"
#include "engine/ui/SortingLayers.h"

namespace Engine::Particles {

void ParticleSystemRenderer::SetSortingLayerName(std::string name) {
    if (!Ui::SortingLayers::Exists(name)) throw ArgumentException("Unknown sorting layer '" + name + "'", "name");
    _sortingLayerName = std::move(name);
}

int ParticleSystemRenderer::SortingLayerIndex() const { return Ui::SortingLayers::IndexOf(_sortingLayerName); }

ParticleSystemRenderer& ParticleSystem::Renderer() {
    if (auto* renderer = GetComponent<ParticleSystemRenderer>()) return *renderer;
    return *GetSceneObject().AddComponent<ParticleSystemRenderer>();
}

// Called for its effect: the renderer is there from creation on.
void ParticleSystem::OnCreate() { Renderer(); }

} // namespace Engine::Particles
