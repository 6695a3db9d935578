#pragma once
// The hex field: an offset grid of tiles, columns along world X and rows along world Z, every odd
// row shifted by half a cell toward +X. Enemies advance toward growing x; the obstacle wall and
// the defender stand at the high-x edge.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/Marrowby/Behaviours/Behaviours.h"
#include "games/Marrowby/Definitions/Definitions.h"

namespace Games::Marrowby::Logic {

using Cell = glm::ivec2;

// What stands on a cell. The order matters: a cell can be tapped and can join a group only
// below Obstacle.
enum class OccupyReason : std::int32_t { None = 0, Character = 1, Obstacle = 2, Defender = 3 };

class HexData {
public:
    // A hole: no tile.
    HexData() = default;
    HexData(std::string type, Behaviours::HexBehaviour* behaviour) : _type(std::move(type)), _behaviour(behaviour) {}

    // The key of the tile's view; none for a hole.
    const std::optional<std::string>& Type() const { return _type; }
    // The tile; none for a hole, and none once the tile has sunk.
    Behaviours::HexBehaviour* Behaviour() const { return _behaviour.Get(); }
    bool IsHole() const { return !_type.has_value(); }

    // What stands on the cell; qualified, as the member carries the type's name.
    Logic::OccupyReason OccupyReason = Logic::OccupyReason::None;

private:
    std::optional<std::string> _type;
    Engine::Ref<Behaviours::HexBehaviour> _behaviour;
};

// One entry of a search: a cell and its number of expansion steps from the start.
struct HexSubPath {
    HexSubPath() = default;
    HexSubPath(Cell position, std::int32_t distance) : Position(position), Distance(distance) {}
    Cell Position{0, 0};
    std::int32_t Distance = 0;
    bool operator==(const HexSubPath&) const = default;
};

// Indexed [x][y]; every element is set, a hole holds an empty record.
using HexGrid = std::vector<std::vector<std::shared_ptr<HexData>>>;

struct HexFieldUtils {
    using Filter = std::function<bool(const HexData&)>;

    // The six neighbour offsets of an even row (index 0) and of an odd row (index 1), in the
    // order a search adds them.
    static const std::vector<Cell>& HexDirections(int parity);

    // One expansion step of a breadth-first search: appends each neighbour of searchPos that lies
    // in the grid, is no hole, is not in the result yet and passes the filter. Without directions
    // the neighbours of searchPos's row parity are taken.
    static void SearchWidth(const HexGrid& grid, const HexSubPath& searchPos, std::vector<HexSubPath>& result,
                            const Filter& filter = {}, const std::vector<Cell>* directions = nullptr);
};

class PositionsHelperLogic : public Core::Runtime::Initializables::IInitializable {
public:
    PositionsHelperLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override {}

    // Where the cell lies in the world, shiftHeight above the field.
    glm::vec3 GetPositionOnField(Cell cell, float shiftHeight) const;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    Definitions::FieldDef _fieldDef;
};

class HexFieldLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* IndestructableView = "Indestructable";
    static constexpr float SinkDepth = -4.0f;
    static constexpr float SinkSeconds = 1.0f;
    static constexpr float GrowSeconds = 1.0f;

    HexFieldLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~HexFieldLogic() = default;

    // Builds the grid from the first level.
    void Initialize() override;
    // Stops the sinking and refilling tweens; the tiles stay with the scene.
    void Terminate() override;

    std::vector<HexSubPath> GetBoundHexPositions(const Behaviours::HexBehaviour& tile) const;
    Engine::Tasks::Task MoveHexDownAsync(Cell cell, Engine::Tasks::CancellationToken token);
    Engine::Tasks::Task GenerateNewHexesAsync(std::vector<Cell> cells, Engine::Tasks::CancellationToken token);
    std::vector<Cell> GetWavePlaces() const;
    Cell GetPlaceForMovingForward(Cell cell) const;
    void ChangePositionOccupyReason(Cell cell, OccupyReason reason);
    std::vector<Cell> GetObstaclePlaces() const;
    Cell GetDefenderPlace() const;
    void RotateHex(Cell cell);
    Engine::Transform& GetPivotForCharacter(Cell cell) const;
    bool CanBeClicked(const Behaviours::HexBehaviour& tile) const;
    Cell GetPositionByHexBehaviour(const Behaviours::HexBehaviour& tile) const;
    void CreateRandomHex(int x, int y);
    void CreateHex(int x, int y, const std::string& type);
    std::vector<HexSubPath> FindAllWithTheSameType(Cell cell) const;

    // Inspection.
    int Width() const { return static_cast<int>(_data.size()); }
    int Height() const { return _data.empty() ? 0 : static_cast<int>(_data.front().size()); }
    const HexData& At(Cell cell) const;
    const HexGrid& Data() const { return _data; }

private:
    const Definitions::LevelDef& FirstLevel() const;
    HexData& DataAt(Cell cell) const;

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<PositionsHelperLogic> _positionsHelperLogic;
    HexGrid _data;
};

} // namespace Games::Marrowby::Logic

GAMEHOST_TYPE_NAME(Games::Marrowby::Logic::PositionsHelperLogic, "Games.Marrowby.Logic.PositionsHelperLogic", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Logic::HexFieldLogic, "Games.Marrowby.Logic.HexFieldLogic", "Marrowby");
