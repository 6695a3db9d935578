#pragma once
// A window as the host drives it, apart from how it is made. The host reaches the window backend
// only through this and the module's entry point (WindowModule.h), so that a headless run needs
// none of the backend's libraries.
#include <string>

namespace Engine::Window {

struct WindowOptions {
    std::string Title = "gamehost";
    // Window size in screen coordinates; a portrait phone at half size.
    int Width = 540;
    int Height = 960;
    std::string FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

class IWindow {
public:
    virtual ~IWindow() = default;

    // Real seconds since the previous call (the first answers one 60th), capped so that a stall
    // does not become one huge step.
    virtual float MeasureFrameTime() = 0;

    // Called before each frame: follows the vertical-sync count and, with vertical sync off,
    // sleeps until the target frame rate lets the next frame start.
    virtual void PaceFrame() = 0;

    // Whether the audio device could be opened; without one the run is silent.
    virtual bool HasAudio() const = 0;
};

} // namespace Engine::Window
