/*
 * Builds a JSON tree of layers, views, texts and clickables from the layer history. DumpUi takes
 * the layers in the order the caller passes them and searches each view's hierarchy twice, once
 * for texts and once for the nodes IsClickable accepts, which LabelOf then names. Visibility is
 * reported through flags next to the entries instead of being used to filter them.
 */
#include "shell/automation/UiDump.h"

#include <nlohmann/json.hpp>

#include "core/ui/WidgetBase.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"

namespace App::Runtime::Automation {

namespace {

// Two tests, because an object can handle clicks without being a Selectable control. Enabled flags
// are not looked at here; DumpUi reports the node's active state beside the result.
bool IsClickable(Engine::SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (dynamic_cast<Engine::Ui::Selectable*>(component.get()) ||
            dynamic_cast<Engine::Ui::IPointerClickHandler*>(component.get()))
            return true;
    }
    return false;
}

// The first non-empty text wins and later ones are ignored. A button with no such text gets an
// empty label and is still listed.
std::string LabelOf(Engine::SceneObject& object) {
    for (auto* text : object.GetComponentsInChildren<Engine::Ui::Text>()) {
        if (!text->GetText().empty()) return text->GetText();
    }
    return {};
}

} // namespace

std::string DumpUi(Core::Runtime::Ui::LayersHistory& history, const std::vector<std::string>& layersBottomToTop) {
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (const auto& layer : layersBottomToTop) {
        nlohmann::ordered_json views = nlohmann::ordered_json::array();
        for (const auto& element : history.GetLayerHistory(layer)) {
            auto* view = element->View();
            // A history entry may have no view; everything below needs the view's object.
            if (!view) continue;
            auto& object = view->GetSceneObject();
            nlohmann::ordered_json texts = nlohmann::ordered_json::array();
            for (auto* text : object.GetComponentsInChildren<Engine::Ui::Text>(true)) {
                // A hidden button's label is still in the tree; "shown" tells it from a visible one.
                const bool shown = text->IsActiveAndEnabled() && text->EffectiveAlpha() > 0.0f;
                if (!text->GetText().empty()) texts.push_back({{"text", text->GetText()}, {"shown", shown}});
            }
            nlohmann::ordered_json clickables = nlohmann::ordered_json::array();
            // Each matching node gets its own entry, even when it sits inside another clickable.
            object.ForEachInHierarchy([&](Engine::SceneObject& node) {
                if (IsClickable(node)) {
                    clickables.push_back({{"object", node.Name()}, {"label", LabelOf(node)}, {"active", node.ActiveInHierarchy()}});
                }
            });
            views.push_back({{"class", view->ViewTypeName()},
                             {"object", object.Name()},
                             {"active", object.ActiveInHierarchy()},
                             {"texts", texts},
                             {"clickables", clickables}});
        }
        // Added even when no view was found, so every requested layer appears in the result.
        layers.push_back({{"layer", layer}, {"views", views}});
    }
    return nlohmann::ordered_json{{"layers", layers}}.dump(2);
}

} // namespace App::Runtime::Automation
