#pragma once
// A point in time together with the UTC offset of the clock it is read on: 10:30+02:00 and
// 08:30+00:00 are the same instant read on different clocks. Two values compare by instant.
#include <chrono>
#include <compare>
#include <string>

namespace Core::Runtime::Helpers {

struct DateTimeOffset {
    using Clock = std::chrono::system_clock;

    Clock::time_point Instant{};
    std::chrono::minutes Offset{0};

    // The date and time as they read on this value's own clock (UTC plus the offset).
    std::chrono::sys_time<Clock::duration> ClockTime() const { return std::chrono::sys_time<Clock::duration>(Instant.time_since_epoch()) + Offset; }

    // Reading the given date and time on a clock `offsetMinutes` ahead of UTC.
    static DateTimeOffset FromClock(int year, unsigned month, unsigned day, int hour, int minute, int second = 0,
                                    int offsetMinutes = 0);
    static DateTimeOffset FromClockTime(std::chrono::sys_time<Clock::duration> clockTime, std::chrono::minutes offset);
    static DateTimeOffset UtcNow();

    int Year() const;
    unsigned Month() const;
    unsigned Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    // "2024-03-05T21:00:00+02:00", seconds whole.
    std::string ToString() const;

    friend bool operator==(const DateTimeOffset& a, const DateTimeOffset& b) { return a.Instant == b.Instant; }
    friend auto operator<=>(const DateTimeOffset& a, const DateTimeOffset& b) { return a.Instant <=> b.Instant; }
};

} // namespace Core::Runtime::Helpers
