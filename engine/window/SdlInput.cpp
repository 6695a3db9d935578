/*
 * Turns SDL key codes and window points into the engine's key codes and screen points. Both
 * functions are stateless, so their results depend on the arguments alone.
 */
#include "engine/window/SdlInput.h"

#include <glm/vec2.hpp>

namespace Engine::Window {

Input::KeyCode KeyFromSdl(SDL_Keycode key) {
    using Input::KeyCode;
    // The offset only works while KeyCode keeps its letters in alphabetical order without gaps:
    // SDLK_c becomes A + 2. The digits and function keys below rely on the same.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKQUOTE: return KeyCode::Backquote;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    default: return KeyCode::None;
    }
}

glm::vec2 WindowPointToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    glm::vec2 scale{1.0f};
    // An empty window keeps the scale at 1 rather than dividing by zero. With a 540x960 window and
    // a 1080x1920 drawable the scale is 2, so point (0, 0) becomes (1, 1919).
    if (windowSize.x > 0 && windowSize.y > 0) scale = glm::vec2(drawableSize) / glm::vec2(windowSize);
    // The pixel's centre, so a click on the top row lands inside the screen.
    return {(windowPoint.x + 0.5f) * scale.x, static_cast<float>(drawableSize.y) - (windowPoint.y + 0.5f) * scale.y};
}

} // namespace Engine::Window
