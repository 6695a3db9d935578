#pragma once
// In-place shuffling and clamped indexing of lists. The shuffle draws from the engine's one
// random source, so a seeded test repeats it.
#include <cstdint>
#include <ranges>
#include <utility>

#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"

namespace Core::Runtime::Helpers {

// Permutes the list in place, uniformly: walking from the end, each position takes a random one
// of the elements not yet placed. Lists of 0 or 1 elements draw nothing.
template <std::ranges::random_access_range List>
    requires std::ranges::sized_range<List>
void Shuffle(List& list) {
    auto m = static_cast<std::int32_t>(std::ranges::size(list));
    auto first = std::ranges::begin(list);
    while (m > 1) {
        std::int32_t j = Engine::Random::Range(0, m);
        --m;
        using std::swap;
        swap(first[m], first[j]);
    }
}

// The element at index, or the last one when index is past it. An empty list or a negative
// index is out of range.
template <std::ranges::random_access_range List>
    requires std::ranges::sized_range<List>
decltype(auto) GetByIndexOrLast(List& list, std::int32_t index) {
    auto count = static_cast<std::int64_t>(std::ranges::size(list));
    if (count == 0 || index < 0) {
        throw Engine::ArgumentOutOfRangeException(
            "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    auto position = index < count - 1 ? static_cast<std::int64_t>(index) : count - 1;
    return std::ranges::begin(list)[position];
}

} // namespace Core::Runtime::Helpers
