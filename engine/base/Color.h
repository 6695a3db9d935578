/*
 * Holds a colour and converts it between floats, bytes and text. TryParseHtml turns a name from
 * the table or hex digits into bytes and hands them to FromBytes, while ToHtml goes the other way
 * through ToByte. The struct does not enforce the 0..1 range: constructors store what they are
 * given, and clamping happens only on the way out to text. Text carries eight bits per channel, so
 * a colour written and parsed again can differ slightly from the one it came from.
 */
#pragma once
// An RGBA colour with float channels in 0..1, and the HTML colour text that definitions use
// ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color FromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    // Full-strength green, which the HTML table calls "lime"; the name "green" parses to the
    // darker 0x008000.
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 1, 0, 1}; }
    // Its 0.5 lies between two byte values: ToHtml writes 80 (128), which parses back as 128 /
    // 255, about 0.502, and no longer equals this constant.
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Compares the floats exactly, without tolerance, so a channel that is NaN makes a colour
    // unequal even to itself.
    friend constexpr bool operator==(const Color&, const Color&) = default;

    // Parses HTML colour text; names are matched ignoring case. Empty on anything else.
    static std::optional<Color> TryParseHtml(std::string_view text);

    // "#RRGGBBAA" (or "#RRGGBB" without alpha), channels clamped and rounded to bytes.
    std::string ToHtml(bool withAlpha = true) const;
};

// ---- implementation -------------------------------------------------------------------------

namespace ColorDetail {

// Returns -1 for a character that is no hex digit, which TryParseHtml takes as the sign to reject
// the whole text.
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds only the letters A to Z, so the result does not depend on the locale.
constexpr bool EqualsIgnoreCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        char l = left[i] >= 'A' && left[i] <= 'Z' ? static_cast<char>(left[i] - 'A' + 'a') : left[i];
        char r = right[i] >= 'A' && right[i] <= 'Z' ? static_cast<char>(right[i] - 'A' + 'a') : right[i];
        if (l != r) return false;
    }
    return true;
}

struct NamedColor {
    std::string_view Name;
    std::uint32_t Rgba;
};

// The basic colour names the engine's HTML parser has always accepted.
inline constexpr std::array<NamedColor, 23> Names{{
    {"red", 0xFF0000FF},     {"cyan", 0x00FFFFFF},      {"blue", 0x0000FFFF},   {"darkblue", 0x0000A0FF},
    {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},  {"yellow", 0xFFFF00FF}, {"lime", 0x00FF00FF},
    {"fuchsia", 0xFF00FFFF}, {"white", 0xFFFFFFFF},     {"silver", 0xC0C0C0FF}, {"grey", 0x808080FF},
    {"gray", 0x808080FF},    {"black", 0x000000FF},     {"orange", 0xFFA500FF}, {"brown", 0xA52A2AFF},
    {"maroon", 0x800000FF},  {"green", 0x008000FF},     {"olive", 0x808000FF},  {"navy", 0x000080FF},
    {"teal", 0x008080FF},    {"aqua", 0x00FFFFFF},      {"magenta", 0xFF00FFFF},
}};

// Red sits in the highest byte and alpha in the lowest; each cast keeps the low eight bits after
// the shift. 0xFFA500FF gives 255, 165, 0 and alpha 255.
constexpr Color FromRgba(std::uint32_t rgba) {
    return Color::FromBytes(static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                            static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba));
}

inline std::uint8_t ToByte(float channel) {
    // NaN has to be replaced first, because clamp would let it through and lround has no defined
    // result for it.
    float clamped = std::clamp(std::isnan(channel) ? 0.0f : channel, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

} // namespace ColorDetail

inline std::optional<Color> Color::TryParseHtml(std::string_view text) {
    using namespace ColorDetail;
    // Must come before front(), which is undefined on an empty view.
    if (text.empty()) return std::nullopt;
    if (text.front() != '#') {
        for (const auto& named : Names) {
            if (EqualsIgnoreCase(named.Name, text)) return FromRgba(named.Rgba);
        }
        return std::nullopt;
    }
    std::string_view digits = text.substr(1);
    std::array<int, 8> values{};
    // Also keeps the loop below inside the eight slots of values.
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return std::nullopt;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return std::nullopt;
    }
    // Short forms repeat each digit: "#F80" is "#FF8800".
    bool isShort = digits.size() <= 4;
    std::size_t channels = isShort ? digits.size() : digits.size() / 2;
    // Alpha starts at 255, so the three and six digit forms, which never write it, come out
    // opaque.
    std::array<std::uint8_t, 4> bytes{0, 0, 0, 255};
    for (std::size_t c = 0; c < channels; ++c) {
        int high = isShort ? values[c] : values[2 * c];
        int low = isShort ? values[c] : values[2 * c + 1];
        // Two hex digits make one byte: "#F80" yields 15 * 16 + 15 = 255, then 8 * 16 + 8 = 136,
        // then 0.
        bytes[c] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

inline std::string Color::ToHtml(bool withAlpha) const {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text = "#";
    auto append = [&text](float channel) {
        std::uint8_t value = ColorDetail::ToByte(channel);
        // High digit first: 165 is written as A (165 >> 4 = 10) and 5 (165 & 15).
        text.push_back(Hex[value >> 4]);
        text.push_back(Hex[value & 0xF]);
    };
    append(r);
    append(g);
    append(b);
    if (withAlpha) append(a);
    return text;
}

} // namespace Engine
