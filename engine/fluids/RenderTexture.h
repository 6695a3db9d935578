#pragma once
// A render texture of the compute stand-in: width × height texels of 1, 2 or 4 channels, rows
// from the bottom up, channels interleaved. The one- and two-channel grids (velocity, pressure)
// are kept as 32-bit floats: they are small and their passes are bound by arithmetic. The
// four-channel colour buffers are kept as half floats, as declared: at 2048² their passes are
// bound by memory, and halves move half the bytes.
//
// A texture that a window draws is converted on request into an 8-bit picture (DisplayTexture),
// only when its content changed since the last request.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fluids/Half.h"
#include "engine/render/Texture.h"

namespace Engine::Fluids {

struct Float4 {
    float R = 0, G = 0, B = 0, A = 0;
    bool operator==(const Float4&) const = default;
};

class RenderTexture {
public:
    // Sizes below 1 or above 16384 and channel counts other than 1, 2 and 4 are refused with
    // ArgumentOutOfRangeException. The texels start at 0.
    RenderTexture(int width, int height, int channels);

    int Width() const { return _width; }
    int Height() const { return _height; }
    int Channels() const { return _channels; }
    bool IsHalf() const { return _channels == 4; }
    std::size_t TexelCount() const { return static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height); }
    // Bytes the texels take.
    std::size_t ByteSize() const;

    bool EnableRandomWrite = true;
    // Storage exists from construction; Release drops it and Create brings it back (cleared).
    void Create();
    void Release();
    bool IsCreated() const { return _created; }

    // The grids of one and two channels.
    float* Floats();
    const float* Floats() const;
    // The colour buffers of four channels.
    Half* Halves();
    const Half* Halves() const;

    // Checked texel access, for tests and small tools; channels past Channels() read 0.
    Float4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Float4 value);
    void Clear(Float4 value = {});

    // Grows with every change; passes that write a texture call MarkChanged.
    std::uint64_t Version() const { return _version; }
    void MarkChanged() { ++_version; }

    // An 8-bit copy for drawing: colours clamped to 0..1 (one channel shows grey, two show red
    // and green). The same shared texture is refreshed in place, so a material can keep it.
    std::shared_ptr<const Render::Texture> DisplayTexture();

    // The engine's plain white texture: one opaque white texel.
    static const std::shared_ptr<RenderTexture>& White();

private:
    void CheckCreated() const;

    int _width;
    int _height;
    int _channels;
    bool _created = true;
    std::vector<float> _floats;
    std::vector<Half> _halves;
    std::uint64_t _version = 1;
    std::shared_ptr<Render::Texture> _display;
    std::uint64_t _displayVersion = 0;
};

} // namespace Engine::Fluids
