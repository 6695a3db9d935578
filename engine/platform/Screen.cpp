#include "engine/platform/Screen.h"

#include <string>

#include "engine/base/Exceptions.h"

namespace Engine::Platform {

namespace {

struct ScreenState {
    ScreenDescription Description;
    int SleepTimeout = SleepTimeout::SystemSetting;
    Signal<int> OnSleepTimeoutChanged;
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
    State().Description = description;
}

int Screen::SleepTimeout() { return State().SleepTimeout; }

void Screen::SetSleepTimeout(int timeout) {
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
    state.Description = ScreenDescription{};
    state.SleepTimeout = SleepTimeout::SystemSetting;
    state.OnSleepTimeoutChanged.Clear();
}

} // namespace Engine::Platform
