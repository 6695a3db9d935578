/*
 * Builds the login and loading screens in code and registers the builders as asset templates. Each
 * builder turns the given root into a full-size view, adds the children, and finally attaches the
 * screen component and hands it the parts it will work with. AddText and AddButton place children
 * by anchors, which are fractions of the parent measured from its lower left corner. RegisterOnce
 * ties a builder to an address and the system pack label.
 */
#include "shell/load/LoginTemplates.h"

#include <string>
#include <vector>

#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "shell/load/ScreenSystemLoading.h"
#include "engine/ui/LayoutGroups.h"
#include "shell/login/ScreenSystemLogin.h"
#include "shell/settings/ResourceMapSystem.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "support/sequences/NodwickAnimator.h"

namespace App::Runtime {

using Generated::ResourceMapSystem;

namespace {

constexpr const char* AddressPrefix = "shell/Content/Ui/";

// Creates a label that fills the given part of its parent. On the 1080x1920 reference, anchors
// from (0.05, 0.92) to (0.95, 0.98) give a box 972 wide and about 115 high.
Engine::Ui::Text* AddText(Engine::SceneObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                          int fontSize, Engine::Ui::TextAlignment alignment, Engine::Color color) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(anchorMin, anchorMax);
    auto* text = object->AddComponent<Engine::Ui::Text>();
    text->SetFontSize(fontSize);
    text->SetAlignment(alignment);
    text->SetColor(color);
    // Labels take no part in pointer hits, so a tap on the words reaches what lies behind them.
    text->SetRaycastTarget(false);
    return text;
}

Ui::Widgets::Button::WidgetButton* AddButton(Engine::SceneObject& parent, const char* name, glm::vec2 anchorMin,
                                             glm::vec2 anchorMax) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    auto* button = Templates::BuildWidgetButton(*object);
    // Placed after the button is built, so these anchors have the last word over any layout the
    // builder sets.
    Engine::Ui::RectOf(*object).Stretch(anchorMin, anchorMax);
    return button;
}

void RegisterOnce(Engine::Assets::AssetCatalogue& catalogue, const char* name, Engine::ObjectTemplate::Builder builder) {
    // The address is the prefix followed by the name, so "X" becomes "shell/Content/Ui/X"; the
    // same string serves for the check and the registration.
    std::string address = std::string(AddressPrefix) + name;
    if (catalogue.Contains(address)) return;
    catalogue.RegisterTemplate(address, {ResourceMapSystem::SystemPackLabel}, std::move(builder));
}

} // namespace

