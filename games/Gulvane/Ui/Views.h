/*
 * Declares UI components whose scene parts and game data arrive by different ways. A template's
 * builder hands over child objects through SetTemplateFields, InjectMembers is the hook for the
 * shared logic objects, and BuildView takes whatever the moment adds, such as a callback or a
 * player's progress. The screen holds the timer and the joystick zone, the zone holds the
 * joystick, and the results dialog holds one widget per row. Timer and screen both keep a
 * TimerLogic, screen and results dialog both a HolesLogic, so game state lives in those objects
 * and not in the views. Getters expose the parts without giving up the fields.
 */
#pragma once
// The module's views: the game screen (tap-to-start area, match timer, floating joystick and
// the hole-full picture), the joystick's knob, the results dialog with its rows, the skeleton's
// privacy dialog and the debug list of levels that no code opens.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "core/enginetools/bypassers/UiClickBypasser.h"
#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "games/Gulvane/Logic/Logic.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/views/WidgetGameBase.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Gulvane::Ui {

// Colour keys over 0..1, blended linearly between neighbours; outside the keys the end colours.
struct ColorGradient {
    // Pairs of position and colour. With keys at 0 and 0.5, a time of 0.25 gives an even mix of
    // the two, and a time of 0.8 gives the colour at 0.5.
    std::vector<std::pair<float, Engine::Color>> Keys;
    Engine::Color Evaluate(float time) const;
};

// Stacks the rows of its object top to bottom, from the top edge down, while it is enabled; a
// disabled layout leaves them where they are.
class VerticalRowsLayout : public Engine::Component {
public:
    float Spacing = 16.0f;
    // The rows are placed again on every late update, so a position set from elsewhere does not
    // last while the layout is enabled.
    void LateUpdate() override { Arrange(); }
    // Public so that the rows can also be put in place at once, without waiting for the next late
    // update.
    void Arrange();
};

} // namespace Games::Gulvane::Ui

namespace Games::Gulvane::Ui::Widgets {

// Shows the time left with a label and a picture. It reports upwards through a callback alone and
// has no pointer to the screen that holds it.
class WidgetMainGameTimer : public App::Runtime::Ui::WidgetGameBase {
public:
    // Public, so that the builder of the template can name its animations by the same constants as
    // the widget; the two have to agree on the string.
    static constexpr const char* TimeWarningSequence = "TimeWarning";
    static constexpr const char* TimeUpSequence = "TimeUp";

    void SetTemplateFields(ColorGradient gradient, NodwickAnimations::NodwickAnimator* animator, Engine::Ui::Text* labelTimeLeft,
                           Engine::Ui::Image* imageTimeLeft) {
        // The gradient comes by value and is moved in, so the widget owns its keys and the
        // caller's gradient can change or go away.
        _gradient = std::move(gradient);
        _nodwickAnimator = animator;
        _labelTimeLeft = labelTimeLeft;
        _imageTimeLeft = imageTimeLeft;
    }

    void BuildView(std::function<void()> onTimeUp);
    void UpdateTimer();
    void HandleTimeWarning();
    void HandleTimeUp();

    Engine::Ui::Text* LabelTimeLeft() const { return _labelTimeLeft.Get(); }
    Engine::Ui::Image* ImageTimeLeft() const { return _imageTimeLeft.Get(); }

protected:
    // The logic has no setter and is not part of the template, so it is obtained here; code that
    // needs it must not run earlier.
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    // Shared ownership: the logic lives at least as long as this widget keeps the pointer.
    std::shared_ptr<Logic::TimerLogic> _timerLogic;
    ColorGradient _gradient;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _nodwickAnimator;
    Engine::Ref<Engine::Ui::Text> _labelTimeLeft;
    Engine::Ref<Engine::Ui::Image> _imageTimeLeft;
    std::function<void()> _onTimeUp;
};

// Takes no touches itself. It moves its knob when UpdateKnobPosition is called, and its BuildView
// is empty because it needs no starting data.
class WidgetJoystick : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::Ui::Image* imageKnob) { _imageKnob = imageKnob; }
    void BuildView() {}
    void UpdateKnobPosition(float deltaX, float deltaY);
    Engine::Ui::Image* ImageKnob() const { return _imageKnob.Get(); }

private:
    Engine::Ref<Engine::Ui::Image> _imageKnob;
};

