#pragma once
// The invariant time-span text "[-][d.]hh:mm:ss[.fffffff]" in ticks of 100 ns.
#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>

namespace Engine::Json {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// The day part only when there are whole days, the fraction (seven digits) only when it is
// not zero: "00:00:01", "1.02:03:04", "-00:00:00.5000000".
std::string FormatTimeSpan(Ticks value);

// Accepts surrounding blanks, a leading "-", "d" alone (days), and "[d.]hh:mm[:ss[.f]]" with one
// to seven fraction digits; hours 0-23, minutes and seconds 0-59. Empty on anything else.
std::optional<Ticks> TryParseTimeSpan(std::string_view text);

} // namespace Engine::Json
