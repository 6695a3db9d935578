#include "engine/ui/Raycaster.h"

#include <algorithm>
#include <tuple>
#include <vector>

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

// Where a graphic comes in the drawing order: its scene's place among the loaded scenes and the
// places of each parent and of its object among their siblings from the root down (parents come
// before children, siblings in order), then its place among its object's components.
struct DrawingPlace {
    std::vector<int> Path;
    int Component = 0;
    bool operator<(const DrawingPlace& other) const { return std::tie(Path, Component) < std::tie(other.Path, other.Component); }
};

DrawingPlace PlaceOf(const Graphic& graphic, int sceneIndex) {
    DrawingPlace place;
    const SceneObject& object = graphic.GetSceneObject();
    const auto& components = object.Components();
    auto own = std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.get() == &graphic; });
    place.Component = static_cast<int>(own - components.begin());
    for (const SceneObject* node = &object; node; node = node->Parent()) place.Path.push_back(node->GetTransform().GetSiblingIndex());
    place.Path.push_back(sceneIndex);
    std::reverse(place.Path.begin(), place.Path.end());
    return place;
}

// Every hit with the raycaster that answers for it, topmost first.
// Only the listed ray targets are looked at, never the objects around them. The point test comes
// first where it can: it needs nothing above the graphic, while the canvas, raycaster and group
// lookups walk up to the root, which only the graphics under the point need.
std::vector<std::pair<RaycastResult, const GraphicRaycaster*>> CastAll(glm::vec2 screenPoint) {
    std::vector<std::pair<RaycastResult, const GraphicRaycaster*>> hits;
    auto* scenes = SceneManager::TryCurrent();
    if (!scenes) return hits;
    LayoutGroup::SettleAll();
    auto loaded = scenes->LoadedScenes();
    std::vector<DrawingPlace> places;
    for (auto* graphic : Graphic::ListedRaycastTargets()) {
        SceneObject* object = &graphic->GetSceneObject();
        auto scene = std::find(loaded.begin(), loaded.end(), object->GetScene());
        if (scene == loaded.end() || object->IsDestroyRequested()) continue;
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
        hit.ScreenPosition = screenPoint;
        hits.emplace_back(hit, raycaster);
        places.push_back(PlaceOf(*graphic, static_cast<int>(scene - loaded.begin())));
    }
    // The hits in drawing order; the graphics of one object share their depth.
    std::vector<size_t> order(hits.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::sort(order, [&places](size_t a, size_t b) { return places[a] < places[b]; });
    std::vector<std::pair<RaycastResult, const GraphicRaycaster*>> drawn;
    drawn.reserve(hits.size());
    int depth = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || places[order[i]].Path != places[order[i - 1]].Path) ++depth;
        drawn.push_back(hits[order[i]]);
        drawn.back().first.Depth = depth;
    }
    hits = std::move(drawn);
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
