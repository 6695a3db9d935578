#pragma once
// The sorting layers canvases draw in, bottom to top: "Default" and then the UI layers of the
// view system. Anything that refers to a layer by name (canvases, and particle renderers that
// draw inside the UI) is checked against this table.
#include <span>
#include <string_view>

namespace Engine::Ui::SortingLayers {

inline constexpr std::string_view Default = "Default";

// Bottom to top.
std::span<const std::string_view> Names();
// Position in the drawing order, -1 for a name the table does not hold. Names are case-sensitive.
int IndexOf(std::string_view name);
bool Exists(std::string_view name);

} // namespace Engine::Ui::SortingLayers
