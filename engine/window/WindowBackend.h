#pragma once
// The backend a person plays with: an SDL2 window with an OpenGL 3.3 core context, the canvas
// renderer, the mouse as finger 0, the keyboard, typed text for the focused input field, window
// resizes as screen changes (and screen size changes as window resizes), minimising and focus as
// pause and resume, the system's low-memory warning, frame pacing, and sound through the audio
// device. It installs itself into a
// world and takes itself out again when destroyed, so the world must outlive it.
#include <memory>
#include <string>

#include "engine/window/Window.h"

namespace Engine {
class World;
}

namespace Engine::Window {

class WindowBackend final : public IWindow {
public:
    // Null with the reason in error when no window can be opened (no display, no OpenGL 3.3).
    static std::unique_ptr<WindowBackend> Open(World& world, const WindowOptions& options, std::string& error);
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    float MeasureFrameTime() override;
    void PaceFrame() override;
    bool HasAudio() const override;

    struct Impl;

private:
    explicit WindowBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Window