namespace Templates {

Ui::Screens::System::ScreenSystemLogin* BuildScreenSystemLogin(Engine::SceneObject& root) {
    using Engine::Ui::TextAlignment;
    // The root arrives as a plain scene object and must become a UI object before it gets an image
    // and children.
    Engine::Ui::MakeUiObject(root).Stretch();
    root.AddComponent<Engine::Ui::Image>()->SetColor({0.95f, 0.95f, 0.97f, 1.0f});

    AddText(root, "Title", {0.05f, 0.92f}, {0.95f, 0.98f}, 64, TextAlignment::MiddleCenter, Engine::Color::Black())
        ->SetText("Choose a game");
    AddText(root, "UserIdCaption", {0.05f, 0.87f}, {0.95f, 0.91f}, 36, TextAlignment::MiddleLeft, Engine::Color::Black())
        ->SetText("User Id");

    auto* inputObject = Engine::Ui::CreateUiObject("InputUserId", &root);
    Engine::Ui::RectOf(*inputObject).Stretch({0.05f, 0.81f}, {0.95f, 0.865f});
    inputObject->AddComponent<Engine::Ui::Image>()->SetColor(Engine::Color::White());
    auto* inputText = Engine::Ui::CreateUiObject("Text", inputObject);
    // The text keeps 24 units free on the left and right of the field: of 972 units on the
    // reference screen, 924 remain for the typed id.
    Engine::Ui::RectOf(*inputText).Stretch({0.0f, 0.0f}, {1.0f, 1.0f}, {24.0f, 0.0f}, {-24.0f, 0.0f});
    auto* inputLabel = inputText->AddComponent<Engine::Ui::Text>();
    inputLabel->SetFontSize(36);
    inputLabel->SetAlignment(TextAlignment::MiddleLeft);
    inputLabel->SetColor(Engine::Color::Black());
    // Without this the label could take the tap meant for the input field it sits on.
    inputLabel->SetRaycastTarget(false);
    auto* input = inputObject->AddComponent<Engine::Ui::InputField>();
    input->SetTextComponent(inputLabel);

    // The two buttons share a row, each 0.43 of the width with a gap of 0.04 between them. Their
    // captions are not set here.
    auto* generate = AddButton(root, "ButtonGenerateUserId", {0.05f, 0.73f}, {0.48f, 0.79f});
    auto* useReal = AddButton(root, "ButtonUseRealUserId", {0.52f, 0.73f}, {0.95f, 0.79f});

    auto* list = Engine::Ui::CreateUiObject("GamesList", &root);
    Engine::Ui::RectOf(*list).Stretch({0.05f, 0.03f}, {0.95f, 0.70f});
    list->AddComponent<Engine::Ui::Image>()->SetColor({0.88f, 0.88f, 0.92f, 1.0f});
    auto* content = Engine::Ui::CreateUiObject("Content", list);
    auto& contentRect = Engine::Ui::RectOf(*content);
    // Anchored to the list's top edge with the pivot at its own top, the content spans the list's
    // width and grows downward, so the first entry starts at the top.
    contentRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    contentRect.SetPivot({0.5f, 1.0f});
    contentRect.SetSizeDelta({0.0f, 0.0f});
    contentRect.SetAnchoredPosition({0.0f, 0.0f});
    auto* column = content->AddComponent<Engine::Ui::VerticalLayoutGroup>();
    column->SetPadding({20.0f, 20.0f, 20.0f, 20.0f});
    column->Spacing = 20.0f;
    column->SetChildAlignment(Engine::Ui::ChildAlignment::UpperCenter);
    column->ChildControlWidth = column->ChildForceExpandWidth = true;
    // The height starts at zero and follows the entries. With padding and spacing of 20, three
    // entries of height h need 3h + 80: two gaps of 20 plus 20 above and below.
    column->FitHeightToContent = true;
    auto* scroll = list->AddComponent<Engine::Ui::ScrollView>();
    // The content is as wide as the list, so only vertical scrolling has a use.
    scroll->SetHorizontal(false);
    scroll->SetContent(&contentRect);

    // The screen component comes last because it is handed the finished children; the content
    // object is passed along so that entries can be added under it later.
    auto* screen = root.AddComponent<Ui::Screens::System::ScreenSystemLogin>();
    screen->SetTemplateFields(input, generate, useReal, content, scroll);
    return screen;
}

Ui::Screens::System::ScreenSystemLoading* BuildScreenSystemLoading(Engine::SceneObject& root) {
    using NodwickAnimations::TweenData;
    Engine::Ui::MakeUiObject(root).Stretch();
    // The opaque background hides whatever is drawn beneath the loading screen.
    root.AddComponent<Engine::Ui::Image>()->SetColor({0.12f, 0.14f, 0.2f, 1.0f});

    auto* spinner = Engine::Ui::CreateUiObject("Spinner", &root);
    auto& spinnerRect = Engine::Ui::RectOf(*spinner);
    spinnerRect.SetSize({160.0f, 160.0f});
    spinnerRect.SetAnchoredPosition({0.0f, 160.0f});
    auto* spinnerImage = spinner->AddComponent<Engine::Ui::Image>();
    spinnerImage->SetColor({0.95f, 0.75f, 0.2f, 1.0f});
    spinnerImage->SetRaycastTarget(false);

    auto* label = AddText(root, "LoadingText", {0.05f, 0.40f}, {0.95f, 0.46f}, 48, Engine::Ui::TextAlignment::MiddleCenter,
                          Engine::Color::White());

    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // One full turn in 1.2 seconds, or 300 degrees per second. The end angle looks the same as the
    // start, and linear easing keeps the speed even, so a repeat shows no jump. The animation is
    // only defined here; the screen receives the animator through SetTemplateFields.
    animator->AddAnimation(NodwickAnimations::TweenAnimation("Spin").Add(
        TweenData()
            .SetTarget(spinner)
            .SetAnimationType(NodwickAnimations::AnimationType::TransformLocalRotate)
            .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
            .SetStartValue(0.0f)
            .SetEndValue(-360.0f)
            .SetDuration(1.2f)
            .SetEase(NodwickAnimations::EaseWrapper::Linear)));

    auto* screen = root.AddComponent<Ui::Screens::System::ScreenSystemLoading>();
    screen->SetTemplateFields(animator, label);
    return screen;
}

} // namespace Templates

// Each name is checked separately, so if one template is already registered the other is still
// added.
void RegisterLoginAndLoadingTemplates(Engine::Assets::AssetCatalogue& catalogue) {
    RegisterOnce(catalogue, ResourceMapSystem::ScreenSystemLogin,
                 [](Engine::SceneObject& root) { Templates::BuildScreenSystemLogin(root); });
    RegisterOnce(catalogue, ResourceMapSystem::ScreenSystemLoading,
                 [](Engine::SceneObject& root) { Templates::BuildScreenSystemLoading(root); });
}

} // namespace App::Runtime
