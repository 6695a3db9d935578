#pragma once
// Pointer rays against the canvases. A canvas takes rays when it, or a canvas above it, carries
// an enabled GraphicRaycaster. Hits are the active, enabled raycast-target graphics whose
// rectangle holds the point and that no canvas group keeps from blocking rays, topmost first:
// by the sorting layer and then the sorting order of the canvas that sorts them (a root canvas,
// or a nested one that overrides sorting), and then by drawing order in the hierarchy, where
// children draw over their parent and later siblings over earlier ones.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace Engine {
class SceneObject;
}

namespace Engine::Ui {

class Canvas;
class Graphic;

struct RaycastResult {
    Graphic* HitGraphic = nullptr;
    SceneObject* Object = nullptr; // the graphic's object
    Canvas* SortingCanvas = nullptr;
    int SortingLayer = 0; // index in the sorting-layer table
    int SortingOrder = 0;
    int Depth = 0; // drawing order across all loaded scenes
    glm::vec2 ScreenPosition{0.0f};
};

class GraphicRaycaster : public Component {
public:
    // The hits of this raycaster's canvas (nested canvases included), topmost first.
    std::vector<RaycastResult> Raycast(glm::vec2 screenPoint) const;

    // The hits over every active root canvas of every loaded scene, topmost first.
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint);
    // Whether a pointer at this point is over the UI: any hit at all.
    static bool IsOverUi(glm::vec2 screenPoint);
};

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::GraphicRaycaster, "Engine.Ui.GraphicRaycaster", "Engine");
