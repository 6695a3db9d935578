// A pointer's ray cast over a canvas of N graphics, three levels below the canvas, one of them
// under the point: the engine's cast over the graphics listed as ray targets beside the two passes
// before it, written out here as baselines: every active object visited with the rectangle tested
// first, and before that every graphic's canvas, raycaster and group found by walking up before
// its rectangle was tested.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace Engine;
using namespace Engine::Ui;

// Climbs from the object itself to the root and returns the nearest usable raycaster, or null. A
// node counts only if it has an enabled canvas, and a canvas without an active raycaster does not
// end the climb: the nodes above it are still tried.
const GraphicRaycaster* WalkedRaycasterFor(const SceneObject& object) {
    for (const SceneObject* node = &object; node; node = node->Parent()) {
        bool hasCanvas = std::ranges::any_of(node->GetComponents<Canvas>(), [](Canvas* c) { return c->Enabled(); });
        if (!hasCanvas) continue;
        for (auto* raycaster : node->GetComponents<GraphicRaycaster>()) {
            if (raycaster->IsActiveAndEnabled()) return raycaster;
        }
    }
    return nullptr;
}

// Counts hits with the costly lookups first: canvas, raycaster and group are found for each
// candidate graphic even when the point is nowhere near it, which is the cost this baseline shows.
int WalkedHits(glm::vec2 point) {
    int hits = 0;
    std::vector<SceneObject*> objects;
    for (auto* scene : SceneManager::Current().LoadedScenes()) {
        for (auto* root : scene->RootObjects()) {
            root->ForEachInHierarchy([&](SceneObject& object) { objects.push_back(&object); }, false);
        }
    }
    for (auto* object : objects) {
        for (auto* graphic : object->GetComponents<Graphic>()) {
            if (!graphic->IsActiveAndEnabled() || !graphic->RaycastTarget()) continue;
            auto* canvas = graphic->GetCanvas();
            if (!canvas || canvas->IsWorldSpace()) continue;
            // Two separate lookups for each graphic, with nothing remembered between siblings that
            // share the same parents.
            if (!WalkedRaycasterFor(*object) || !GroupStateOf(*object).BlocksRaycasts) continue;
            auto& rect = graphic->Rect();
            glm::vec2 local;
            // The point is brought into the rectangle's own space before the containment test, so
            // a failed conversion counts as a miss.
            if (!ScreenPointToLocalPointInRectangle(rect, point, local) || !rect.Rect().Contains(local)) continue;
            // The clip rectangle is compared with the screen point, not the local one. When
            // ClipRectOf returns false, nothing is clipped and the graphic counts.
            if (UiRect clip; ClipRectOf(*object, clip) && !clip.Contains(point)) continue;
            ++hits;
        }
    }
    return hits;
}

// Every active object visited and its graphics looked at, the rectangle tested first: the pass
// before the listed ray targets.
int VisitedHits(glm::vec2 point) {
    int hits = 0;
    for (auto* object : SceneManager::Current().AllObjects(false)) {
        if (object->IsDestroyRequested()) continue;
        for (auto* graphic : object->GetComponents<Graphic>()) {
            if (!graphic->IsActiveAndEnabled() || !graphic->RaycastTarget()) continue;
            // Decides whether the cast to RectTransform below is valid. For other objects the
            // rectangle has to come from the graphic, and that test waits until the canvas is
            // known.
            bool isRect = object->GetTransform().IsRect();
            glm::vec2 local;
            auto hitsRect = [&](const RectTransform& rect) {
                return ScreenPointToLocalPointInRectangle(rect, point, local) && rect.Rect().Contains(local);
            };
            // The early way out: most graphics in these scenes are missed here, before any canvas,
            // raycaster or group is looked up.
            if (isRect && !hitsRect(static_cast<const RectTransform&>(object->GetTransform()))) continue;
            auto* canvas = graphic->GetCanvas();
            if (!canvas || canvas->IsWorldSpace()) continue;
            if (!WalkedRaycasterFor(*object) || !GroupStateOf(*object).BlocksRaycasts) continue;
            // The rectangle test put off above; objects with a RectTransform have already passed
            // theirs.
            if (!isRect && !hitsRect(graphic->Rect())) continue;
            if (UiRect clip; ClipRectOf(*object, clip) && !clip.Contains(point)) continue;
            ++hits;
        }
    }
    return hits;
}

