/*
 * Converts between an instant and the date and time shown on a clock with a given UTC offset.
 * Construction subtracts the offset to get the instant; the getters and ToString add it back
 * through ClockTime and split the result with PartsOf.
 */
#include "core/helpers/DateTimeOffset.h"

#include <cstdio>
#include <cstdlib>

namespace Core::Runtime::Helpers {

namespace {

using namespace std::chrono;

struct ClockParts {
    year_month_day Date;
    hh_mm_ss<DateTimeOffset::Clock::duration> Time;
};

ClockParts PartsOf(const DateTimeOffset& value) {
    auto clock = value.ClockTime();
    // Floor, not truncation, keeps the time of day non-negative before 1970: one hour before the
    // epoch becomes 31 December 1969 at 23:00.
    auto day = floor<days>(clock);
    return {year_month_day(day), hh_mm_ss(clock - day)};
}

} // namespace

DateTimeOffset DateTimeOffset::FromClock(int year, unsigned month, unsigned day, int hour, int minute, int second,
                                         int offsetMinutes) {
    // A day past the month's end carries over: 30 February 2024 becomes 1 March.
    auto date = sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day));
    auto clock = time_point_cast<Clock::duration>(date + hours(hour) + minutes(minute) + seconds(second));
    return FromClockTime(clock, minutes(offsetMinutes));
}

DateTimeOffset DateTimeOffset::FromClockTime(sys_time<Clock::duration> clockTime, minutes offset) {
    // With offset 120, a clock reading of 10:30 is stored as the instant 08:30 UTC.
    return {Clock::time_point((clockTime - offset).time_since_epoch()), offset};
}

DateTimeOffset DateTimeOffset::UtcNow() { return {Clock::now(), minutes(0)}; }

int DateTimeOffset::Year() const { return static_cast<int>(PartsOf(*this).Date.year()); }
unsigned DateTimeOffset::Month() const { return static_cast<unsigned>(PartsOf(*this).Date.month()); }
unsigned DateTimeOffset::Day() const { return static_cast<unsigned>(PartsOf(*this).Date.day()); }
int DateTimeOffset::Hour() const { return static_cast<int>(PartsOf(*this).Time.hours().count()); }
int DateTimeOffset::Minute() const { return static_cast<int>(PartsOf(*this).Time.minutes().count()); }
int DateTimeOffset::Second() const { return static_cast<int>(PartsOf(*this).Time.seconds().count()); }

std::string DateTimeOffset::ToString() const {
    auto parts = PartsOf(*this);
    auto offset = static_cast<int>(Offset.count());
    char text[40];
    // The sign is printed apart from the absolute value because division alone would lose it: -30
    // minutes gives 0 hours, yet must read -00:30.
    std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", static_cast<int>(parts.Date.year()),
                  static_cast<unsigned>(parts.Date.month()), static_cast<unsigned>(parts.Date.day()),
                  static_cast<int>(parts.Time.hours().count()), static_cast<int>(parts.Time.minutes().count()),
                  static_cast<int>(parts.Time.seconds().count()), offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return text;
}

} // namespace Core::Runtime::Helpers
