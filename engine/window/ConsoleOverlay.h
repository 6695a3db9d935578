#pragma once
// The debug console in the window: the backquote key opens and closes it when the console is
// available; while it is open, typed text and the editing keys go to its line instead of the
// application, Return runs the line and Escape closes it.
#include <string>

namespace Engine::Window {

class ConsoleOverlay {
public:
    bool IsOpen() const { return _open; }
    const std::string& Line() const { return _line; }

    // True when the overlay took the key.
    bool HandleKey(int sdlKey);
    // True when the overlay took the text.
    bool HandleText(const std::string& text);

private:
    bool _open = false;
    // The backquote that opens the console also arrives as typed text; it must not land in the line.
    bool _skipNextText = false;
    std::string _line;
};

} // namespace Engine::Window
