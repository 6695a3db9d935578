/*
 * Converts tick counts to time-span text and back. Both directions work on an unsigned magnitude
 * and treat the sign apart, using the same tick counts per unit. Formatting splits the magnitude
 * by division and remainder. Parsing moves one position through the text with ReadNumber, checks
 * the ranges and only then adds the units up. Text that does not fit gives an empty optional, not
 * an exception.
 */
#include "engine/json/TimeSpanText.h"

#include <limits>

namespace Engine::Json {

namespace {

constexpr std::uint64_t TicksPerSecond = 10'000'000;
constexpr std::uint64_t TicksPerMinute = 60 * TicksPerSecond;
constexpr std::uint64_t TicksPerHour = 60 * TicksPerMinute;
constexpr std::uint64_t TicksPerDay = 24 * TicksPerHour;

void AppendPadded(std::string& text, std::uint64_t value, int width) {
    // Pads but never cuts: with width 2, 5 becomes "05" and 123 stays "123".
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) text.append(static_cast<std::size_t>(width) - digits.size(), '0');
    text += digits;
}

// Reads 1..maxDigits decimal digits at position; the count read goes to digitCount.
bool ReadNumber(std::string_view text, std::size_t& position, int maxDigits, std::uint64_t& value, int& digitCount) {
    value = 0;
    digitCount = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        // One digit too many fails the whole read rather than being left for the caller. The
        // limits passed in, at most eight digits, also keep value far from overflowing.
        if (digitCount == maxDigits) return false;
        value = value * 10 + static_cast<std::uint64_t>(text[position] - '0');
        ++digitCount;
        ++position;
    }
    return digitCount > 0;
}

} // namespace

std::string FormatTimeSpan(Ticks value) {
    std::int64_t ticks = value.count();
    // Magnitude in unsigned arithmetic, so that the most negative span has one too.
    std::uint64_t magnitude = ticks < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    std::string text;
    if (ticks < 0) text += '-';
    std::uint64_t days = magnitude / TicksPerDay;
    if (days > 0) {
        text += std::to_string(days);
        text += '.';
    }
    // The division counts whole hours in the entire span and the remainder drops those already
    // shown as days: 93,784 seconds hold 26 hours, so the text reads "1.02:03:04".
    AppendPadded(text, magnitude / TicksPerHour % 24, 2);
    text += ':';
    AppendPadded(text, magnitude / TicksPerMinute % 60, 2);
    text += ':';
    AppendPadded(text, magnitude / TicksPerSecond % 60, 2);
    if (std::uint64_t fraction = magnitude % TicksPerSecond; fraction != 0) {
        text += '.';
        AppendPadded(text, fraction, 7);
    }
    return text;
}

std::optional<Ticks> TryParseTimeSpan(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    std::size_t position = 0;
    bool negative = position < text.size() && text[position] == '-';
    if (negative) ++position;

    std::uint64_t first = 0;
    int digits = 0;
    // Eight digits are allowed because this may be a day count; only the character after it tells
    // days from hours.
    if (!ReadNumber(text, position, 8, first, digits)) return std::nullopt;

    std::uint64_t days = 0;
    std::uint64_t hours = 0;
    std::uint64_t minutes = 0;
    std::uint64_t seconds = 0;
    std::uint64_t fraction = 0;
    if (position == text.size()) {
        days = first; // a lone number counts days
    } else {
        if (text[position] == '.') {
            days = first;
            ++position;
            if (!ReadNumber(text, position, 2, hours, digits)) return std::nullopt;
        } else {
            // Without a day part the first number is the hours, so "100:00" stops here.
            if (digits > 2) return std::nullopt;
            hours = first;
        }
        if (position == text.size() || text[position] != ':') return std::nullopt;
        ++position;
        if (!ReadNumber(text, position, 2, minutes, digits)) return std::nullopt;
        if (position < text.size() && text[position] == ':') {
            ++position;
            if (!ReadNumber(text, position, 2, seconds, digits)) return std::nullopt;
            if (position < text.size() && text[position] == '.') {
                ++position;
                if (!ReadNumber(text, position, 7, fraction, digits)) return std::nullopt;
                // Scales to seven digits, which are ticks: ".5" reads as 5 with one digit, and six
                // multiplications make it 5,000,000.
                for (int i = digits; i < 7; ++i) fraction *= 10;
            }
        }
        if (position != text.size()) return std::nullopt;
    }
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;

    constexpr std::uint64_t maxDays = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / TicksPerDay;
    // Must precede the multiplication, since 99,999,999 days would wrap 64 bits. The limit works
    // out at 10,675,199 days.
    if (days > maxDays) return std::nullopt;
    std::uint64_t magnitude = days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
                              seconds * TicksPerSecond + fraction;
    // The last allowed day can still pass the limit through its hours. Staying within the signed
    // maximum also means the negation below cannot overflow.
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    auto ticks = static_cast<std::int64_t>(magnitude);
    return Ticks(negative ? -ticks : ticks);
}

} // namespace Engine::Json
