#pragma once
// A tester's script, one command a line, run frame by frame against the running application:
//   wait N                    let N frames pass
//   click TEXT                click the topmost active clickable element whose label (or one line
//                             of it) or object name is TEXT, at the middle of the part of it
//                             that its viewports show; one that a scroll view hides is first
//                             scrolled into view, as a tester would
//   tap X Y                   a finger down and up at a normalised screen point (0 0 bottom-left)
//   drag X0 Y0 X1 Y1 N        a finger moved from one point to the other over N frames
//   move X Y                  the pointer moved to a point without a press (hover)
//   wheel N                   N mouse-wheel steps at the pointer (the screen's centre before
//                             any pointer); positive turns away from the user, toward the
//                             start of a list, negative toward its end
//   key NAME                  a key going down and up (Escape is back)
//   type TEXT                 text typed into the focused input field
//   console COMMAND ARGS...   a debug console command
//   pause                     the application goes to the background
//   resume                    and comes back
//   lowmemory                 the system warns of low memory
// Blank lines and lines starting with '#' are ignored.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace App::Runtime::Automation {

struct ScriptCommand {
    int Line = 0;
    std::string Verb;
    std::vector<std::string> Arguments;
    std::string Rest; // everything after the verb, for text arguments
};

class AutomationScript {
public:
    // Fails with an argument failure naming the line for an unknown verb or bad arguments.
    static AutomationScript Parse(const std::string& text);

    // Runs the console line; set by the host when a console is available.
    using ConsoleRunner = std::function<void(const std::string& line)>;
    void SetConsoleRunner(ConsoleRunner runner) { _console = std::move(runner); }

    // Called once per frame, before the frame runs.
    void Update();
    bool Finished() const { return _next >= _commands.size() && _pending.empty() && _waitFrames == 0; }
    const std::optional<std::string>& Failure() const { return _failure; }
    const std::vector<ScriptCommand>& Commands() const { return _commands; }

private:
    void Execute(const ScriptCommand& command);
    void Fail(const ScriptCommand& command, const std::string& message);
    void Click(const ScriptCommand& command);
    glm::vec2 ToScreen(float x, float y) const;

    std::vector<ScriptCommand> _commands;
    size_t _next = 0;
    int _waitFrames = 0;
    // Steps that continue over the next frames (a finger held, moved, released).
    std::vector<std::function<void()>> _pending;
    std::optional<std::string> _failure;
    ConsoleRunner _console;
};

// The clickable element a click on TEXT would hit, or none; exposed for tests.
struct ClickTarget {
    std::string ObjectName;
    glm::vec2 ScreenPoint{0.0f};
};
std::optional<ClickTarget> FindClickable(const std::string& text, std::string* whyNot = nullptr);

} // namespace App::Runtime::Automation
