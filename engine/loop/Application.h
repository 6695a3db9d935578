#pragma once
// Application-level signals: pause and resume, quit, low memory; and the screen the host runs on.
#include <string>

#include "engine/base/Signal.h"

namespace Engine {

class Application {
public:
    static Signal<>& OnLowMemory();
    // Raised once when the application is about to quit, before components hear of it.
    static Signal<>& OnQuitting();

    // Requests the end of the run; the host loop stops after the current frame.
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    static int ExitCode();
    static void ResetQuitRequest();

    // Delivered by the backend (window focus, minimise) or by a test.
    static void NotifyPause(bool paused);
    static void NotifyLowMemory();
    // The host calls this once when the run ends: OnQuitting, then every component's quit hook.
    static void NotifyQuit();
    static bool IsPaused();

    // Where stored data lives; set by the host from the command line or the environment.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
};

} // namespace Engine
