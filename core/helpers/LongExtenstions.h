#pragma once
// Byte counts as short text: 1536 is "1.5KB", 1024 "1KB", 1000 "1000B".
#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Core::Runtime::Helpers {

class LongExtenstions {
public:
    // The count in the largest unit it reaches, rounded to one decimal (halves to even), with
    // the sign of the count in the signed form. A count that rounds up to 1024 of a unit is
    // written in the next unit ("1MB", never "1024KB").
    static std::string BytesToString(std::uint64_t byteCount);
    static std::string BytesToString(std::int64_t byteCount);

    // Any other integer type, by its signedness.
    template <std::integral T>
        requires(!std::same_as<T, std::uint64_t> && !std::same_as<T, std::int64_t> && !std::same_as<T, bool>)
    static std::string BytesToString(T byteCount) {
        if constexpr (std::is_signed_v<T>) return BytesToString(static_cast<std::int64_t>(byteCount));
        else return BytesToString(static_cast<std::uint64_t>(byteCount));
    }

private:
    static constexpr std::array<std::string_view, 7> _suf{"B", "KB", "MB", "GB", "TB", "PB", "EB"};
    static std::string Format(std::uint64_t magnitude, bool negative);
};

} // namespace Core::Runtime::Helpers
