#pragma once
// The interfaces through which components take part in pointer input. A component implements
// one next to its Component base; the event system finds the nearest enabled one on the object
// a pointer hit or on that object's parents.
#include <glm/vec2.hpp>

namespace Engine {
class SceneObject;
}

namespace Engine::Ui {

struct PointerEventData {
    int PointerId = 0;
    glm::vec2 Position{0.0f};      // screen pixels, origin bottom-left
    glm::vec2 PressPosition{0.0f}; // where the pointer went down
    SceneObject* PointerPress = nullptr; // the object whose handler took the press
};

// A press and a release over the same receiver.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// The one selected receiver: a press selects the nearest one under the pointer and deselects
// the previous one (a press over nothing selectable just deselects).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

} // namespace Engine::Ui
