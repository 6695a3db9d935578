/*
 * Plays a text script of input commands against the running game. Parse checks every line and
 * turns it into a ScriptCommand before anything runs; Update then works through the commands, and
 * Execute carries out one of them. A command that spans frames either queues steps in _pending, of
 * which each Update runs one, or sets _waitFrames, which each Update counts down. Fail keeps the
 * first failure and ends the script. FindClickable, used by the click command, finds an element by
 * its name or text and makes sure that a pointer would really reach it.
 */
#include "shell/automation/AutomationScript.h"

#include <charconv>
#include <sstream>

#include <glm/common.hpp>

#include "engine/base/Exceptions.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace App::Runtime::Automation {

namespace {

// Clicks, taps and drags share this id, so a press and its release belong to the same pointer.
constexpr int ScriptPointerId = 0;

// Splits at runs of white space, so no word is ever empty and a trailing carriage return is
// dropped. Parse relies on the first when it looks at words[0][0].
std::vector<std::string> Split(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// Succeeds only when the whole text is a number: "1.5x" reads as 1.5 but stops before the x and is
// refused. A leading plus sign or space is refused too, as std::from_chars skips neither.
bool ParseFloat(const std::string& text, float& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A normalised screen coordinate: finite and on the screen (0 to 1).
bool ParseCoordinate(const std::string& text, float& value) { return ParseFloat(text, value) && value >= 0.0f && value <= 1.0f; }

bool ParseInt(const std::string& text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A newline at the very end adds no empty line, and an empty text gives no lines. A carriage
// return stays on its line, which is why Parse trims it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The texts shown on an element: its own and its children's active texts.
std::vector<std::string> LabelsOf(Engine::SceneObject& object) {
    std::vector<std::string> labels;
    for (auto* text : object.GetComponentsInChildren<Engine::Ui::Text>()) {
        if (text->IsActiveAndEnabled() && !text->GetText().empty()) labels.push_back(text->GetText());
    }
    return labels;
}

// Accepts the object's name, a whole label or a single line of a label, compared exactly and with
// case. A button labelled "Play" over "Level 3" is found by either line.
bool Matches(Engine::SceneObject& object, const std::string& wanted) {
    if (object.Name() == wanted) return true;
    for (const auto& label : LabelsOf(object)) {
        if (label == wanted) return true;
        for (const auto& line : Lines(label)) {
            if (line == wanted) return true;
        }
    }
    return false;
}

bool IsClickable(Engine::SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (auto* selectable = dynamic_cast<Engine::Ui::Selectable*>(component.get())) {
            if (selectable->IsInteractable()) return true;
            // A selectable that isn't interactable doesn't count even if it also handles clicks,
            // but another component on the same object may still make it clickable.
            continue;
        }
        if (dynamic_cast<Engine::Ui::IPointerClickHandler*>(component.get())) return true;
    }
    return false;
}

// Climbs from the hit object through its parents, so a ray that lands on a button's label or icon
// counts as hitting the button. A null hit gives false.
bool IsUnder(Engine::SceneObject* hit, Engine::SceneObject* element) {
    for (auto* node = hit; node; node = node->Parent()) {
        if (node == element) return true;
    }
    return false;
}

} // namespace

// Goes through the matching clickable elements and returns the first one whose visible centre a
// ray can reach. A hidden or covered match doesn't end the search, since another element may carry
// the same text; whyNot is written only when none is reachable, and the reason given is that of
// the last match tried.
std::optional<ClickTarget> FindClickable(const std::string& text, std::string* whyNot) {
    bool covered = false;
    std::string coveredBy;
    for (auto* object : Engine::SceneManager::Current().AllObjects(false)) {
        if (!object->GetTransform().IsRect() || !IsClickable(*object) || !Matches(*object, text)) continue;
        // The centre of the part of the element that its viewports show, wherever its pivot sits.
        Engine::Ui::UiRect shown = Engine::Ui::ScreenBoundsOf(Engine::Ui::RectOf(*object));
        if (Engine::Ui::UiRect clip; Engine::Ui::ClipRectOf(*object, clip)) {
            // Cuts the bounds down to the viewport. An element from 0 to 100 in a viewport from 60
            // to 200 shows 60 to 100, so it is pressed at 80 and not at its hidden middle, 50.
            glm::vec2 min = glm::max(shown.Min, clip.Min), max = glm::min(shown.Max(), clip.Max());
            // No overlap, or one of zero width or height, leaves nothing to press.
            if (!(max.x > min.x && max.y > min.y)) {
                covered = true;
                coveredBy = "outside its viewport";
                continue;
            }
            shown = {min, max - min};
        }
        glm::vec2 point = shown.Center();
        auto hits = Engine::Ui::GraphicRaycaster::RaycastAll(point);
        // Only the front hit matters, because that is the object which would take the press.
        if (!hits.empty() && IsUnder(hits.front().Object, object)) return ClickTarget{object->Name(), point};
        covered = true;
        coveredBy = hits.empty() ? "nothing takes rays there" : "covered by " + hits.front().Object->Name();
    }
    if (whyNot) *whyNot = covered ? "'" + text + "' is not reachable (" + coveredBy + ")" : "no clickable element shows '" + text + "'";
    return std::nullopt;
}

// Throws at the first bad line, so a script either comes back fully checked or not at all. Execute
// depends on this: it indexes the arguments and ignores the results of the number parsers.
AutomationScript AutomationScript::Parse(const std::string& text) {
    AutomationScript script;
    int lineNumber = 0;
    for (const auto& raw : Lines(text)) {
        // Counted before blank lines and # lines are skipped, so the number in a message is the
        // line's place in the text.
        ++lineNumber;
        auto words = Split(raw);
        if (words.empty() || words[0][0] == '#') continue;
        ScriptCommand command{lineNumber, words[0], {words.begin() + 1, words.end()}, {}};
        // Rest is cut from the raw line and not joined from the words, so the spaces inside a text
        // survive: "click  Play   now" gives the arguments "Play" and "now" but the Rest "Play
        // now".
        auto verbAt = raw.find(words[0]);
        auto rest = raw.substr(verbAt + words[0].size());
        auto start = rest.find_first_not_of(" \t");
        command.Rest = start == std::string::npos ? std::string() : rest.substr(start);
        while (!command.Rest.empty() && (command.Rest.back() == '\r' || command.Rest.back() == ' ')) command.Rest.pop_back();

        // Returns the exception instead of throwing it, so that each check shows its own throw.
        auto bad = [&](const std::string& why) {
            return Engine::ArgumentException("script line " + std::to_string(lineNumber) + ": " + why, "text");
        };
        const auto& v = command.Verb;
        const auto count = command.Arguments.size();
        // These two only receive the numbers while they are checked; Execute parses the arguments
        // again.
        float number = 0;
        int whole = 0;
        if (v == "wait") {
            if (count != 1 || !ParseInt(command.Arguments[0], whole) || whole < 0) throw bad("wait takes a number of frames");
        } else if (v == "click" || v == "type") {
            if (command.Rest.empty()) throw bad(v + " takes a text");
        } else if (v == "tap") {
            if (count != 2 || !ParseCoordinate(command.Arguments[0], number) || !ParseCoordinate(command.Arguments[1], number))
                throw bad("tap takes X Y, each from 0 to 1 (0 0 is the bottom-left corner)");
        } else if (v == "drag") {
            // The count is tested first, so Arguments[4] is read only when it exists; the loop
            // below is guarded by ok in the same way.
            bool ok = count == 5 && ParseInt(command.Arguments[4], whole) && whole >= 1;
            for (size_t i = 0; ok && i < 4; ++i) ok = ParseCoordinate(command.Arguments[i], number);
            if (!ok) throw bad("drag takes X0 Y0 X1 Y1 N, the coordinates each from 0 to 1 and N at least 1");
        } else if (v == "secondary") {
            bool ok = count == 3 && ParseInt(command.Arguments[2], whole) && whole >= 1;
            for (size_t i = 0; ok && i < 2; ++i) ok = ParseCoordinate(command.Arguments[i], number);
            if (!ok) throw bad("secondary takes X Y N, the coordinates each from 0 to 1 and N at least 1");
        } else if (v == "move") {
            if (count != 2 || !ParseFloat(command.Arguments[0], number) || !ParseFloat(command.Arguments[1], number))
                throw bad("move takes X Y");
        } else if (v == "wheel") {
            if (count != 1 || !ParseFloat(command.Arguments[0], number)) throw bad("wheel takes a number of steps");
        } else if (v == "key") {
            // KeyCode::None is the answer for an unknown name, so a misspelt key is reported while
            // parsing and not in the middle of a run.
            if (count != 1 || Engine::Input::KeyFromName(command.Arguments[0]) == Engine::Input::KeyCode::None)
                throw bad("key takes a key name such as Escape");
        } else if (v == "console") {
            if (command.Rest.empty()) throw bad("console takes a command");
        } else if (v == "pause" || v == "resume" || v == "lowmemory") {
            if (count != 0) throw bad(v + " takes no arguments");
        } else {
            // A new verb needs a branch here and one in Execute, which passes over a verb it
            // doesn't know without an error.
            throw bad("unknown command '" + v + "'");
        }
        // The command is moved away last, because v refers to the verb inside it.
        script._commands.push_back(std::move(command));
    }
    return script;
}

glm::vec2 AutomationScript::ToScreen(float x, float y) const {
    glm::vec2 size = Engine::Ui::CanvasScreen::Size();
    return {x * size.x, y * size.y};
}

void AutomationScript::Fail(const ScriptCommand& command, const std::string& message) {
    // The first failure is the one reported; later ones don't replace it.
    if (_failure) return;
    _failure = "script line " + std::to_string(command.Line) + " (" + command.Verb + "): " + message;
    // Moving _next to the end and emptying the queue stops both the remaining commands and the
    // steps already queued.
    _next = _commands.size();
    _pending.clear();
}

// Meant to be called once a frame. Queued steps come first, then waiting frames, and new commands
// start only in a call that finds neither. After "wait 3" the next three calls count down to zero
// and return, and the fourth runs the following command; "wait 0" lets it run in the same call.
void AutomationScript::Update() {
    if (!_pending.empty()) {
        auto step = std::move(_pending.front());
        _pending.erase(_pending.begin());
        step();
        return;
    }
    if (_waitFrames > 0) {
        --_waitFrames;
        return;
    }
    // Commands run until one needs frames of its own.
    while (_next < _commands.size() && _waitFrames == 0 && _pending.empty() && !_failure) {
        // _next moves on before the command runs, so that the end position set by Fail isn't
        // changed afterwards.
        const auto& command = _commands[_next++];
        try {
            Execute(command);
        } catch (const std::exception& error) {
            // An exception thrown by a command becomes the script's failure, with its line number,
            // and doesn't leave Update.
            Fail(command, error.what());
        }
    }
}

namespace {
// Scrolls the first matching clickable element that a scroll view's viewport hides into view,
// as a tester would before tapping it. True when one was moved.
bool RevealInScrollView(const std::string& text) {
    for (auto* object : Engine::SceneManager::Current().AllObjects(false)) {
        if (!object->GetTransform().IsRect() || !IsClickable(*object) || !Matches(*object, text)) continue;
        auto* scroll = object->GetComponentInParent<Engine::Ui::ScrollView>();
        if (!scroll || !scroll->IsActiveAndEnabled()) continue;
        Engine::Ui::UiRect view = Engine::Ui::ScreenBoundsOf(scroll->Viewport());
        Engine::Ui::UiRect element = Engine::Ui::ScreenBoundsOf(Engine::Ui::RectOf(*object));
        glm::vec2 delta{0.0f};
        for (int axis = 0; axis < 2; ++axis) {
            // Aligns the upper edge first, then the lower one, so the lower edge wins for an
            // element larger than the view. With a view from 100 to 500 and an element from 520 to
            // 580, delta is -80 and the element lands on 440 to 500. With an element from 50 to
            // 600 the first line gives -100 and the second replaces it with 50.
            if (element.Max()[axis] > view.Max()[axis]) delta[axis] = view.Max()[axis] - element.Max()[axis];
            if (element.Min[axis] + delta[axis] < view.Min[axis]) delta[axis] = view.Min[axis] - element.Min[axis];
        }
        // This match already lies within the viewport, so scrolling can't help it; a later match
        // may still need it.
        if (delta == glm::vec2(0.0f)) continue;
        // The distance was measured on the screen, so it is divided by the viewport's scale: -80
        // at scale 2 becomes -40. A scale of zero is replaced by 1 to avoid dividing by it.
        float scale = scroll->Viewport().LossyScale().x;
        scroll->ScrollBy(delta / (scale != 0.0f ? scale : 1.0f));
        return true;
    }
    return false;
}
} // namespace

void AutomationScript::Click(const ScriptCommand& command) {
    std::string whyNot;
    auto target = FindClickable(command.Rest, &whyNot);
    // Scrolls at most once and then searches again, because the element's position has changed; a
    // second miss replaces the reason in whyNot.
    if (!target && RevealInScrollView(command.Rest)) target = FindClickable(command.Rest, &whyNot);
    if (!target) {
        Fail(command, whyNot);
        return;
    }
    auto* events = Engine::Ui::EventSystem::Current();
    if (!events) {
        Fail(command, "no event system is running");
        return;
    }
    // Press and release go straight to the event system at the same point within one call, so a
    // click needs no frame of its own, unlike tap, which works through the touch state.
    events->PointerDown(ScriptPointerId, target->ScreenPoint);
    events->PointerUp(ScriptPointerId, target->ScreenPoint);
}

void AutomationScript::Execute(const ScriptCommand& command) {
    const auto& v = command.Verb;
    const auto& a = command.Arguments;
    auto& touch = Engine::World::Current().Touch();
    if (v == "wait") {
        // A value above zero ends the loop in Update.
        ParseInt(a[0], _waitFrames);
    } else if (v == "click") {
        Click(command);
    } else if (v == "tap") {
        float x = 0, y = 0;
        ParseFloat(a[0], x);
        ParseFloat(a[1], y);
        glm::vec2 point = ToScreen(x, y);
        touch.SetPointer(ScriptPointerId, true, point);
        // The release waits for the next Update, so the press lasts into a following frame. Queued
        // steps keep a reference to the world's touch object, which therefore has to outlive them.
        _pending.push_back([&touch, point] { touch.SetPointer(ScriptPointerId, false, point); });
    } else if (v == "drag") {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int frames = 1;
        ParseFloat(a[0], x0);
        ParseFloat(a[1], y0);
        ParseFloat(a[2], x1);
        ParseFloat(a[3], y1);
        ParseInt(a[4], frames);
        glm::vec2 from = ToScreen(x0, y0), to = ToScreen(x1, y1);
        touch.SetPointer(ScriptPointerId, true, from);
        for (int i = 1; i <= frames; ++i) {
            // Evenly spaced points, the last exactly at the target: with N = 4 the pointer stands
            // at 1/4, 2/4, 3/4 and 4/4 of the way. The release follows as a step of its own, so
            // the drag takes N + 1 further updates.
            glm::vec2 point = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
            _pending.push_back([&touch, point] { touch.SetPointer(ScriptPointerId, true, point); });
        }
        _pending.push_back([&touch, to] { touch.SetPointer(ScriptPointerId, false, to); });
    } else if (v == "secondary") {
        // The secondary mouse button held at a point for N frames; the pointer stays there.
        float x = 0, y = 0;
        int frames = 1;
        ParseFloat(a[0], x);
        ParseFloat(a[1], y);
        ParseInt(a[2], frames);
        touch.SetHoverPosition(ToScreen(x, y));
        touch.SetSecondaryButton(true);
        // The empty steps only use up updates. For N = 3 the button goes down now, two updates
        // pass and the third releases it; for N = 1 the very next update does.
        for (int i = 1; i < frames; ++i) _pending.push_back([] {});
        _pending.push_back([&touch] { touch.SetSecondaryButton(false); });
    } else if (v == "move") {
        float x = 0, y = 0;
        ParseFloat(a[0], x);
        ParseFloat(a[1], y);
        touch.SetHoverPosition(ToScreen(x, y));
        // Hover is seen by the next frame; let it run before the next command.
        _waitFrames = 1;
    } else if (v == "wheel") {
        float steps = 0;
        ParseFloat(a[0], steps);
        // Scrolls where the pointer last was, so a move beforehand chooses the target; without a
        // known position the middle of the screen is used.
        glm::vec2 point = touch.HasPointerPosition() ? touch.PointerPosition() : ToScreen(0.5f, 0.5f);
        touch.ReportScroll(point, {0.0f, steps});
        _waitFrames = 1;
    } else if (v == "key") {
        Engine::World::Current().Keyboard().Tap(Engine::Input::KeyFromName(a[0]));
        // The key goes down in the next frame; let it be seen before the next command.
        _waitFrames = 1;
    } else if (v == "type") {
        auto* events = Engine::Ui::EventSystem::Current();
        auto* field = events ? dynamic_cast<Engine::Ui::InputField*>(events->CurrentSelected()) : nullptr;
        // Text goes only to a focused field, so an earlier command has to give it the focus.
        // Failing here keeps the text from being lost unnoticed.
        if (!field || !field->IsFocused()) {
            Fail(command, "no text input field has the focus");
            return;
        }
        field->AppendText(command.Rest);
    } else if (v == "pause" || v == "resume") {
        // Both verbs share one call; the comparison gives true for pause and false for resume.
        Engine::Application::NotifyPause(v == "pause");
    } else if (v == "lowmemory") {
        Engine::Application::NotifyLowMemory();
    } else if (v == "console") {
        // The console function is optional, so a script that uses this command fails where none
        // has been set.
        if (!_console) {
            Fail(command, "no debug console is available");
            return;
        }
        _console(command.Rest);
    }
}

} // namespace App::Runtime::Automation
