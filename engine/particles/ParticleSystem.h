#pragma once
// A particle system of the scene, and the renderer that says where in the drawing order its
// particles go. Views' particle renderers take the sorting layer of the UI layer they are shown
// in, so the renderer's layer is a name of the sorting-layer table.
#include <string>

#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/particles/BasicParticleSystem.h"
#include "engine/scene/Component.h"

namespace Engine::Particles {

class ParticleSystemRenderer : public Component {
public:
    const std::string& SortingLayerName() const { return _sortingLayerName; }
    // An argument failure for a name that is not in the sorting-layer table; the layer stays.
    void SetSortingLayerName(std::string name);
    // Position of the layer in the drawing order.
    int SortingLayerIndex() const;
    // Order inside the layer; higher draws later, over lower.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // The material colour the particles are drawn with: it multiplies each particle's own tint.
    Color MaterialColor() const { return _materialColor; }
    void SetMaterialColor(Color color) { _materialColor = color; }

private:
    std::string _sortingLayerName{"Default"};
    int _sortingOrder = 0;
    Color _materialColor = Color::White();
};

class ParticleSystem : public BasicParticleSystem<ParticleSystem, Component> {
public:
    explicit ParticleSystem(ParticleSettings settings = {}) : BasicParticleSystem(std::move(settings)) {}

    // The renderer on the system's object; one is added with the system when the object has none.
    ParticleSystemRenderer& Renderer();

    void OnCreate() override;
};

} // namespace Engine::Particles

GAMEHOST_TYPE_NAME(Engine::Particles::ParticleSystem, "Engine.Particles.ParticleSystem", "Engine");
GAMEHOST_TYPE_NAME(Engine::Particles::ParticleSystemRenderer, "Engine.Particles.ParticleSystemRenderer", "Engine");
