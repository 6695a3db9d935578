#include "engine/ui/Raycaster.h"

#include <algorithm>
#include <tuple>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

namespace {

// The raycaster that answers for a graphic: on the nearest canvas at or above it that has one.
const GraphicRaycaster* RaycasterFor(const SceneObject& object) {
    for (const SceneObject* node = &object; node; node = node->Parent()) {
        bool hasCanvas = std::ranges::any_of(node->GetComponents<Canvas>(), [](Canvas* c) { return c->Enabled(); });
        if (!hasCanvas) continue;
        for (auto* raycaster : node->GetComponents<GraphicRaycaster>()) {
            if (raycaster->IsActiveAndEnabled()) return raycaster;
        }
    }
    return nullptr;
}

bool HitsRect(const RectTransform& rect, glm::vec2 screenPoint, glm::vec2& local) {
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.Rect().Contains(local);
}

// Every hit with the raycaster that answers for it, topmost first.
// The point test comes first where it can: it needs nothing above the graphic, while the canvas,
// raycaster and group lookups walk up to the root, which only the graphics under the point need.
std::vector<std::pair<RaycastResult, const GraphicRaycaster*>> CastAll(glm::vec2 screenPoint) {
    std::vector<std::pair<RaycastResult, const GraphicRaycaster*>> hits;
    auto* scenes = SceneManager::TryCurrent();
    if (!scenes) return hits;
    LayoutGroup::SettleAll();
    int depth = 0;
    // Parents before children, siblings in order: the order in which they are drawn.
    for (auto* object : scenes->AllObjects(false)) {
        ++depth;
        if (object->IsDestroyRequested()) continue;
        for (auto* graphic : object->GetComponents<Graphic>()) {
            if (!graphic->IsActiveAndEnabled() || !graphic->RaycastTarget()) continue;
            // Only an element's own transform: Rect() would make a plain object into one.
            bool isRect = object->GetTransform().IsRect();
            glm::vec2 local;
            if (isRect && !HitsRect(static_cast<const RectTransform&>(object->GetTransform()), screenPoint, local)) continue;
            auto* canvas = graphic->GetCanvas();
            if (!canvas || canvas->IsWorldSpace()) continue;
            auto* raycaster = RaycasterFor(*object);
            if (!raycaster || !GroupStateOf(*object).BlocksRaycasts) continue;
            if (!isRect && !HitsRect(graphic->Rect(), screenPoint, local)) continue;
            if (!graphic->IsRaycastLocationValid(local)) continue;
            if (UiRect clip; ClipRectOf(*object, clip) && !clip.Contains(screenPoint)) continue;
            auto& sorting = canvas->SortingCanvas();
            RaycastResult hit;
            hit.HitGraphic = graphic;
            hit.Object = object;
            hit.SortingCanvas = &sorting;
            hit.SortingLayer = sorting.SortingLayerIndex();
            hit.SortingOrder = sorting.SortingOrder();
            hit.Depth = depth;
            hit.ScreenPosition = screenPoint;
            hits.emplace_back(hit, raycaster);
        }
    }
    std::ranges::stable_sort(hits, [](const auto& a, const auto& b) {
        return std::tie(a.first.SortingLayer, a.first.SortingOrder, a.first.Depth) >
               std::tie(b.first.SortingLayer, b.first.SortingOrder, b.first.Depth);
    });
    return hits;
}

} // namespace

std::vector<RaycastResult> GraphicRaycaster::Raycast(glm::vec2 screenPoint) const {
    std::vector<RaycastResult> results;
    for (auto& [hit, raycaster] : CastAll(screenPoint)) {
        if (raycaster == this) results.push_back(hit);
    }
    return results;
}

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(glm::vec2 screenPoint) {
    std::vector<RaycastResult> results;
    for (auto& entry : CastAll(screenPoint)) results.push_back(entry.first);
    return results;
}

bool GraphicRaycaster::IsOverUi(glm::vec2 screenPoint) { return !CastAll(screenPoint).empty(); }

} // namespace Engine::Ui
