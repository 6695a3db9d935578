/*
 * Reacts to changes in the layer history by updating the scene. Initialize hooks the add, remove
 * and blocker-click handlers and Terminate unhooks them. An added view is first placed on its
 * layer; then, as after a removal, UndateBackgroundEffects works out the blocker's place and every
 * view's visibility afresh from the whole history. A blocker click goes back through the same
 * search for the topmost blocking element.
 */
#include "core/ui/canvas/CanvasVisualizer.h"

#include "core/helpers/TransformExtensions.h"
#include "core/ui/Interfaces.h"
#include "core/ui/WidgetBase.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Canvas.h"

namespace Core::Runtime::Ui::CanvasVisualizer {

// The delegates are members, so Terminate can hand back the same ones Initialize registered.
CanvasVisualizer::CanvasVisualizer(CanvasLayerCollection& layers, LayersHistory& history)
    : _layers(&layers), _history(history), _onAdd(this, &CanvasVisualizer::HandleAddHistory),
      _onRemove(this, &CanvasVisualizer::HandleRemoveHistory),
      _onBlockerClick(this, &CanvasVisualizer::HandleInputBlockerClick) {}

InputBlocker* CanvasVisualizer::Blocker() const {
    auto* object = _layers ? _layers->InputBlocker() : nullptr;
    return object ? object->GetComponent<InputBlocker>() : nullptr;
}

void CanvasVisualizer::Initialize() {
    _history.OnAddHistory().Add(_onAdd);
    _history.OnRemoveHistory().Add(_onRemove);
    if (auto* blocker = Blocker()) {
        blocker->OnClick().Subscribe(_onBlockerClick);
        // Remembered so that Terminate unsubscribes from this blocker even if the collection has
        // been given another one since.
        _subscribedBlocker = blocker;
    }
}

void CanvasVisualizer::Terminate() {
    _history.OnAddHistory().Remove(_onAdd);
    _history.OnRemoveHistory().Remove(_onRemove);
    if (auto* blocker = _subscribedBlocker.Get()) blocker->OnClick().Unsubscribe(_onBlockerClick);
    _subscribedBlocker = nullptr;
}

void CanvasVisualizer::HandleAddHistory(const HistoryElementPtr& element) {
    auto* view = element->View();
    if (!view) return;
    const std::string& layer = element->ShowOptions().Layer;
    auto& transform = view->GetTransform();
    if (auto* root = _layers ? _layers->GetRoot(layer) : nullptr) {
        transform.SetParent(root, false);
        // Local values are relative to the parent, so they are reset after SetParent. The
        // quaternion takes w first, which makes {1, 0, 0, 0} no rotation.
        transform.SetLocalPosition({0.0f, 0.0f, 0.0f});
        transform.SetLocalScale({1.0f, 1.0f, 1.0f});
        transform.SetLocalRotation({1.0f, 0.0f, 0.0f, 0.0f});
        transform.SetAsLastSibling();
    }
    // Runs even when the layer has no root. Canvases and particle renderers that are inactive now
    // keep the sorting layer they had.
    for (auto* canvas : view->GetSceneObject().GetComponentsInChildren<Engine::Ui::Canvas>()) {
        if (canvas->IsActiveAndEnabled() && canvas->OverrideSorting()) canvas->SetSortingLayerName(layer);
    }
    for (auto* renderer : view->GetSceneObject().GetComponentsInChildren<Engine::Particles::ParticleSystemRenderer>()) {
        if (renderer->IsActiveAndEnabled()) renderer->SetSortingLayerName(layer);
    }
    UndateBackgroundEffects();
}

void CanvasVisualizer::HandleRemoveHistory() { UndateBackgroundEffects(); }

// Scans bottom to top and overwrites the result, so the last match wins: with blocking views in
// layers 0 and 2, the one in layer 2 is returned. Null when nothing blocks.
HistoryElementPtr CanvasVisualizer::TopmostBlockingElement() {
    HistoryElementPtr topmost;
    if (!_layers) return topmost;
    for (const auto& settings : _layers->OrderSettings()) {
        for (const auto& element : _history.GetLayerHistory(settings.Layer)) {
            if (HasFlag(element->ShowOptions().Flags, ShowFlags::BlockBackground)) topmost = element;
        }
    }
    return topmost;
}

void CanvasVisualizer::UndateBackgroundEffects() {
    auto* blocker = _layers ? _layers->InputBlocker() : nullptr;
    auto topmost = TopmostBlockingElement();
    auto* view = topmost ? topmost->View() : nullptr;
    if (blocker) {
        // Without a view the blocker is switched off where it stands, with no move.
        if (view) Helpers::TransformExtensions::SetTransformAfterOrBefore(blocker->GetTransform(), view->GetTransform(), true);
        blocker->SetActive(view != nullptr);
    }
    UpdateHidings();
}

// Walks from the top down, carrying one flag across layers. The flag drops after the element's own
// view was set, so a hiding view stays shown: with A over B over C and HidePrevious on B, A and B
// are active and C is not. Removing B activates C on the next run.
void CanvasVisualizer::UpdateHidings() {
    if (!_layers) return;
    bool visible = true;
    const auto& order = _layers->OrderSettings();
    for (auto settings = order.rbegin(); settings != order.rend(); ++settings) {
        auto& history = _history.GetLayerHistory(settings->Layer);
        for (auto element = history.rbegin(); element != history.rend(); ++element) {
            if (auto* view = (*element)->View()) view->GetSceneObject().SetActive(visible);
            if (HasFlag((*element)->ShowOptions().Flags, ShowFlags::HidePrevious)) visible = false;
        }
    }
}

// A click on the blocker is a click on the background of the one view it sits under.
void CanvasVisualizer::HandleInputBlockerClick() {
    auto topmost = TopmostBlockingElement();
    // Only the topmost blocking element counts; if it is not closeable, the click is dropped and
    // not passed to a lower one.
    if (!topmost || !HasFlag(topmost->ShowOptions().Flags, ShowFlags::BackgroundCloseable)) return;
    if (auto* processor = dynamic_cast<Interfaces::IBackPressedProcessor*>(topmost->View())) processor->NotifyBackPressed();
}

} // namespace Core::Runtime::Ui::CanvasVisualizer
