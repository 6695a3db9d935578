#pragma once
// Reading back what was drawn. The window backend provides an IScreenCapture that answers with
// the last frame it rendered (it must still have it after presenting); without one the null
// capture answers with an opaque black picture of the asked size.
#include <memory>

#include "engine/render/Texture.h"

namespace Engine::Render {

class IScreenCapture {
public:
    virtual ~IScreenCapture() = default;
    // A new texture of the last rendered frame; width and height are the screen's.
    virtual std::shared_ptr<Texture> Capture(int width, int height) = 0;
};

class NullScreenCapture : public IScreenCapture {
public:
    std::shared_ptr<Texture> Capture(int width, int height) override;
};

class ScreenCapture {
public:
    static std::shared_ptr<Texture> Capture(int width, int height);
    // None restores the null capture.
    static void SetBackend(std::shared_ptr<IScreenCapture> backend);
};

} // namespace Engine::Render
