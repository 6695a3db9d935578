#pragma once
// Counters read back from stored records can hold any value a file held; stepping one past the
// end of its type is refused with a clear error instead of wrapping around.
#include <cstdint>
#include <limits>
#include <string>

#include "engine/base/Exceptions.h"

namespace Engine {

inline std::int32_t CheckedIncrement(std::int32_t value, const char* what) {
    if (value == std::numeric_limits<std::int32_t>::max())
        throw OverflowException(std::string(what) + " " + std::to_string(value) + " can not be increased any further");
    return value + 1;
}

} // namespace Engine
