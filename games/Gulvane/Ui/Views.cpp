/*
 * Builds and drives what the player sees during a match, from the first tap to the ranked results.
 * The screen keeps the timer and joystick zone hidden until the tap, which starts the holes logic
 * and then the timer logic. While playing, pointer moves feed the input logic and the timer widget
 * redraws from the timer logic each frame. When time is up, the screen's callback stops the game
 * before the results dialog is opened, and that dialog reads its results from the holes logic.
 * Views rely on their injected members and aggregators, so they must be initialized before
 * BuildView.
 */
#include "games/Gulvane/GulvaneModule.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "core/helpers/ListExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/RectTransform.h"
#include "shell/ui/UiLayers.h"
#include "shell/ui/widgets/button/WidgetButton.h"

namespace Games::Gulvane {

using App::Runtime::DependencyInjection::DependencyScope;

namespace Ui {

// Blends linearly between neighbouring keys, which must be sorted by ascending time. A time before
// the first key or after the last takes that key's colour, and an empty gradient gives white.
Engine::Color ColorGradient::Evaluate(float time) const {
    if (Keys.empty()) return Engine::Color::White();
    if (time <= Keys.front().first) return Keys.front().second;
    for (std::size_t i = 1; i < Keys.size(); ++i) {
        const auto& [endTime, endColor] = Keys[i];
        if (time > endTime) continue;
        const auto& [startTime, startColor] = Keys[i - 1];
        // Earlier keys were passed, so time lies above startTime and not beyond endTime. With keys
        // at 0.2 and 0.6, a time of 0.3 gives a share of 0.25, a quarter of the way to endColor.
        float share = endTime > startTime ? (time - startTime) / (endTime - startTime) : 1.0f;
        return Engine::Color(startColor.r + (endColor.r - startColor.r) * share, startColor.g + (endColor.g - startColor.g) * share,
                             startColor.b + (endColor.b - startColor.b) * share, startColor.a + (endColor.a - startColor.a) * share);
    }
    return Keys.back().second;
}

// Stacks the children downwards from the container's top edge in child order. With Spacing 10 and
// two rows 100 high, the rows land at 0 and -110. A disabled layout does nothing, which lets the
// results dialog switch it off before sliding its rows.
void VerticalRowsLayout::Arrange() {
    if (!IsActiveAndEnabled()) return;
    auto& object = GetSceneObject();
    float top = 0.0f;
    for (int i = 0; i < object.ChildCount(); ++i) {
        auto* child = object.Child(i);
        // Skipped children add nothing to top, so they leave no gap.
        if (!child->ActiveSelf() || child->IsDestroyRequested() || !child->GetTransform().IsRect()) continue;
        auto& rect = Engine::Ui::RectOf(*child);
        // Anchors and pivot come before the position, which is measured from them. Both at top
        // centre make -top the distance of the row's upper edge from the container's.
        rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect.SetPivot({0.5f, 1.0f});
        rect.SetAnchoredPosition({0.0f, -top});
        top += rect.Size().y + Spacing;
    }
}

} // namespace Ui

namespace Ui::Widgets {

// ---- WidgetMainGameTimer -----------------------------------------------------------------------

void WidgetMainGameTimer::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _timerLogic = injector.Resolve<Logic::TimerLogic>();
}

void WidgetMainGameTimer::BuildView(std::function<void()> onTimeUp) {
    _onTimeUp = std::move(onTimeUp);
    auto& tasks = Engine::Deref(GetTaskAggregator(), "The timer widget is not initialized");
    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "The timer widget is not initialized");
    // The remaining time is polled each frame, while the warning and the end arrive as events.
    tasks.LaunchEachFrame([this] { UpdateTimer(); });
    subscriptions.ListenGameEvent(_timerLogic->OnTimeWarning, Core::Runtime::Events::GameEvent<>::Handler(this, &WidgetMainGameTimer::HandleTimeWarning));
    subscriptions.ListenGameEvent(_timerLogic->OnTimeUp, Core::Runtime::Events::GameEvent<>::Handler(this, &WidgetMainGameTimer::HandleTimeUp));
}

