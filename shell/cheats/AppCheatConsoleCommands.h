#pragma once
// The shell's debug console commands, for as long as this component exists: restart, provoke a
// failure, inspect the build and the device, schedule a test reminder, and change the frame
// rate and the resolution.
#include <cstdint>

#include "engine/base/Exceptions.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace Engine::Console {
class DebugConsole;
}

namespace App::Runtime::Cheats {

GAMEHOST_EXCEPTION_IN(NotImplementedException, Engine::SystemException, "App.Runtime.Cheats.NotImplementedException", "App");

class AppCheatConsoleCommands : public Engine::Component {
public:
    static constexpr std::int32_t TestNotificationId = 1700;

    // Registers the commands with the application's console; destroying unregisters them.
    void OnCreate() override;
    void OnDestroy() override;

    void Restart();
    // Logged as an exception at once and caught, so it reaches the error pipeline the way a
    // failure in an engine callback does.
    void ThrowException();
    void CheckHaptics();
    void PrintBuildInfo();
    void NotificationSchedule(std::int32_t delaySeconds);
    void FPSCounter(bool enable);
    // Below 1 is refused with a console warning: the loop would never wait for a frame.
    void FPSLimit(std::int32_t fps);
    // At or below 0 is refused with a console warning, as is a size that truncates below one
    // pixel.
    void SetScreenSize(float multiplier);

private:
    Engine::Console::DebugConsole* _console = nullptr;
};

} // namespace App::Runtime::Cheats

GAMEHOST_TYPE_NAME(App::Runtime::Cheats::AppCheatConsoleCommands, "App.Runtime.Cheats.AppCheatConsoleCommands", "App");
