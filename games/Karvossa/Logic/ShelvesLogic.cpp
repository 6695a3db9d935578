/*
 * Holds the shelves of the current level and moves runs of equal ids between them. LoadLevel
 * copies one authored level into _shelves; until then every shelf index is out of range.
 * MakeTransaction then takes ids one by one from the source, puts them on the target and lets the
 * target clear. Shelves fill from the bottom and empty from the top, so their filled places stay
 * together without gaps.
 */
#include "games/Karvossa/Logic/ShelvesLogic.h"

#include <algorithm>
#include <map>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"

namespace Games::Karvossa {

namespace Definitions {

bool LevelDef::ValidateShelves() const {
    std::map<std::string, std::size_t> counts;
    for (const auto& shelf : Shelves)
        for (const auto& item : shelf.Items) ++counts[item];
    // The low two bits are zero for multiples of four: a count of 8 gives 0, a count of 6 gives 2
    // and fails. A level without items passes.
    return std::ranges::all_of(counts, [](const auto& entry) { return (entry.second & 3u) == 0; });
}

} // namespace Definitions

namespace Logic {

ShelfData::ShelfData(const std::vector<std::string>& items) {
    if (items.size() > PlaceCount)
        throw Engine::ArgumentOutOfRangeException("items", "A shelf holds at most 4 items, not " + std::to_string(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) _places[i] = items[i];
}

std::int32_t ShelfData::GetTakeableCount(std::int32_t& start) const {
    start = -1;
    std::int32_t count = 0;
    const std::string* top = nullptr;
    for (int place = PlaceCount - 1; place >= 0; --place) {
        const auto& value = _places[static_cast<std::size_t>(place)];
        // Empty places above the top item are passed over. For a, b, b, empty the run starts at
        // place 2 and counts 2, ending at a.
        if (!value) continue;
        if (!top) {
            start = place;
            top = &*value;
            count = 1;
        } else if (*value == *top) {
            ++count;
        } else {
            break;
        }
    }
    return count;
}

std::int32_t ShelfData::GetPutableCount() const {
    return static_cast<std::int32_t>(std::ranges::count_if(_places, [](const Place& place) { return !place; }));
}

std::string ShelfData::Take(std::int32_t& placeIndex) {
    for (int place = PlaceCount - 1; place >= 0; --place) {
        auto& value = _places[static_cast<std::size_t>(place)];
        if (!value) continue;
        std::string id = std::move(*value);
        value.reset();
        placeIndex = place;
        return id;
    }
    throw Engine::ArgumentOutOfRangeException("placeIndex", "The shelf is empty: nothing to take");
}

std::int32_t ShelfData::Put(const std::string& id) {
    for (int place = 0; place < PlaceCount; ++place) {
        auto& value = _places[static_cast<std::size_t>(place)];
        if (value) continue;
        value = id;
        return place;
    }
    throw Engine::ArgumentOutOfRangeException("id", "The shelf is full: no place for " + id);
}

bool ShelfData::TryMatch() {
    // Four empty places would compare equal too, so an empty bottom place rules out a match first.
    if (!_places[0]) return false;
    for (const auto& place : _places)
        if (place != _places[0]) return false;
    for (auto& place : _places) place.reset();
    return true;
}

ShelvesLogic::ShelvesLogic() { App::Runtime::DependencyInjection::DependencyScope::Game().Inject(*this); }

ShelvesLogic::ShelvesLogic(std::shared_ptr<Definitions::DefinitionsHolder> definitionsHolder)
    : _definitionsHolder(std::move(definitionsHolder)) {}

void ShelvesLogic::Inject(Engine::Di::Injector& injector) { _definitionsHolder = injector.Resolve<Definitions::DefinitionsHolder>(); }

void ShelvesLogic::LoadLevel(std::int32_t levelIndex) {
    const auto& levels = Engine::Deref(_definitionsHolder.get(), "The shelves have no definitions").Levels.Levels;
    if (levelIndex < 0 || static_cast<std::size_t>(levelIndex) >= levels.size())
        throw Engine::ArgumentOutOfRangeException("levelIndex", "Karvossa has no level " + std::to_string(levelIndex));
    std::vector<ShelfData> shelves;
    for (const auto& shelf : levels[static_cast<std::size_t>(levelIndex)].Shelves) shelves.emplace_back(shelf.Items);
    // Swapped in after each shelf was built, so a shelf with too many ids throws and leaves the
    // former level in place.
    _shelves = std::move(shelves);
}

ShelfData& ShelvesLogic::At(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _shelves.size())
        throw Engine::ArgumentOutOfRangeException("shelfIndex", "There is no shelf " + std::to_string(index));
    return _shelves[static_cast<std::size_t>(index)];
}

const ShelfData& ShelvesLogic::Shelf(std::int32_t index) const { return const_cast<ShelvesLogic*>(this)->At(index); }

TransactionResult ShelvesLogic::MakeTransaction(std::int32_t from, std::int32_t to) {
    auto& source = At(from);
    auto& target = At(to);
    TransactionResult result;
    std::int32_t start = -1;
    // Fixed before the first item moves, since each move changes both numbers. A run of 3 onto a
    // shelf with 2 empty places moves 2 and leaves 1 behind. The target's top id is not compared,
    // so differing items may be stacked.
    const std::int32_t count = std::min(source.GetTakeableCount(start), target.GetPutableCount());
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t placeFrom = -1;
        std::string id = source.Take(placeFrom);
        std::int32_t placeTo = target.Put(id);
        result.AddResult(placeFrom, placeTo);
    }
    // Runs even when nothing moved, so a target loaded with four equal ids clears as well.
    if (target.TryMatch()) result.SetMatched();
    return result;
}

} // namespace Logic

} // namespace Games::Karvossa
