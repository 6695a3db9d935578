/*
 * Gives the host a C entry point that opens the window backend and turns exceptions derived from
 * std::exception into an error text.
 */
#include "engine/window/WindowModule.h"

#include <exception>

#include "engine/window/WindowBackend.h"

extern "C" Engine::Window::IWindow* GamehostOpenWindow(int version, Engine::World* world,
                                                       const Engine::Window::WindowOptions* options, std::string* error) {
    // Checked before options is read, since its layout could differ between builds.
    if (version != Engine::Window::WindowModuleVersion) {
        *error = "the window module was built for another gamehost (interface " + std::to_string(version) + " asked, " +
                 std::to_string(Engine::Window::WindowModuleVersion) + " offered)";
        return nullptr;
    }
    // Nothing may unwind into the host through a C entry point.
    try {
        // Ownership passes to the caller as a plain pointer; a null result already has its reason
        // in error.
        return Engine::Window::WindowBackend::Open(*world, *options, *error).release();
    } catch (const std::exception& failure) {
        *error = failure.what();
        return nullptr;
    }
}
