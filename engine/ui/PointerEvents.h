#pragma once
// The interfaces through which components take part in pointer input. A component implements
// one next to its Component base; the event system finds the nearest enabled one on the object
// a pointer hit or on that object's parents.
//
// A press is captured: the nearest press receiver (a component with any of the down, move or up
// interfaces) under the pointer when it goes down gets that pointer's moves and its release,
// wherever the pointer is by then. Each pointer id has its own capture, so a second finger
// neither steals nor ends the first one's.
#include <glm/vec2.hpp>

namespace Engine {
class SceneObject;
}

namespace Engine::Ui {

struct PointerEventData {
    int PointerId = 0;
    glm::vec2 Position{0.0f};      // screen pixels, origin bottom-left
    glm::vec2 PressPosition{0.0f}; // where the pointer went down
    glm::vec2 Delta{0.0f};         // moved since the last event of this pointer
    SceneObject* PointerPress = nullptr; // the object whose handler took the press
    // Wheel steps of a scroll event: positive away from the user (the content moves down).
    glm::vec2 ScrollDelta{0.0f};
    bool Dragging = false;
};

// A press and a release over the same receiver, unless the press became a drag meanwhile.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// A pointer went down on the receiver (or on one of its children).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// The pointer that went down on the receiver moved, wherever it is now.
class IPointerMoveHandler {
public:
    virtual ~IPointerMoveHandler() = default;
    virtual void OnPointerMove(const PointerEventData& eventData) = 0;
};

// The pointer that went down on the receiver went up, wherever it is now. A press that a drag
// receiver above takes over is released at that moment.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// The pointer came over the receiver's object or one of its children (pressed or not).
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

// The pointer left it, or the element went inactive under the pointer.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};

// A press that moved further than the drag threshold: OnBeginDrag once, OnDrag per move, OnEndDrag
// at the release. The press then clicks nothing.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

// The mouse wheel over the receiver.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& eventData) = 0;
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
