#pragma once
// The footprint table and the small tools every part of the game uses on a box's working grid
// (true = free): copy, test and write a footprint, test for a full box, and the greedy search
// for free positions of a footprint. A position is the footprint's first cell (lowest x, lowest
// y); a footprint (w, h) at (x, y) covers [x + i, y + j] for 0 <= i < w, 0 <= j < h.
#include <iterator>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "games/Pendrix/Definitions/Definitions.h"

namespace Games::Pendrix::Logic {

using Definitions::CellGrid;
using Definitions::Items::ItemSize;

struct ItemSizeTools {
    // (x cells, y cells); any other value is an argument-out-of-range error for "itemSize".
    static glm::ivec2 GetSize(ItemSize itemSize);
};

// The positions the greedy scan takes, lazily: x outer, y inner; each position found covers its
// cells in the scan's own copy of the grid, so positions never overlap and the lowest wins.
// Every enumeration (every begin()) scans its own copy of the grid as it was handed in.
class FreeSlots {
public:
    class Iterator {
    public:
        using value_type = glm::ivec2;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        const glm::ivec2& operator*() const { return _state->Current; }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        bool operator==(std::default_sentinel_t) const { return !_state || _state->Done; }

    private:
        friend class FreeSlots;
        struct State {
            CellGrid Grid;
            glm::ivec2 Size{0};
            int X = 0;
            int Y = 0;
            glm::ivec2 Current{0};
            bool Done = false;
        };
        explicit Iterator(std::shared_ptr<State> state) : _state(std::move(state)) { Advance(); }
        void Advance();
        std::shared_ptr<State> _state;
    };

    FreeSlots(CellGrid grid, glm::ivec2 size) : _grid(std::move(grid)), _size(size) {}
    Iterator begin() const;
    std::default_sentinel_t end() const { return {}; }
    std::vector<glm::ivec2> ToVector() const;

private:
    CellGrid _grid;
    glm::ivec2 _size;
};

struct ArrayTools {
    static CellGrid Copy2DArray(const CellGrid& grid) { return grid; }
    // Every footprint cell at start is true; a footprint of no width or height always is.
    // Cells outside the grid count as not free.
    static bool CanBeOccupied(const CellGrid& grid, glm::ivec2 size, glm::ivec2 start);
    static void SetValue(CellGrid& grid, glm::ivec2 size, glm::ivec2 start, bool value);
    // No cell is true: the box is full.
    static bool Is2DArrayZero(const CellGrid& grid);
    // The grid handed in is not modified.
    static FreeSlots GetFreeSlots(const CellGrid& grid, glm::ivec2 size) { return FreeSlots(grid, size); }
    // Number of true cells.
    static int CountFree(const CellGrid& grid);
};

} // namespace Games::Pendrix::Logic