void WidgetMainGameTimer::UpdateTimer() {
    const float progress = _timerLogic->TimeLeftProgress();
    if (auto* label = _labelTimeLeft.Get()) label->SetText(std::to_string(_timerLogic->TimeLeftInSeconds()));
    if (auto* image = _imageTimeLeft.Get()) {
        image->SetFillAmount(progress);
        // The gradient runs on elapsed time, opposite to the fill: a progress of 0.25 fills a
        // quarter of the image and takes the colour at 0.75.
        image->SetColor(_gradient.Evaluate(1.0f - progress));
    }
}

void WidgetMainGameTimer::HandleTimeWarning() {
    if (auto* animator = _nodwickAnimator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(TimeWarningSequence));
}

void WidgetMainGameTimer::HandleTimeUp() {
    // Must run before the dialog opens: the screen's callback hides the joystick zone and stops
    // the game, and the dialog asks for the results as it is built.
    if (_onTimeUp) _onTimeUp();
    auto* uiManager = GetUiManager();
    // Captures the manager rather than the widget, so opening the dialog at the end of the
    // animation reads no widget members.
    auto openResults = [uiManager] {
        if (!uiManager) return;
        auto* dialog = uiManager->CreateDialog<Dialogs::DialogGulvaneResults>(Generated::ResourceMap::DialogGulvaneResults,
                                                                              App::Runtime::Ui::Options::DialogFullscreen);
        Engine::Deref(dialog, "The results dialog was not created").BuildView();
    };
    auto* animator = _nodwickAnimator.Get();
    // Without an animator there is no sequence to wait for, so the results open at once.
    if (!animator) {
        openResults();
        return;
    }
    animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(TimeUpSequence)).OnComplete(openResults);
}

// ---- WidgetJoystick ------------------------------------------------------------------------------

void WidgetJoystick::UpdateKnobPosition(float deltaX, float deltaY) {
    if (auto* knob = _imageKnob.Get()) knob->Rect().SetAnchoredPosition({deltaX, deltaY});
}

// ---- WidgetJoystickZone --------------------------------------------------------------------------

void WidgetJoystickZone::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _playerInputLogic = injector.Resolve<Logic::PlayerInputLogic>();
}

// Gives the point in the zone's own space. Both the joystick's placement and the later knob offset
// use it, so the two can be subtracted.
glm::vec2 WidgetJoystickZone::LocalPoint(glm::vec2 screenPoint) const {
    glm::vec2 local{0.0f};
    Engine::Ui::ScreenPointToLocalPointInRectangle(Engine::Ui::RectOf(GetSceneObject()), screenPoint, local);
    return local;
}

void WidgetJoystickZone::OnPointerDown(const Engine::Ui::PointerEventData& pointer) {
    // One joystick at a time: while it exists, further pointers are ignored and the stored pointer
    // id stays with the first. Pressing alone sends no input; that begins with the first move.
    if (_widgetJoystick) return;
    _pointerId = pointer.PointerId;
    auto& uiManager = Engine::Deref(GetUiManager(), "The joystick zone is not initialized");
    auto* joystick = uiManager.CreateInnerView<WidgetJoystick>(this, Generated::ResourceMap::WidgetJoystick, GetTransform());
    auto& created = Engine::Deref(joystick, "The joystick was not created");
    created.BuildView();
    Engine::Ui::RectOf(created.GetSceneObject()).SetAnchoredPosition(LocalPoint(pointer.Position));
    _widgetJoystick = joystick;
}

