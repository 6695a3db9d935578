/*
 * Turns fingers, wheel steps and the resting pointer into handler calls on scene components. A
 * press picks its receivers when it goes down, by walking up from the topmost hit, and keeps them:
 * later moves and the release go to them wherever the pointer is, unless a starting drag takes
 * over. Hover and wheel look for their targets afresh. Handlers may call back in, so press records
 * are copied, and stored or erased before the calls that depend on them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Raycaster.h"

namespace Engine::Ui {

namespace {

// The system enabled last. Others stay subscribed to the touch input but ignore it.
EventSystem* current = nullptr;

template <class... Handlers>
bool IsAnyOf(Component* component) {
    return ((dynamic_cast<Handlers*>(component) != nullptr) || ...);
}

// Tries the object's components in order, then those of each ancestor, skipping disabled ones. A
// press on a label inside a button thus reaches the button.
template <class... Handlers>
Component* NearestReceiver(SceneObject* object) {
    for (auto* node = object; node; node = node->Parent()) {
        for (const auto& component : node->Components()) {
            if (component->IsActiveAndEnabled() && IsAnyOf<Handlers...>(component.get())) return component.get();
        }
    }
    return nullptr;
}

SceneObject* TopmostAt(glm::vec2 screenPoint) {
    auto hits = GraphicRaycaster::RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().Object;
}

template <class Handler, class Call>
void Send(Component* receiver, Call call) {
    // A receiver may lack this particular handler, since it can be chosen for any one of several;
    // it is then passed over.
    if (auto* handler = dynamic_cast<Handler*>(receiver)) InvokeHook([handler, &call] { call(*handler); });
}

} // namespace

EventSystem* EventSystem::Current() { return current; }

void EventSystem::OnEnable() {
    current = this;
    _touch->OnFingerDown().Add({this, &EventSystem::HandleFingerDown});
    _touch->OnFingerUpdate().Add({this, &EventSystem::HandleFingerUpdate});
    _touch->OnFingerUp().Add({this, &EventSystem::HandleFingerUp});
    _touch->OnScroll().Add({this, &EventSystem::HandleScroll});
    _touch->SetOverGuiQuery([](glm::vec2 point) { return GraphicRaycaster::IsOverUi(point); });
}

void EventSystem::OnDisable() {
    _touch->OnFingerDown().Remove({this, &EventSystem::HandleFingerDown});
    _touch->OnFingerUpdate().Remove({this, &EventSystem::HandleFingerUpdate});
    _touch->OnFingerUp().Remove({this, &EventSystem::HandleFingerUp});
    _touch->OnScroll().Remove({this, &EventSystem::HandleScroll});
    // Open presses are forgotten here: no OnPointerUp, OnEndDrag or click follows for them.
    _presses.clear();
    ExitAll();
    // A system enabled later has installed its own query, which must survive this one being
    // disabled.
    if (current == this) {
        current = nullptr;
        _touch->SetOverGuiQuery(nullptr);
    }
}

// Checked every frame rather than on movement, so elements that move, appear or vanish under a
// resting pointer still get enter and exit calls.
void EventSystem::Update() {
    if (current == this && _touch->HasPointerPosition()) UpdateHover(_touch->PointerPosition());
}

void EventSystem::HandleFingerDown(const Input::Finger& finger) {
    if (current == this) PointerDown(finger.Index, finger.ScreenPosition);
}

void EventSystem::HandleFingerUpdate(const Input::Finger& finger) {
    if (current == this) PointerMove(finger.Index, finger.ScreenPosition);
}

void EventSystem::HandleFingerUp(const Input::Finger& finger) {
    if (current == this) PointerUp(finger.Index, finger.ScreenPosition);
}

void EventSystem::HandleScroll(glm::vec2 screenPoint, glm::vec2 delta) {
    if (current == this) Scroll(screenPoint, delta);
}

PointerEventData EventSystem::DataFor(const Press& press, glm::vec2 position) const {
    PointerEventData data;
    data.PointerId = press.PointerId;
    data.Position = position;
    data.PressPosition = press.PressPosition;
    // Measured from the last stored position, so the data must be built before that is updated:
    // from (10, 10) to (13, 10) gives (3, 0).
    data.Delta = position - press.Position;
    data.Dragging = press.Dragging;
    if (auto* receiver = press.Receiver.Get()) data.PointerPress = &receiver->GetSceneObject();
    else if (auto* click = press.ClickReceiver.Get()) data.PointerPress = &click->GetSceneObject();
    return data;
}

bool EventSystem::IsDragging(int pointerId) const {
    return std::ranges::any_of(_presses, [pointerId](const Press& p) { return p.PointerId == pointerId && p.Dragging; });
}

void EventSystem::PointerDown(int pointerId, glm::vec2 screenPoint) {
    // A pointer that goes down again without having gone up first ends its old press quietly.
    auto old = std::ranges::find_if(_presses, [pointerId](const Press& p) { return p.PointerId == pointerId; });
    if (old != _presses.end()) {
        Press stale = *old;
        _presses.erase(old);
        Release(stale, stale.Position, false);
    }

    SceneObject* hit = TopmostAt(screenPoint);
    Press press{pointerId, screenPoint, screenPoint, {}, {}, {}};
    // The three receivers are sought separately and may be different components: on a button
    // inside a scroll view, the click belongs to the button and the drag to the view.
    press.Receiver = NearestReceiver<IPointerDownHandler, IPointerMoveHandler, IPointerUpHandler>(hit);
    press.ClickReceiver = NearestReceiver<IPointerClickHandler>(hit);
    press.DragReceiver = NearestReceiver<IDragHandler>(hit);
    _presses.push_back(press);
    // A press where nothing selectable lies passes null and so deselects, which ends the edit of a
    // focused input field.
    SetSelected(NearestReceiver<ISelectHandler>(hit));
    if (auto* receiver = press.Receiver.Get()) {
        auto data = DataFor(press, screenPoint);
        Send<IPointerDownHandler>(receiver, [&data](IPointerDownHandler& h) { h.OnPointerDown(data); });
    }
}

void EventSystem::PointerMove(int pointerId, glm::vec2 screenPoint) {
    auto found = std::ranges::find_if(_presses, [pointerId](const Press& p) { return p.PointerId == pointerId; });
    // Without movement nothing is sent, so PointerUp can call this unconditionally.
    if (found == _presses.end() || found->Position == screenPoint) return;
    // Handlers may press or release pointers: work on a copy and write it back by id.
    Press press = *found;
    auto data = DataFor(press, screenPoint);
    press.Position = screenPoint;

    bool beginsDrag = false;
    // The distance counts from where the press began, not from the last step: with a threshold of
    // 10, moves to 4, 8 and 12 start the drag at 12.
    if (!press.Dragging && press.DragReceiver.Get() && glm::length(screenPoint - press.PressPosition) >= _dragThreshold) {
        press.Dragging = beginsDrag = true;
        // Without a click receiver, Release cannot turn the end of the drag into a click.
        press.ClickReceiver = nullptr;
    }
    // If a handler has released the pointer meanwhile, the record is gone and is not brought back.
    auto store = [this, pointerId, &press] {
        auto at = std::ranges::find_if(_presses, [pointerId](const Press& p) { return p.PointerId == pointerId; });
        if (at != _presses.end()) *at = press;
    };
    store();

    if (beginsDrag) {
        // The drag takes the press over: the element that took it is released where it is.
        auto* receiver = press.Receiver.Get();
        auto* drag = press.DragReceiver.Get();
        if (receiver && receiver != drag) {
            Send<IPointerUpHandler>(receiver, [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
            // The released element must not get a second OnPointerUp from Release. The drag's
            // component takes its place if it wants moves or releases as well; otherwise nobody
            // does.
            press.Receiver = drag && IsAnyOf<IPointerMoveHandler, IPointerUpHandler>(drag) ? Ref<Component>(drag) : Ref<Component>();
            store();
        }
        // Set only now, so the OnPointerUp above still reports no drag.
        data.Dragging = true;
        data.PressPosition = press.PressPosition;
        if (drag) Send<IDragHandler>(drag, [&data](IDragHandler& h) { h.OnBeginDrag(data); });
    }
    if (press.Dragging) {
        // The step that starts a drag sends OnDrag right after OnBeginDrag, with the delta of that
        // step alone; the way covered below the threshold is not included.
        if (auto* drag = press.DragReceiver.Get()) Send<IDragHandler>(drag, [&data](IDragHandler& h) { h.OnDrag(data); });
    }
    if (auto* receiver = press.Receiver.Get())
        Send<IPointerMoveHandler>(receiver, [&data](IPointerMoveHandler& h) { h.OnPointerMove(data); });
}

void EventSystem::PointerUp(int pointerId, glm::vec2 screenPoint) {
    // The last stretch of the way counts as a move, so drags end where the pointer went up.
    PointerMove(pointerId, screenPoint);
    // Searched again because handlers called by the move may have released this pointer or changed
    // the list.
    auto found = std::ranges::find_if(_presses, [pointerId](const Press& p) { return p.PointerId == pointerId; });
    if (found == _presses.end()) return;
    Press taken = *found;
    // Erased before Release, so a handler that lifts the same pointer again finds no press and
    // nothing is sent twice.
    _presses.erase(found);
    Release(taken, screenPoint, true);
}

void EventSystem::Release(Press press, glm::vec2 screenPoint, bool mayClick) {
    auto data = DataFor(press, screenPoint);
    data.Delta = glm::vec2(0.0f);
    if (auto* receiver = press.Receiver.Get())
        Send<IPointerUpHandler>(receiver, [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (press.Dragging) {
        if (auto* drag = press.DragReceiver.Get()) Send<IDragHandler>(drag, [&data](IDragHandler& h) { h.OnEndDrag(data); });
    }
    auto* clicked = press.ClickReceiver.Get();
    // A click needs the pointer to come up over the component it went down on, or over a child
    // that leads to it. The hit is taken after the calls above, so changes they made to the scene
    // count.
    if (!mayClick || !clicked || NearestReceiver<IPointerClickHandler>(TopmostAt(screenPoint)) != clicked) return;
    // DataFor prefers the press receiver's object; a click names the clicked one.
    data.PointerPress = &clicked->GetSceneObject();
    Send<IPointerClickHandler>(clicked, [&data](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void EventSystem::Scroll(glm::vec2 screenPoint, glm::vec2 delta) {
    auto* receiver = NearestReceiver<IScrollHandler>(TopmostAt(screenPoint));
    if (!receiver) return;
    PointerEventData data;
    data.Position = screenPoint;
    data.ScrollDelta = delta;
    Send<IScrollHandler>(receiver, [&data](IScrollHandler& h) { h.OnScroll(data); });
}

// The whole chain from the topmost hit to the root counts as hovered. Going from one button to its
// neighbour in a panel therefore exits the first and enters the second, while the panel hears
// nothing.
void EventSystem::UpdateHover(glm::vec2 screenPoint) {
    std::vector<Ref<Component>> now;
    for (auto* node = TopmostAt(screenPoint); node; node = node->Parent()) {
        for (const auto& component : node->Components()) {
            if (component->IsActiveAndEnabled() && IsAnyOf<IPointerEnterHandler, IPointerExitHandler>(component.get()))
                now.insert(now.begin(), Ref<Component>(component.get()));
        }
    }
    PointerEventData data;
    data.Position = screenPoint;
    auto contains = [](const std::vector<Ref<Component>>& list, Component* component) {
        return std::ranges::any_of(list, [component](const Ref<Component>& r) { return r.Get() == component; });
    };
    auto previous = std::move(_hovered);
    _hovered = now;
    // Innermost first out, outermost first in.
    for (auto i = previous.size(); i-- > 0;) {
        auto* component = previous[i].Get();
        if (component && !contains(now, component))
            Send<IPointerExitHandler>(component, [&data](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    for (const auto& entry : now) {
        auto* component = entry.Get();
        if (component && !contains(previous, component))
            Send<IPointerEnterHandler>(component, [&data](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::ExitAll() {
    auto previous = std::move(_hovered);
    // Emptied before the calls, so a handler that leads back here sends no exit twice.
    _hovered.clear();
    PointerEventData data;
    if (_touch) data.Position = _touch->PointerPosition();
    for (auto i = previous.size(); i-- > 0;) {
        if (auto* component = previous[i].Get())
            Send<IPointerExitHandler>(component, [&data](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
}

void EventSystem::SetSelected(Component* selectable) {
    // Whatever gets past this line is null or an ISelectHandler, which the unchecked casts below
    // rely on.
    if (selectable && !dynamic_cast<ISelectHandler*>(selectable)) selectable = nullptr;
    auto* previous = _selected.Get();
    // Pressing the selected component again changes nothing, so an input field keeps its edit
    // going.
    if (previous == selectable) return;
    _selected = Ref<Component>(selectable);
    if (previous) InvokeHook([previous] { dynamic_cast<ISelectHandler*>(previous)->OnDeselect(); });
    if (auto* next = _selected.Get()) InvokeHook([next] { dynamic_cast<ISelectHandler*>(next)->OnSelect(); });
}

} // namespace Engine::Ui
