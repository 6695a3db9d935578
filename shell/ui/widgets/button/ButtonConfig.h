#pragma once
// What a WidgetButton shows and does: its label and the actions a click runs while the button is
// interactable (ActiveClick) or not (InactiveClick). Callers build one in a chain:
//     button->BuildView(ButtonConfig::Create().SetLabel("Play").SetActiveClick([this] { Start(); }));
#include <functional>
#include <string>
#include <utility>

#include "engine/base/TypeName.h"

namespace App::Runtime::Ui::Widgets::Button {

class ButtonConfig {
public:
    using Action = std::function<void()>;

    ButtonConfig() = default;
    ButtonConfig(const ButtonConfig& other) = default;
    ButtonConfig& operator=(const ButtonConfig& other) = default;

    // A new empty config.
    static ButtonConfig Create() { return ButtonConfig(); }

    // Each sets its member and returns the same config (a temporary's chain passes the value on).
    ButtonConfig& SetLabel(std::string label) & {
        Label = std::move(label);
        return *this;
    }
    ButtonConfig SetLabel(std::string label) && { return std::move(SetLabel(std::move(label))); }
    ButtonConfig& SetActiveClick(Action action) & {
        ActiveClick = std::move(action);
        return *this;
    }
    ButtonConfig SetActiveClick(Action action) && { return std::move(SetActiveClick(std::move(action))); }

    Action ActiveClick;
    Action InactiveClick;
    std::string Label;
};

} // namespace App::Runtime::Ui::Widgets::Button

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Widgets::Button::ButtonConfig, "App.Runtime.Ui.Widgets.Button.ButtonConfig", "App");