// Picks the pass at compile time, so the timed loop carries no branch on the kind.
enum class Cast { Listed, Visited, Walked };

template <Cast Kind>
int Hits(glm::vec2 point) {
    // The engine's cast returns a collection, of which only the size is used, while the two
    // baselines just count; its time therefore includes building that result.
    if constexpr (Kind == Cast::Listed) return static_cast<int>(GraphicRaycaster::RaycastAll(point).size());
    else if constexpr (Kind == Cast::Visited) return VisitedHits(point);
    else return WalkedHits(point);
}

// Builds N images, each in its own holder and panel under one canvas, then times casts at one
// fixed point. Nothing moves between casts.
template <Cast Kind>
void CastOverGraphics(benchmark::State& state) {
    World world;
    // Matches the grid below: 80 columns by 60 rows of 10-unit cells.
    CanvasScreen::SetSize({800.0f, 600.0f});
    auto* canvas = CreateUiObject("canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    for (int i = 0; i < state.range(0); ++i) {
        auto* panel = CreateUiObject("panel", canvas);
        auto* holder = CreateUiObject("holder", panel);
        auto& rect = RectOf(*CreateUiObject("image", holder));
        // With the pivot in the corner, the position set below names the corner of the image
        // rather than its middle, so neighbouring cells do not overlap.
        rect.SetPivot({0.0f, 0.0f});
        rect.SetSizeDelta({10.0f, 10.0f});
        // Image 85 goes to column 5, row 1, at (50, 10). The grid is full after 4,800 images and
        // starts over, so at 10,000 the images 0, 4,800 and 9,600 share the first cell.
        rect.SetPosition({static_cast<float>(i % 80) * 10.0f, static_cast<float>(i / 80 % 60) * 10.0f, 0.0f});
        rect.GetSceneObject().AddComponent<Image>();
    }
    // The point is the middle of the first cell, away from the edges it shares with its
    // neighbours.
    for (auto _ : state) benchmark::DoNotOptimize(Hits<Kind>({5.0f, 5.0f}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CastOverGraphics<Cast::Listed>)->Name("CastOverGraphics/listed-targets")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(CastOverGraphics<Cast::Visited>)->Name("CastOverGraphics/visit-objects")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(CastOverGraphics<Cast::Walked>)->Name("CastOverGraphics/walk-first")->RangeMultiplier(10)->Range(10, 10000);

// The same canvas with nine more graphics beside each target that take no rays (labels, frames)
// and as many again in panels switched off: per target graphic.
template <Cast Kind>
void CastAmongOtherGraphics(benchmark::State& state) {
    World world;
    CanvasScreen::SetSize({800.0f, 600.0f});
    auto* canvas = CreateUiObject("canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    for (int i = 0; i < state.range(0); ++i) {
        // Kind 0 is the single ray target, kind 1 nine images that take no rays, and kind 2 nine
        // more in a panel that gets switched off. That makes 19 images for each i, all in the same
        // cell: N = 10 gives 190 images, 10 of them targets.
        for (int kind = 0; kind < 3; ++kind) {
            auto* panel = CreateUiObject("panel", canvas);
            for (int j = 0; j < (kind == 0 ? 1 : 9); ++j) {
                auto& rect = RectOf(*CreateUiObject("image", CreateUiObject("holder", panel)));
                rect.SetPivot({0.0f, 0.0f});
                rect.SetSizeDelta({10.0f, 10.0f});
                rect.SetPosition({static_cast<float>(i % 80) * 10.0f, static_cast<float>(i / 80 % 60) * 10.0f, 0.0f});
                rect.GetSceneObject().AddComponent<Image>()->SetRaycastTarget(kind == 0);
            }
            // Switched off only after its children are built, so they are set up just like those
            // of the other kinds.
            if (kind == 2) panel->SetActive(false);
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(Hits<Kind>({5.0f, 5.0f}));
    // Counts targets only, so the time per item includes the cost of passing over the 18 other
    // images that come with each.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CastAmongOtherGraphics<Cast::Listed>)->Name("CastAmongOtherGraphics/listed-targets")->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(CastAmongOtherGraphics<Cast::Visited>)->Name("CastAmongOtherGraphics/visit-objects")->RangeMultiplier(10)->Range(10, 10000);

} // namespace
