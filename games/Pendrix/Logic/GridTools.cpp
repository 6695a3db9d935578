/*
 * Answers where items of a given size fit in a box's cell grid, in which true means free. The
 * array helpers test, mark and count cells, and FreeSlots uses them to walk the grid and yield
 * places that don't overlap. The walk marks cells in its own copy of the grid, so finding places
 * doesn't occupy them in the source.
 */
#include "games/Pendrix/Logic/GridTools.h"

#include <string>

#include "engine/base/Exceptions.h"

namespace Games::Pendrix::Logic {

// x counts columns and y rows, as in CellGrid: Size2x3 gives {2, 3}, two columns by three rows.
glm::ivec2 ItemSizeTools::GetSize(ItemSize itemSize) {
    switch (itemSize) {
    case ItemSize::Size1x1: return {1, 1};
    case ItemSize::Size1x2: return {1, 2};
    case ItemSize::Size2x2: return {2, 2};
    case ItemSize::Size2x1: return {2, 1};
    case ItemSize::Size2x3: return {2, 3};
    case ItemSize::Size3x2: return {3, 2};
    case ItemSize::Size3x1: return {3, 1};
    case ItemSize::Size1x3: return {1, 3};
    case ItemSize::Size3x3: return {3, 3};
    case ItemSize::Size4x2: return {4, 2};
    }
    // Unlike ItemSizeName, an unknown value throws, because no footprint could stand for it.
    throw Engine::ArgumentOutOfRangeException(
        "itemSize", "Specified argument was out of the range of valid values. (Parameter 'itemSize'; actual value " +
                        std::to_string(static_cast<int>(itemSize)) + ")");
}

namespace {
int Length0(const CellGrid& grid) { return static_cast<int>(grid.size()); }
// The first column's length speaks for all, so the grid is taken to be rectangular. The empty
// check is needed because front() on an empty vector is undefined.
int Length1(const CellGrid& grid) { return grid.empty() ? 0 : static_cast<int>(grid.front().size()); }
// A cell outside the grid reads as not free, which spares CanBeOccupied any bounds checks of its
// own.
bool Cell(const CellGrid& grid, int x, int y) {
    if (x < 0 || x >= Length0(grid)) return false;
    const auto& column = grid[static_cast<std::size_t>(x)];
    if (y < 0 || y >= static_cast<int>(column.size())) return false;
    return column[static_cast<std::size_t>(y)];
}
} // namespace

bool ArrayTools::CanBeOccupied(const CellGrid& grid, glm::ivec2 size, glm::ivec2 start) {
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            if (!Cell(grid, start.x + i, start.y + j)) return false;
        }
    }
    return true;
}

// Cells outside the grid are skipped, not reported. In a 5 by 4 grid, size {2, 2} at {4, 3} writes
// only cell {4, 3}.
void ArrayTools::SetValue(CellGrid& grid, glm::ivec2 size, glm::ivec2 start, bool value) {
    for (int i = 0; i < size.x; ++i) {
        int x = start.x + i;
        if (x < 0 || x >= Length0(grid)) continue;
        auto& column = grid[static_cast<std::size_t>(x)];
        for (int j = 0; j < size.y; ++j) {
            int y = start.y + j;
            if (y < 0 || y >= static_cast<int>(column.size())) continue;
            column[static_cast<std::size_t>(y)] = value;
        }
    }
}

// True when no cell is free, which includes a grid without cells.
bool ArrayTools::Is2DArrayZero(const CellGrid& grid) { return CountFree(grid) == 0; }

int ArrayTools::CountFree(const CellGrid& grid) {
    int count = 0;
    for (const auto& column : grid)
        for (bool cell : column) count += cell ? 1 : 0;
    return count;
}

FreeSlots::Iterator FreeSlots::begin() const {
    auto state = std::make_shared<Iterator::State>();
    // Each begin() starts a new walk on a fresh copy, so an earlier walk's marks don't affect it.
    state->Grid = ArrayTools::Copy2DArray(_grid);
    state->Size = _size;
    return Iterator(std::move(state));
}

std::vector<glm::ivec2> FreeSlots::ToVector() const {
    std::vector<glm::ivec2> positions;
    for (auto position : *this) positions.push_back(position);
    return positions;
}

// Greedy scan, down each column before moving to the next. A fully free 5 by 4 grid with size {2,
// 2} yields {0, 0}, {0, 2}, {2, 0} and {2, 2}; column 4 stays unused.
void FreeSlots::Iterator::Advance() {
    auto& s = *_state;
    if (s.Done) return;
    // The last start at which the size still fits. A size larger than the grid makes this
    // negative, so the loops don't run and the walk is done at once.
    const int lastX = Length0(s.Grid) - s.Size.x;
    const int lastY = Length1(s.Grid) - s.Size.y;
    // X and Y live in the state, so the next call resumes where this one stopped. Y is reset only
    // when X moves on.
    for (; s.X <= lastX; ++s.X, s.Y = 0) {
        for (; s.Y <= lastY; ++s.Y) {
            glm::ivec2 position{s.X, s.Y};
            if (!ArrayTools::CanBeOccupied(s.Grid, s.Size, position)) continue;
            // Takes the found cells out of the copy, so later places can't overlap this one.
            ArrayTools::SetValue(s.Grid, s.Size, position, false);
            s.Current = position;
            // The return skips the loop's own increment, so Y is stepped by hand.
            ++s.Y;
            return;
        }
    }
    s.Done = true;
}

} // namespace Games::Pendrix::Logic
