#pragma once
// Keyboard state per frame: held keys and the keys that went down or up during this frame. The
// window backend and scripts report key changes; the frame loop moves them into the frame.
#include <set>
#include <string_view>
#include <vector>

namespace Engine::Input {

enum class KeyCode {
    None, Escape, Backquote, Return, Backspace, Tab, Space, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl,
};

// "Escape", "A", "F1" and so on; KeyCode::None when the name is unknown.
KeyCode KeyFromName(std::string_view name);

class Keyboard {
public:
    bool GetKey(KeyCode key) const { return _held.contains(key); }
    bool GetKeyDown(KeyCode key) const { return _down.contains(key); }
    bool GetKeyUp(KeyCode key) const { return _up.contains(key); }

    // Reported by the backend or a script; takes effect at the next frame.
    void Press(KeyCode key) { _events.push_back({key, true}); }
    void Release(KeyCode key) { _events.push_back({key, false}); }
    // A press that goes down in the next frame and up in the frame after.
    void Tap(KeyCode key) { Press(key); _releaseNext.push_back(key); }

    // Called by the frame loop at the start of a frame.
    void BeginFrame();

private:
    struct KeyEvent {
        KeyCode Key;
        bool Down;
    };
    std::set<KeyCode> _held;
    std::set<KeyCode> _down;
    std::set<KeyCode> _up;
    std::vector<KeyEvent> _events;
    std::vector<KeyCode> _releaseNext;
    std::vector<KeyCode> _releasing;
};

} // namespace Engine::Input
