#pragma once
// The screen the host draws on. The window backend describes it (and follows size changes);
// headless runs get a portrait phone screen. The sleep timeout is kept here and applied by the
// backend through OnSleepTimeoutChanged.
#include "engine/base/Signal.h"

namespace Engine::Platform {

// Values of Screen::SleepTimeout besides a number of seconds.
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
} // namespace SleepTimeout

struct ScreenRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenDescription {
    int Width = 1080;
    int Height = 1920;
    float Dpi = 0.0f; // 0 when the density is unknown, as in headless runs
    // In pixels from the bottom-left corner; the whole screen when nothing covers it.
    ScreenRect SafeArea{0.0f, 0.0f, 1080.0f, 1920.0f};
    bool operator==(const ScreenDescription&) const = default;
};

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static ScreenRect SafeArea();
    static ScreenDescription Description();
    // Refuses a width or height below 1 with ArgumentOutOfRangeException.
    static void SetDescription(const ScreenDescription& description);
    // A new size with the safe area scaled along; the density stays.
    static void SetSize(int width, int height);
    // Raised after the width or the height changed. This is the one screen size of the host:
    // the canvases, the window's drawable and every reader of the size follow it.
    static Signal<>& OnSizeChanged();

    // SleepTimeout::NeverSleep, SleepTimeout::SystemSetting or seconds (> 0).
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    static Signal<int>& OnSleepTimeoutChanged();

    // The headless screen and the system's sleep setting again (size listeners stay).
    static void ResetForTests();
};

} // namespace Engine::Platform
