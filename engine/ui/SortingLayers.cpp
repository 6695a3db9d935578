/*
 * Looks names up by linear search in one fixed table whose index doubles as the drawing rank.
 */
#include "engine/ui/SortingLayers.h"

#include <array>

namespace Engine::Ui::SortingLayers {

namespace {
// Moving an entry changes its IndexOf: "Dialog" at 2 ranks above "Screen" at 1.
constexpr std::array<std::string_view, 8> Table{
    Default, "Screen", "Dialog", "Loader", "Tutorial", "Throbber", "Error", "DevelopmentOverlay",
};
} // namespace

std::span<const std::string_view> Names() { return Table; }

int IndexOf(std::string_view name) {
    for (size_t i = 0; i < Table.size(); ++i) {
        if (Table[i] == name) return static_cast<int>(i);
    }
    return -1;
}

bool Exists(std::string_view name) { return IndexOf(name) >= 0; }

} // namespace Engine::Ui::SortingLayers
