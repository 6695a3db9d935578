/*
 * Turns the first level's visibility map into a grid of tile records, then searches, empties and
 * refills that grid. Initialize has to run before the cell methods, as they read the records it
 * makes, and PositionsHelperLogic must have copied its field definition before the first tile is
 * placed. Searches grow a result list through SearchWidth; tiles come from CreateHex, which puts a
 * template instance in the scene and stores a record pointing at it. Sinking destroys only the
 * scene object, so the record keeps its type until a refill replaces it.
 */
#include "games/Marrowby/Logic/HexField.h"

#include <algorithm>

#include "core/helpers/EnumerableExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/tween/Tweening.h"
#include "support/definitions/DefinitionErrors.h"

namespace Games::Marrowby::Logic {

using App::Runtime::DependencyInjection::DependencyScope;

namespace {

std::string CellText(Cell cell) { return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")"; }

// The x test comes first because the column's own length is read through x. Negative values are
// refused before the casts, which would turn them into huge indices.
bool InGrid(const HexGrid& grid, Cell cell) {
    return cell.x >= 0 && cell.x < static_cast<int>(grid.size()) && cell.y >= 0 &&
           cell.y < static_cast<int>(grid[static_cast<std::size_t>(cell.x)].size());
}

} // namespace

// ---- HexFieldUtils ---------------------------------------------------------------------------

const std::vector<Cell>& HexFieldUtils::HexDirections(int parity) {
    // With odd rows shifted toward +X, cell (3, 2) lies between (2, 1) and (3, 1), so an even row
    // reaches its upper and lower neighbours at x - 1 and x. For the odd cell (3, 1) they are at x
    // and x + 1.
    static const std::vector<Cell> even{{1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    static const std::vector<Cell> odd{{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}};
    return (parity & 1) == 0 ? even : odd;
}

void HexFieldUtils::SearchWidth(const HexGrid& grid, const HexSubPath& searchPos, std::vector<HexSubPath>& result,
                                const Filter& filter, const std::vector<Cell>* directions) {
    // searchPos may be an element of result, which grows below.
    const HexSubPath from = searchPos;
    // Parity comes from the cell being expanded, not from the start of the search, since the
    // offsets change with every row crossed.
    const auto& offsets = directions ? *directions : HexDirections(from.Position.y & 1);
    for (const auto& offset : offsets) {
        Cell neighbour = from.Position + offset;
        if (!InGrid(grid, neighbour)) continue;
        const auto& data = grid[static_cast<std::size_t>(neighbour.x)][static_cast<std::size_t>(neighbour.y)];
        if (!data || data->IsHole()) continue;
        // The result list doubles as the visited set. Only positions are compared, so a cell keeps
        // the distance at which it was first reached.
        bool known = std::ranges::any_of(result, [&](const HexSubPath& entry) { return entry.Position == neighbour; });
        if (known) continue;
        // The filter runs last, so it is only given a record that exists, is no hole and is not
        // yet listed.
        if (filter && !filter(*data)) continue;
        result.emplace_back(neighbour, from.Distance + 1);
    }
}

// ---- PositionsHelperLogic --------------------------------------------------------------------

PositionsHelperLogic::PositionsHelperLogic() { DependencyScope::Game().Inject(*this); }

void PositionsHelperLogic::Inject(Engine::Di::Injector& injector) { _defs = injector.Resolve<Definitions::DefinitionsHolder>(); }

// This is a copy: a later change to the holder's Field has no effect here until Initialize runs
// again.
void PositionsHelperLogic::Initialize() { _fieldDef = _defs->Field; }

glm::vec3 PositionsHelperLogic::GetPositionOnField(Cell cell, float shiftHeight) const {
    // The remainder keeps its sign: only the odd rows on the field's side of row 0 are shifted.
    float shift = cell.y % 2 == 1 ? _fieldDef.Width * 0.5f : 0.0f;
    // With Width 2 and Height 1.5, cell (3, 1) gets a shift of 1 and lands at x = 7, z = 1.5.
    return {_fieldDef.Width * static_cast<float>(cell.x) + shift, shiftHeight, _fieldDef.Height * static_cast<float>(cell.y)};
}

// ---- HexFieldLogic ---------------------------------------------------------------------------

HexFieldLogic::HexFieldLogic() { DependencyScope::Game().Inject(*this); }

void HexFieldLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _positionsHelperLogic = injector.Resolve<PositionsHelperLogic>();
}

// The reference points into the definitions, so it must not outlive them.
const Definitions::LevelDef& HexFieldLogic::FirstLevel() const {
    const auto& levels = _defs->Levels.Levels;
    if (levels.empty()) {
        throw Engine::ArgumentOutOfRangeException(
            "index", DefinitionsCore::Runtime::DefinitionErrorText("Definitions/Marrowby/Levels", "Levels", "Index was out of range: Levels holds no level."));
    }
    return levels.front();
}

void HexFieldLogic::Initialize() {
    const auto& visibility = FirstLevel().Visibility;
    const auto width = visibility.size();
    // An empty map has no front column to measure; height 0 then leaves an empty grid and the
    // loops below do nothing.
    const auto height = width ? visibility.front().size() : 0;
    // A ragged map would leave cells without a record; it is refused before any tile is made.
    for (std::size_t x = 0; x < width; ++x) {
        if (visibility[x].size() != height) {
            throw Engine::ArgumentException("The first level's Visibility is not rectangular: column " + std::to_string(x) +
                                                " has " + std::to_string(visibility[x].size()) + " rows, column 0 has " +
                                                std::to_string(height),
                                            "Visibility");
        }
    }
    _data.assign(width, {});
    for (auto& column : _data) {
        column.resize(height);
        // Each cell gets a record of its own. Resizing leaves null pointers, and DataAt
        // dereferences without a null check, so holes need a record too.
        for (auto& cell : column) cell = std::make_shared<HexData>();
    }

    auto protectedCells = GetObstaclePlaces();
    // Obstacles on odd rows stand one column before the edge, so the defender's cell (width - 1,
    // 1) is not among them and is added here.
    protectedCells.push_back(GetDefenderPlace());
    for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t y = 0; y < height; ++y) {
            // Visibility wins over protection: a protected cell that is not visible stays a hole.
            if (!visibility[x][y]) continue;
            Cell cell{static_cast<int>(x), static_cast<int>(y)};
            if (std::ranges::find(protectedCells, cell) != protectedCells.end()) CreateHex(cell.x, cell.y, IndestructableView);
            else CreateRandomHex(cell.x, cell.y);
        }
    }
}