// Turns the pointer's distance from the joystick's centre into a knob offset and a strength from 0
// to 1. With a joystick 200 wide the limit is 100: an offset of (30, 40) has length 50 and
// strength 0.5, while (150, 200) has length 250 and is pulled back to (60, 80) with strength 1.
void WidgetJoystickZone::OnPointerMove(const Engine::Ui::PointerEventData& pointer) {
    auto* joystick = _widgetJoystick.Get();
    if (!joystick || pointer.PointerId != _pointerId) return;
    auto& rect = Engine::Ui::RectOf(joystick->GetSceneObject());
    glm::vec2 offset = LocalPoint(pointer.Position) - rect.AnchoredPosition();
    const float largest = rect.Size().x * 0.5f;
    float length = glm::length(offset);
    if (length > largest) {
        // Scales the offset to the rim and keeps its direction. The check avoids dividing by a
        // length near zero, which can get here when the joystick has no width.
        offset = length > Epsilon ? offset / length * largest : glm::vec2(0.0f);
        length = largest;
    }
    // Tiny offsets count as the exact centre, so they pass on no direction.
    if (length <= Epsilon) {
        offset = glm::vec2(0.0f);
        length = 0.0f;
    }
    joystick->UpdateKnobPosition(offset.x, offset.y);
    _playerInputLogic->UpdateInput(offset.x, offset.y, largest > 0.0f ? length / largest : 0.0f);
}

// Only the pointer that opened the joystick can close it. Input is cancelled before the view is
// removed, and clearing the reference lets the next press create a new joystick.
void WidgetJoystickZone::OnPointerUp(const Engine::Ui::PointerEventData& pointer) {
    auto* joystick = _widgetJoystick.Get();
    if (!joystick || pointer.PointerId != _pointerId) return;
    _pointerId.reset();
    _playerInputLogic->CancelInput();
    RemoveInnerView(joystick);
    _widgetJoystick = nullptr;
}

// ---- WidgetGulvanePlayerResult -------------------------------------------------------------------

void WidgetGulvanePlayerResult::BuildView(const Definitions::PlayerDef& playerDef, float progress) {
    if (auto* label = _labelName.Get()) label->SetText(playerDef.Name);
    // A colour that cannot be parsed makes the fill transparent instead of failing.
    if (auto* fill = _sliderFill.Get()) fill->SetColor(Engine::Color::TryParseHtml(playerDef.UiProgressBarColor).value_or(Engine::Color::Clear()));
    auto& slider = Engine::Deref(_sliderProgress.Get(), "The result row has no slider");
    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "The result row is not initialized");
    subscriptions.ListenSlider(&slider, Engine::Delegate<void(float)>(this, &WidgetGulvanePlayerResult::HandleValueChanged));
    slider.SetValue(0.0f);
    // Called directly as well, so the fill matches the slider from the start whether or not
    // SetValue raised a change.
    HandleValueChanged(slider.Value());
    // The tween moves the slider, and the slider's change event moves the fill. It holds a
    // reference that is checked at each step, so once the slider is gone the getter returns 0 and
    // the setter does nothing.
    Engine::Ref<Engine::Ui::Slider> target(&slider);
    Engine::Tweening::To([target] { return target.Get() ? target.Get()->Value() : 0.0f; },
                         [target](float value) {
                             if (auto* alive = target.Get()) alive->SetValue(value);
                         },
                         progress, FillSeconds)
        .SetEase(Engine::Tweening::Ease::OutQuad)
        .SetId(static_cast<const Engine::Object*>(this));
}

void WidgetGulvanePlayerResult::HandleValueChanged(float value) {
    if (auto* fill = _sliderFill.Get()) fill->SetFillAmount(value);
}

} // namespace Ui::Widgets

namespace Ui::Screen {

void ScreenGulvane::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _holesLogic = injector.Resolve<Logic::HolesLogic>();
    _timerLogic = injector.Resolve<Logic::TimerLogic>();
}

