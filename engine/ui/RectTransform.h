#pragma once
// The transform of a canvas element: a rectangle placed inside its parent's rectangle by anchors,
// a pivot and offsets. Overlay canvases put world space on screen pixels (origin bottom-left),
// so the world corners of an element are also its screen corners.
//
// Layout model, per axis, with P the parent's rectangle (zero size at the origin when the parent
// is not a canvas element):
//   size          = P.size * (AnchorMax - AnchorMin) + SizeDelta
//   anchor point  = P.min + P.size * lerp(AnchorMin, AnchorMax, Pivot)
//   local position = anchor point + AnchoredPosition       (the pivot's place in the parent)
//   Rect          = { min = -Pivot * size, size }            (in the element's own space)
// The anchored position is kept when the parent's rectangle changes, so children follow a parent
// that grows. Setting the local position, or moving the element to a new parent, keeps the local
// position (or the world position, when asked) and measures the anchored position from there.
#include <array>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/TypeName.h"
#include "engine/scene/Transform.h"

namespace Engine {
class SceneObject;
}

namespace Engine::Ui {

struct UiRect {
    glm::vec2 Min{0.0f};
    glm::vec2 Size{0.0f};

    glm::vec2 Max() const { return Min + Size; }
    glm::vec2 Center() const { return Min + Size * 0.5f; }
    float Width() const { return Size.x; }
    float Height() const { return Size.y; }
    // Half-open, so two elements that share an edge never both contain a point on it.
    bool Contains(glm::vec2 point) const {
        return point.x >= Min.x && point.x < Min.x + Size.x && point.y >= Min.y && point.y < Min.y + Size.y;
    }
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Transform {
public:
    explicit RectTransform(SceneObject& owner);

    bool IsRect() const override { return true; }

    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    glm::vec2 Pivot() const { return _pivot; }
    glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(glm::vec2 anchorMin);
    void SetAnchorMax(glm::vec2 anchorMax);
    void SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax);
    // Keeps the anchored position, so the rectangle moves around the pivot's place.
    void SetPivot(glm::vec2 pivot);
    void SetAnchoredPosition(glm::vec2 position);
    void SetSizeDelta(glm::vec2 sizeDelta);

    // Distances of the lower-left and upper-right corners from their anchors.
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    // Move one corner and keep the other where it is.
    void SetOffsetMin(glm::vec2 offsetMin);
    void SetOffsetMax(glm::vec2 offsetMax);
    // Stretches between the anchors with the given corner distances.
    void Stretch(glm::vec2 anchorMin = {0.0f, 0.0f}, glm::vec2 anchorMax = {1.0f, 1.0f},
                 glm::vec2 offsetMin = {0.0f, 0.0f}, glm::vec2 offsetMax = {0.0f, 0.0f});

    // The rectangle in this element's own space (the pivot at the origin).
    UiRect Rect() const;
    glm::vec2 Size() const { return Rect().Size; }
    // Changes SizeDelta so that the rectangle gets this size under the current anchors.
    void SetSize(glm::vec2 size);
    // The rectangle of the parent element, in the parent's space; empty for a non-UI parent.
    UiRect ParentRect() const;

    // Bottom-left, top-left, top-right, bottom-right, in world space.
    std::array<glm::vec3, 4> WorldCorners() const;
    // Where the pivot is on the screen.
    glm::vec2 ScreenPosition() const;
    // A rect-local point (relative to the pivot) on the screen.
    glm::vec2 LocalPointToScreenPoint(glm::vec2 localPoint) const;

protected:
    void OnChanged() override;

private:
    friend class Canvas;
    glm::vec2 AnchorPoint() const;
    // Puts the local position where the anchored position says, then lets the children follow
    // when this rectangle's size or pivot changed.
    void ApplyLayout();
    void LayoutChildren();

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
    // What the last layout wrote, to tell our own writes from a caller's SetLocalPosition.
    glm::vec2 _appliedLocal{0.0f};
    const Transform* _laidOutParent = nullptr;
    glm::vec2 _childrenLaidOutForSize{-1.0f};
    glm::vec2 _childrenLaidOutForPivot{-1.0f};
    bool _applying = false;
};

// Turns the object into a canvas element (a no-op when it already is one). Do it before holding
// on to its transform: the plain transform is replaced, keeping its values (the local position
// included). Anchors and pivot start at the centre, the size at 100 by 100.
RectTransform& MakeUiObject(SceneObject& object);
// A new canvas element at the scene root, or under parent, placed on its anchors.
SceneObject* CreateUiObject(std::string name, SceneObject* parent = nullptr);
// The element's transform; an invalid-cast failure when the object is not a canvas element.
RectTransform& RectOf(const SceneObject& object);

// Projects a screen point onto the element's plane. False when the plane is edge-on to the screen.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, glm::vec2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint);

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::RectTransform, "Engine.Ui.RectTransform", "Engine");