// The sinking and growing tweens carry this same pointer as their id, which is how one call finds
// them all.
void HexFieldLogic::Terminate() { Engine::Tweening::Kill(static_cast<const void*>(this)); }

// Const here covers the grid, not the records behind its shared pointers, so a const method can
// still hand out a record that may be changed.
HexData& HexFieldLogic::DataAt(Cell cell) const {
    if (!InGrid(_data, cell))
        throw Engine::ArgumentOutOfRangeException("cell", "Index was outside the bounds of the array: " + CellText(cell));
    return *_data[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)];
}

const HexData& HexFieldLogic::At(Cell cell) const { return DataAt(cell); }

std::vector<HexSubPath> HexFieldLogic::GetBoundHexPositions(const Behaviours::HexBehaviour& tile) const {
    return FindAllWithTheSameType(GetPositionByHexBehaviour(tile));
}

Engine::Tasks::Task HexFieldLogic::MoveHexDownAsync(Cell cell, Engine::Tasks::CancellationToken token) {
    auto& tile = Engine::Deref(DataAt(cell).Behaviour(), "The cell has no tile to sink");
    // The tile can be destroyed by others during the wait, so the object is held by a Ref and
    // asked for again afterwards.
    Engine::Ref<Engine::SceneObject> object(&tile.GetSceneObject());
    auto tween = Engine::Tweening::DoMoveY(tile.GetTransform(), SinkDepth, SinkSeconds)
                     .SetEase(Engine::Tweening::Ease::OutQuad)
                     .SetId(static_cast<const void*>(this));
    Engine::Tasks::Task sinking = tween.AwaitCompletion(token);
    co_await sinking;
    if (auto* alive = object.Get()) Engine::Destroy(alive);
}

