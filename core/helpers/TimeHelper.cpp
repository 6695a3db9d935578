/*
 * Finds the nearest allowed hour after or before a point in time. Both searches check the hour
 * list, cut the time down to its whole hour and then shift that by the difference between the
 * allowed hour and the current one. When no hour of the same day fits, the shift crosses into the
 * neighbouring day by 24 hours.
 */
#include "core/helpers/TimeHelper.h"

#include <algorithm>

#include "engine/base/Exceptions.h"

namespace Core::Runtime::Helpers {

namespace {

using namespace std::chrono;
using ClockTime = sys_time<DateTimeOffset::Clock::duration>;

void CheckHours(std::span<const int> hours) {
    if (hours.empty()) throw Engine::ArgumentException("hours must not be empty", "hours");
    for (int hour : hours) {
        if (hour < 0 || hour > 23) throw Engine::ArgumentOutOfRangeException("hours", "hours must be in range [0..23]");
    }
    // The searches stop at the first match, which is the nearest one only in a sorted list.
    // Repeated hours pass.
    if (!std::is_sorted(hours.begin(), hours.end())) {
        throw Engine::ArgumentException("hours must be in ascending order", "hours");
    }
}

// time's date and hour on its own clock, at the given minute, second 0.
ClockTime WholeHourOf(const DateTimeOffset& time, int minute) {
    // floor rounds down before the epoch as well, where a duration cast would round up to the next
    // hour.
    auto clock = time.ClockTime();
    return floor<hours>(clock) + std::chrono::minutes(minute);
}

} // namespace

// The list is called allowed here because a parameter named hours would hide the chrono type used
// below.
DateTimeOffset TimeHelper::GetNextAllowedDateTime(const DateTimeOffset& time, std::span<const int> allowed,
                                                  int minute) {
    CheckHours(allowed);
    if (minute < 0 || minute > 59) throw Engine::ArgumentOutOfRangeException("minutes", "minutes must be in range [0..59]");
    ClockTime candidate = WholeHourOf(time, minute);
    int hour = time.Hour();
    for (int entry : allowed) {
        if (hour < entry) return DateTimeOffset::FromClockTime(candidate + hours(entry - hour), time.Offset);
        // The current hour counts only while its minute is still ahead: with hours 9 and 18 and
        // minute 45, 9:30 gives 9:45, but 9:45:00 gives 18:45.
        if (hour == entry && candidate > time.ClockTime()) return DateTimeOffset::FromClockTime(candidate, time.Offset);
    }
    // 20:10 with hours 9 and 18 gives 20:00 + (9 - 20 + 24) hours, which is 9:00 the next day.
    return DateTimeOffset::FromClockTime(candidate + hours(allowed.front() - hour + 24), time.Offset);
}

DateTimeOffset TimeHelper::GetPreviousAllowedDateTime(const DateTimeOffset& time, std::span<const int> allowed) {
    CheckHours(allowed);
    ClockTime candidate = WholeHourOf(time, 0);
    int hour = time.Hour();
    for (auto entry = allowed.rbegin(); entry != allowed.rend(); ++entry) {
        if (*entry <= hour) return DateTimeOffset::FromClockTime(candidate + hours(*entry - hour), time.Offset);
    }
    // 5:30 with hours 9 and 18 gives 5:00 + (18 - 5 - 24) hours, which is 18:00 the day before.
    return DateTimeOffset::FromClockTime(candidate + hours(allowed.back() - hour - 24), time.Offset);
}

} // namespace Core::Runtime::Helpers
