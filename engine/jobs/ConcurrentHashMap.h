#pragma once
// A map of fixed capacity that parallel jobs fill without locks: TryAdd claims a key atomically
// and the first writer of a key wins; later writers of that key are told no and change nothing.
// It never grows: once it holds Capacity entries every further new key is refused (and
// counted), which is safe to ignore or report. Reading happens after the job has completed, on
// the thread that waited for it.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/base/Exceptions.h"

namespace Engine::Jobs {

template <class Key, class Value>
class ConcurrentHashMap {
    static_assert(std::is_integral_v<Key> && sizeof(Key) <= 4, "keys are integers of up to 32 bits");

public:
    enum class AddResult { Added, Exists, Full };

    // A capacity below 1 is refused with ArgumentOutOfRangeException.
    explicit ConcurrentHashMap(int capacity) : _capacity(capacity) {
        if (capacity < 1) throw ArgumentOutOfRangeException("capacity", "The capacity of a map must be at least 1");
        // Half full at most keeps the probe runs short.
        _mask = std::bit_ceil(static_cast<std::size_t>(capacity) * 2) - 1;
        _slots = std::make_unique<Slot[]>(_mask + 1);
        Clear();
    }

    int Capacity() const { return _capacity; }
    int Count() const { return static_cast<int>(std::min<std::int64_t>(_count.load(std::memory_order_acquire), _capacity)); }
    // New keys refused because the map was full.
    int Refused() const { return _refused.load(std::memory_order_relaxed); }

    AddResult TryAddDetailed(Key key, const Value& value) {
        const std::uint64_t stored = Encode(key);
        for (std::size_t i = Hash(stored) & _mask, probes = 0; probes <= _mask; i = (i + 1) & _mask, ++probes) {
            Slot& slot = _slots[i];
            std::uint64_t seen = slot.Stored.load(std::memory_order_acquire);
            if (seen == stored) return AddResult::Exists;
            if (seen != EmptyKey) continue;
            // Reserve room before claiming, so the map never holds more than its capacity.
            if (_count.fetch_add(1, std::memory_order_acq_rel) >= _capacity) {
                _count.fetch_sub(1, std::memory_order_acq_rel);
                _refused.fetch_add(1, std::memory_order_relaxed);
                return AddResult::Full;
            }
            std::uint64_t expected = EmptyKey;
            if (slot.Stored.compare_exchange_strong(expected, stored, std::memory_order_acq_rel)) {
                slot.Data = value;
                return AddResult::Added;
            }
            _count.fetch_sub(1, std::memory_order_acq_rel);
            if (expected == stored) return AddResult::Exists;
            // Another key took the slot first: go on probing.
        }
        _refused.fetch_add(1, std::memory_order_relaxed);
        return AddResult::Full;
    }

    bool TryAdd(Key key, const Value& value) { return TryAddDetailed(key, value) == AddResult::Added; }

    // Only the writer half, as a job's field: copyable, refers to the map.
    class ParallelWriter {
    public:
        explicit ParallelWriter(ConcurrentHashMap& map) : _map(&map) {}
        bool TryAdd(Key key, const Value& value) const { return _map->TryAdd(key, value); }

    private:
        ConcurrentHashMap* _map;
    };
    ParallelWriter AsParallelWriter() { return ParallelWriter(*this); }

    // Reading, once the writers are done.
    bool TryGetValue(Key key, Value& value) const {
        const std::uint64_t stored = Encode(key);
        for (std::size_t i = Hash(stored) & _mask, probes = 0; probes <= _mask; i = (i + 1) & _mask, ++probes) {
            std::uint64_t seen = _slots[i].Stored.load(std::memory_order_acquire);
            if (seen == EmptyKey) return false;
            if (seen == stored) {
                value = _slots[i].Data;
                return true;
            }
        }
        return false;
    }
    bool ContainsKey(Key key) const {
        Value ignored{};
        return TryGetValue(key, ignored);
    }
    // Every entry, in slot order (the same for the same set of keys).
    template <class F>
    void ForEach(F&& visit) const {
        for (std::size_t i = 0; i <= _mask; ++i) {
            std::uint64_t seen = _slots[i].Stored.load(std::memory_order_acquire);
            if (seen != EmptyKey) visit(Decode(seen), _slots[i].Data);
        }
    }
    void Clear() {
        for (std::size_t i = 0; i <= _mask; ++i) _slots[i].Stored.store(EmptyKey, std::memory_order_relaxed);
        _count.store(0, std::memory_order_release);
        _refused.store(0, std::memory_order_relaxed);
    }

private:
    // Keys are kept shifted by one so that 0 marks an empty slot for every key value.
    static constexpr std::uint64_t EmptyKey = 0;
    static std::uint64_t Encode(Key key) {
        return static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<Key>>(key)) + 1;
    }
    static Key Decode(std::uint64_t stored) { return static_cast<Key>(static_cast<std::make_unsigned_t<Key>>(stored - 1)); }
    static std::size_t Hash(std::uint64_t x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return static_cast<std::size_t>(x);
    }

    struct Slot {
        std::atomic<std::uint64_t> Stored{EmptyKey};
        Value Data{};
    };

    int _capacity;
    std::size_t _mask = 0;
    std::unique_ptr<Slot[]> _slots;
    std::atomic<std::int64_t> _count{0};
    std::atomic<int> _refused{0};
};

} // namespace Engine::Jobs
