#pragma once
// A canvas: the root of a tree of canvas elements. A screen-space overlay canvas is drawn over
// the scene: as a root it covers the screen; its rectangle is the screen size divided by the
// scale factor, so one canvas unit is ScaleFactor pixels. A world-space canvas is a rectangle in
// the scene like any object (usually on or under the object it labels, so it follows it; its
// scale turns canvas units into metres): the window draws it through its camera (the one set,
// else the last camera drawn) over the scene and under the overlay canvases, farthest first; it
// takes no pointer rays. A nested canvas lays out like any element and sorts with its parent
// unless it overrides sorting.
#include <string>

#include <glm/vec2.hpp>

#include "engine/base/Signal.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Render {
class Camera;
}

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
    WorldSpace,
};

class Canvas : public Component {
public:
    // The mode of the root canvas counts for the whole tree.
    RenderMode GetRenderMode() const { return _renderMode; }
    // A root canvas switched to world space keeps the rectangle, position and scale it is given.
    void SetRenderMode(RenderMode mode);
    bool IsWorldSpace() const;
    // The camera a world-space canvas is drawn through; none: the last camera drawn.
    Render::Camera* WorldCamera() const;
    void SetWorldCamera(Render::Camera* camera);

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

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Component> _worldCamera;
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
