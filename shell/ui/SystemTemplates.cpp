/*
 * Builds the object trees of the shell's button, toggle, slider and error dialog in code, and
 * registers the button and the dialog as catalogue templates. Each Build function takes the same
 * path: lay out the root, create the children with their graphics, add the view component to the
 * root, then hand it its parts through SetTemplateFields. The catalogue callbacks drop the
 * returned view, which is there for callers that build the same widget inside a template of their
 * own.
 */
#include "shell/ui/SystemTemplates.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "shell/errors/DialogSystemError.h"
#include "shell/settings/ResourceMapSystem.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "shell/ui/widgets/slider/WidgetSlider.h"
#include "shell/ui/widgets/toggle/WidgetToggle.h"

namespace App::Runtime {

using Generated::ResourceMapSystem;

namespace {

// Goes before the ResourceMapSystem name to form the address a template is registered under.
constexpr const char* AddressPrefix = "shell/Content/Ui/";

// Adds a black text that fills its parent, so a caller places the label by placing the parent. The
// text is no raycast target, so a click on it goes to the graphic behind, such as the button's
// image.
Engine::Ui::Text* AddLabel(Engine::SceneObject& parent, const char* name, int fontSize, Engine::Ui::TextAlignment alignment) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch();
    auto* text = object->AddComponent<Engine::Ui::Text>();
    text->SetFontSize(fontSize);
    text->SetAlignment(alignment);
    text->SetColor(Engine::Color::Black());
    text->SetRaycastTarget(false);
    return text;
}

} // namespace

