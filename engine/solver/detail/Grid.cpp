/*
 * Sorts particles into hash buckets and finds the sorted entries around a cell. Build works out
 * each entry's bucket and key, counts the buckets, sums the counts into start offsets, scatters
 * the entry indices and last copies keys and positions into sorted order. NeighbourRuns reads only
 * the start offsets, so its runs index the arrays of the latest Build.
 */
#include "engine/solver/detail/Grid.h"

#include <algorithm>
#include <atomic>

#include "engine/solver/detail/Jobs.h"

namespace Engine::Solver::Detail {

void HashGrid::Build(float cellSize, std::span<const int> particles, const glm::vec3* positions) {
    _cell = cellSize;
    // Must be set before the first CellOf below, which multiplies by it; cellSize has to be above
    // zero.
    _inverse = 1.0f / cellSize;
    const size_t count = particles.size();
    // Grows to a power of two at least twice count, so that Bucket can wrap with a mask: 600
    // particles give 2048 buckets and a mask of 2047.
    std::uint32_t table = 1024;
    while (table < count * 2) table <<= 1;
    _mask = table - 1;
    _bucketOf.resize(count);
    _keyOf.resize(count);
    ParallelChunks(static_cast<int>(count), [&](int, int begin, int end) {
        for (int k = begin; k < end; ++k) {
            CellCoord cell = CellOf(positions[particles[static_cast<size_t>(k)]]);
            _keyOf[static_cast<size_t>(k)] = Key(cell);
            _bucketOf[static_cast<size_t>(k)] = Bucket(cell);
        }
    });
    _starts.assign(table + 1, 0);
    _order.resize(count);
    _keys.resize(count);
    _positions.resize(count);
    const Chunking chunks(static_cast<int>(count), Jobs::MaxThreads(), LightGrain);
    if (chunks.Count <= 1) {
        // Counted one place up, so that the running sum leaves each bucket's first slot in
        // _starts[b]. Entries in buckets 2, 0, 2 count to 0, 1, 0, 2 and sum to 0, 1, 1, 3: bucket
        // 2 holds slots 1 and 2.
        for (size_t k = 0; k < count; ++k) ++_starts[_bucketOf[k] + 1];
        for (std::uint32_t b = 0; b < table; ++b) _starts[b + 1] += _starts[b];
        // The scatter walks the entries in their given order, so each bucket keeps that order.
        _next.assign(_starts.begin(), _starts.end() - 1);
        for (size_t k = 0; k < count; ++k) _order[_next[_bucketOf[k]]++] = static_cast<int>(k);
    } else {
        // Counted and scattered by all threads, each bucket's slots taken in whatever order the
        // threads come; then each bucket's few entries are put back in their given order, so the
        // result is the one-thread scatter's.
        ForChunks(chunks, [&](int, int begin, int end) {
            for (int k = begin; k < end; ++k)
                std::atomic_ref<std::uint32_t>(_starts[_bucketOf[static_cast<size_t>(k)] + 1]).fetch_add(1, std::memory_order_relaxed);
        });
        for (std::uint32_t b = 0; b < table; ++b) _starts[b + 1] += _starts[b];
        _next.assign(_starts.begin(), _starts.end() - 1);
        ForChunks(chunks, [&](int, int begin, int end) {
            for (int k = begin; k < end; ++k) {
                const std::uint32_t slot =
                    std::atomic_ref<std::uint32_t>(_next[_bucketOf[static_cast<size_t>(k)]]).fetch_add(1, std::memory_order_relaxed);
                _order[slot] = k;
            }
        });
        ForChunks(Chunking(static_cast<int>(table), Jobs::MaxThreads(), LightGrain), [&](int, int begin, int end) {
            for (int b = begin; b < end; ++b) {
                int* first = _order.data() + _starts[static_cast<size_t>(b)];
                int* last = _order.data() + _starts[static_cast<size_t>(b) + 1];
                // Entry indices rise in the given order, so sorting them restores it.
                if (last - first > 1) std::sort(first, last);
            }
        });
    }
    ForChunks(chunks, [&](int, int begin, int end) {
        for (int s = begin; s < end; ++s) {
            const auto k = static_cast<size_t>(_order[static_cast<size_t>(s)]);
            _keys[static_cast<size_t>(s)] = _keyOf[k];
            _positions[static_cast<size_t>(s)] = positions[particles[k]];
        }
    });
}

int HashGrid::NeighbourRuns(CellCoord c, PairKernels::Run* runs) const {
    if (_starts.empty()) return 0;
    // A row of three cells along x is three buckets in a row.
    std::uint32_t buckets[27];
    int count = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy) {
            const std::uint32_t middle = Bucket({c.X, c.Y + dy, c.Z + dz});
            // The mask wraps the row at the table's ends: before bucket 0 comes the last one.
            for (int dx = -1; dx <= 1; ++dx) buckets[count++] = (middle + static_cast<std::uint32_t>(dx)) & _mask;
        }
    std::sort(buckets, buckets + count);
    int runCount = 0;
    for (int k = 0; k < count; ++k) {
        // Different cells can hash to one bucket; without this its entries would be listed twice.
        if (k > 0 && buckets[k] == buckets[k - 1]) continue;
        const auto begin = static_cast<int>(_starts[buckets[k]]), end = static_cast<int>(_starts[buckets[k] + 1]);
        if (begin == end) continue;
        // Empty buckets do not break a run: with [10, 12) in bucket 4, nothing in 5 and [12, 15)
        // in 6, one run [10, 15) comes out.
        if (runCount > 0 && runs[runCount - 1].End == begin) runs[runCount - 1].End = end;
        else runs[runCount++] = {begin, end};
    }
    return runCount;
}

} // namespace Engine::Solver::Detail
