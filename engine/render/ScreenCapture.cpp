/*
 * Forwards capture requests to one process-wide backend. The slot starts with the null capture and
 * gets a new one when SetBackend receives null, so Capture can call it without a check.
 */
#include "engine/render/ScreenCapture.h"

namespace Engine::Render {

namespace {

// Created on first use, so it also works during static initialisation.
std::shared_ptr<IScreenCapture>& Backend() {
    static std::shared_ptr<IScreenCapture> backend = std::make_shared<NullScreenCapture>();
    return backend;
}

} // namespace

std::shared_ptr<Texture> NullScreenCapture::Capture(int width, int height) {
    return std::make_shared<Texture>(width, height, Color32{0, 0, 0, 255});
}

std::shared_ptr<Texture> ScreenCapture::Capture(int width, int height) {
    auto backend = Backend(); // a backend may replace itself while capturing
    return backend->Capture(width, height);
}

void ScreenCapture::SetBackend(std::shared_ptr<IScreenCapture> backend) {
    Backend() = backend ? std::move(backend) : std::make_shared<NullScreenCapture>();
}

} // namespace Engine::Render
