/*
 * Pointer and scroll reports collect between frames, and Update compares them with the fingers
 * already down to raise down, update, up and scroll signals, in that order. Hover moves only
 * change the pointer position.
 */
#include "engine/input/Touch.h"

#include <algorithm>

namespace Engine::Input {

void TouchInput::SetPointer(int index, bool down, glm::vec2 screenPosition) {
    for (auto& state : _reported) {
        // One entry per index, so the latest report before an Update wins.
        if (state.Index == index) {
            state.Down = down;
            state.Position = screenPosition;
            return;
        }
    }
    _reported.push_back({index, down, screenPosition});
}

void TouchInput::SetHoverPosition(glm::vec2 screenPosition) {
    _pointerPosition = screenPosition;
    _hasPointer = true;
}

void TouchInput::ReportScroll(glm::vec2 screenPosition, glm::vec2 delta) { _scrolls.push_back({screenPosition, delta}); }

void TouchInput::Update() {
    std::vector<Finger> released;
    for (const auto& state : _reported) {
        _pointerPosition = state.Position;
        _hasPointer = true;
        auto finger = std::find_if(_fingers.begin(), _fingers.end(), [&](const Finger& f) { return f.Index == state.Index; });
        if (state.Down && finger == _fingers.end()) {
            Finger added;
            added.Index = state.Index;
            added.ScreenPosition = added.StartScreenPosition = state.Position;
            // Asked only at touch-down, so the answer holds for the finger's whole life; without a
            // query it is false.
            added.StartedOverGui = _overGui ? _overGui(state.Position) : false;
            _fingers.push_back(added);
            _onFingerDown.Invoke(_fingers.back());
        } else if (finger != _fingers.end()) {
            finger->ScreenPosition = state.Position;
            // Measured from the touch-down point, not the last frame: from x 100 to 160 at factor
            // 0.5 gives 30.
            finger->ScaledSwipeDelta = (state.Position - finger->StartScreenPosition) * _scalingFactor;
            if (!state.Down) {
                released.push_back(*finger);
                _fingers.erase(finger);
            }
        }
    }
    // Reports of held fingers stay, so a finger remains down without being reported again.
    _reported.erase(std::remove_if(_reported.begin(), _reported.end(), [](const PointerState& s) { return !s.Down; }),
                    _reported.end());
    // Copies: a handler may press or release fingers while we walk.
    for (auto& finger : _fingers) ++finger.Age;
    auto current = _fingers;
    for (const auto& finger : current) _onFingerUpdate.Invoke(finger);
    for (const auto& finger : released) _onFingerUp.Invoke(finger);
    // Taken out first, so a scroll reported by a handler waits for the next Update.
    auto scrolls = std::move(_scrolls);
    _scrolls.clear();
    for (const auto& scroll : scrolls) _onScroll.Invoke(scroll.Position, scroll.Delta);
}

} // namespace Engine::Input
