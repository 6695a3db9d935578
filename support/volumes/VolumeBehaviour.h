#pragma once
// A region of the scene that hands out random world positions inside itself, for spawning
// items, cash or animals. Each shape has its own distribution; all draw from the engine's random
// source. Shapes other than the collider volume build the point in the component's local space
// and map it through the object's full transform, so the region moves, turns and scales with it.
#include <glm/vec3.hpp>

#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace Volumes::Runtime::Behaviours {

class VolumeBehaviour : public Engine::Component {
public:
    virtual glm::vec3 GetRandomPositionInsideVolume() = 0;

    // The colour the scene editor fills the region with; no effect at run time.
    Engine::Color GetGizmoColor() const { return _gizmoDefaultColor; }
    void SetGizmoDefaultColor(Engine::Color color) { _gizmoDefaultColor = color; }

protected:
    glm::vec3 ToWorld(glm::vec3 localPoint) const;

private:
    Engine::Color _gizmoDefaultColor{1.0f, 0.0f, 0.0f, 0.5f};
};

} // namespace Volumes::Runtime::Behaviours

GAMEHOST_TYPE_NAME(Volumes::Runtime::Behaviours::VolumeBehaviour, "Volumes.Runtime.Behaviours.VolumeBehaviour",
                   "Volumes");
