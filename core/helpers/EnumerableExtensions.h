#pragma once
// Random picks from lists. Every draw comes from the engine's one random source, so seeding it
// in a test repeats the picks.
//
// "None" is the element type's value-initialised default (T{}): null for pointers and smart
// pointers, 0 for numbers, an empty pair for key/value pairs. Element types must therefore be
// default-constructible for the operations that can answer none.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"

namespace Core::Runtime::Helpers {

struct WeightElement {
    std::int32_t Index = 0; // position in the caller's list
    std::int32_t Weight = 0;

    bool operator==(const WeightElement&) const = default;
};

namespace Detail {
template <class List>
using ElementOf = std::remove_cvref_t<std::ranges::range_value_t<const List>>;

template <class List>
decltype(auto) ElementAt(const List& list, std::int32_t index) {
    return *std::ranges::next(std::ranges::begin(list), index);
}
} // namespace Detail

// One element chosen uniformly, or the default when the list is empty.
template <std::ranges::sized_range List>
Detail::ElementOf<List> GetRandomElement(const List& list) {
    auto count = static_cast<std::int32_t>(std::ranges::size(list));
    if (count == 0) return {};
    return Detail::ElementAt(list, Engine::Random::Range(0, count));
}

// The same for a list that may be missing: a missing list answers the default.
template <std::ranges::sized_range List>
Detail::ElementOf<List> GetRandomElement(const List* list) {
    if (!list) return {};
    return GetRandomElement(*list);
}

// The sum of every weight, zero and negative ones included (wrapping like 32-bit arithmetic);
// `elements` receives the positions and weights of the elements weighing 1 or more, in order.
template <std::ranges::sized_range List, class WeightOf>
std::int32_t TotalWeight(const List& list, WeightOf&& weightOf, std::vector<WeightElement>& elements) {
    elements.clear();
    std::uint32_t total = 0; // unsigned, so that an overflowing sum wraps instead of being undefined
    std::int32_t index = 0;
    for (const auto& element : list) {
        auto weight = static_cast<std::int32_t>(weightOf(element));
        if (weight >= 1) elements.push_back({index, weight});
        total += static_cast<std::uint32_t>(weight);
        ++index;
    }
    return static_cast<std::int32_t>(total);
}

// One element chosen with probability weight / total; elements weighing 0 or less are never
// chosen. A total of 0 or below answers the default: no element has a share of the draw then.
template <std::ranges::sized_range List, class WeightOf>
Detail::ElementOf<List> GetRandomElementByWeight(const List& list, WeightOf&& weightOf) {
    std::vector<WeightElement> elements;
    std::int32_t total = TotalWeight(list, std::forward<WeightOf>(weightOf), elements);
    if (total <= 0) return {};
    std::int32_t draw = Engine::Random::Range(0, total);
    std::int64_t runningSum = 0;
    for (const auto& element : elements) {
        runningSum += element.Weight;
        if (draw < runningSum) return Detail::ElementAt(list, element.Index);
    }
    throw Engine::InvalidOperationException("Something bad happened");
}

template <std::ranges::sized_range List, class WeightOf>
Detail::ElementOf<List> GetRandomElementByWeight(const List* list, WeightOf&& weightOf) {
    if (!list) return {};
    return GetRandomElementByWeight(*list, std::forward<WeightOf>(weightOf));
}

// The lazy sequence of GetRandomElements. Each enumeration (each call of begin()) copies the
// source as it is at that moment and draws afresh, so the source may change between
// enumerations but not disturb one that has started. It refers to the source, which must
// outlive it.
template <class T, class List>
class RandomElements {
    struct State {
        std::vector<T> Copy;
        std::int32_t Taken = 0;  // elements yielded so far
        std::int32_t Limit = 0;  // how many will be yielded
    };

public:
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        const T& operator*() const { return _state->Copy[Last()]; }
        Iterator& operator++() {
            ++_state->Taken;
            Step();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !_state || _state->Taken >= _state->Limit; }

    private:
        friend class RandomElements;
        explicit Iterator(std::shared_ptr<State> state) : _state(std::move(state)) { Step(); }

        std::size_t Last() const { return _state->Copy.size() - 1 - static_cast<std::size_t>(_state->Taken); }
        // Brings a random one of the elements not yet yielded to the end of the unyielded part.
        void Step() {
            if (_state->Taken >= _state->Limit) return;
            auto last = static_cast<std::int32_t>(Last());
            auto chosen = static_cast<std::size_t>(Engine::Random::Range(0, last + 1));
            using std::swap;
            swap(_state->Copy[chosen], _state->Copy[static_cast<std::size_t>(last)]);
        }

        std::shared_ptr<State> _state;
    };

    RandomElements(const List* source, std::int32_t maxCount) : _source(source), _maxCount(maxCount) {}

    // Starts an enumeration; a missing source fails here, not when the sequence was made.
    Iterator begin() const {
        if (!_source) throw Engine::ArgumentNullException("source");
        auto state = std::make_shared<State>();
        state->Copy.assign(std::ranges::begin(*_source), std::ranges::end(*_source));
        auto count = static_cast<std::int32_t>(state->Copy.size());
        state->Limit = _maxCount < 0 ? 0 : (_maxCount < count ? _maxCount : count);
        return Iterator(std::move(state));
    }
    std::default_sentinel_t end() const { return {}; }

    // One enumeration collected.
    std::vector<T> ToVector() const {
        std::vector<T> result;
        for (const auto& element : *this) result.push_back(element);
        return result;
    }

private:
    const List* _source;
    std::int32_t _maxCount;
};

// At most maxCount elements from distinct positions, in random order; with maxCount at or above
// the count, a uniformly random permutation. A negative maxCount gives nothing.
template <std::ranges::input_range List>
RandomElements<Detail::ElementOf<List>, List> GetRandomElements(const List& source, std::int32_t maxCount) {
    return {&source, maxCount};
}

template <std::ranges::input_range List>
RandomElements<Detail::ElementOf<List>, List> GetRandomElements(const List* source, std::int32_t maxCount) {
    return {source, maxCount};
}

// The sequence refers to its source, so a temporary source would be gone before enumeration.
template <std::ranges::input_range List>
void GetRandomElements(const List&& source, std::int32_t maxCount) = delete;

} // namespace Core::Runtime::Helpers
