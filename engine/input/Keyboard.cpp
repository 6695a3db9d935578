/*
 * Queued key changes become the held, down and up sets in BeginFrame, and those sets then stay
 * fixed until its next call. A tap's release passes through two lists, so its press lasts one
 * whole frame.
 */
#include "engine/input/Keyboard.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

namespace Engine::Input {

void Keyboard::BeginFrame() {
    _down.clear();
    _up.clear();
    // Must come before the move below: a tap pressed in frame 1 only has its release parked in
    // _releasing there, and frame 2 queues it here.
    for (auto key : _releasing) _events.push_back({key, false});
    _releasing = std::move(_releaseNext);
    _releaseNext.clear();
    for (const auto& event : _events) {
        if (event.Down) {
            // A repeated press of a held key raises no second down; a press and release in one
            // batch set both down and up.
            if (_held.insert(event.Key).second) _down.insert(event.Key);
        } else if (_held.erase(event.Key) > 0) {
            _up.insert(event.Key);
        }
    }
    _events.clear();
}

KeyCode KeyFromName(std::string_view name) {
    static const std::array<std::pair<std::string_view, KeyCode>, 16> named{{
        {"Escape", KeyCode::Escape}, {"Backquote", KeyCode::Backquote}, {"Return", KeyCode::Return},
        {"Enter", KeyCode::Return}, {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
        {"Space", KeyCode::Space}, {"Delete", KeyCode::Delete}, {"LeftArrow", KeyCode::LeftArrow},
        {"RightArrow", KeyCode::RightArrow}, {"UpArrow", KeyCode::UpArrow}, {"DownArrow", KeyCode::DownArrow},
        {"LeftShift", KeyCode::LeftShift}, {"RightShift", KeyCode::RightShift},
        {"LeftControl", KeyCode::LeftControl}, {"RightControl", KeyCode::RightControl},
    }};
    for (const auto& [text, key] : named) {
        if (text == name) return key;
    }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    // A lone "F" has already matched as a letter. "F5" gives F1 + 4; "Fx" parses as 0 and ends as
    // None.
    if (name.size() >= 2 && name[0] == 'F') {
        int number = std::atoi(std::string(name.substr(1)).c_str());
        if (number >= 1 && number <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + number - 1);
    }
    return KeyCode::None;
}

} // namespace Engine::Input
