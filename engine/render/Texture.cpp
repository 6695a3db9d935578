/*
 * Keeps a fixed-size pixel grid in one row-by-row list. The list's length never changes after
 * construction, which SetPixels enforces, and single-pixel access goes through the range check in
 * IndexOf. Each successful write raises the version.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <string>

#include "engine/base/Exceptions.h"

namespace Engine::Render {

Texture::Texture(int width, int height, Color32 fill) : _width(width), _height(height) {
    if (width < 1 || height < 1) {
        throw ArgumentOutOfRangeException("width", "A texture is at least 1x1, not " + std::to_string(width) + "x" +
                                                       std::to_string(height));
    }
    // Widened before multiplying, so large sizes do not overflow int.
    _pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

size_t Texture::IndexOf(int x, int y) const {
    if (x < 0 || x >= _width || y < 0 || y >= _height) {
        throw ArgumentOutOfRangeException("x", "Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                                   ") is outside the texture");
    }
    // In a texture 4 wide, pixel (1, 2) is at 2 × 4 + 1 = 9. The check above must come first,
    // since a negative value would turn huge in the cast.
    return static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x);
}

Color32 Texture::GetPixel(int x, int y) const { return _pixels[IndexOf(x, y)]; }
void Texture::SetPixel(int x, int y, Color32 color) {
    // IndexOf throws before anything is written, so a refused call leaves pixels and version
    // alone.
    _pixels[IndexOf(x, y)] = color;
    ++_version;
}
void Texture::Fill(Color32 color) {
    std::fill(_pixels.begin(), _pixels.end(), color);
    ++_version;
}

void Texture::SetPixels(std::vector<Color32> pixels) {
    if (pixels.size() != _pixels.size()) {
        throw ArgumentException("The texture holds " + std::to_string(_pixels.size()) + " pixels, not " +
                                    std::to_string(pixels.size()),
                                "pixels");
    }
    _pixels = std::move(pixels);
    ++_version;
}

} // namespace Engine::Render
