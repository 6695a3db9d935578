#pragma once
// Sets the scale factor of the root canvas on its object, when enabled and then every frame.
// The base keeps a constant scale factor; derived scalers compute theirs in Handle (from the
// screen size, say). Disabling puts the canvas back to scale 1 and 100 pixels per unit.
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine::Ui {

class Canvas;

class CanvasScaler : public Component {
public:
    float ConstantScaleFactor() const { return _constantScaleFactor; }
    void SetConstantScaleFactor(float scaleFactor) { _constantScaleFactor = scaleFactor; }
    float ConstantReferencePixelsPerUnit() const { return _constantReferencePixelsPerUnit; }
    void SetConstantReferencePixelsPerUnit(float pixelsPerUnit) { _constantReferencePixelsPerUnit = pixelsPerUnit; }

    // The canvas on this object, taken when the scaler is enabled.
    Canvas* GetCanvas() const { return _canvas.Get(); }

    // A scaler needs a canvas: one is added when the object has none.
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

protected:
    // Called only while the canvas is a root canvas.
    virtual void Handle();
    // Set the canvas's values directly.
    void SetScaleFactor(float scaleFactor);
    void SetReferencePixelsPerUnit(float pixelsPerUnit);

private:
    void Apply();

    Ref<Canvas> _canvas;
    float _constantScaleFactor = 1.0f;
    float _constantReferencePixelsPerUnit = 100.0f;
};

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::CanvasScaler, "Engine.Ui.CanvasScaler", "Engine");
