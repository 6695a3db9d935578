#pragma once
// Named render quality levels. The table starts with "Low", "Medium" and "High" and the first
// level current; modules add levels of their own by name. The render backend follows
// OnLevelChanged.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Signal.h"

namespace Engine::Platform {

class QualitySettings {
public:
    static const std::vector<std::string>& Names();
    static int LevelCount();
    // The index of the level of that name (case-sensitive), or -1.
    static int IndexOf(std::string_view name);

    // Appends a level and returns its index; a name already in the table is refused with
    // DuplicateKeyException, an empty one with ArgumentException.
    static int AddLevel(std::string name);

    static int GetQualityLevel();
    static const std::string& CurrentLevelName();
    // An index outside the table is refused with ArgumentOutOfRangeException. The expensive
    // changes (anti-aliasing and the like) are applied only when asked for.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // An unknown name is refused with ArgumentException and the level stays.
    static void SetQualityLevel(std::string_view name, bool applyExpensiveChanges = true);

    // The new index and whether its expensive changes are to be applied.
    static Signal<int, bool>& OnLevelChanged();

    // The default table with its first level current, and no listeners.
    static void ResetForTests();
};

} // namespace Engine::Platform
