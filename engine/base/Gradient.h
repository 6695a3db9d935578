#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, each at a time, evaluated apart and
// combined. Between two keys the value blends linearly (or, in Fixed mode, takes the key at or
// after the time); before the first key it is the first one's, after the last the last one's.
// Without colour keys the colour is white; without alpha keys the alpha is 1.
#include <vector>

#include "engine/base/Color.h"

namespace Engine {

struct GradientColorKey {
    Engine::Color Color = Engine::Color::White();
    float Time = 0.0f; // 0..1
};

struct GradientAlphaKey {
    float Alpha = 1.0f;
    float Time = 0.0f; // 0..1
};

class Gradient {
public:
    enum class Mode { Blend, Fixed };

    Gradient() = default;
    // Keys in any order; they are kept sorted by time.
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, Mode mode = Mode::Blend);
    // Evenly spread opaque colours, the first at 0 and the last at 1.
    static Gradient FromColors(const std::vector<Engine::Color>& colors);

    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    Mode GetMode() const { return _mode; }
    void SetMode(Mode mode) { _mode = mode; }

    // t is clamped into 0..1 (NaN counts as 0).
    Engine::Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    Mode _mode = Mode::Blend;
};

} // namespace Engine