Engine::Tasks::Task HexFieldLogic::GenerateNewHexesAsync(std::vector<Cell> cells, Engine::Tasks::CancellationToken token) {
    auto sequence = Engine::Tweening::Sequence::Create();
    for (const auto& cell : cells) {
        CreateRandomHex(cell.x, cell.y);
        auto& transform = DataAt(cell).Behaviour()->GetTransform();
        // Scaled to nothing before the tween starts, so the new tile grows from zero instead of
        // showing at full size first.
        transform.SetLocalScale(glm::vec3(0.0f));
        // Every tween is inserted at time 0, so the tiles grow side by side and the refill takes
        // GrowSeconds however many cells there are.
        sequence.Insert(0.0f, Engine::Tweening::DoScale(transform, 1.0f, GrowSeconds).SetEase(Engine::Tweening::Ease::OutQuad));
    }
    sequence.SetId(static_cast<const void*>(this));
    Engine::Tasks::Task growing = sequence.AwaitCompletion(token);
    co_await growing;
}

std::vector<Cell> HexFieldLogic::GetWavePlaces() const { return FirstLevel().SpawnPositions; }

Cell HexFieldLogic::GetPlaceForMovingForward(Cell cell) const {
    static const std::vector<Cell> forward{{1, 0}};
    std::vector<HexSubPath> result;
    // The only direction is +x, so the result holds one cell or none. Obstacle and defender cells
    // pass the filter; a character, a hole or the grid's edge blocks. From (4, 2) the answer is
    // (5, 2), or (4, 2) itself when a character stands ahead.
    HexFieldUtils::SearchWidth(
        _data, HexSubPath(cell, 0), result, [](const HexData& data) { return data.OccupyReason != OccupyReason::Character; }, &forward);
    if (result.empty()) return cell;
    return Core::Runtime::Helpers::GetRandomElement(result).Position;
}

// The reason lives in the cell's record, so it is lost when CreateHex replaces that record.
void HexFieldLogic::ChangePositionOccupyReason(Cell cell, OccupyReason reason) { DataAt(cell).OccupyReason = reason; }

std::vector<Cell> HexFieldLogic::GetObstaclePlaces() const {
    const auto& visibility = FirstLevel().Visibility;
    const int width = static_cast<int>(visibility.size());
    std::vector<Cell> places;
    for (int x = 0; x < width; ++x) {
        const auto& column = visibility[static_cast<std::size_t>(x)];
        for (int y = 0; y < static_cast<int>(column.size()); ++y) {
            if (!column[static_cast<std::size_t>(y)]) continue;
            // For width 8 the wall takes x = 7 on even rows and x = 6 on odd ones. The half-cell
            // shift puts the latter at 6.5 cell widths, which keeps the wall nearly straight and
            // leaves (7, 1) behind it for the defender.
            if ((y % 2 == 0 && x == width - 1) || (y % 2 == 1 && x == width - 2)) places.push_back({x, y});
        }
    }
    return places;
}

// Derived from the width alone, 8 columns giving (7, 1); whether that cell is visible or has a
// second row is not checked here.
Cell HexFieldLogic::GetDefenderPlace() const { return {static_cast<int>(FirstLevel().Visibility.size()) - 1, 1}; }

void HexFieldLogic::RotateHex(Cell cell) {
    Engine::Deref(DataAt(cell).Behaviour(), "The cell has no tile to rotate").Rotate();
}

