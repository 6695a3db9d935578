/*
 * Loads a font and turns its glyphs into pixels of one shared atlas the first time each is asked
 * for. Load must succeed before the lookups return real values; until then they give zeros or an
 * empty glyph. Get packs bitmaps left to right in rows, called shelves, and marks the atlas dirty
 * for upload. DecodeUtf8 supplies the code points that Get takes.
 */
#include "engine/window/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Engine::Window {

struct FontAtlas::FontInfo {
    stbtt_fontinfo Info{};
};

FontAtlas::FontAtlas() : _info(std::make_unique<FontInfo>()), _pixels(static_cast<size_t>(AtlasSize) * AtlasSize, 0) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.empty()) return false;
    // stbtt keeps pointers into the bytes it reads: they must stay where they are.
    _fontData = std::move(data);
    // Index 0 is the first font of a collection, or the font itself in a plain file; a negative
    // offset means there is none.
    int offset = stbtt_GetFontOffsetForIndex(_fontData.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&_info->Info, _fontData.data(), offset)) {
        _fontData.clear();
        return false;
    }
    Reset();
    return true;
}

FontMetrics FontAtlas::Metrics(int pixelSize) const {
    FontMetrics metrics;
    if (!Loaded()) return metrics;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&_info->Info, &ascent, &descent, &lineGap);
    float scale = stbtt_ScaleForPixelHeight(&_info->Info, static_cast<float>(pixelSize));
    metrics.Ascent = static_cast<float>(ascent) * scale;
    metrics.Descent = static_cast<float>(descent) * scale;
    // Descent is negative, so subtracting it adds: ascent 800, descent -200 and gap 90 at 20
    // pixels have scale 20 / 1000 = 0.02 and line height 21.8.
    metrics.LineHeight = static_cast<float>(ascent - descent + lineGap) * scale;
    return metrics;
}

float FontAtlas::Kerning(int pixelSize, std::uint32_t left, std::uint32_t right) const {
    if (!Loaded()) return 0.0f;
    float scale = stbtt_ScaleForPixelHeight(&_info->Info, static_cast<float>(pixelSize));
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&_info->Info, static_cast<int>(left), static_cast<int>(right))) * scale;
}

// The reference points into a map node and holds until Reset. For a refused glyph it points to one
// shared object that the next refusal overwrites, so callers use it at once.
const Glyph& FontAtlas::Get(int pixelSize, std::uint32_t codepoint) {
    auto key = std::make_pair(pixelSize, codepoint);
    if (auto found = _glyphs.find(key); found != _glyphs.end()) return found->second;
    static const Glyph Missing{};
    if (!Loaded()) return Missing;

    Glyph glyph;
    auto& info = _info->Info;
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    // Index 0 is the font's missing glyph; the replacement character is tried before settling for
    // it.
    if (index == 0 && codepoint != 0xFFFD) index = stbtt_FindGlyphIndex(&info, 0xFFFD);
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    glyph.Advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    int width = x1 - x0, height = y1 - y0;
    if (width > 0 && height > 0) {
        // Start a new shelf when the glyph does not fit: at x 2040 a width of 12 needs 2053 of
        // 2048. The spare pixel keeps linear filtering from picking up a neighbour.
        if (_shelfX + width + 1 > AtlasSize) {
            _shelfX = 1;
            _shelfY += _shelfHeight + 1;
            _shelfHeight = 0;
        }
        // The second test catches a glyph too wide even for an empty shelf. The refused copy still
        // has its advance, so text keeps its spacing.
        if (_shelfY + height + 1 > AtlasSize || width + 2 > AtlasSize) {
            // Not cached: the glyph gets a place again once the atlas has been reset.
            _full = true;
            static Glyph refused;
            refused = glyph;
            return refused;
        }
        stbtt_MakeGlyphBitmap(&info, &_pixels[static_cast<size_t>(_shelfY) * AtlasSize + static_cast<size_t>(_shelfX)], width,
                              height, AtlasSize, scale, scale, index);
        const float size = static_cast<float>(AtlasSize);
        glyph.U0 = static_cast<float>(_shelfX) / size;
        glyph.U1 = static_cast<float>(_shelfX + width) / size;
        glyph.V0 = static_cast<float>(_shelfY) / size;          // top row of the bitmap
        glyph.V1 = static_cast<float>(_shelfY + height) / size; // bottom row
        // stbtt's boxes have y down from the baseline.
        glyph.X0 = static_cast<float>(x0);
        glyph.X1 = static_cast<float>(x1);
        // Flips y to point up: a box from -15 to 3 becomes Y0 -3 and Y1 15.
        glyph.Y0 = static_cast<float>(-y1);
        glyph.Y1 = static_cast<float>(-y0);
        glyph.HasBitmap = true;
        _shelfX += width + 1;
        _shelfHeight = std::max(_shelfHeight, height);
        _dirty = true;
    }
    // Glyphs without an area, such as a space, are cached too, with just their advance.
    return _glyphs.emplace(key, glyph).first->second;
}

void FontAtlas::Reset() {
    std::fill(_pixels.begin(), _pixels.end(), 0);
    _glyphs.clear();
    _shelfX = _shelfY = 1;
    _shelfHeight = 0;
    _dirty = true;
    _full = false;
}

std::vector<std::uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> codepoints;
    codepoints.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            codepoints.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        std::uint32_t value = length == 1 ? byte : byte & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            codepoints.push_back(0xFFFD);
            // Step one byte, not the whole length, so decoding picks up again at the next good
            // lead: E2 82 41 gives two U+FFFD and then A.
            ++i;
            continue;
        }
        codepoints.push_back(value);
        i += static_cast<size_t>(length);
    }
    return codepoints;
}

} // namespace Engine::Window
