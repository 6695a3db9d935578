/*
 * Holds a texture's texels in ordinary memory, in one vector of halves or one of floats depending
 * on its channels, and turns them into a byte texture for display. Writes through SetPixel, Clear,
 * Create and Release mark the texture changed, while code that writes through Floats or Halves has
 * to do so itself. DisplayTexture compares versions and converts again only after a change. Texel
 * access throws once the storage is released, until Create makes it anew.
 */
#include "engine/fluids/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/jobs/Jobs.h"

namespace Engine::Fluids {

RenderTexture::RenderTexture(int width, int height, int channels) : _width(width), _height(height), _channels(channels) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        throw ArgumentOutOfRangeException("size", "A render texture must be 1..16384 texels on each side, not " + std::to_string(width) +
                                                      " x " + std::to_string(height));
    if (channels != 1 && channels != 2 && channels != 4)
        throw ArgumentOutOfRangeException("channels", "A render texture has 1, 2 or 4 channels, not " + std::to_string(channels));
    Create();
}

std::size_t RenderTexture::ByteSize() const {
    return TexelCount() * static_cast<std::size_t>(_channels) * (IsHalf() ? sizeof(Half) : sizeof(float));
}

// Every value is set to zero, so calling this on a live texture also wipes it.
void RenderTexture::Create() {
    const std::size_t values = TexelCount() * static_cast<std::size_t>(_channels);
    if (IsHalf()) _halves.assign(values, 0);
    else _floats.assign(values, 0.0f);
    _created = true;
    MarkChanged();
}

void RenderTexture::Release() {
    // Swapping with an empty vector gives the memory back at once, where clear would keep the
    // capacity. Size and channel count stay, so Create can bring the texture back.
    std::vector<float>().swap(_floats);
    std::vector<Half>().swap(_halves);
    _created = false;
    MarkChanged();
}

void RenderTexture::CheckCreated() const {
    if (!_created) throw InvalidOperationException("The render texture was released");
}

float* RenderTexture::Floats() {
    CheckCreated();
    if (IsHalf()) throw InvalidOperationException("A four-channel render texture holds half floats");
    return _floats.data();
}
// The non-const form changes nothing, so the cast only shares its checks.
const float* RenderTexture::Floats() const { return const_cast<RenderTexture*>(this)->Floats(); }
Half* RenderTexture::Halves() {
    CheckCreated();
    if (!IsHalf()) throw InvalidOperationException("A render texture of one or two channels holds floats");
    return _halves.data();
}
const Half* RenderTexture::Halves() const { return const_cast<RenderTexture*>(this)->Halves(); }

Float4 RenderTexture::GetPixel(int x, int y) const {
    CheckCreated();
    if (x < 0 || y < 0 || x >= _width || y >= _height) throw ArgumentOutOfRangeException("x, y", "The texel is outside the texture");
    // Rows lie one after another with channels interleaved: texel (1, 2) of a texture 4 wide with
    // 2 channels starts at (2 * 4 + 1) * 2 = 18.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) *
                           static_cast<std::size_t>(_channels);
    // Channels the texture lacks keep the values a fresh Float4 has.
    Float4 value;
    float* out[4] = {&value.R, &value.G, &value.B, &value.A};
    for (int c = 0; c < _channels; ++c)
        *out[c] = IsHalf() ? HalfToFloat(_halves[at + static_cast<std::size_t>(c)]) : _floats[at + static_cast<std::size_t>(c)];
    return value;
}

// Components beyond the channel count are ignored. In a half texture the value is rounded, so
// GetPixel may return a slightly different number.
void RenderTexture::SetPixel(int x, int y, Float4 value) {
    CheckCreated();
    if (x < 0 || y < 0 || x >= _width || y >= _height) throw ArgumentOutOfRangeException("x, y", "The texel is outside the texture");
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) *
                           static_cast<std::size_t>(_channels);
    const float in[4] = {value.R, value.G, value.B, value.A};
    for (int c = 0; c < _channels; ++c) {
        if (IsHalf()) _halves[at + static_cast<std::size_t>(c)] = FloatToHalf(in[c]);
        else _floats[at + static_cast<std::size_t>(c)] = in[c];
    }
    MarkChanged();
}

void RenderTexture::Clear(Float4 value) {
    CheckCreated();
    const float in[4] = {value.R, value.G, value.B, value.A};
    const std::size_t texels = TexelCount();
    for (std::size_t t = 0; t < texels; ++t)
        for (int c = 0; c < _channels; ++c) {
            const std::size_t at = t * static_cast<std::size_t>(_channels) + static_cast<std::size_t>(c);
            if (IsHalf()) _halves[at] = FloatToHalf(in[c]);
            else _floats[at] = in[c];
        }
    MarkChanged();
}

// Returns the same texture object on each call and refreshes its pixels in place, so a holder of
// the pointer sees new content once someone calls this again after a change.
std::shared_ptr<const Render::Texture> RenderTexture::DisplayTexture() {
    CheckCreated();
    if (!_display) _display = std::make_shared<Render::Texture>(_width, _height);
    if (_displayVersion == _version) return _display;
    std::vector<Render::Color32> pixels(TexelCount());
    // What is not finite becomes 0 before the clamp. A value of 0.5 gives 127.5, which lround
    // sends up to 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f)); };
    // Each band fills only its own rows of pixels, so the workers share the vector without a lock.
    Jobs::ParallelForRows(_height, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(_width);
            if (IsHalf()) {
                // The colour buffers: each texel's four halves straight to its four bytes.
                static_assert(sizeof(Render::Color32) == 4);
                // The offset counts texels, so it is multiplied by 4 for the halves but not for
                // the Color32 pixels.
                HalfRowToBytes(_halves.data() + first * 4, reinterpret_cast<std::uint8_t*>(pixels.data() + first),
                               static_cast<std::size_t>(_width) * 4);
                continue;
            }
            for (int x = 0; x < _width; ++x) {
                const std::size_t at = (first + static_cast<std::size_t>(x)) * static_cast<std::size_t>(_channels);
                Render::Color32& p = pixels[first + static_cast<std::size_t>(x)];
                // Two channels show as red and green with blue at 0, so (0.25, 1) becomes 64, 255,
                // 0. A single channel shows as grey. Both are opaque.
                if (_channels == 2) {
                    p = {byte(_floats[at]), byte(_floats[at + 1]), 0, 255};
                } else {
                    std::uint8_t g = byte(_floats[at]);
                    p = {g, g, g, 255};
                }
            }
        }
    });
    _display->SetPixels(std::move(pixels));
    // Recorded after the pixels are handed over, so if the conversion throws, the next call tries
    // again.
    _displayVersion = _version;
    return _display;
}

// One white texel, made on first use and shared by all callers; writing to it would change it for
// everyone.
const std::shared_ptr<RenderTexture>& RenderTexture::White() {
    static const std::shared_ptr<RenderTexture> white = [] {
        auto texture = std::make_shared<RenderTexture>(1, 1, 4);
        texture->Clear({1, 1, 1, 1});
        return texture;
    }();
    return white;
}

} // namespace Engine::Fluids
