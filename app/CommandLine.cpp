#include "app/CommandLine.h"

#include <charconv>

namespace App {

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
            if (error != std::errc() || end != text->data() + text->size() || frames < 0) {
                result.Error = "--frames needs a whole number of frames, got '" + *text + "'";
                break;
            }
            result.Frames = frames;
        } else {
            result.Error = "unknown argument '" + argument + "'";
            break;
        }
    }
    return result;
}

std::string CommandLine::Usage() {
    return "Usage: gamehost [options]\n"
           "  --headless     run without a window (null renderer and audio)\n"
           "  --frames N     stop after N frames\n"
           "  --help         show this text\n";
}

} // namespace App