// The pivot comes from the tile now on the cell. A refill puts another tile there, so ask again
// after one instead of keeping the reference.
Engine::Transform& HexFieldLogic::GetPivotForCharacter(Cell cell) const {
    return Engine::Deref(DataAt(cell).Behaviour(), "The cell has no tile to stand on").PivotForCharacter();
}

bool HexFieldLogic::CanBeClicked(const Behaviours::HexBehaviour& tile) const {
    // None and Character pass, Obstacle and Defender do not; the tile's type plays no part.
    return DataAt(GetPositionByHexBehaviour(tile)).OccupyReason < OccupyReason::Obstacle;
}

Cell HexFieldLogic::GetPositionByHexBehaviour(const Behaviours::HexBehaviour& tile) const {
    for (std::size_t x = 0; x < _data.size(); ++x) {
        for (std::size_t y = 0; y < _data[x].size(); ++y) {
            // Tiles are matched by address. Holes and sunk tiles yield null, which cannot equal
            // the address of a real tile.
            if (_data[x][y]->Behaviour() == &tile) return {static_cast<int>(x), static_cast<int>(y)};
        }
    }
    throw Engine::ArgumentOutOfRangeException("hexBehaviour", "The tile is not on the field");
}

void HexFieldLogic::CreateRandomHex(int x, int y) {
    std::vector<std::string> destructable;
    for (const auto& [key, view] : _defs->HexViews.HexViews) {
        if (view.Desctructable) destructable.push_back(key);
    }
    // Checked before the random pick, which needs at least one element to choose from.
    if (destructable.empty()) throw Engine::InvalidOperationException("HexViews has no view whose Desctructable is true");
    CreateHex(x, y, Core::Runtime::Helpers::GetRandomElement(destructable));
}

void HexFieldLogic::CreateHex(int x, int y, const std::string& type) {
    Cell cell{x, y};
    DataAt(cell); // a cell outside the grid fails before anything is made
    const auto& views = _defs->HexViews.HexViews;
    auto view = views.find(type);
    if (view == views.end()) {
        throw Engine::KeyNotFoundException(DefinitionsCore::Runtime::DefinitionErrorText("Definitions/Marrowby/HexViews", "HexViews." + type,
                                                                                 "The given key '" + type + "' was not present in HexViews."));
    }
    auto objectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(DefinitionsCore::Runtime::RequireResourceName(
        view->second.ObjectTemplate, "Definitions/Marrowby/HexViews", "HexViews." + type + ".ObjectTemplate"));
    auto* object = objectTemplate->Instantiate();
    object->GetTransform().SetPosition(_positionsHelperLogic->GetPositionOnField(cell, 0.0f));
    auto* behaviour = object->GetComponent<Behaviours::HexBehaviour>();
    if (!behaviour) {
        // The instance is already in the scene, so it is destroyed before the throw; the cell's
        // old record stays untouched.
        Engine::Destroy(object);
        throw Engine::InvalidOperationException("The tile template " + view->second.ObjectTemplate + " has no HexBehaviour");
    }
    // The slot is replaced, not changed: a refill starts the cell over with no occupant.
    _data[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = std::make_shared<HexData>(type, behaviour);
}

std::vector<HexSubPath> HexFieldLogic::FindAllWithTheSameType(Cell cell) const {
    const auto start = DataAt(cell).Type();
    // The start enters unfiltered at distance 0, so the group is never empty. Starting from a hole
    // gives just that cell, as holes are never added.
    std::vector<HexSubPath> result{HexSubPath(cell, 0)};
    auto sameType = [&start](const HexData& data) { return data.Type() == start && data.OccupyReason < OccupyReason::Obstacle; };
    // The list is also the queue: entries appended by a step are expanded by later ones, hence an
    // index, which survives reallocation. Three equal tiles in a row, searched from one end, get
    // distances 0, 1 and 2.
    for (std::size_t index = 0; index < result.size(); ++index) HexFieldUtils::SearchWidth(_data, result[index], result, sameType);
    return result;
}

} // namespace Games::Marrowby::Logic
