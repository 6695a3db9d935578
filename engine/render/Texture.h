#pragma once
// A picture in memory: width times height RGBA pixels of 8 bits per channel, rows from the
// bottom up.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Render {

struct Color32 {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    std::uint8_t A = 255;
    bool operator==(const Color32&) const = default;
};

class Texture {
public:
    // A width or height below 1 is refused with ArgumentOutOfRangeException.
    Texture(int width, int height, Color32 fill = {});

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Out-of-range coordinates are refused with ArgumentOutOfRangeException.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    void Fill(Color32 color);
    const std::vector<Color32>& Pixels() const { return _pixels; }
    // Refused with ArgumentException unless it holds exactly width times height pixels.
    void SetPixels(std::vector<Color32> pixels);

    // Grows with every change, so a backend knows when to upload again.
    std::uint64_t Version() const { return _version; }

private:
    std::size_t IndexOf(int x, int y) const;

    int _width;
    int _height;
    std::vector<Color32> _pixels;
    std::uint64_t _version = 0;
};

} // namespace Engine::Render
