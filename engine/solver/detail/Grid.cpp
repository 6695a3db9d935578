#include "engine/solver/detail/Grid.h"

#include <algorithm>

#include "engine/solver/detail/Jobs.h"

namespace Engine::Solver::Detail {

void HashGrid::Build(float cellSize, std::span<const int> particles, const glm::vec3* positions) {
    _cell = cellSize;
    _inverse = 1.0f / cellSize;
    const size_t count = particles.size();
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
    for (size_t k = 0; k < count; ++k) ++_starts[_bucketOf[k] + 1];
    for (std::uint32_t b = 0; b < table; ++b) _starts[b + 1] += _starts[b];
    _order.resize(count);
    _keys.resize(count);
    _positions.resize(count);
    // The scatter walks the entries in their given order, so each bucket keeps that order.
    _next.assign(_starts.begin(), _starts.end() - 1);
    for (size_t k = 0; k < count; ++k) {
        std::uint32_t slot = _next[_bucketOf[k]]++;
        _order[slot] = static_cast<int>(k);
        _keys[slot] = _keyOf[k];
    }
    ParallelChunks(static_cast<int>(count), [&](int, int begin, int end) {
        for (int s = begin; s < end; ++s)
            _positions[static_cast<size_t>(s)] = positions[particles[static_cast<size_t>(_order[static_cast<size_t>(s)])]];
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
            for (int dx = -1; dx <= 1; ++dx) buckets[count++] = (middle + static_cast<std::uint32_t>(dx)) & _mask;
        }
    std::sort(buckets, buckets + count);
    int runCount = 0;
    for (int k = 0; k < count; ++k) {
        if (k > 0 && buckets[k] == buckets[k - 1]) continue;
        const auto begin = static_cast<int>(_starts[buckets[k]]), end = static_cast<int>(_starts[buckets[k] + 1]);
        if (begin == end) continue;
        if (runCount > 0 && runs[runCount - 1].End == begin) runs[runCount - 1].End = end;
        else runs[runCount++] = {begin, end};
    }
    return runCount;
}

} // namespace Engine::Solver::Detail
