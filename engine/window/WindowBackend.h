#pragma once
// The backend a person plays with: an SDL2 window with an OpenGL 3.3 core context, the canvas
// renderer, the mouse as finger 0, the keyboard, typed text for the focused input field, window
// resizes as screen changes (and screen size changes as window resizes), minimising and focus as
// pause and resume, the system's low-memory warning, frame pacing, and sound through the audio
// device. It installs itself into a
// world and takes itself out again when destroyed, so the world must outlive it.
#include <memory>
#include <string>

namespace Engine {
class World;
}

namespace Engine::Window {

struct WindowOptions {
    std::string Title = "gamehost";
    // Window size in screen coordinates; a portrait phone at half size.
    int Width = 540;
    int Height = 960;
    std::string FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

class WindowBackend {
public:
    // Null with the reason in error when no window can be opened (no display, no OpenGL 3.3).
    static std::unique_ptr<WindowBackend> Open(World& world, const WindowOptions& options, std::string& error);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Real seconds since the previous call (the first answers one 60th), capped so that a stall
    // does not become one huge step.
    float MeasureFrameTime();

    // Called before each frame: follows the vertical-sync count and, with vertical sync off,
    // sleeps until the target frame rate lets the next frame start.
    void PaceFrame();

    // Whether the audio device could be opened; without one the run is silent.
    bool HasAudio() const;

    struct Impl;

private:
    explicit WindowBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Window
