#pragma once
// Name tables for enumerations, so logs print "User" rather than 3.
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

template <class E>
struct EnumNames; // specialise with: static constexpr std::array<std::pair<E, std::string_view>, N> Table

template <class E>
std::string EnumName(E value) {
    for (const auto& [entry, name] : EnumNames<E>::Table) {
        if (entry == value) return std::string(name);
    }
    return std::to_string(static_cast<long long>(value));
}

template <class E>
bool TryParseEnum(std::string_view text, E& value) {
    for (const auto& [entry, name] : EnumNames<E>::Table) {
        if (name == text) {
            value = entry;
            return true;
        }
    }
    return false;
}

} // namespace Engine
