#pragma once
// Clips what lies below its element to the element's rectangle: graphics outside it are neither
// drawn nor hit by pointer rays (a scroll view's viewport, say). Masks nest; the clip is where
// all of them overlap. The rectangle counts as the screen-aligned bounds of its corners.
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

class RectMask : public Component {
public:
    RectTransform& Rect() const { return MakeUiObject(GetSceneObject()); }
    void OnCreate() override { MakeUiObject(GetSceneObject()); }
};

// The screen rectangle that the enabled masks at and above the object leave visible (empty when
// they do not overlap); false when no mask clips the object.
bool ClipRectOf(const SceneObject& object, UiRect& clip);

// The screen-aligned bounds of an element's corners.
UiRect ScreenBoundsOf(const RectTransform& rect);

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::RectMask, "Engine.Ui.RectMask", "Engine");
