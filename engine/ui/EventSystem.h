#pragma once
// Turns pointers into canvas events (the interfaces in PointerEvents.h). A press goes to the
// topmost graphic under the pointer; the receivers are the nearest enabled handlers on the hit
// object or its parents, so a graphic on top that has no receiver swallows the press.
//   - press, move, release: the press receiver captures its pointer until the release;
//   - click: a release over the same click receiver, unless the press became a drag;
//   - drag: a press that moved DragThreshold pixels or more, when a drag receiver lies under the
//     press; it takes the press over (the press receiver is released, nothing is clicked);
//   - hover: every frame, enter and exit for the handlers on the topmost hit under the pointer
//     position (pressed or not) and its parents; an element that goes inactive or is destroyed
//     gets its exit (when it still exists) at the next frame;
//   - wheel: to the nearest scroll receiver under the point.
// One event system works at a time: the last one enabled.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/TypeName.h"
#include "engine/input/Touch.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace Engine::Ui {

class EventSystem : public Component {
public:
    // Listens to every finger and to the wheel of the touch service while enabled, and answers
    // its "over the UI" question with the raycaster.
    explicit EventSystem(Input::TouchInput& touch) : _touch(&touch) {}

    static EventSystem* Current();

    // Pointer input without the touch service (what fingers turn into).
    void PointerDown(int pointerId, glm::vec2 screenPoint);
    void PointerMove(int pointerId, glm::vec2 screenPoint);
    void PointerUp(int pointerId, glm::vec2 screenPoint);
    void Scroll(glm::vec2 screenPoint, glm::vec2 delta);
    // Sends enter and exit for the pointer at this point now (Update does it every frame).
    void UpdateHover(glm::vec2 screenPoint);

    // Screen pixels a press must move before it counts as a drag; 10 unless set.
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // Whether this pointer is down and dragging.
    bool IsDragging(int pointerId) const;

    // The selected receiver (an ISelectHandler), if any; typed text goes to it.
    Component* CurrentSelected() const { return _selected.Get(); }
    // Deselects the previous receiver, then selects this one; none just deselects. A component
    // that is not an ISelectHandler counts as none.
    void SetSelected(Component* selectable);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Press {
        int PointerId;
        glm::vec2 PressPosition;
        glm::vec2 Position;
        Ref<Component> Receiver;      // down, move and up
        Ref<Component> ClickReceiver; // cleared when the press becomes a drag
        Ref<Component> DragReceiver;
        bool Dragging = false;
    };

    PointerEventData DataFor(const Press& press, glm::vec2 position) const;
    void Release(Press press, glm::vec2 screenPoint, bool mayClick);
    void ExitAll();
    void HandleFingerDown(const Input::Finger& finger);
    void HandleFingerUpdate(const Input::Finger& finger);
    void HandleFingerUp(const Input::Finger& finger);
    void HandleScroll(glm::vec2 screenPoint, glm::vec2 delta);

    Input::TouchInput* _touch;
    std::vector<Press> _presses;
    std::vector<Ref<Component>> _hovered; // outermost first
    Ref<Component> _selected;
    float _dragThreshold = 10.0f;
};

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::EventSystem, "Engine.Ui.EventSystem", "Engine");
