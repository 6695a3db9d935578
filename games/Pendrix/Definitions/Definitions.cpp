/*
 * Names item sizes, adds items for template names that have none, and answers lookups by id in the
 * loaded definitions. Both lookups share one template, so an unknown id produces the same form of
 * error, naming the definition file, the member and the key.
 */
#include "games/Pendrix/Definitions/Definitions.h"

#include <algorithm>
#include <set>

#include "engine/base/Exceptions.h"
#include "support/definitions/DefinitionErrors.h"

namespace Games::Pendrix::Definitions::Items {

std::string ItemSizeName(ItemSize size) {
    switch (size) {
    case ItemSize::Size1x1: return "Size1x1";
    case ItemSize::Size1x2: return "Size1x2";
    case ItemSize::Size2x2: return "Size2x2";
    case ItemSize::Size2x1: return "Size2x1";
    case ItemSize::Size2x3: return "Size2x3";
    case ItemSize::Size3x2: return "Size3x2";
    case ItemSize::Size3x1: return "Size3x1";
    case ItemSize::Size1x3: return "Size1x3";
    case ItemSize::Size3x3: return "Size3x3";
    case ItemSize::Size4x2: return "Size4x2";
    }
    // Reached when a number outside the enum was cast to ItemSize. The switch has no default, so a
    // compiler can warn about a size added without a name.
    return {};
}

void ItemsDef::AddItems(const std::vector<std::string>& templateNames) {
    std::set<std::string> listed;
    // The templates of each item are gathered, not the ids, so a name that is only a second look
    // of an existing item gets no item of its own.
    for (const auto& [id, item] : Items) listed.insert(item.ObjectTemplates.begin(), item.ObjectTemplates.end());
    for (const auto& name : templateNames) {
        if (listed.contains(name)) continue;
        ItemDef item;
        item.ObjectTemplates.push_back(name);
        // The template name doubles as the item id, and Size keeps its Size1x1 default.
        Items[name] = std::move(item);
        // Makes a name repeated within templateNames count once.
        listed.insert(name);
    }
}

} // namespace Games::Pendrix::Definitions::Items

namespace Games::Pendrix::Definitions {

std::string DefinitionFile(std::string_view file) { return "Definitions/Pendrix/" + std::string(file); }

namespace {
// Returns a reference into the map, valid as long as that entry exists. A missing item "Apple" is
// reported against "Definitions/Pendrix/Items" with the member path "Items.Apple".
template <class Map>
const typename Map::mapped_type& Lookup(const Map& map, const std::string& key, std::string_view file, std::string_view member) {
    auto found = map.find(key);
    if (found == map.end()) {
        throw Engine::KeyNotFoundException(DefinitionsCore::Runtime::DefinitionErrorText(
            DefinitionFile(file), std::string(member) + "." + key, "The given key '" + key + "' was not present in the dictionary."));
    }
    return found->second;
}
} // namespace

const Items::ItemDef& DefinitionsHolder::Item(const std::string& itemId) const { return Lookup(Items.Items, itemId, "Items", "Items"); }

const LunchBoxes::LunchBoxDef& DefinitionsHolder::LunchBox(const std::string& lunchBoxId) const {
    return Lookup(LunchBoxes.LunchBoxes, lunchBoxId, "LunchBoxes", "LunchBoxes");
}

} // namespace Games::Pendrix::Definitions
