/*
 * Routes pointer clicks to one of two configured actions and keeps the template's anchors across a
 * close.
 */
#include "shell/ui/widgets/button/WidgetButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace App::Runtime::Ui::Widgets::Button {

namespace {
Engine::Ui::RectTransform* RectTransformOf(const Engine::Component& component) {
    return dynamic_cast<Engine::Ui::RectTransform*>(&component.GetTransform());
}
} // namespace

void WidgetButton::BuildView(const ButtonConfig& config) {
    // Activation comes first: for an object kept inactive it triggers CustomCreate, which must
    // record the anchors before anything moves the button.
    GetSceneObject().SetActive(true);
    _interactable = true;
    SetConfig(config);
}

void WidgetButton::SetConfig(const ButtonConfig& config) {
    _config = config;
    if (auto* label = _labelText.Get()) label->SetText(_config.Label);
}

void WidgetButton::FireClick() {
    const auto& action = _interactable ? _config.ActiveClick : _config.InactiveClick;
    if (action) action();
}

void WidgetButton::CustomCreate() {
    if (auto* rect = RectTransformOf(*this)) {
        _anchorMinOnCreate = rect->AnchorMin();
        _anchorMaxOnCreate = rect->AnchorMax();
    }
}

void WidgetButton::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    auto* rect = RectTransformOf(*this);
    // The anchors are set only if CustomCreate ran on a canvas element; otherwise the optionals
    // are empty and the layout is left alone.
    if (rect && _anchorMinOnCreate && _anchorMaxOnCreate) rect->SetAnchors(*_anchorMinOnCreate, *_anchorMaxOnCreate);
}

void WidgetButton::OnPointerClick(const Engine::Ui::PointerEventData&) { FireClick(); }

} // namespace App::Runtime::Ui::Widgets::Button
