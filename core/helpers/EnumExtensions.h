#pragma once
// Flags and names of enumerations. Names come from the Engine::EnumNames table of the type.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/base/EnumNames.h"

namespace Core::Runtime::Helpers {

class EnumExtensions {
public:
    // True when every bit set in flags is set in value; a flags value of 0 is always contained.
    // The bits are the enumeration's own, never sign-extended, so a negative member is compared
    // as the bit pattern it has.
    template <class E>
        requires std::is_enum_v<E>
    static bool HasFlags(E value, E flags) {
        auto bits = Bits(value);
        auto wanted = Bits(flags);
        return (bits & wanted) == wanted;
    }

    // False when either is none.
    template <class E>
        requires std::is_enum_v<E>
    static bool HasFlags(const std::optional<E>& value, const std::type_identity_t<std::optional<E>>& flags) {
        return value && flags && HasFlags(*value, *flags);
    }

    // The name of the member with that value, or none.
    template <class E>
        requires std::is_enum_v<E>
    static std::optional<std::string> GetName(E value) {
        for (const auto& [member, name] : Engine::EnumNames<E>::Table) {
            if (member == value) return std::string(name);
        }
        return std::nullopt;
    }

private:
    template <class E>
    static std::uint64_t Bits(E value) {
        using Unsigned = std::make_unsigned_t<std::underlying_type_t<E>>;
        return static_cast<std::uint64_t>(static_cast<Unsigned>(value));
    }
};

} // namespace Core::Runtime::Helpers
