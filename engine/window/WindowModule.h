#pragma once
// The entry point of the window module (gamehost-window.so). The module holds the window
// backend and nothing else: every engine symbol it uses is the host's own, so there is one
// copy of each singleton. Host and module come from the same build; the version guards against
// a module left over from another one.
#include <string>

#include "engine/window/Window.h"

namespace Engine {
class World;
}

namespace Engine::Window {
inline constexpr int WindowModuleVersion = 1;
inline constexpr const char* WindowModuleEntryName = "GamehostOpenWindow";
} // namespace Engine::Window

extern "C" {
// Opens a window into the world, or answers null with the reason in error. The host owns what it
// gets and destroys it before the world.
using GamehostOpenWindowFunction = Engine::Window::IWindow* (*)(int version, Engine::World* world,
                                                                 const Engine::Window::WindowOptions* options,
                                                                 std::string* error);
Engine::Window::IWindow* GamehostOpenWindow(int version, Engine::World* world, const Engine::Window::WindowOptions* options,
                                            std::string* error);
}
