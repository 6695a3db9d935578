#pragma once
// A canvas: the root of a tree of canvas elements drawn over the scene (screen-space overlay, the
// only render mode so far). A root canvas covers the screen; its rectangle is the screen size
// divided by the scale factor, so one canvas unit is ScaleFactor pixels. A nested canvas lays out
// like any element and sorts with its parent unless it overrides sorting.
#include <string>

#include <glm/vec2.hpp>

#include "engine/base/Signal.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

// The screen the canvases cover, in pixels. The platform layer (or a test) sets it; root canvases
// follow every change at once.
class CanvasScreen {
public:
    static glm::vec2 Size();
    // Both sides must be positive.
    static void SetSize(glm::vec2 pixels);
    static Signal<>& OnSizeChanged();
};

enum class RenderMode {
    ScreenSpaceOverlay,
};

class Canvas : public Component {
public:
    RenderMode GetRenderMode() const { return RenderMode::ScreenSpaceOverlay; }

    // No enabled canvas above it.
    bool IsRootCanvas() const;
    // The topmost enabled canvas of this one's tree (itself when it is a root).
    Canvas& RootCanvas();
    // The canvas whose layer and order this one's content sorts by: the nearest of itself and its
    // parent canvases that is a root or overrides sorting.
    Canvas& SortingCanvas() const;

    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool overrideSorting) { _overrideSorting = overrideSorting; }
    const std::string& SortingLayerName() const { return _sortingLayerName; }
    // An argument failure for a name that is not in the sorting-layer table.
    void SetSortingLayerName(std::string name);
    int SortingLayerIndex() const;
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Applied by root canvases; a nested canvas is scaled by its parents.
    float ScaleFactor() const { return _scaleFactor; }
    // Must be positive.
    void SetScaleFactor(float scaleFactor);
    float ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float pixelsPerUnit);

    RectTransform& Rect() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Spreads a root canvas over the screen; nested canvases are left to their anchors.
    void ApplyScreenLayout();
    void HandleScreenSizeChanged() { ApplyScreenLayout(); }

    bool _overrideSorting = false;
    std::string _sortingLayerName{"Default"};
    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
};

// The nearest enabled canvas at or above the object; none outside every canvas.
Canvas* CanvasOf(const SceneObject& object);

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::Canvas, "Engine.Ui.Canvas", "Engine");
