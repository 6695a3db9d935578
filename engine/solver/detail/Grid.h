#pragma once
// Neighbour search for particles that move every step: a uniform grid hashed into a table and
// filled by a counting sort, which also leaves the particles sorted by bucket so that a cell's
// particles lie side by side. A cell's x neighbours hash to the buckets just before and after
// its own, so a row of three cells is three adjacent buckets. Entries of one bucket keep their
// given order, and each entry carries its exact cell, so two cells that share a bucket never see
// each other's particles.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/solver/detail/PairKernels.h"

namespace Engine::Solver::Detail {

struct CellCoord {
    int X = 0, Y = 0, Z = 0;
    bool operator==(const CellCoord&) const = default;
};

class HashGrid {
public:
    // Sorts positions[particles[k]] by cell. Order()[s] is the k of the s-th sorted entry.
    void Build(float cellSize, std::span<const int> particles, const glm::vec3* positions);

    float CellSize() const { return _cell; }
    CellCoord CellOf(glm::vec3 p) const {
        return {static_cast<int>(std::floor(p.x * _inverse)), static_cast<int>(std::floor(p.y * _inverse)),
                static_cast<int>(std::floor(p.z * _inverse))};
    }
    int Count() const { return static_cast<int>(_order.size()); }
    std::span<const int> Order() const { return _order; }
    // The position the entry was sorted by.
    const glm::vec3& Position(int sorted) const { return _positions[static_cast<size_t>(sorted)]; }

    // visit(sorted) for every entry in the cell, in the given order.
    template <class F>
    void ForCell(CellCoord cell, F&& visit) const {
        if (_starts.empty()) return;
        const std::uint64_t key = Key(cell);
        const std::uint32_t bucket = Bucket(cell);
        for (std::uint32_t k = _starts[bucket], end = _starts[bucket + 1]; k < end; ++k)
            if (_keys[k] == key) visit(static_cast<int>(k));
    }
    // visit(sorted) for the 27 cells around and including the given one, z outermost and x
    // innermost, each cell's entries in the given order.
    template <class F>
    void ForNeighbourCells(CellCoord c, F&& visit) const {
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) ForCell({c.X + dx, c.Y + dy, c.Z + dz}, visit);
    }

    // The runs of sorted entries in the buckets of the 27 cells around and including the given
    // one, each bucket once, in bucket order: at most 27, written to runs; returns their count.
    // They hold every entry of those cells, and also the entries of any other cell that shares one
    // of their buckets; those lie a cell or more (rounding aside) from the given cell, so a search
    // within a cell's size drops them.
    int NeighbourRuns(CellCoord c, PairKernels::Run* runs) const;

private:
    static std::uint64_t Key(CellCoord c) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.X) & 0x1FFFFFu) << 42) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.Y) & 0x1FFFFFu) << 21) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.Z) & 0x1FFFFFu));
    }
    std::uint32_t Bucket(CellCoord c) const {
        auto row = static_cast<std::uint32_t>(c.Y) * 19349663u ^ static_cast<std::uint32_t>(c.Z) * 83492791u;
        return (static_cast<std::uint32_t>(c.X) + row) & _mask;
    }

    float _cell = 1.0f;
    float _inverse = 1.0f;
    std::uint32_t _mask = 0;
    std::vector<std::uint32_t> _starts;
    std::vector<std::uint32_t> _next;
    // Per given entry.
    std::vector<std::uint32_t> _bucketOf;
    std::vector<std::uint64_t> _keyOf;
    // Per sorted entry.
    std::vector<int> _order;
    std::vector<std::uint64_t> _keys;
    std::vector<glm::vec3> _positions;
};

} // namespace Engine::Solver::Detail
