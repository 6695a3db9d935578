#pragma once
// The window backend, loaded at run time from the window module next to the executable (or, in
// an installed tree, from ../lib/gamehost), so that only window runs load SDL, OpenGL and the
// sound libraries.
#include <memory>
#include <string>

#include "engine/window/Window.h"

namespace Engine {
class World;
}

namespace App {

// Null with the reason in error when the module is missing or broken or no window can be opened.
// The module stays loaded until the process ends.
std::unique_ptr<Engine::Window::IWindow> OpenWindow(Engine::World& world, const Engine::Window::WindowOptions& options,
                                                    std::string& error);

} // namespace App
