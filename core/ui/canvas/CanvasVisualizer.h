#pragma once
// Draws the layer history on the layer canvases: places each new view on its layer, gives its
// override-sorting canvases the layer's sorting layer, keeps the input blocker under the topmost
// view that blocks the background, and hides what lies below the topmost view that hides others.
#include "core/lifecycle/IInitializable.h"
#include "core/ui/LayersHistory.h"
#include "core/ui/canvas/CanvasLayerCollection.h"
#include "engine/base/Delegate.h"
#include "engine/base/TypeName.h"

namespace Core::Runtime::Ui::CanvasVisualizer {

class CanvasVisualizer : public Core::Runtime::Initializables::IInitializable {
public:
    CanvasVisualizer(CanvasLayerCollection& layers, LayersHistory& history);

    void Initialize() override;
    void Terminate() override;

private:
    void HandleAddHistory(const HistoryElementPtr& element);
    void HandleRemoveHistory();
    void HandleInputBlockerClick();
    void UndateBackgroundEffects();
    void UpdateHidings();
    HistoryElementPtr TopmostBlockingElement();
    InputBlocker* Blocker() const;

    Engine::Ref<CanvasLayerCollection> _layers;
    LayersHistory& _history;
    Engine::Delegate<void(const HistoryElementPtr&)> _onAdd;
    Engine::Delegate<void()> _onRemove;
    Engine::Delegate<void()> _onBlockerClick;
    Engine::Ref<InputBlocker> _subscribedBlocker;
};

} // namespace Core::Runtime::Ui::CanvasVisualizer

GAMEHOST_TYPE_NAME(Core::Runtime::Ui::CanvasVisualizer::CanvasVisualizer, "Core.Runtime.Ui.CanvasVisualizer.CanvasVisualizer", "Core");
