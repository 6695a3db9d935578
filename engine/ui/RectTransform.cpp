/*
 * Keeps an element's local position and its anchored position in step, in both directions. Setters
 * store a layout value and run ApplyLayout, which writes the local position and passes the change
 * down to the children. A change from outside arrives in OnChanged, which works the anchored
 * position back out and then runs the same layout. Rectangles are not stored: they are computed on
 * demand from anchors, size delta and pivot, asking the parent where the anchors are apart.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/base/Exceptions.h"
#include "engine/scene/SceneObject.h"

namespace Engine::Ui {

namespace {

const RectTransform* RectParentOf(const Transform& transform) {
    auto* parent = transform.Parent();
    // IsRect stands in for a dynamic_cast, so a Transform type that answers true must really be a
    // RectTransform.
    return parent && parent->IsRect() ? static_cast<const RectTransform*>(parent) : nullptr;
}

} // namespace

RectTransform::RectTransform(SceneObject& owner) : Transform(owner) {}

UiRect RectTransform::ParentRect() const {
    auto* parent = RectParentOf(*this);
    return parent ? parent->Rect() : UiRect{};
}

UiRect RectTransform::Rect() const {
    // Anchors that meet leave the parent's size out: no walk up for it.
    glm::vec2 size = _anchorMax == _anchorMin ? _sizeDelta : ParentRect().Size * (_anchorMax - _anchorMin) + _sizeDelta;
    // With size 100 by 40 and pivot (0.5, 0) the rectangle starts at (-50, 0), which puts the
    // pivot at the local origin.
    return UiRect{-_pivot * size, size};
}

glm::vec2 RectTransform::AnchorPoint() const {
    UiRect parent = ParentRect();
    // Anchors 0 and 1 with pivot 0.25 give 0.25; in a parent that starts at -100 with size 200 the
    // point lies at -50.
    glm::vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    return parent.Min + parent.Size * anchor;
}

void RectTransform::ApplyLayout() {
    glm::vec3 local = LocalPosition();
    glm::vec2 wanted = AnchorPoint() + _anchoredPosition;
    _appliedLocal = wanted;
    _laidOutParent = Parent();
    if (local.x != wanted.x || local.y != wanted.y) {
        // While this is set OnChanged returns at once, so a notification raised by the write below
        // cannot start another layout or re-derive the anchored position.
        _applying = true;
        SetLocalPosition({wanted.x, wanted.y, local.z});
        _applying = false;
    }
    LayoutChildren();
}

void RectTransform::LayoutChildren() {
    glm::vec2 size = Size();
    // Size and pivot fully determine the rectangle the children are placed in, so an unchanged
    // pair ends the descent here.
    if (size == _childrenLaidOutForSize && _pivot == _childrenLaidOutForPivot) return;
    _childrenLaidOutForSize = size;
    _childrenLaidOutForPivot = _pivot;
    for (int i = 0; i < ChildCount(); ++i) {
        auto* child = GetChild(i);
        // An element below a plain child sees an empty parent rectangle, so a change here does not
        // affect it and the descent can stop.
        if (child->IsRect()) static_cast<RectTransform*>(child)->ApplyLayout();
    }
}

// With the anchor point at (10, 0), a caller's move to local (25, 0) gives an anchored position of
// (15, 0); the layout then arrives at (25, 0) again and has nothing to write.
void RectTransform::OnChanged() {
    if (_applying) return;
    glm::vec3 local = LocalPosition();
    // A caller moved the element or gave it a new parent: its pivot stays where it now is, and
    // the anchored position is measured from the anchors there. (A turn or a new scale changes
    // neither, and re-deriving it then would only add rounding.)
    if (local.x != _appliedLocal.x || local.y != _appliedLocal.y || Parent() != _laidOutParent)
        _anchoredPosition = glm::vec2(local) - AnchorPoint();
    ApplyLayout();
}

void RectTransform::SetAnchorMin(glm::vec2 anchorMin) {
    _anchorMin = anchorMin;
    ApplyLayout();
}

void RectTransform::SetAnchorMax(glm::vec2 anchorMax) {
    _anchorMax = anchorMax;
    ApplyLayout();
}

void RectTransform::SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax) {
    // Both anchors are stored before the single layout, so children are never laid out for a size
    // that mixes an old anchor with a new one.
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    ApplyLayout();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    _pivot = pivot;
    ApplyLayout();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    _anchoredPosition = position;
    ApplyLayout();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
    _sizeDelta = sizeDelta;
    ApplyLayout();
}

glm::vec2 RectTransform::OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }

glm::vec2 RectTransform::OffsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot); }

// From size delta 100, pivot 0.5 and anchored position 0 the offsets are -50 and 50. Asking for
// -30 gives delta 20, size delta 80 and position 10: the lower offset is now 10 - 40 = -30 and the
// upper is still 50.
void RectTransform::SetOffsetMin(glm::vec2 offsetMin) {
    glm::vec2 delta = offsetMin - OffsetMin();
    _sizeDelta -= delta;
    _anchoredPosition += delta * (glm::vec2(1.0f) - _pivot);
    ApplyLayout();
}

void RectTransform::SetOffsetMax(glm::vec2 offsetMax) {
    glm::vec2 delta = offsetMax - OffsetMax();
    _sizeDelta += delta;
    // The pivot travels by its share of the growth: with pivot 0.25, 40 more size moves it by 10,
    // which leaves OffsetMin unchanged.
    _anchoredPosition += delta * _pivot;
    ApplyLayout();
}

void RectTransform::Stretch(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin, glm::vec2 offsetMax) {
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    // The offsets fix both corners; size and anchored position follow from them and the pivot.
    _sizeDelta = offsetMax - offsetMin;
    _anchoredPosition = offsetMin + _sizeDelta * _pivot;
    ApplyLayout();
}

void RectTransform::SetSize(glm::vec2 size) {
    // Solves the size formula for the delta: in a parent 200 wide with anchors 0 and 1, a wanted
    // width of 150 stores -50. If the parent later grows to 300, the element becomes 250 wide.
    _sizeDelta = size - ParentRect().Size * (_anchorMax - _anchorMin);
    ApplyLayout();
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    UiRect rect = Rect();
    glm::vec2 min = rect.Min;
    glm::vec2 max = rect.Max();
    return {TransformPoint({min.x, min.y, 0.0f}), TransformPoint({min.x, max.y, 0.0f}),
            TransformPoint({max.x, max.y, 0.0f}), TransformPoint({max.x, min.y, 0.0f})};
}

glm::vec2 RectTransform::ScreenPosition() const { return glm::vec2(Position()); }

glm::vec2 RectTransform::LocalPointToScreenPoint(glm::vec2 localPoint) const {
    return glm::vec2(TransformPoint({localPoint.x, localPoint.y, 0.0f}));
}

RectTransform& MakeUiObject(SceneObject& object) { return object.UseTransform<RectTransform>(); }

SceneObject* CreateUiObject(std::string name, SceneObject* parent) {
    auto* object = SceneObject::Create(std::move(name), parent);
    // A fresh element sits on its anchors, wherever its parent's pivot is.
    MakeUiObject(*object).SetAnchoredPosition({0.0f, 0.0f});
    return object;
}

RectTransform& RectOf(const SceneObject& object) {
    auto* rect = dynamic_cast<RectTransform*>(&object.GetTransform());
    if (!rect) throw InvalidCastException("'" + object.Name() + "' is not a canvas element");
    return *rect;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, glm::vec2& localPoint) {
    // Overlay canvases look along +Z at the screen plane: intersect that ray with the element.
    glm::vec3 origin{screenPoint.x, screenPoint.y, 0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 normal = rect.Forward();
    float facing = glm::dot(normal, direction);
    // Edge-on, the division below would have a divisor near zero. localPoint is left unwritten on
    // this path.
    if (std::abs(facing) < 1e-6f) return false;
    // An unturned element at z = 5 gives 5. A negative distance is accepted too, so an element at
    // z = -5 is still hit.
    float distance = glm::dot(rect.Position() - origin, normal) / facing;
    glm::vec3 local = rect.InverseTransformPoint(origin + direction * distance);
    localPoint = glm::vec2(local);
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint) {
    glm::vec2 local;
    // The order matters: local has no value until the projection succeeds, and && keeps Contains
    // from reading it after a failure.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.Rect().Contains(local);
}

} // namespace Engine::Ui
