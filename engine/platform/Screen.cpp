/*
 * Holds the host's single screen description and its sleep timeout, and signals changes to the
 * pixel size and to the timeout. SetSize works out a new description and hands it to
 * SetDescription, so one place stores the description and raises OnSizeChanged. The sleep timeout
 * has its own setter and signal and takes no part in that path.
 */
#include "engine/platform/Screen.h"

#include <string>

#include "engine/base/Exceptions.h"

namespace Engine::Platform {

namespace {

struct ScreenState {
    ScreenDescription Description;
    int SleepTimeout = SleepTimeout::SystemSetting;
    Signal<int> OnSleepTimeoutChanged;
    Signal<> OnSizeChanged;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

} // namespace

int Screen::Width() { return State().Description.Width; }
int Screen::Height() { return State().Description.Height; }
float Screen::Dpi() { return State().Description.Dpi; }
ScreenRect Screen::SafeArea() { return State().Description.SafeArea; }
ScreenDescription Screen::Description() { return State().Description; }

void Screen::SetDescription(const ScreenDescription& description) {
    if (description.Width < 1 || description.Height < 1) {
        throw ArgumentOutOfRangeException("description", "A screen is at least one pixel wide and high");
    }
    auto& state = State();
    // Compared before the assignment overwrites the old size. A change of density or safe area
    // alone is stored without raising the signal.
    bool resized = state.Description.Width != description.Width || state.Description.Height != description.Height;
    state.Description = description;
    if (resized) state.OnSizeChanged.Invoke();
}

void Screen::SetSize(int width, int height) {
    auto description = State().Description;
    if (width < 1 || height < 1) {
        throw ArgumentOutOfRangeException("width", "A screen is at least one pixel wide and high, not " +
                                                        std::to_string(width) + " x " + std::to_string(height));
    }
    // The stored size starts at 1080 x 1920 and SetDescription admits nothing below 1, so the
    // divisors are never zero. Going to 540 x 960 gives 0.5 both ways, and a full safe area
    // becomes 540 x 960 too.
    float scaleX = static_cast<float>(width) / static_cast<float>(description.Width);
    float scaleY = static_cast<float>(height) / static_cast<float>(description.Height);
    auto& area = description.SafeArea;
    area = {area.X * scaleX, area.Y * scaleY, area.Width * scaleX, area.Height * scaleY};
    description.Width = width;
    description.Height = height;
    SetDescription(description);
}

Signal<>& Screen::OnSizeChanged() { return State().OnSizeChanged; }

int Screen::SleepTimeout() { return State().SleepTimeout; }

void Screen::SetSleepTimeout(int timeout) {
    // Lets through -2, -1 and anything above zero.
    if (timeout == 0 || timeout < SleepTimeout::SystemSetting) {
        throw ArgumentOutOfRangeException("timeout", "Sleep timeout must be NeverSleep, SystemSetting or a positive "
                                                     "number of seconds, not " + std::to_string(timeout));
    }
    auto& state = State();
    if (state.SleepTimeout == timeout) return;
    state.SleepTimeout = timeout;
    state.OnSleepTimeoutChanged.Invoke(timeout);
}

Signal<int>& Screen::OnSleepTimeoutChanged() { return State().OnSleepTimeoutChanged; }

void Screen::ResetForTests() {
    auto& state = State();
    // Goes through the setter, so size listeners hear of it if the size differs; the timeout below
    // is set directly and raises nothing.
    SetDescription(ScreenDescription{});
    state.SleepTimeout = SleepTimeout::SystemSetting;
    state.OnSleepTimeoutChanged.Clear();
}

} // namespace Engine::Platform
