/*
 * Packs a texture's red, green and blue into a tight 8-bit buffer, turning it upright on the way,
 * and has stb_image_write, compiled into this source, encode it.
 */
#include "engine/window/Screenshot.h"

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Engine::Window {

bool WritePng(const std::string& path, const Render::Texture& picture) {
    const int width = picture.Width(), height = picture.Height();
    // Textures run bottom up, PNG rows top down.
    std::vector<std::uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With a height of 4, output row 0 reads texture row 3 and output row 3 reads texture
            // row 0.
            auto pixel = picture.GetPixel(x, height - 1 - y);
            auto* out = &rows[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            out[0] = pixel.R;
            out[1] = pixel.G;
            out[2] = pixel.B;
        }
    }
    return stbi_write_png(path.c_str(), width, height, 3, rows.data(), width * 3) != 0;
}

} // namespace Engine::Window
