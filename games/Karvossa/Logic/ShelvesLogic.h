#pragma once
// The puzzle's model: shelves of four places, the run of equal items at the top of a shelf, and
// the move of that run onto another shelf, after which a target of four equal items clears. It
// knows nothing of views; the screen animates what a move reports.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lifecycle/IInitializable.h"
#include "engine/di/Injector.h"
#include "games/Karvossa/Definitions/Definitions.h"

namespace Games::Karvossa::Logic {

class ShelfData {
public:
    static constexpr int PlaceCount = 4;
    using Place = std::optional<std::string>;

    ShelfData() = default;
    // Place i takes the i-th id; more than four ids fail with ArgumentOutOfRangeException.
    explicit ShelfData(const std::vector<std::string>& items);

    const std::array<Place, PlaceCount>& Places() const { return _places; }

    // The length of the run of equal ids at the top; `start` is the top item's place, -1 when
    // the shelf is empty.
    std::int32_t GetTakeableCount(std::int32_t& start) const;
    std::int32_t GetPutableCount() const;
    // The top id, its place emptied; an empty shelf fails with ArgumentOutOfRangeException.
    std::string Take(std::int32_t& placeIndex);
    // Into the lowest empty place, whose index it answers; a full shelf fails with
    // ArgumentOutOfRangeException.
    std::int32_t Put(const std::string& id);
    // Four equal ids clear the shelf.
    bool TryMatch();

private:
    std::array<Place, PlaceCount> _places{};
};

struct TransactionResult {
    // For each moved item in move order: the place it left on the source shelf.
    std::vector<std::int32_t> ShelfIndexFrom;
    // For each moved item: the place it took on the target shelf.
    std::vector<std::int32_t> ShelfIndexTo;
    bool Matched = false;

    std::int32_t Count() const { return static_cast<std::int32_t>(ShelfIndexFrom.size()); }
    void AddResult(std::int32_t shelfIndexFrom, std::int32_t shelfIndexTo) {
        ShelfIndexFrom.push_back(shelfIndexFrom);
        ShelfIndexTo.push_back(shelfIndexTo);
    }
    void SetMatched() { Matched = true; }
};

class ShelvesLogic : public Core::Runtime::Initializables::IInitializable {
public:
    // Takes the definitions from DependencyScope::Game.
    ShelvesLogic();
    explicit ShelvesLogic(std::shared_ptr<Definitions::DefinitionsHolder> definitionsHolder);
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override {}
    void Terminate() override {}

    // A level index outside the authored levels fails with ArgumentOutOfRangeException.
    void LoadLevel(std::int32_t levelIndex);
    // Shelf indexes outside the level fail with ArgumentOutOfRangeException.
    TransactionResult MakeTransaction(std::int32_t from, std::int32_t to);

    const std::vector<ShelfData>& Shelves() const { return _shelves; }
    const ShelfData& Shelf(std::int32_t index) const;

private:
    ShelfData& At(std::int32_t index);

    std::shared_ptr<Definitions::DefinitionsHolder> _definitionsHolder;
    std::vector<ShelfData> _shelves;
};

} // namespace Games::Karvossa::Logic

GAMEHOST_TYPE_NAME(Games::Karvossa::Logic::ShelvesLogic, "Games.Karvossa.Logic.ShelvesLogic", "Karvossa");
