#pragma once
// The shell's button: a label and a click that runs the config's active action while the button
// is interactable and its inactive action otherwise. It remembers its anchors when its object is
// created and puts them back when it closes, so a button that stays in its parent's template
// (and was moved by an animation) comes back with the template's layout.
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "shell/ui/views/WidgetGameBase.h"
#include "shell/ui/widgets/button/ButtonConfig.h"

namespace App::Runtime::Ui::Widgets::Button {

class WidgetButton : public WidgetGameBase, public Engine::Ui::IPointerClickHandler {
public:
    // Template set-up: the label the config's text goes to (may be none).
    void SetTemplateFields(Engine::Ui::Text* labelText) { _labelText = labelText; }

    const ButtonConfig& Config() const { return _config; }
    bool Interactable() const { return _interactable; }
    Engine::Ui::Text* LabelText() const { return _labelText.Get(); }

    // Activates the button's object (its creation step runs now when it was kept inactive), makes
    // it interactable and applies the config.
    void BuildView(const ButtonConfig& config);
    // Keeps the config and writes its label into the label.
    void SetConfig(const ButtonConfig& config);
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // The config's active action when interactable, else its inactive one. An action that is not
    // set makes the click do nothing.
    void FireClick();

    void CustomTerminate() override;
    void CustomCreate() override;
    void OnPointerClick(const Engine::Ui::PointerEventData& eventData) override;

private:
    Engine::Ref<Engine::Ui::Text> _labelText;
    // Only for a button on a canvas element.
    std::optional<glm::vec2> _anchorMinOnCreate;
    std::optional<glm::vec2> _anchorMaxOnCreate;
    ButtonConfig _config;
    bool _interactable = false;
};

} // namespace App::Runtime::Ui::Widgets::Button

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Widgets::Button::WidgetButton, "App.Runtime.Ui.Widgets.Button.WidgetButton", "App");
