#pragma once
// How a view is shown: its layer, the flags that govern blocking, closing by background and
// hiding, and whether it animates its own appearance (stored, not acted on by the view system).
#include <string>

namespace Core::Runtime::Ui {

enum class ShowFlags : int {
    None = 0,
    BlockBackground = 1,
    BackgroundCloseable = 2,
    HidePrevious = 4,
    Content3D = 8,
    All = 7,
};

constexpr ShowFlags operator|(ShowFlags a, ShowFlags b) { return static_cast<ShowFlags>(static_cast<int>(a) | static_cast<int>(b)); }
constexpr ShowFlags operator&(ShowFlags a, ShowFlags b) { return static_cast<ShowFlags>(static_cast<int>(a) & static_cast<int>(b)); }
constexpr bool HasFlag(ShowFlags value, ShowFlags flag) { return (static_cast<int>(value) & static_cast<int>(flag)) == static_cast<int>(flag); }

struct ShowDialogOptions {
    std::string Layer;
    ShowFlags Flags = ShowFlags::None;
    bool ShowAnimation = false;
};

} // namespace Core::Runtime::Ui
