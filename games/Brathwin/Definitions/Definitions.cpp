/*
 * Answers lookups by id in the jar, pack and item maps, and checks the definitions against each
 * other. A lookup throws on an id that is absent, while the check gathers its findings as text and
 * returns them, so the caller decides what a broken set means. The lookups hand out references
 * into the holder's own maps, which stay valid as long as the entry does.
 */
#include "games/Brathwin/Definitions/Definitions.h"

#include <algorithm>

#include "engine/base/Exceptions.h"

namespace Games::Brathwin::Definitions {

namespace {
template <class Map>
const typename Map::mapped_type& Lookup(const Map& map, const std::string& key, const char* what) {
    auto found = map.find(key);
    if (found == map.end()) throw Engine::KeyNotFoundException(std::string(what) + " '" + key + "' is not defined");
    return found->second;
}
} // namespace

const JarDef& DefinitionsHolder::Jar(const std::string& id) const { return Lookup(Jars.Jars, id, "The jar"); }
const PackDef& DefinitionsHolder::Pack(const std::string& id) const { return Lookup(Packs.Packs, id, "The pack"); }
const ItemDef& DefinitionsHolder::Item(const std::string& id) const { return Lookup(Items.Items, id, "The item"); }

std::vector<std::string> DefinitionsHolder::FindBrokenRequirements(std::int32_t shelfPlaceCount) const {
    std::vector<std::string> broken;
    const auto& levels = Levels.Levels;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        for (std::size_t step = 0; step < levels[level].Steps.size(); ++step) {
            const auto& def = levels[level].Steps[step];
            // Levels and steps are counted from 0 in the text, as in the vectors.
            const std::string where = "Level " + std::to_string(level) + " step " + std::to_string(step);
            if (!Jars.Jars.contains(def.Jar)) broken.push_back(where + " names the jar '" + def.Jar + "', which is not defined");
            if (!Packs.Packs.contains(def.Pack)) broken.push_back(where + " names the pack '" + def.Pack + "', which is not defined");
            if (!Items.Items.contains(def.Item)) broken.push_back(where + " names the item '" + def.Item + "', which is not defined");
            if (def.ShelfPivotIndex < 0 || def.ShelfPivotIndex >= shelfPlaceCount) {
                broken.push_back(where + " puts its jar on shelf place " + std::to_string(def.ShelfPivotIndex) + " of " +
                                 std::to_string(shelfPlaceCount));
            }
        }
    }
    std::size_t enabled = 0;
    for (const auto& [id, item] : Items.Items) {
        // ReleaseAsync divides by this rate and doubles it to limit the items in a pack, so a rate
        // of 0 would leave no room for a single item.
        if (item.ItemsPerSecond < 1) broken.push_back("The item '" + id + "' releases fewer than 1 item per second");
        // The negated comparison also reports a volume that is not a number.
        if (!(item.Volume > 0.0f)) broken.push_back("The item '" + id + "' has no volume above 0");
        if (item.ObjectTemplates.empty()) broken.push_back("The item '" + id + "' has no object template");
        if (item.EnabledInVirtualLevels) ++enabled;
    }
    if (levels.empty()) broken.push_back("There is no level");
    if (Jars.Jars.empty()) broken.push_back("There is no jar");
    if (!levels.empty()) {
        // The last level sets how many enabled items and packs must exist: 4 steps with 3 enabled
        // items give a line, 3 steps with 3 do not.
        const std::size_t steps = levels.back().Steps.size();
        if (steps > enabled) {
            broken.push_back("The last level has " + std::to_string(steps) + " steps but only " + std::to_string(enabled) +
                             " items may be used in generated levels");
        }
        if (steps > Packs.Packs.size()) {
            broken.push_back("The last level has " + std::to_string(steps) + " steps but there are only " +
                             std::to_string(Packs.Packs.size()) + " packs");
        }
    }
    return broken;
}

} // namespace Games::Brathwin::Definitions
