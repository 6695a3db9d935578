#pragma once
// The touch service: fingers going down, moving every frame and going up. On the desktop the
// mouse is finger 0; tests and scripts press fingers directly.
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/Signal.h"

namespace Engine::Input {

struct Finger {
    int Index = 0;
    glm::vec2 ScreenPosition{0.0f};      // pixels, origin bottom-left
    glm::vec2 StartScreenPosition{0.0f}; // where it touched down
    bool StartedOverGui = false;         // it went down over a UI element that takes rays
    // Offset from the touch-down point to the current point, times the resolution scaling factor.
    glm::vec2 ScaledSwipeDelta{0.0f};
    int Age = 0; // frames since it went down
};

class TouchInput {
public:
    TouchInput() = default;
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    // Expires when this service is destroyed, so a subscriber that outlives it can tell.
    std::weak_ptr<const void> Lifetime() const { return _lifetime; }

    Signal<const Finger&>& OnFingerDown() { return _onFingerDown; }
    Signal<const Finger&>& OnFingerUp() { return _onFingerUp; }
    // Raised once per frame for every finger that is down, also when it does not move.
    Signal<const Finger&>& OnFingerUpdate() { return _onFingerUpdate; }

    // The pointer state the backend (or a script) reports for the coming frame.
    void SetPointer(int index, bool down, glm::vec2 screenPosition);

    // Raises the events for the state reported since the last frame.
    void Update();

    const std::vector<Finger>& Fingers() const { return _fingers; }

    // Where the pointer is, pressed or not: the mouse in the window (SetHoverPosition), else
    // the last finger reported. False until either has been seen.
    bool HasPointerPosition() const { return _hasPointer; }
    glm::vec2 PointerPosition() const { return _pointerPosition; }
    // The pointer moved without a press (the mouse over the window, a script's move).
    void SetHoverPosition(glm::vec2 screenPosition);

    // The mouse's secondary (right) button: held or not, as the backend or a script reports it.
    // It is no finger: it raises no touch events, and where it is held is PointerPosition.
    void SetSecondaryButton(bool held) { _secondaryHeld = held; }
    bool SecondaryButtonHeld() const { return _secondaryHeld; }

    // Wheel steps at a screen point for the coming frame; positive y turns away from the user.
    void ReportScroll(glm::vec2 screenPosition, glm::vec2 delta);
    // Raised in Update with the point and the steps reported since the last frame.
    Signal<glm::vec2, glm::vec2>& OnScroll() { return _onScroll; }

    // Answers whether a screen point lies over a UI element that takes rays; set by the UI layer.
    void SetOverGuiQuery(std::function<bool(glm::vec2)> query) { _overGui = std::move(query); }
    // Multiplies swipe deltas so that they are independent of the screen's resolution.
    void SetScalingFactor(float factor) { _scalingFactor = factor; }
    float ScalingFactor() const { return _scalingFactor; }

private:
    struct PointerState {
        int Index;
        bool Down;
        glm::vec2 Position;
    };
    Signal<const Finger&> _onFingerDown;
    Signal<const Finger&> _onFingerUp;
    Signal<const Finger&> _onFingerUpdate;
    Signal<glm::vec2, glm::vec2> _onScroll;
    struct ScrollReport {
        glm::vec2 Position;
        glm::vec2 Delta;
    };
    std::vector<ScrollReport> _scrolls;
    glm::vec2 _pointerPosition{0.0f};
    bool _hasPointer = false;
    bool _secondaryHeld = false;
    std::vector<PointerState> _reported;
    std::vector<Finger> _fingers;
    std::function<bool(glm::vec2)> _overGui;
    float _scalingFactor = 1.0f;
    std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
};

} // namespace Engine::Input
