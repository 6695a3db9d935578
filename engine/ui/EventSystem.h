#pragma once
// Turns pointers into canvas events. A press goes to the topmost graphic under the pointer; a
// release over the same click receiver clicks it. The receiver is the nearest enabled
// IPointerClickHandler on the hit object or its parents, so a graphic on top that has no
// receiver swallows the press. One event system works at a time: the last one enabled.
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
    // Listens to every finger of the touch service while enabled, and answers its "over the UI"
    // question with the raycaster.
    explicit EventSystem(Input::TouchInput& touch) : _touch(&touch) {}

    static EventSystem* Current();

    // Pointer input without the touch service (what fingers turn into).
    void PointerDown(int pointerId, glm::vec2 screenPoint);
    void PointerUp(int pointerId, glm::vec2 screenPoint);

    // The selected receiver (an ISelectHandler), if any; typed text goes to it.
    Component* CurrentSelected() const { return _selected.Get(); }
    // Deselects the previous receiver, then selects this one; none just deselects. A component
    // that is not an ISelectHandler counts as none.
    void SetSelected(Component* selectable);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Press {
        int PointerId;
        glm::vec2 Position;
        Ref<Component> Receiver;
    };

    void HandleFingerDown(const Input::Finger& finger);
    void HandleFingerUp(const Input::Finger& finger);

    Input::TouchInput* _touch;
    std::vector<Press> _presses;
    Ref<Component> _selected;
};

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::EventSystem, "Engine.Ui.EventSystem", "Engine");
