/*
 * Registers a set of debug commands under this component as their owner and carries them out by
 * calling engine and shell services. OnCreate must run before the commands exist, and OnDestroy
 * withdraws them by that same owner, so the console keeps no command bound to a dead component.
 * The commands share no state with each other; those that change the frame rate or resolution
 * check their argument first and print a console warning instead of applying a bad one.
 */
#include "shell/cheats/AppCheatConsoleCommands.h"

#include <string>

#include "core/build/CloudBuildInfo.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/systemstate/GameRestarter.h"
#include "engine/console/DebugConsole.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Time.h"
#include "engine/platform/FrameRateCounter.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Screen.h"
#include "shell/notifications/LocalNotificationsService.h"

namespace App::Runtime::Cheats {

using Engine::Console::DebugConsole;

// The names in braces stand for the handler's parameters, one per parameter, so both must change
// together.
void AppCheatConsoleCommands::OnCreate() {
    _console = &DebugConsole::Instance();
    _console->Register(this, "Restart", &AppCheatConsoleCommands::Restart, {}, "Restarts the application");
    _console->Register(this, "ThrowException", &AppCheatConsoleCommands::ThrowException, {},
                       "Logs a failure as an engine callback would");
    _console->Register(this, "CheckHaptics", &AppCheatConsoleCommands::CheckHaptics, {},
                       "Tells whether the device can play haptics");
    _console->Register(this, "PrintBuildInfo", &AppCheatConsoleCommands::PrintBuildInfo, {}, "Logs the build information");
    _console->Register(this, "Notification_Schedule", &AppCheatConsoleCommands::NotificationSchedule, {"delaySeconds"},
                       "Schedules a test reminder");
    _console->Register(this, "FPSCounter", &AppCheatConsoleCommands::FPSCounter, {"enable"},
                       "Shows or switches off the frame-rate counter");
    _console->Register(this, "FPSLimit", &AppCheatConsoleCommands::FPSLimit, {"fps"}, "Sets the target frame rate");
    _console->Register(this, "SetScreenSize", &AppCheatConsoleCommands::SetScreenSize, {"multiplier"},
                       "Scales the screen resolution");
}

// The null check covers a component destroyed without OnCreate having run, and clearing the
// pointer makes a second call harmless.
void AppCheatConsoleCommands::OnDestroy() {
    if (_console) _console->UnregisterAll(this);
    _console = nullptr;
}

void AppCheatConsoleCommands::Restart() {
    Core::Runtime::SystemState::GameRestarter::Restart(Core::Runtime::SystemState::GameRestartReason::Cheat);
}

void AppCheatConsoleCommands::ThrowException() {
    // A real throw is needed because std::current_exception returns null outside a handler.
    // Catching everything here keeps the failure from travelling on into the console.
    try {
        throw NotImplementedException("The method or operation is not implemented.");
    } catch (...) {
        Engine::EngineLog::Exception(std::current_exception());
    }
}

void AppCheatConsoleCommands::CheckHaptics() {
    // Initialised before the capability query, so the command does not depend on haptics having
    // been used earlier.
    Engine::Platform::Haptics::Initialize();
    bool meets = Engine::Platform::Haptics::DeviceMeetsMinimumRequirements();
    Engine::EngineLog::Warning(std::string("Haptics.DeviceMeetsMinimumRequirements: ") + (meets ? "True" : "False"));
}

void AppCheatConsoleCommands::PrintBuildInfo() {
    auto buildInfo = DependencyInjection::DependencyScope::Application().Resolve<Core::Runtime::Build::CloudBuildInfo>();
    Engine::EngineLog::Warning("BuildInfo:\n " + buildInfo->ToString());
}

void AppCheatConsoleCommands::NotificationSchedule(std::int32_t delaySeconds) {
    // Every call uses the same TestNotificationId; only the delay varies.
    LocalNotifications::LocalNotificationsService::Schedule(TestNotificationId, "Default", "small", "large", delaySeconds,
                                                            "Test", "Test");
}

void AppCheatConsoleCommands::FPSCounter(bool enable) {
    // Creates the counter if there is none, even when the command is only switching it off. The
    // hot key is cleared in both cases.
    auto& counter = Engine::Platform::FrameRateCounter::FindOrCreate();
    counter.SetHotKey(std::nullopt);
    if (enable) {
        counter.SetEnabled(true);
        counter.Show();
    } else {
        counter.SetEnabled(false);
    }
}

void AppCheatConsoleCommands::FPSLimit(std::int32_t fps) {
    // 0 and negative values stop here and leave the current target untouched; 1 is the lowest rate
    // accepted.
    if (fps < 1) {
        DebugConsole::Instance().PrintWarning("FPSLimit needs at least 1 frame per second, not " + std::to_string(fps));
        return;
    }
    Engine::Time::SetTargetFrameRate(fps);
}

void AppCheatConsoleCommands::SetScreenSize(float multiplier) {
    // Written as a negated comparison so that NaN is refused too: NaN > 0 is false, whereas a test
    // for <= 0 would let it through.
    if (!(multiplier > 0.0f)) {
        DebugConsole::Instance().PrintWarning("SetScreenSize needs a multiplier above 0, not " + std::to_string(multiplier));
        return;
    }
    auto description = Engine::Platform::Screen::Description();
    // Kept as double until the limits are checked; only then is converting to int sure to fit.
    double scaledWidth = static_cast<double>(description.Width) * multiplier;
    double scaledHeight = static_cast<double>(description.Height) * multiplier;
    // Beyond this no drawable can be made, and the conversion to int would overflow.
    constexpr double LargestSide = 16384.0;
    // Either side alone is enough to refuse. A 1920 x 1080 screen times 8 is 15360 wide and
    // passes, times 9 is 17280 and does not; exactly 16384 is still allowed.
    if (scaledWidth > LargestSide || scaledHeight > LargestSide) {
        DebugConsole::Instance().PrintWarning("SetScreenSize with " + std::to_string(multiplier) +
                                              " would exceed " + std::to_string(static_cast<int>(LargestSide)) + " pixels");
        return;
    }
    // The conversion drops the fraction, each side on its own: 1125 x 0.5 is 562.5 and becomes
    // 562, so the aspect ratio can shift slightly.
    int width = static_cast<int>(scaledWidth);
    int height = static_cast<int>(scaledHeight);
    // A tiny positive multiplier passes the first check but can still truncate to nothing: 1920 x
    // 1080 times 0.0006 leaves 1 x 0 and is refused for its height.
    if (width < 1 || height < 1) {
        DebugConsole::Instance().PrintWarning("SetScreenSize with " + std::to_string(multiplier) + " would leave " +
                                              std::to_string(width) + " x " + std::to_string(height) + " pixels");
        return;
    }
    // One screen for everything: the canvases follow it at once, and the window backend resizes
    // its drawable to it, so screenshots, taps and scripts all see the new size. On the desktop
    // the window stays a window: taking over the tester's whole display is not wanted here.
    Engine::Platform::Screen::SetSize(width, height);
}

} // namespace App::Runtime::Cheats
