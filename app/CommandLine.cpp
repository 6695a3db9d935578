/*
 * Turns the program's arguments into a CommandLine in one left-to-right pass and supplies the help
 * text. Each option either sets a flag or takes the argument after it as its value. The first bad
 * argument fills Error and ends the pass, while fields set earlier keep their values, so a caller
 * has to look at Error before relying on the rest.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdint>

namespace App {

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (size_t i = 0; i < arguments.size() && result.Error.empty(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the argument after the current option and advances the loop's own i, so the loop
        // doesn't read that value as an option. Whatever comes next is taken, even if it begins
        // with dashes: in "--script --headless" the script file becomes "--headless".
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                result.Error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == "--headless") {
            result.Headless = true;
        } else if (argument == "--help" || argument == "-h") {
            result.Help = true;
        } else if (argument == "--frames") {
            auto text = value("--frames");
            if (!text) break;
            long long frames = 0;
            auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), frames);
            // from_chars stops at the first character that doesn't fit and still reports success,
            // so the end check is what rejects "12x". Empty text and numbers too large for long
            // long come back as an error; 0 is accepted.
            if (error != std::errc() || end != text->data() + text->size() || frames < 0) {
                result.Error = "--frames needs a whole number of frames, got '" + *text + "'";
                break;
            }
            result.Frames = frames;
        } else if (argument == "--seed") {
            auto text = value("--seed");
            if (!text) break;
            // The unsigned 32-bit type sets the range: "4294967296" comes back as out of range,
            // and "-1" fails because from_chars takes no minus sign for unsigned types.
            std::uint32_t seed = 0;
            auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), seed);
            if (error != std::errc() || end != text->data() + text->size()) {
                result.Error = "--seed needs a whole number from 0 to 4294967295, got '" + *text + "'";
                break;
            }
            result.Seed = seed;
        } else if (argument == "--data-dir") {
            // A missing value needs no break here: value has set Error, which ends the loop.
            if (auto text = value("--data-dir")) result.DataDirectory = *text;
        } else if (argument == "--set") {
            if (auto text = value("--set")) {
                // The find comes first so that front is never called on empty text. "=5" is
                // refused for its empty field name, while "Field=" passes with an empty value.
                if (text->find('=') == std::string::npos || text->front() == '=') {
                    result.Error = "--set needs Field=Value, got '" + *text + "'";
                    break;
                }
                // Repeats add up in the order given, whereas a repeated single-value option keeps
                // its last value.
                result.SettingOverrides.push_back(*text);
            }
        } else if (argument == "--script") {
            if (auto text = value("--script")) result.ScriptFile = *text;
        } else if (argument == "--dump-ui") {
            if (auto text = value("--dump-ui")) result.DumpUiFile = *text;
        } else if (argument == "--dump-scene") {
            if (auto text = value("--dump-scene")) result.DumpSceneFile = *text;
        } else if (argument == "--screenshot") {
            if (auto text = value("--screenshot")) result.ScreenshotFile = *text;
        } else {
            result.Error = "unknown argument '" + argument + "'";
        }
    }
    return result;
}

std::string CommandLine::Usage() {
    return "Usage: gamehost [options]\n"
           "  --headless          run without a window (null renderer and audio); without it the host\n"
           "                      opens a window and needs a display\n"
           "  --frames N          stop after N frames\n"
           "  --data-dir DIR      where stored data and logs live (default $XDG_DATA_HOME/gamehost\n"
           "                      or ~/.local/share/gamehost)\n"
           "  --set Field=Value   override a field of ApplicationSettings for this run\n"
           "                      (GameId, DebugConsoleAvailable, SendAnalytics, Attribution.Debug, ...)\n"
           "  --script FILE       run an automation script (wait, click, tap, drag, move,\n"
           "                      secondary, wheel, key, type, console, pause, resume,\n"
           "                      lowmemory)\n"
           "  --seed N            seed the random source, so that a scripted run repeats exactly\n"
           "  --dump-ui FILE      write the view tree as JSON when the run ends\n"
           "  --dump-scene FILE   write the scene objects (path, active, world position, local\n"
           "                      Euler angles, components with their enabled flags, a mesh\n"
           "                      renderer's materials, a mesh filter's vertex count, a\n"
           "                      text's text, a filled image's fill)\n"
           "                      as JSON when the run ends\n"
           "  --screenshot FILE   write the last frame as PNG when the run ends (black when headless)\n"
           "  --help              show this text\n";
}

} // namespace App