// The area that takes the joystick's finger: the canvas hands it the presses that go down on it
// and the moves and the release of each. The finger that placed the joystick is the only one it
// follows until that finger lifts.
class WidgetJoystickZone : public App::Runtime::Ui::WidgetGameBase,
                           public Engine::Ui::IPointerDownHandler,
                           public Engine::Ui::IPointerMoveHandler,
                           public Engine::Ui::IPointerUpHandler {
public:
    static constexpr float Epsilon = 0.00001f;

    void BuildView() {}
    void OnPointerDown(const Engine::Ui::PointerEventData& pointer) override;
    void OnPointerMove(const Engine::Ui::PointerEventData& pointer) override;
    void OnPointerUp(const Engine::Ui::PointerEventData& pointer) override;

    WidgetJoystick* Joystick() const { return _widgetJoystick.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    glm::vec2 LocalPoint(glm::vec2 screenPoint) const;

    std::shared_ptr<Logic::PlayerInputLogic> _playerInputLogic;
    // The class has no SetTemplateFields, so this ref is filled by the zone's own code; Joystick()
    // has nothing to return before that.
    Engine::Ref<WidgetJoystick> _widgetJoystick;
    // The finger being followed, empty while there is none. An optional keeps "no finger" apart
    // from id 0, which is an ordinary value. With 3 stored, a move or release of finger 5 must
    // leave the joystick alone.
    std::optional<int> _pointerId;
};

class WidgetGulvanePlayerResult : public App::Runtime::Ui::WidgetGameBase {
public:
    // Tied to RankDelaySeconds of the results dialog, which is 1.5: when both start together, a
    // full bar rests for half a second before the ranking. A fill longer than that delay would
    // still be running when the rows begin to move.
    static constexpr float FillSeconds = 1.0f;

    void SetTemplateFields(Engine::Ui::Text* labelName, Engine::Ui::Slider* sliderProgress, Engine::Ui::Image* sliderFill) {
        _labelName = labelName;
        _sliderProgress = sliderProgress;
        _sliderFill = sliderFill;
    }

    void BuildView(const Definitions::PlayerDef& playerDef, float progress);

    Engine::Ui::Text* LabelName() const { return _labelName.Get(); }
    Engine::Ui::Slider* SliderProgress() const { return _sliderProgress.Get(); }
    Engine::Ui::Image* SliderFill() const { return _sliderFill.Get(); }

private:
    void HandleValueChanged(float value);

    Engine::Ref<Engine::Ui::Text> _labelName;
    Engine::Ref<Engine::Ui::Slider> _sliderProgress;
    Engine::Ref<Engine::Ui::Image> _sliderFill;
};

} // namespace Games::Gulvane::Ui::Widgets

namespace Games::Gulvane::Ui::Screen {

// Joins the screen's parts to the game: the tap area leads to HandleTap, and the state of the
// player's hole leads to HandlePlayerAtMaxCapacity.
class ScreenGulvane : public App::Runtime::Ui::ScreenBase {
public:
    using UiClickBypasser = Core::Runtime::EngineTools::Bypassers::UiClickBypasser;

    void SetTemplateFields(NodwickAnimations::NodwickAnimator* animator, UiClickBypasser* uiClickBypasser,
                           Widgets::WidgetMainGameTimer* timer, Widgets::WidgetJoystickZone* joystickZone,
                           Engine::Ui::Image* imageTankAtMaxCapacity) {
        _nodwickAnimator = animator;
        _uiClickBypasser = uiClickBypasser;
        _widgetMainGameTimer = timer;
        _widgetJoystickZone = joystickZone;
        _imageTankAtMaxCapacity = imageTankAtMaxCapacity;
    }

    void BuildView();

