#pragma once
// SDL's key and pointer vocabulary in the engine's terms; private to the window backend.
#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/input/Keyboard.h"

namespace Engine::Window {

// KeyCode::None for keys the engine has no code for.
Input::KeyCode KeyFromSdl(SDL_Keycode key);

// A window point (origin top-left, y down, window coordinates) in drawable pixels with the origin
// bottom-left, as touches are reported.
glm::vec2 WindowPointToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize);

} // namespace Engine::Window
