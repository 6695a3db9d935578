#pragma once
// The allowed hours of a reminder: the next and the previous whole allowed hour of a point in
// time. Hours are read on the given time's own clock, and the answer is on the same clock
// (carries the same offset), so it is the right instant whatever the offset; the reminders
// pass UTC times, so their hours are UTC hours.
#include <span>

#include "core/helpers/DateTimeOffset.h"

namespace Core::Runtime::Helpers {

class TimeHelper {
public:
    // The first allowed hour (at `minutes` past it, second 0) strictly after time; the first
    // allowed hour of the next day when none is left today. Hours are 0 .. 23, ascending, at
    // least one; anything else is refused with an argument failure, as are minutes outside
    // 0 .. 59.
    static DateTimeOffset GetNextAllowedDateTime(const DateTimeOffset& time, std::span<const int> hours,
                                                 int minutes = 0);
    // The last allowed whole hour at or before time's hour; the last allowed hour of the
    // previous day when every allowed hour is later.
    static DateTimeOffset GetPreviousAllowedDateTime(const DateTimeOffset& time, std::span<const int> hours);
};

} // namespace Core::Runtime::Helpers
