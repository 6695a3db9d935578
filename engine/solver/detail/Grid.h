#pragma once
// Neighbour search for particles that move every step: a uniform grid hashed into a table and
// filled by a counting sort. Entries of one bucket keep ascending particle order, and each entry
// carries its exact cell, so two cells that share a bucket never see each other's particles.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine::Solver::Detail {

struct CellCoord {
    int X = 0, Y = 0, Z = 0;
    bool operator==(const CellCoord&) const = default;
};

class HashGrid {
public:
    void Build(float cellSize, std::span<const int> particles, const glm::vec3* positions);

    float CellSize() const { return _cell; }
    CellCoord CellOf(glm::vec3 p) const {
        return {static_cast<int>(std::floor(p.x * _inverse)), static_cast<int>(std::floor(p.y * _inverse)),
                static_cast<int>(std::floor(p.z * _inverse))};
    }
    // Calls visit(particle, position) for every particle in the cell; the positions are the
    // ones the grid was built from, kept beside the entries so a walk reads one run of memory.
    template <class F>
    void ForCell(CellCoord cell, F&& visit) const {
        if (_starts.empty()) return;
        std::uint32_t bucket = Bucket(cell);
        const std::uint64_t key = Key(cell);
        for (std::uint32_t k = _starts[bucket]; k < _starts[bucket + 1]; ++k) {
            const Entry& entry = _entries[k];
            if (entry.Cell == key) visit(entry.Particle, entry.Position);
        }
    }
    // Every particle in the cells that the box [low, high] overlaps (a box wider than the limit
    // in cells falls back to every particle, checked by the caller).
    template <class F>
    void ForBox(glm::vec3 low, glm::vec3 high, F&& visit) const {
        CellCoord a = CellOf(low), b = CellOf(high);
        long long cells = static_cast<long long>(b.X - a.X + 1) * (b.Y - a.Y + 1) * (b.Z - a.Z + 1);
        if (cells > static_cast<long long>(_entries.size()) * 2 + 64) {
            for (const Entry& entry : _entries) visit(entry.Particle);
            return;
        }
        for (int z = a.Z; z <= b.Z; ++z)
            for (int y = a.Y; y <= b.Y; ++y)
                for (int x = a.X; x <= b.X; ++x) ForCell({x, y, z}, [&](int particle, const glm::vec3&) { visit(particle); });
    }

private:
    struct Entry {
        glm::vec3 Position;
        int Particle;
        std::uint64_t Cell;
    };
    static std::uint64_t Key(CellCoord c) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.X) & 0x1FFFFFu) << 42) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.Y) & 0x1FFFFFu) << 21) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.Z) & 0x1FFFFFu));
    }
    std::uint32_t Bucket(CellCoord c) const {
        auto h = static_cast<std::uint32_t>(c.X) * 73856093u ^ static_cast<std::uint32_t>(c.Y) * 19349663u ^
                 static_cast<std::uint32_t>(c.Z) * 83492791u;
        return h & _mask;
    }

    float _cell = 1.0f;
    float _inverse = 1.0f;
    std::uint32_t _mask = 0;
    std::vector<std::uint32_t> _starts;
    std::vector<std::uint32_t> _bucketOf;
    std::vector<Entry> _entries;
    std::vector<std::uint64_t> _cellOf;
    std::vector<std::uint32_t> _next;
};

} // namespace Engine::Solver::Detail
