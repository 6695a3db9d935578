/*
 * Keeps a process-wide table of quality level names, the index of the current one and a signal
 * that tells listeners which level was chosen. All of it sits in one function-local static, built
 * on first use. Levels are only ever appended, so an index stays good until ResetForTests puts the
 * default table back.
 */
#include "engine/platform/QualitySettings.h"

#include <algorithm>

#include "engine/base/Exceptions.h"

namespace Engine::Platform {

namespace {

struct QualityState {
    std::vector<std::string> Names{"Low", "Medium", "High"};
    int Current = 0;
    Signal<int, bool> OnLevelChanged;
};

QualityState& State() {
    static QualityState state;
    return state;
}

} // namespace

const std::vector<std::string>& QualitySettings::Names() { return State().Names; }
int QualitySettings::LevelCount() { return static_cast<int>(State().Names.size()); }

int QualitySettings::IndexOf(std::string_view name) {
    const auto& names = State().Names;
    auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

int QualitySettings::AddLevel(std::string name) {
    if (name.empty()) throw ArgumentException("A quality level needs a name", "name");
    // Names stay unique, so IndexOf has one answer for each.
    if (IndexOf(name) >= 0) throw DuplicateKeyException("A quality level named " + name + " already exists", "name");
    State().Names.push_back(std::move(name));
    // The new level is last: the first one added to the default three gets index 3.
    return LevelCount() - 1;
}

int QualitySettings::GetQualityLevel() { return State().Current; }
const std::string& QualitySettings::CurrentLevelName() { return State().Names.at(static_cast<size_t>(State().Current)); }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    if (index < 0 || index >= LevelCount()) {
        throw ArgumentOutOfRangeException("index", "No quality level " + std::to_string(index) + "; there are " +
                                                       std::to_string(LevelCount()));
    }
    // Stored before the signal goes out, so a listener that asks for the level gets the new one.
    // Choosing the current level again still raises it.
    State().Current = index;
    State().OnLevelChanged.Invoke(index, applyExpensiveChanges);
}

void QualitySettings::SetQualityLevel(std::string_view name, bool applyExpensiveChanges) {
    int index = IndexOf(name);
    if (index < 0) throw ArgumentException("No quality level named " + std::string(name), "name");
    SetQualityLevel(index, applyExpensiveChanges);
}

Signal<int, bool>& QualitySettings::OnLevelChanged() { return State().OnLevelChanged; }

void QualitySettings::ResetForTests() { State() = QualityState{}; }

} // namespace Engine::Platform