namespace Templates {

Ui::Widgets::Button::WidgetButton* BuildWidgetButton(Engine::SceneObject& root) {
    Engine::Ui::MakeUiObject(root).SetSize({480.0f, 140.0f});
    root.AddComponent<Engine::Ui::Image>()->SetColor({0.85f, 0.85f, 0.9f, 1.0f});
    auto* label = AddLabel(root, "Label", 40, Engine::Ui::TextAlignment::MiddleCenter);
    auto* button = root.AddComponent<Ui::Widgets::Button::WidgetButton>();
    // The click handler sits on the root beside the image, so the label is the only part the
    // button needs to be told about.
    button->SetTemplateFields(label);
    return button;
}

Ui::Widgets::Toggle::WidgetToggle* BuildWidgetToggle(Engine::SceneObject& root) {
    Engine::Ui::MakeUiObject(root).SetSize({800.0f, 100.0f});
    auto* box = Engine::Ui::CreateUiObject("Toggle", &root);
    // Both horizontal anchors are 0, so the box hugs the left edge and its width comes from the
    // offsets alone: 100 units, at the full height of the root. With the root's height of 100 that
    // makes a square.
    Engine::Ui::RectOf(*box).Stretch({0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {100.0f, 0.0f});
    // Grey, so the box shows on the white panels dialogs use.
    box->AddComponent<Engine::Ui::Image>()->SetColor({0.78f, 0.80f, 0.86f, 1.0f});
    auto* check = Engine::Ui::CreateUiObject("Checkmark", box);
    // Inset by 20 on each side, which leaves a 60 x 60 mark in the 100 x 100 box.
    Engine::Ui::RectOf(*check).Stretch({0.0f, 0.0f}, {1.0f, 1.0f}, {20.0f, 20.0f}, {-20.0f, -20.0f});
    auto* checkImage = check->AddComponent<Engine::Ui::Image>();
    checkImage->SetColor({0.2f, 0.6f, 0.2f, 1.0f});
    // Lets a click on the mark fall through to the box, which carries the toggle.
    checkImage->SetRaycastTarget(false);
    auto* toggle = box->AddComponent<Engine::Ui::Toggle>();
    toggle->SetGraphic(checkImage);

    auto* labelObject = Engine::Ui::CreateUiObject("Label", &root);
    // Starts at 120, leaving a gap of 20 after the box, and takes the rest of the width: 680 of
    // the 800 units.
    Engine::Ui::RectOf(*labelObject).Stretch({0.0f, 0.0f}, {1.0f, 1.0f}, {120.0f, 0.0f}, {0.0f, 0.0f});
    auto* label = labelObject->AddComponent<Engine::Ui::Text>();
    label->SetFontSize(32);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleLeft);
    label->SetColor(Engine::Color::Black());
    // Unlike the other labels here, this one keeps its raycast target setting untouched, since it
    // receives clicks itself and the widget is given the component that takes them.
    auto* labelClick = labelObject->AddComponent<Core::Runtime::EngineTools::Bypassers::UiClickBypasser>();

    auto* widget = root.AddComponent<Ui::Widgets::Toggle::WidgetToggle>();
    widget->SetTemplateFields(toggle, label, labelClick);
    return widget;
}

Ui::Widgets::Slider::WidgetSlider* BuildWidgetSlider(Engine::SceneObject& root) {
    Engine::Ui::MakeUiObject(root).SetSize({800.0f, 80.0f});
    auto* track = Engine::Ui::CreateUiObject("Slider", &root);
    // The right 160 units are kept free for the value: on the 800 wide root the track is 640 wide,
    // then come a gap of 20 and the 140 wide value text. A change to either offset has to keep the
    // two apart.
    Engine::Ui::RectOf(*track).Stretch({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-160.0f, 0.0f});
    track->AddComponent<Engine::Ui::Image>()->SetColor({0.8f, 0.8f, 0.8f, 1.0f});
    auto* slider = track->AddComponent<Engine::Ui::Slider>();
    auto* valueObject = Engine::Ui::CreateUiObject("Value", &root);
    Engine::Ui::RectOf(*valueObject).Stretch({1.0f, 0.0f}, {1.0f, 1.0f}, {-140.0f, 0.0f}, {0.0f, 0.0f});
    auto* value = valueObject->AddComponent<Engine::Ui::Text>();
    value->SetFontSize(32);
    value->SetAlignment(Engine::Ui::TextAlignment::MiddleRight);
    value->SetColor(Engine::Color::Black());
    value->SetRaycastTarget(false);
    auto* widget = root.AddComponent<Ui::Widgets::Slider::WidgetSlider>();
    widget->SetTemplateFields(slider, value);
    return widget;
}

Ui::Dialogs::System::DialogSystemError* BuildDialogSystemError(Engine::SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* panel = Engine::Ui::CreateUiObject("Panel", &root);
    // Anchors are fractions of the parent, so the panel follows the screen: on a 1080 x 1920 root
    // it is 864 x 768.
    Engine::Ui::RectOf(*panel).Stretch({0.1f, 0.3f}, {0.9f, 0.7f});
    panel->AddComponent<Engine::Ui::Image>()->SetColor(Engine::Color::White());

    auto* titleArea = Engine::Ui::CreateUiObject("TitleArea", panel);
    Engine::Ui::RectOf(*titleArea).Stretch({0.05f, 0.8f}, {0.95f, 0.95f});
    auto* title = AddLabel(*titleArea, "Title", 48, Engine::Ui::TextAlignment::MiddleCenter);
    auto* messageArea = Engine::Ui::CreateUiObject("MessageArea", panel);
    Engine::Ui::RectOf(*messageArea).Stretch({0.05f, 0.3f}, {0.95f, 0.78f});
    auto* message = AddLabel(*messageArea, "Message", 28, Engine::Ui::TextAlignment::UpperLeft);
    auto* pivot = Engine::Ui::CreateUiObject("PivotButton", panel);
    Engine::Ui::RectOf(*pivot).Stretch({0.25f, 0.05f}, {0.75f, 0.25f});

    auto* dialog = root.AddComponent<Ui::Dialogs::System::DialogSystemError>();
    // The dialog gets only the pivot's transform; no button is built into this template.
    dialog->SetTemplateFields(title, message, &pivot->GetTransform());
    return dialog;
}

} // namespace Templates

void RegisterShellWidgetTemplates(Engine::Assets::AssetCatalogue& catalogue) {
    // The error dialog and its button also form a group of their own, preloaded at start-up so
    // that a failure before the login's preload can still be shown.
    const std::vector<std::string> labels{ResourceMapSystem::SystemPackLabel, ResourceMapSystem::SystemErrorPackLabel};
    // The address and both labels belong to the registration, so either label's group brings in
    // the button together with the dialog.
    catalogue.RegisterTemplate(std::string(AddressPrefix) + ResourceMapSystem::WidgetButton, labels,
                               [](Engine::SceneObject& root) { Templates::BuildWidgetButton(root); });
    catalogue.RegisterTemplate(std::string(AddressPrefix) + ResourceMapSystem::DialogSystemError, labels,
                               [](Engine::SceneObject& root) { Templates::BuildDialogSystemError(root); });
}

} // namespace App::Runtime