void ScreenGulvane::BuildView() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "The screen is not initialized");
    auto& timer = Engine::Deref(_widgetMainGameTimer.Get(), "The screen has no timer");
    auto& zone = Engine::Deref(_widgetJoystickZone.Get(), "The screen has no joystick zone");
    auto& tapArea = Engine::Deref(_uiClickBypasser.Get(), "The screen has no tap area");

    // The timer joins the screen as an inner view before its BuildView, which needs the widget's
    // aggregators.
    uiManager.AddInnerView(this, &timer);
    // The callback holds a checked reference to the zone and its own copy of the holes logic, so
    // it does not go through the screen.
    Engine::Ref<Widgets::WidgetJoystickZone> zoneRef(&zone);
    auto holes = _holesLogic;
    timer.BuildView([zoneRef, holes] {
        if (auto* alive = zoneRef.Get()) alive->GetSceneObject().SetActive(false);
        holes->StopGame();
    });
    timer.GetSceneObject().SetActive(false);

    subscriptions.ListenGameEvent(tapArea.OnClick(), Core::Runtime::Events::GameEvent<>::Handler(this, &ScreenGulvane::HandleTap));

    uiManager.AddInnerView(this, &zone);
    zone.GetSceneObject().SetActive(false);

    if (auto* image = _imageTankAtMaxCapacity.Get()) image->GetSceneObject().SetActive(false);
    subscriptions.ListenGameEvent(_holesLogic->OnPlayerAtMaxCapacity,
                                  Core::Runtime::Events::GameEvent<bool>::Handler(this, &ScreenGulvane::HandlePlayerAtMaxCapacity));
}

// Hides the tap area first, so the same area cannot be tapped to start the match again. Both
// logics are started before the timer and joystick zone are shown.
void ScreenGulvane::HandleTap() {
    if (auto* tapArea = _uiClickBypasser.Get()) tapArea->GetSceneObject().SetActive(false);
    _holesLogic->StartGame();
    _timerLogic->StartGame();
    if (auto* timer = _widgetMainGameTimer.Get()) timer->GetSceneObject().SetActive(true);
    if (auto* zone = _widgetJoystickZone.Get()) zone->GetSceneObject().SetActive(true);
}

void ScreenGulvane::HandlePlayerAtMaxCapacity(bool full) {
    if (auto* image = _imageTankAtMaxCapacity.Get()) image->GetSceneObject().SetActive(full);
    // Ends the animation started by the previous event, since a new looping one is built under the
    // same object each time the state is reported.
    Engine::Tweening::Kill(static_cast<const Engine::Object*>(this));
    if (auto* animator = _nodwickAnimator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this)).SetLoops(-1);
}

} // namespace Ui::Screen

namespace Ui::Dialogs {

void DialogGulvaneResults::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _holesLogic = injector.Resolve<Logic::HolesLogic>();
}

void DialogGulvaneResults::BuildView() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The results dialog is not initialized");
    auto& container = Engine::Deref(_containerResults.Get(), "The results dialog has no container");
    if (auto* crown = _goCrown.Get()) crown->SetActive(false);
    _results = _holesLogic->GetGameResults();
    // Rows first appear in random order, and the ranking shows only when RankRows moves them. Rows
    // are created in this shuffled order, so _rows[i] belongs to _results[i]; RankRows depends on
    // that pairing.
    Core::Runtime::Helpers::Shuffle(_results);
    for (const auto& result : _results) {
        auto* row = uiManager.CreateInnerView<Widgets::WidgetGulvanePlayerResult>(this, Generated::ResourceMap::WidgetGulvanePlayerResult,
                                                                                 container.GetTransform());
        Engine::Deref(row, "A results row was not created").BuildView(result.PlayerDef, result.Progress);
        _rows.emplace_back(row);
    }
    // Places the rows now, because RankRows later reads their positions as the slots to hand out.
    if (auto* layout = _verticalLayoutGroup.Get()) layout->Arrange();
    auto& tasks = Engine::Deref(GetTaskAggregator(), "The results dialog is not initialized");
    using Core::Runtime::EngineTools::Aggregators::DelayFromSeconds;
    tasks.LaunchAfterDelay([this] { RankRows(); }, DelayFromSeconds(RankDelaySeconds));
    // Timed for the moment the slide started by RankRows ends.
    tasks.LaunchAfterDelay([this] { ShowCrown(); }, DelayFromSeconds(RankDelaySeconds + SlideSeconds));
}

