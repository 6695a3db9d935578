/*
 * Feeds a constant scale factor and pixels-per-unit value to the canvas on the same object, for as
 * long as that canvas is a root.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace Engine::Ui {

void CanvasScaler::OnCreate() {
    if (!GetComponent<Canvas>()) GetSceneObject().AddComponent<Canvas>();
}

void CanvasScaler::OnEnable() {
    _canvas = GetComponent<Canvas>();
    Apply();
}

// Repeating this picks up a canvas that has since become a root; an unchanged factor returns early
// in the canvas.
void CanvasScaler::Update() { Apply(); }

void CanvasScaler::OnDisable() {
    // Restores the canvas's own defaults, nested or not.
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
}

void CanvasScaler::Apply() {
    auto* canvas = _canvas.Get();
    if (canvas && canvas->IsRootCanvas()) Handle();
}

void CanvasScaler::Handle() {
    SetScaleFactor(_constantScaleFactor);
    SetReferencePixelsPerUnit(_constantReferencePixelsPerUnit);
}

void CanvasScaler::SetScaleFactor(float scaleFactor) {
    if (auto* canvas = _canvas.Get()) canvas->SetScaleFactor(scaleFactor);
}

void CanvasScaler::SetReferencePixelsPerUnit(float pixelsPerUnit) {
    if (auto* canvas = _canvas.Get()) canvas->SetReferencePixelsPerUnit(pixelsPerUnit);
}

} // namespace Engine::Ui
