/*
 * Builds one stretched child object per UI layer, each with its own canvas and raycaster, and
 * looks up a layer's root by name. Init has to run before GetRoot can find a layer.
 */
#include "core/ui/canvas/CanvasLayerCollection.h"

#include "engine/render/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"

namespace Core::Runtime::Ui::CanvasVisualizer {

void CanvasLayerCollection::Init(const std::vector<std::string>& layerNames) {
    int uiLayer = Engine::Layers::NameToLayer("UI");
    for (const auto& name : layerNames) {
        auto* layerObject = Engine::Ui::CreateUiObject(name, &GetSceneObject());
        // With a negative index the object keeps the render layer it was created with.
        if (uiLayer >= 0) layerObject->SetLayer(uiLayer);
        auto& rect = Engine::Ui::RectOf(*layerObject);
        rect.Stretch();
        rect.SetLocalScale({1.0f, 1.0f, 1.0f});
        layerObject->AddComponent<Engine::Ui::Canvas>();
        _orderSettings.push_back({name, Engine::Ref<Engine::SceneObject>(layerObject)});
        layerObject->AddComponent<Engine::Ui::GraphicRaycaster>();
    }
}

// Returns null for an unknown name; the first entry wins if a name was given twice.
Engine::Transform* CanvasLayerCollection::GetRoot(const std::string& layer) const {
    for (const auto& settings : _orderSettings) {
        if (settings.Layer == layer) return settings.Root();
    }
    return nullptr;
}

} // namespace Core::Runtime::Ui::CanvasVisualizer
