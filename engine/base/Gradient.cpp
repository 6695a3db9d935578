/*
 * Evaluates a gradient whose colour and alpha run on separate key lists. SetKeys sorts both lists,
 * and Sample depends on that order when it looks for the pair of keys around a position. Evaluate
 * samples each list on its own and joins the results.
 */
#include "engine/base/Gradient.h"

#include <algorithm>

namespace Engine {

namespace {

// The value at t from keys sorted by time.
template <class Key, class Value, class Lerp>
Value Sample(const std::vector<Key>& keys, float t, Gradient::Mode mode, Value fallback, Value (*valueOf)(const Key&), Lerp lerp) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().Time) return valueOf(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].Time) continue;
        // Fixed mode takes the key at the end of the interval: with keys at 0, 0.5 and 1, a t of
        // 0.3 gives the one at 0.5.
        if (mode == Gradient::Mode::Fixed) return valueOf(keys[i]);
        float span = keys[i].Time - keys[i - 1].Time;
        // For keys at 0.2 and 0.6, a t of 0.3 gives 0.1 / 0.4 = 0.25.
        float f = span > 0.0f ? (t - keys[i - 1].Time) / span : 1.0f;
        return lerp(valueOf(keys[i - 1]), valueOf(keys[i]), f);
    }
    return valueOf(keys.back());
}

Color ColorOf(const GradientColorKey& key) { return key.Color; }
float AlphaOf(const GradientAlphaKey& key) { return key.Alpha; }

} // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, Mode mode) : _mode(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::FromColors(const std::vector<Color>& colors) {
    std::vector<GradientColorKey> keys;
    for (size_t i = 0; i < colors.size(); ++i) {
        // Three colours land at 0, 0.5 and 1. A single colour gets 0, avoiding a division by zero.
        float time = colors.size() > 1 ? static_cast<float>(i) / static_cast<float>(colors.size() - 1) : 0.0f;
        keys.push_back({colors[i].WithAlpha(1.0f), time});
    }
    return Gradient(std::move(keys), {{1.0f, 0.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // Stable, so keys sharing a time keep their given order and form a hard step from the first to
    // the last.
    std::ranges::stable_sort(colorKeys, {}, &GradientColorKey::Time);
    std::ranges::stable_sort(alphaKeys, {}, &GradientAlphaKey::Time);
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    // Written so that NaN fails the comparison and becomes 0.
    t = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
    Color color = Sample(_colorKeys, t, _mode, Color::White(), &ColorOf, [](Color a, Color b, float f) {
        return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1.0f};
    });
    float alpha = Sample(_alphaKeys, t, _mode, 1.0f, &AlphaOf, [](float a, float b, float f) { return a + (b - a) * f; });
    return color.WithAlpha(alpha);
}

} // namespace Engine
