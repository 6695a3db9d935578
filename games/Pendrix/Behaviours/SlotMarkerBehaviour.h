#pragma once
// The visible part of a slot: a plate that lies on the box's floor and covers the cells the
// selected item would take, while the slot itself (and its collider) stays where taps meet it.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Games::Pendrix::Behaviours {

class SlotMarkerBehaviour : public Engine::Component {
public:
    // Template set-up: the plate, built for one cell of the given size.
    void SetTemplateFields(Engine::SceneObject* plate) { _plate = plate; }

    // cells: the item's footprint; heightAboveFloor: how far the slot stands above the floor.
    void ShowFootprint(glm::ivec2 cells, glm::vec2 cellSize, float heightAboveFloor) {
        auto* plate = _plate.Get();
        if (!plate) return;
        plate->GetTransform().SetLocalPosition({0.0f, -heightAboveFloor + 0.03f, 0.0f});
        plate->GetTransform().SetLocalScale({static_cast<float>(cells.x) * cellSize.x, 1.0f, static_cast<float>(cells.y) * cellSize.y});
    }
    Engine::SceneObject* Plate() const { return _plate.Get(); }

private:
    Engine::Ref<Engine::SceneObject> _plate;
};

} // namespace Games::Pendrix::Behaviours

GAMEHOST_TYPE_NAME(Games::Pendrix::Behaviours::SlotMarkerBehaviour, "Games.Pendrix.Behaviours.SlotMarkerBehaviour", "Pendrix");
