#include "engine/solver/detail/Grid.h"

#include <algorithm>

namespace Engine::Solver::Detail {

void HashGrid::Build(float cellSize, std::span<const int> particles, const glm::vec3* positions) {
    _cell = cellSize;
    _inverse = 1.0f / cellSize;
    std::uint32_t table = 1024;
    while (table < particles.size() * 2) table <<= 1;
    _mask = table - 1;
    _starts.assign(table + 1, 0);
    const size_t count = particles.size();
    _bucketOf.resize(count);
    _cellOf.resize(count);
    for (size_t k = 0; k < count; ++k) {
        CellCoord cell = CellOf(positions[particles[k]]);
        _cellOf[k] = Key(cell);
        std::uint32_t bucket = Bucket(cell);
        _bucketOf[k] = bucket;
        ++_starts[bucket + 1];
    }
    for (std::uint32_t b = 0; b < table; ++b) _starts[b + 1] += _starts[b];
    _entries.resize(count);
    // The scatter walks the particles in their given (ascending) order, so each bucket stays sorted.
    _next.assign(_starts.begin(), _starts.end() - 1);
    for (size_t k = 0; k < count; ++k) {
        std::uint32_t slot = _next[_bucketOf[k]]++;
        _entries[slot] = {positions[particles[k]], particles[k], _cellOf[k]};
    }
}

} // namespace Engine::Solver::Detail
