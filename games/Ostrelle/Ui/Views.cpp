/*
 * Lays the bubbles on an arc, lights the one under the pointer, and turns a pointer position into
 * the relative values the head follows. LoadUiTask creates the screen and calls its BuildView,
 * which creates and fills one bubble per choice from the definitions. The container's position is
 * shared state: the bubbles hang from it and GetRelativeValues measures from it.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Exceptions.h"
#include "games/Ostrelle/OstrelleModule.h"

namespace Games::Ostrelle {
namespace Ui {

namespace Widgets {

void WidgetButtonSelector::BuildView(const std::string& text) {
    if (auto* label = _labelText.Get()) {
        label->SetText(text);
        // The colour must be read while the bubble is unlit; read during a hover, it would store
        // the selected colour as the one to restore.
        _unselectedColor = label->GetColor();
    }
    if (auto* inside = _goSelectorInside.Get()) inside->SetActive(false);
}

void WidgetButtonSelector::OnPointerEnter(const Engine::Ui::PointerEventData&) {
    if (auto* inside = _goSelectorInside.Get()) inside->SetActive(true);
    if (auto* label = _labelText.Get()) label->SetColor(_selectedColor);
}

void WidgetButtonSelector::OnPointerExit(const Engine::Ui::PointerEventData&) {
    if (auto* inside = _goSelectorInside.Get()) inside->SetActive(false);
    if (auto* label = _labelText.Get()) label->SetColor(_unselectedColor);
}

// The glow's own active flag is the state, so there is no second flag to keep in step.
bool WidgetButtonSelector::IsHighlighted() const {
    auto* inside = _goSelectorInside.Get();
    return inside && inside->ActiveSelf();
}

} // namespace Widgets

namespace Screen {

void ScreenOstrelle::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// The angle runs from the up axis, hence sine for x and cosine for y. With a width of 800 and a
// height of 600, 0 degrees gives (0, 300), 90 gives (400, 0) and 180 gives (0, -300).
glm::vec2 ScreenOstrelle::BubblePosition(float maxWidth, float maxHeight, float angleDegrees) {
    const float radians = angleDegrees * 0.017453292f;
    return {std::sin(radians) * maxWidth * 0.5f, std::cos(radians) * maxHeight * 0.5f};
}

// Existing bubbles are not removed, so a second call would add another set. An empty list of
// choices leaves the container bare.
void ScreenOstrelle::BuildView() {
    const auto& bubbles = _defs->Bubbles;
    const auto count = bubbles.Choices.size();
    if (count == 0) return;
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& container = Engine::Deref(_containerBubbles.Get(), "The screen has no container for the bubbles");
    // One bubble has no step: it sits at the arc's start.
    const float step = count > 1 ? bubbles.Angle / static_cast<float>(count - 1) : 0.0f;
    // The arc is centred on 90 degrees. An Angle of 120 with five choices gives a step of 30, so
    // the bubbles lie at 30, 60, 90, 120 and 150.
    float angle = 90.0f - bubbles.Angle / 2.0f;
    for (std::size_t i = 0; i < count; ++i) {
        auto* bubble = uiManager.CreateInnerView<Widgets::WidgetButtonSelector>(this, WidgetButtonSelectorName, container.GetTransform());
        // Numbered in arc order, so a tester can tell the bubbles apart.
        bubble->GetSceneObject().SetName(std::string(WidgetButtonSelectorName) + std::to_string(i));
        bubble->BuildView(bubbles.Choices[i]);
        const glm::vec2 position = BubblePosition(bubbles.MaxWidth, bubbles.MaxHeight, angle);
        // Anchored on the container's centre, its pivot: the anchored position is the local one.
        Engine::Ui::RectOf(bubble->GetSceneObject()).SetAnchoredPosition(position);
        angle += step;
    }
}

glm::vec2 ScreenOstrelle::GetRelativeValues(glm::vec2 localPoint) {
    if (auto* marker = _debugView.Get()) Engine::Ui::RectOf(*marker).SetAnchoredPosition(localPoint);
    const auto& bubbles = _defs->Bubbles;
    const glm::vec2 reference = Engine::Ui::RectOf(Engine::Deref(_containerBubbles.Get(), "The screen has no container for the bubbles")).AnchoredPosition();
    // With MaxWidth 800, a reference of (-250, 80) and a point at (150, -120), the result is (0.5,
    // -0.25). Points left of the reference clamp to 0, so they give no sideways turn.
    const float relX = std::clamp((localPoint.x - reference.x) / bubbles.MaxWidth, 0.0f, 1.0f);
    const float relY = std::clamp((localPoint.y - reference.y) / bubbles.MaxWidth, -1.0f, 1.0f);
    return {relX, relY};
}

} // namespace Screen

} // namespace Ui

namespace Load {

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenOstrelle>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = App::Runtime::DependencyInjection::DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    // The screen is already open and filled by now, so a confirmed policy skips only the dialog.
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogOstrellePrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                       App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView([] {});
}

} // namespace Load

} // namespace Games::Ostrelle
