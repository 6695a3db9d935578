/*
 * Finds which canvas governs a UI object and stretches root canvases over the screen. The lookups
 * walk the parent chain on each call and cache nothing, so their answers follow the current
 * hierarchy and enabled flags. Enabling, a screen size signal, and a changed scale factor or
 * render mode lead to ApplyScreenLayout, which leaves nested and world-space canvases alone.
 */
#include "engine/ui/Canvas.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/SortingLayers.h"

namespace Engine::Ui {

namespace {

// Enabled counts, not "enable hook ran": a template's canvases are enabled together at the end
// of its construction, and a nested one must not take itself for a root meanwhile.
Canvas* EnabledCanvasOn(const SceneObject& object) {
    for (auto* canvas : object.GetComponents<Canvas>()) {
        if (canvas->Enabled()) return canvas;
    }
    return nullptr;
}

} // namespace

// The canvases cover the platform screen itself, so the UI, the window and every reader of the
// screen size always agree on it.
glm::vec2 CanvasScreen::Size() {
    return {static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height())};
}

void CanvasScreen::SetSize(glm::vec2 pixels) {
    // Written as a negated test so that NaN is refused too. The bound is 0.5 because lround takes
    // 0.5 to 1 but anything smaller to 0.
    if (!(pixels.x >= 0.5f && pixels.y >= 0.5f)) throw ArgumentOutOfRangeException("pixels", "Screen size must be positive");
    Platform::Screen::SetSize(static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(pixels.y)));
}

Signal<>& CanvasScreen::OnSizeChanged() { return Platform::Screen::OnSizeChanged(); }

Canvas* CanvasOf(const SceneObject& object) {
    for (const SceneObject* node = &object; node; node = node->Parent()) {
        if (auto* canvas = EnabledCanvasOn(*node)) return canvas;
    }
    return nullptr;
}

bool Canvas::IsRootCanvas() const {
    auto* parent = GetSceneObject().Parent();
    // The search starts at the parent because CanvasOf also looks at the object it is given, and
    // would find this canvas itself.
    return !parent || !CanvasOf(*parent);
}

Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    for (auto* node = GetSceneObject().Parent(); node; node = node->Parent()) {
        // No early exit: each higher enabled canvas replaces the last, so the topmost wins even
        // across plain objects in between.
        if (auto* canvas = EnabledCanvasOn(*node)) root = canvas;
    }
    return *root;
}

Canvas& Canvas::SortingCanvas() const {
    auto* canvas = const_cast<Canvas*>(this);
    // With root A, B overriding sorting below it and plain C below B, C climbs one step and stops
    // at B; without the override it would end at A.
    while (!canvas->_overrideSorting) {
        auto* parent = canvas->GetSceneObject().Parent();
        auto* above = parent ? CanvasOf(*parent) : nullptr;
        if (!above) break;
        canvas = above;
    }
    return *canvas;
}

void Canvas::SetSortingLayerName(std::string name) {
    if (!SortingLayers::Exists(name)) throw ArgumentException("Unknown sorting layer '" + name + "'", "name");
    _sortingLayerName = std::move(name);
}

int Canvas::SortingLayerIndex() const { return SortingLayers::IndexOf(_sortingLayerName); }

void Canvas::SetScaleFactor(float scaleFactor) {
    // Zero must not get through, since ApplyScreenLayout divides by this value; the negated test
    // also refuses NaN.
    if (!(scaleFactor > 0.0f)) throw ArgumentOutOfRangeException("scaleFactor", "Canvas scale factor must be positive");
    if (scaleFactor == _scaleFactor) return; // scalers set it every frame
    _scaleFactor = scaleFactor;
    // While inactive the value is only stored; OnEnable lays out with it later.
    if (IsActiveAndEnabled()) ApplyScreenLayout();
}

void Canvas::SetReferencePixelsPerUnit(float pixelsPerUnit) { _referencePixelsPerUnit = pixelsPerUnit; }

RectTransform& Canvas::Rect() const { return MakeUiObject(GetSceneObject()); }

void Canvas::OnCreate() { MakeUiObject(GetSceneObject()); }

void Canvas::OnEnable() {
    CanvasScreen::OnSizeChanged().Add({this, &Canvas::HandleScreenSizeChanged});
    ApplyScreenLayout();
}

void Canvas::OnDisable() { CanvasScreen::OnSizeChanged().Remove({this, &Canvas::HandleScreenSizeChanged}); }

void Canvas::SetRenderMode(RenderMode mode) {
    if (mode == _renderMode) return;
    _renderMode = mode;
    if (IsActiveAndEnabled()) ApplyScreenLayout();
}

// A nested canvas's own mode is ignored here.
bool Canvas::IsWorldSpace() const { return const_cast<Canvas*>(this)->RootCanvas()._renderMode == RenderMode::WorldSpace; }

Render::Camera* Canvas::WorldCamera() const { return dynamic_cast<Render::Camera*>(_worldCamera.Get()); }

void Canvas::SetWorldCamera(Render::Camera* camera) { _worldCamera = Ref<Component>(camera); }

void Canvas::ApplyScreenLayout() {
    if (!IsRootCanvas() || _renderMode == RenderMode::WorldSpace) return;
    auto& rect = Rect();
    glm::vec2 screen = CanvasScreen::Size();
    rect.SetPivot({0.5f, 0.5f});
    // On a 1920x1080 screen with factor 2 the rectangle is 960x540 units; the local scale of 2
    // brings it back to full pixels, and the centred pivot sits at (960, 540).
    rect.SetSize(screen / _scaleFactor);
    rect.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    rect.SetLocalScale(glm::vec3(_scaleFactor));
    rect.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
}

} // namespace Engine::Ui
