#pragma once
// Glyphs of one TrueType font rasterised on demand into a single-channel atlas, keyed by pixel
// size and code point. When the atlas fills up, new glyphs are refused until Reset; the renderer
// resets between frames so the quads of a frame never point at a replaced region.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Window {

struct Glyph {
    // Quad relative to the pen on the baseline, y up, in pixels.
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
    float Advance = 0;
    bool HasBitmap = false;
};

struct FontMetrics {
    float Ascent = 0;  // above the baseline, pixels
    float Descent = 0; // below the baseline, negative
    float LineHeight = 0;
};

class FontAtlas {
public:
    static constexpr int AtlasSize = 2048;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // False when the file is missing or not a font.
    bool Load(const std::string& path);
    bool Loaded() const { return !_fontData.empty(); }

    FontMetrics Metrics(int pixelSize) const;
    const Glyph& Get(int pixelSize, std::uint32_t codepoint);
    float Kerning(int pixelSize, std::uint32_t left, std::uint32_t right) const;

    // Alpha bytes, AtlasSize squared, rows top down; Dirty until the renderer has uploaded them.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    bool Dirty() const { return _dirty; }
    void ClearDirty() { _dirty = false; }
    bool Full() const { return _full; }
    void Reset();

private:
    struct FontInfo;
    std::unique_ptr<FontInfo> _info;
    std::vector<unsigned char> _fontData;
    std::vector<std::uint8_t> _pixels;
    std::map<std::pair<int, std::uint32_t>, Glyph> _glyphs;
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    bool _dirty = true;
    bool _full = false;
};

// Code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(const std::string& text);

} // namespace Engine::Window