// Reassigns the existing row positions by rank, without reordering _rows or _results. For progress
// 0.2, 0.9 and 0.5 the ranking is row 1, row 2, row 0, so row 0 moves to the third place, row 1 to
// the first and row 2 to the second.
void DialogGulvaneResults::RankRows() {
    // An active layout could put the rows back in child order while they slide.
    if (auto* layout = _verticalLayoutGroup.Get()) layout->SetEnabled(false);
    // These point into _results, which must not change while the ranking is in use.
    std::vector<const Logic::PlayerGameResult*> ranked;
    for (const auto& result : _results) ranked.push_back(&result);
    // Highest progress first; the stable sort leaves ties in their shuffled order.
    std::ranges::stable_sort(ranked, [](const auto* a, const auto* b) { return a->Progress > b->Progress; });
    std::vector<glm::vec2> places;
    for (const auto& row : _rows) places.push_back(row.Get() ? Engine::Ui::RectOf(row.Get()->GetSceneObject()).AnchoredPosition() : glm::vec2(0.0f));
    std::vector<glm::vec2> targets;
    for (std::size_t i = 0; i < _results.size(); ++i) {
        // Finds the rank of result i by player name, so names have to be distinct for each row to
        // get its own place. If no usable place is found, the row keeps its current one.
        std::size_t j = 0;
        while (j < ranked.size() && ranked[j]->PlayerDef.Name != _results[i].PlayerDef.Name) ++j;
        targets.push_back(j < places.size() ? places[j] : places[i]);
    }
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        auto* row = _rows[i].Get();
        // A row that no longer exists is skipped but keeps its index, so the remaining rows still
        // match their targets.
        if (!row) continue;
        Engine::Tweening::DoAnchorPos(Engine::Ui::RectOf(row->GetSceneObject()), targets[i], SlideSeconds)
            .SetEase(Engine::Tweening::Ease::OutQuad)
            .SetId(static_cast<const Engine::Object*>(this));
    }
}

void DialogGulvaneResults::ShowCrown() {
    if (auto* crown = _goCrown.Get()) crown->SetActive(true);
    if (auto* animator = _nodwickAnimator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this));
}

// Creates one button per level, labelled with its zero-based index and debug name. A click closes
// the list first and then reports that index; onClose may be empty. The handler copies both index
// and onClose because it runs after this method has returned.
void DialogGulvaneLevelSelector::BuildView(const Definitions::DefinitionsHolder& defs, std::function<void(std::int32_t)> onClose) {
    using App::Runtime::Ui::Widgets::Button::ButtonConfig;
    using App::Runtime::Ui::Widgets::Button::WidgetButton;
    auto& uiManager = Engine::Deref(GetUiManager(), "The level list is not initialized");
    auto& container = Engine::Deref(_containerButtons.Get(), "The level list has no container");
    const auto& levels = defs.Levels.Levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        auto* button = uiManager.CreateInnerView<WidgetButton>(this, "WidgetButton", container.GetTransform());
        auto index = static_cast<std::int32_t>(i);
        Engine::Deref(button, "A level button was not created")
            .BuildView(ButtonConfig::Create().SetLabel(std::to_string(i) + ": " + levels[i].DebugName).SetActiveClick([this, index, onClose] {
                HandleCloseClicked();
                if (onClose) onClose(index);
            }));
    }
}

} // namespace Ui::Dialogs

} // namespace Games::Gulvane
