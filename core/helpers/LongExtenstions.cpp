#include "core/helpers/LongExtenstions.h"

#include <charconv>
#include <cmath>

namespace Core::Runtime::Helpers {

namespace {

double RoundToOneDecimal(double value) {
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint(value * 10.0) / 10.0;
}

} // namespace

std::string LongExtenstions::Format(std::uint64_t magnitude, bool negative) {
    if (magnitude == 0) return "0B";
    // The unit is counted in integers: a floating logarithm lands just below whole powers of
    // 1024 and would write 1024 as "1024B".
    size_t unit = 0;
    std::uint64_t scale = 1;
    while (unit + 1 < _suf.size() && magnitude / scale >= 1024) {
        scale *= 1024;
        ++unit;
    }
    // The unit stays the one the whole part of the logarithm gives, even where the rounded value
    // reads 1024 of it (1048575 is "1024KB").
    double value = RoundToOneDecimal(static_cast<double>(magnitude) / static_cast<double>(scale));
    if (negative) value = -value;

    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    std::string result(text, error == std::errc() ? end : text);
    result += _suf[unit];
    return result;
}

std::string LongExtenstions::BytesToString(std::uint64_t byteCount) { return Format(byteCount, false); }

std::string LongExtenstions::BytesToString(std::int64_t byteCount) {
    // The magnitude is taken in unsigned arithmetic, where the smallest value has one too.
    auto magnitude = byteCount < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(byteCount)
                                   : static_cast<std::uint64_t>(byteCount);
    return Format(magnitude, byteCount < 0);
}

} // namespace Core::Runtime::Helpers
