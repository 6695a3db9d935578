#pragma once
// The layer canvases the views are drawn on, one full-screen canvas per UI layer, stacked bottom
// to top, and the one input blocker that sits under the topmost view blocking the background.
#include <string>
#include <vector>

#include "core/events/GameEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerEvents.h"

namespace Core::Runtime::Ui::CanvasVisualizer {

struct DrawOrderSettings {
    std::string Layer;
    Engine::Ref<Engine::SceneObject> RootObject;
    // The transform of the layer's canvas object; none once it was destroyed.
    Engine::Transform* Root() const { return RootObject ? &RootObject->GetTransform() : nullptr; }
};

// Receives clicks on the blocked background.
class InputBlocker : public Engine::Component, public Engine::Ui::IPointerClickHandler {
public:
    Core::Runtime::Events::GameEvent<>& OnClick() { return _onClick; }
    void OnPointerClick(const Engine::Ui::PointerEventData&) override { _onClick.Invoke(); }

private:
    Core::Runtime::Events::GameEvent<> _onClick;
};

class CanvasLayerCollection : public Engine::Component {
public:
    // The blocker object is part of the scene set-up.
    void SetInputBlockerObject(Engine::SceneObject* blocker) { _goInputBlocker = blocker; }
    Engine::SceneObject* InputBlocker() const { return _goInputBlocker.Get(); }
    const std::vector<DrawOrderSettings>& OrderSettings() const { return _orderSettings; }

    // Builds one canvas per layer name, in the given (bottom-to-top) order.
    void Init(const std::vector<std::string>& layerNames);
    Engine::Transform* GetRoot(const std::string& layer) const;

private:
    Engine::Ref<Engine::SceneObject> _goInputBlocker;
    std::vector<DrawOrderSettings> _orderSettings;
};

} // namespace Core::Runtime::Ui::CanvasVisualizer
