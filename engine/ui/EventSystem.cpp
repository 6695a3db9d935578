#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Raycaster.h"

namespace Engine::Ui {

namespace {

EventSystem* current = nullptr;

template <class Handler>
Component* NearestReceiver(SceneObject* object) {
    for (auto* node = object; node; node = node->Parent()) {
        for (const auto& component : node->Components()) {
            if (component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) return component.get();
        }
    }
    return nullptr;
}

SceneObject* TopmostAt(glm::vec2 screenPoint) {
    auto hits = GraphicRaycaster::RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().Object;
}

} // namespace

EventSystem* EventSystem::Current() { return current; }

void EventSystem::OnEnable() {
    current = this;
    _touch->OnFingerDown().Add({this, &EventSystem::HandleFingerDown});
    _touch->OnFingerUp().Add({this, &EventSystem::HandleFingerUp});
    _touch->SetOverGuiQuery([](glm::vec2 point) { return GraphicRaycaster::IsOverUi(point); });
}

void EventSystem::OnDisable() {
    _touch->OnFingerDown().Remove({this, &EventSystem::HandleFingerDown});
    _touch->OnFingerUp().Remove({this, &EventSystem::HandleFingerUp});
    _presses.clear();
    if (current == this) {
        current = nullptr;
        _touch->SetOverGuiQuery(nullptr);
    }
}

void EventSystem::HandleFingerDown(const Input::Finger& finger) {
    if (current == this) PointerDown(finger.Index, finger.ScreenPosition);
}

void EventSystem::HandleFingerUp(const Input::Finger& finger) {
    if (current == this) PointerUp(finger.Index, finger.ScreenPosition);
}

void EventSystem::PointerDown(int pointerId, glm::vec2 screenPoint) {
    SceneObject* hit = TopmostAt(screenPoint);
    std::erase_if(_presses, [pointerId](const Press& press) { return press.PointerId == pointerId; });
    _presses.push_back({pointerId, screenPoint, Ref<Component>(NearestReceiver<IPointerClickHandler>(hit))});
    SetSelected(NearestReceiver<ISelectHandler>(hit));
}

void EventSystem::PointerUp(int pointerId, glm::vec2 screenPoint) {
    auto press = std::ranges::find_if(_presses, [pointerId](const Press& p) { return p.PointerId == pointerId; });
    if (press == _presses.end()) return;
    Press taken = *press;
    _presses.erase(press);

    auto* pressed = taken.Receiver.Get();
    if (!pressed || NearestReceiver<IPointerClickHandler>(TopmostAt(screenPoint)) != pressed) return;
    PointerEventData data;
    data.PointerId = pointerId;
    data.Position = screenPoint;
    data.PressPosition = taken.Position;
    data.PointerPress = &pressed->GetSceneObject();
    InvokeHook([pressed, &data] { dynamic_cast<IPointerClickHandler*>(pressed)->OnPointerClick(data); });
}

void EventSystem::SetSelected(Component* selectable) {
    if (selectable && !dynamic_cast<ISelectHandler*>(selectable)) selectable = nullptr;
    auto* previous = _selected.Get();
    if (previous == selectable) return;
    _selected = Ref<Component>(selectable);
    if (previous) InvokeHook([previous] { dynamic_cast<ISelectHandler*>(previous)->OnDeselect(); });
    if (auto* next = _selected.Get()) InvokeHook([next] { dynamic_cast<ISelectHandler*>(next)->OnSelect(); });
}

} // namespace Engine::Ui
