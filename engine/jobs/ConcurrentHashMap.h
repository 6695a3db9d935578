#pragma once
// A map of fixed capacity that parallel jobs fill without locks: TryAdd claims a key atomically
// and the first writer of a key wins; later writers of that key are told no and change nothing.
// It never grows: once it holds Capacity entries every further new key is refused (and
// counted), which is safe to ignore or report; a new key is refused only then, never while
// room is still to come back from a writer that lost a race. Reading happens after the job has completed, on
// the thread that waited for it.
//
// The room left is not one shared counter, which every new key of every thread would contend
// for: it is split into a few budgets on their own cache lines, and a thread draws from the
// budget its id picks, turning to the others only once that one is spent. The budgets add up to
// the capacity, so the map still never holds more than it. Each budget also lists the entries
// added from it, so that walking the map costs what it holds, not its table; and a slot's key
// carries the number of the clearing it was written after, so that clearing marks no slot.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <type_traits>

#include "engine/base/Exceptions.h"

namespace Engine::Jobs {

namespace Detail {
// A small number that differs between the threads that write at once, for spreading them out.
inline unsigned ThreadSpreadIndex() {
    static std::atomic<unsigned> next{0};
    thread_local const unsigned index = next.fetch_add(1, std::memory_order_relaxed);
    return index;
}
} // namespace Detail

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
        _entries = std::make_unique<Entry[]>(static_cast<std::size_t>(capacity));
        const int share = _capacity / Budgets, extra = _capacity % Budgets;
        for (int b = 0, first = 0; b < Budgets; ++b) {
            auto& budget = _budgets[static_cast<std::size_t>(b)];
            budget.Share = share + (b < extra ? 1 : 0);
            budget.First = first;
            first += budget.Share;
        }
        Sweep();
        Clear();
    }

    int Capacity() const { return _capacity; }
    int Count() const {
        int count = 0;
        for (const auto& budget : _budgets) count += budget.Added.load(std::memory_order_acquire);
        return count;
    }
    // New keys refused because the map was full.
    int Refused() const { return _refused.load(std::memory_order_relaxed); }

    AddResult TryAddDetailed(Key key, const Value& value) {
        const std::uint64_t stored = Encode(key);
        std::size_t i = Hash(stored & KeyMask) & _mask;
        for (std::size_t probes = 0; probes <= _mask;) {
            auto& slot = _slots[i].Stored;
            std::uint64_t seen = slot.load(std::memory_order_acquire);
            if (seen == stored) return AddResult::Exists;
            if (!IsEmpty(seen)) {
                i = (i + 1) & _mask;
                ++probes;
                continue;
            }
            // Reserve room before claiming, so the map never holds more than its capacity.
            const int budget = Reserve();
            if (budget < 0) {
                // Every budget is spent. Until the entries fill the map, a unit is still on its
                // way back from a writer that lost its slot: look at this slot again.
                if (Count() < _capacity) {
                    std::this_thread::yield();
                    continue;
                }
                // Full, unless another writer added this very key meanwhile, here or further on.
                if (FindFrom(i, stored)) return AddResult::Exists;
                break;
            }
            std::uint64_t expected = seen;
            if (slot.compare_exchange_strong(expected, stored, std::memory_order_acq_rel)) {
                // A budget's additions never outnumber its share, so the entry stays in its range.
                auto& from = _budgets[static_cast<std::size_t>(budget)];
                const int entry = from.First + from.Added.fetch_add(1, std::memory_order_acq_rel);
                _entries[static_cast<std::size_t>(entry)] = {key, value};
                _slots[i].Entry = entry;
                return AddResult::Added;
            }
            _budgets[static_cast<std::size_t>(budget)].Left.fetch_add(1, std::memory_order_acq_rel);
            if (expected == stored) return AddResult::Exists;
            // Another key took the slot first: the next look passes it by.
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
        for (std::size_t i = Hash(stored & KeyMask) & _mask, probes = 0; probes <= _mask; i = (i + 1) & _mask, ++probes) {
            std::uint64_t seen = _slots[i].Stored.load(std::memory_order_acquire);
            if (IsEmpty(seen)) return false;
            if (seen == stored) {
                value = _entries[static_cast<std::size_t>(_slots[i].Entry)].Data;
                return true;
            }
        }
        return false;
    }
    bool ContainsKey(Key key) const {
        Value ignored{};
        return TryGetValue(key, ignored);
    }
    // Every entry once, budget by budget in the order each took them in; which budget a writer
    // drew from depends on the scheduling, so the order does too (the entries do not).
    template <class F>
    void ForEach(F&& visit) const {
        for (const auto& budget : _budgets) {
            const int added = budget.Added.load(std::memory_order_acquire);
            for (int k = 0; k < added; ++k) {
                const Entry& entry = _entries[static_cast<std::size_t>(budget.First + k)];
                visit(entry.Id, entry.Data);
            }
        }
    }
    void Clear() {
        // The slots written before stay as they are: their keys carry an older clearing's number.
        if (++_clearing > MaxClearing) {
            _clearing = 1;
            Sweep();
        }
        for (auto& budget : _budgets) {
            budget.Added.store(0, std::memory_order_relaxed);
            budget.Left.store(budget.Share, std::memory_order_relaxed);
        }
        _refused.store(0, std::memory_order_relaxed);
    }

private:
    static constexpr int Budgets = 16;

    // One unit of room from this thread's budget, or from the first other one with some left:
    // the budget's number, or -1 when every budget is spent.
    int Reserve() {
        const unsigned home = Detail::ThreadSpreadIndex();
        for (unsigned k = 0; k < Budgets; ++k) {
            const auto b = static_cast<std::size_t>((home + k) % Budgets);
            auto& left = _budgets[b].Left;
            int now = left.load(std::memory_order_relaxed);
            while (now > 0)
                if (left.compare_exchange_weak(now, now - 1, std::memory_order_acq_rel, std::memory_order_relaxed))
                    return static_cast<int>(b);
        }
        return -1;
    }

    // A slot holds its key shifted by one (so that every key value differs from 0) in the low 33
    // bits and the number of the clearing it was written after above them; a slot of an older
    // clearing, or 0, is empty.
    static constexpr int KeyBits = 33;
    static constexpr std::uint64_t KeyMask = (std::uint64_t{1} << KeyBits) - 1;
    static constexpr std::uint64_t MaxClearing = (std::uint64_t{1} << (64 - KeyBits)) - 1;
    std::uint64_t Encode(Key key) const {
        return (_clearing << KeyBits) | (static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<Key>>(key)) + 1);
    }
    bool IsEmpty(std::uint64_t seen) const { return (seen >> KeyBits) != _clearing; }
    bool FindFrom(std::size_t i, std::uint64_t stored) const {
        for (std::size_t probes = 0; probes <= _mask; i = (i + 1) & _mask, ++probes) {
            const std::uint64_t seen = _slots[i].Stored.load(std::memory_order_acquire);
            if (seen == stored) return true;
            if (IsEmpty(seen)) return false;
        }
        return false;
    }
    void Sweep() {
        for (std::size_t i = 0; i <= _mask; ++i) _slots[i].Stored.store(0, std::memory_order_relaxed);
    }
    static std::size_t Hash(std::uint64_t x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return static_cast<std::size_t>(x);
    }

    struct alignas(64) Budget {
        std::atomic<int> Left{0};  // room still to hand out
        std::atomic<int> Added{0}; // entries added from it, at _entries[First..First + Added)
        int Share = 0;
        int First = 0;
    };
    struct Entry {
        Key Id{};
        Value Data{};
    };
    // A slot's key and where its entry is, on one cache line.
    struct Slot {
        std::atomic<std::uint64_t> Stored{0};
        int Entry = 0;
    };

    int _capacity;
    std::size_t _mask = 0;
    std::uint64_t _clearing = 1;
    std::unique_ptr<Slot[]> _slots;
    std::unique_ptr<Entry[]> _entries;
    Budget _budgets[Budgets];
    std::atomic<int> _refused{0};
};

} // namespace Engine::Jobs
