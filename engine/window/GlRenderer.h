#pragma once
// The window's renderer: draws the loaded scenes' canvases with OpenGL 3.3 into an offscreen
// frame, then shows it. Keeping the frame offscreen lets a capture read the last one after it
// was presented.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/render/ScreenCapture.h"

namespace Engine::Window {

class ConsoleOverlay;

class GlRenderer : public IRenderer, public Render::IScreenCapture {
public:
    // Needs a current OpenGL 3.3 core context; present shows the finished frame.
    GlRenderer(std::string fontPath, std::function<void()> present);
    ~GlRenderer() override;

    // The drawable size in pixels; the offscreen frame follows it.
    void SetDrawableSize(int width, int height);

    void Render() override;
    std::shared_ptr<Render::Texture> Capture(int width, int height) override;

    // Drawn over everything while it is open; null for none.
    void SetConsoleOverlay(const ConsoleOverlay* console);

    // False when no font could be read: texts are not drawn then.
    bool HasFont() const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace Engine::Window