    UiClickBypasser* TapArea() const { return _uiClickBypasser.Get(); }
    Widgets::WidgetMainGameTimer* Timer() const { return _widgetMainGameTimer.Get(); }
    Widgets::WidgetJoystickZone* JoystickZone() const { return _widgetJoystickZone.Get(); }
    Engine::Ui::Image* ImageTankAtMaxCapacity() const { return _imageTankAtMaxCapacity.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleTap();
    // The flag carries the state itself, so one handler serves both becoming full and having room
    // again.
    void HandlePlayerAtMaxCapacity(bool full);

    std::shared_ptr<Logic::HolesLogic> _holesLogic;
    std::shared_ptr<Logic::TimerLogic> _timerLogic;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _nodwickAnimator;
    Engine::Ref<UiClickBypasser> _uiClickBypasser;
    Engine::Ref<Widgets::WidgetMainGameTimer> _widgetMainGameTimer;
    Engine::Ref<Widgets::WidgetJoystickZone> _widgetJoystickZone;
    Engine::Ref<Engine::Ui::Image> _imageTankAtMaxCapacity;
};

} // namespace Games::Gulvane::Ui::Screen

namespace Games::Gulvane::Ui::Dialogs {

// The behaviour comes whole from the skeleton's dialog; the class exists to give this module a
// type of its own, which can then be registered under its own name below.
class DialogGulvanePrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};

class DialogGulvaneResults : public App::Runtime::Ui::DialogBase {
public:
    static constexpr float RankDelaySeconds = 1.5f;
    static constexpr float SlideSeconds = 1.0f;

    void SetTemplateFields(NodwickAnimations::NodwickAnimator* animator, VerticalRowsLayout* verticalLayoutGroup,
                           Engine::SceneObject* containerResults, Engine::SceneObject* goCrown) {
        _nodwickAnimator = animator;
        _verticalLayoutGroup = verticalLayoutGroup;
        _containerResults = containerResults;
        _goCrown = goCrown;
    }

    void BuildView();

    const std::vector<Engine::Ref<Widgets::WidgetGulvanePlayerResult>>& Rows() const { return _rows; }
    Engine::SceneObject* Crown() const { return _goCrown.Get(); }
    VerticalRowsLayout* Layout() const { return _verticalLayoutGroup.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    // Takes no arguments, like ShowCrown, so what these later steps need has to be kept in members
    // by then.
    void RankRows();
    void ShowCrown();

    std::shared_ptr<Logic::HolesLogic> _holesLogic;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _nodwickAnimator;
    // Has to be disabled before the rows slide to their ranks, otherwise its late update would
    // pull them back into child order during the slide.
    Engine::Ref<VerticalRowsLayout> _verticalLayoutGroup;
    Engine::Ref<Engine::SceneObject> _containerResults;
    Engine::Ref<Engine::SceneObject> _goCrown;
    std::vector<Logic::PlayerGameResult> _results;
    std::vector<Engine::Ref<Widgets::WidgetGulvanePlayerResult>> _rows;
};

// Gets the definitions as an argument of BuildView and overrides no InjectMembers, unlike the
// results dialog.
class DialogGulvaneLevelSelector : public App::Runtime::Ui::DialogBase {
public:
    void SetTemplateFields(Engine::SceneObject* containerButtons) { _containerButtons = containerButtons; }
    void BuildView(const Definitions::DefinitionsHolder& defs, std::function<void(std::int32_t)> onClose);

private:
    Engine::Ref<Engine::SceneObject> _containerButtons;
};

} // namespace Games::Gulvane::Ui::Dialogs

// These lines stand outside the namespaces, so the types are written in full, and the string
// repeats the same path with dots. A new component in this header needs a line of its own;
// ColorGradient has none because it is plain data.
GAMEHOST_TYPE_NAME(Games::Gulvane::Ui::VerticalRowsLayout, "Games.Gulvane.Ui.VerticalRowsLayout", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Ui::Widgets::WidgetMainGameTimer, "Games.Gulvane.Ui.Widgets.WidgetMainGameTimer", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Ui::Widgets::WidgetJoystick, "Games.Gulvane.Ui.Widgets.WidgetJoystick", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Ui::Widgets::WidgetJoystickZone, "Games.Gulvane.Ui.Widgets.WidgetJoystickZone", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Ui::Widgets::WidgetGulvanePlayerResult, "Games.Gulvane.Ui.Widgets.WidgetGulvanePlayerResult",
                   "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Ui::Screen::ScreenGulvane, "Games.Gulvane.Ui.Screen.ScreenGulvane", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Ui::Dialogs::DialogGulvanePrivacyPolicy, "Games.Gulvane.Ui.Dialogs.DialogGulvanePrivacyPolicy",
                   "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Ui::Dialogs::DialogGulvaneResults, "Games.Gulvane.Ui.Dialogs.DialogGulvaneResults", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Ui::Dialogs::DialogGulvaneLevelSelector, "Games.Gulvane.Ui.Dialogs.DialogGulvaneLevelSelector",
                   "Gulvane");
