#pragma once
// Pictures written to disk as PNG.
#include <string>

#include "engine/render/Texture.h"

namespace Engine::Window {

// False when the file cannot be written.
bool WritePng(const std::string& path, const Render::Texture& picture);

} // namespace Engine::Window
