/*
 * Turns key presses and typed text into the overlay's open state and the line being edited. Each
 * toggle in HandleKey sets a flag that the next HandleText call reads and clears, so a key has to
 * be handled before its text.
 */
#include "engine/window/ConsoleOverlay.h"

#include <SDL.h>

#include "engine/console/DebugConsole.h"

namespace Engine::Window {

bool ConsoleOverlay::HandleKey(int sdlKey) {
    auto& console = Console::DebugConsole::Instance();
    // An open overlay can still be closed once the console is no longer available.
    if (sdlKey == SDLK_BACKQUOTE && (console.Available() || _open)) {
        _open = !_open;
        _skipNextText = true;
        return true;
    }
    if (!_open) return false;
    switch (sdlKey) {
    case SDLK_ESCAPE: _open = false; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (!_line.empty()) {
            // Run reports refusals and failures in the console's own output.
            console.Run(_line);
            _line.clear();
        }
        break;
    case SDLK_BACKSPACE:
        // Whole UTF-8 characters: drop continuation bytes with their lead byte.
        while (!_line.empty() && (static_cast<unsigned char>(_line.back()) & 0xC0) == 0x80) _line.pop_back();
        if (!_line.empty()) _line.pop_back();
        break;
    default: break;
    }
    return true;
}

bool ConsoleOverlay::HandleText(const std::string& text) {
    if (_skipNextText) {
        _skipNextText = false;
        // Other text falls through and is typed as usual.
        if (text == "`") return true;
    }
    if (!_open) return false;
    _line += text;
    return true;
}

} // namespace Engine::Window
