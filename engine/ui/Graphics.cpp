/*
 * Keeps the list of graphics that a pointer's ray cast looks at, and works out the alpha and
 * switches a graphic inherits from the canvas groups above it. Graphics enter and leave the list
 * through List, which enabling, disabling, destruction and the raycast switch all call. Group
 * state is not cached: each query walks up the parents again.
 */
#include "engine/ui/Graphics.h"

#include <algorithm>

#include "engine/base/Exceptions.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace Engine::Ui {

namespace {
float ClampUnit(float value) { return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; } // NaN gives 0

// The vector is never freed, so a graphic destroyed during static destruction can still take
// itself off the list.
std::vector<Graphic*>& Listed() {
    static auto* listed = new std::vector<Graphic*>();
    return *listed;
}
} // namespace

const std::vector<Graphic*>& Graphic::ListedRaycastTargets() { return Listed(); }

void Graphic::SetRaycastTarget(bool raycastTarget) {
    _raycastTarget = raycastTarget;
    // While inactive only the flag is stored; OnEnable lists the graphic from it later.
    if (IsActiveAndEnabled()) List(raycastTarget);
}

void Graphic::List(bool listed) {
    auto& all = Listed();
    // Repeated calls change nothing, so the destructor may unlist after OnDisable already did.
    if (listed == (_listedAt != NotListed)) return;
    if (listed) {
        _listedAt = all.size();
        all.push_back(this);
        return;
    }
    // The last one takes the place of the one leaving.
    all[_listedAt] = all.back();
    // The moved graphic must learn its new slot before the pop, and _listedAt is cleared last,
    // which also covers the last entry replacing itself.
    all[_listedAt]->_listedAt = _listedAt;
    all.pop_back();
    _listedAt = NotListed;
}

Canvas* Graphic::GetCanvas() const { return CanvasOf(GetSceneObject()); }

float Graphic::EffectiveAlpha() const { return _color.a * GroupStateOf(GetSceneObject()).Alpha; }

bool Graphic::IsRaycastLocationValid(glm::vec2) const { return true; }

void Image::SetFillAmount(float amount) { _fillAmount = ClampUnit(amount); }

void Image::SetNativeSize() {
    if (!_sprite) return;
    auto* canvas = GetCanvas();
    float referencePixelsPerUnit = canvas ? canvas->ReferencePixelsPerUnit() : 100.0f;
    float spritePixelsPerUnit = _sprite->PixelsPerUnit > 0.0f ? _sprite->PixelsPerUnit : 100.0f;
    // A sprite 200 pixels wide at 50 pixels per unit, on a canvas with 100, becomes 400 wide.
    Rect().SetSize(_sprite->Size * (referencePixelsPerUnit / spritePixelsPerUnit));
}

void Text::SetFontSize(int size) {
    if (size < 1) throw ArgumentOutOfRangeException("size", "Font size must be at least 1");
    _fontSize = size;
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = ClampUnit(alpha); }

GroupState GroupStateOf(const SceneObject& object) {
    GroupState state;
    for (const SceneObject* node = &object; node; node = node->Parent()) {
        bool stop = false;
        for (auto* group : node->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            state.Alpha *= group->Alpha();
            state.Interactable = state.Interactable && group->Interactable();
            state.BlocksRaycasts = state.BlocksRaycasts && group->BlocksRaycasts();
            // The walk ends only after this object's remaining groups have been counted. A
            // disabled group is skipped entirely, so its ignore switch does not end the walk
            // either.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop) break;
    }
    return state;
}

} // namespace Engine::Ui
