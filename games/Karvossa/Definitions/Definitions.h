#pragma once
// What shapes play in Karvossa: the levels (shelves of item ids) and the items (the face template
// each id shows). Each holder member is a file of its own under "Definitions/Karvossa".
#include <map>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Karvossa::Definitions {

struct ShelfDef {
    // Bottom place first, at most four.
    std::vector<std::string> Items;
    static void Describe(Engine::Json::Members<ShelfDef>& m) { m.Field("Items", &ShelfDef::Items); }
};

struct LevelDef {
    // In screen order.
    std::vector<ShelfDef> Shelves;

    // The authoring rule: every id occurs a multiple of four times over all shelves.
    bool ValidateShelves() const;

    static void Describe(Engine::Json::Members<LevelDef>& m) { m.Field("Shelves", &LevelDef::Shelves); }
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct ItemDef {
    std::string ObjectTemplate;
    static void Describe(Engine::Json::Members<ItemDef>& m) { m.Field("ObjectTemplate", &ItemDef::ObjectTemplate); }
};

struct ItemsDef {
    std::map<std::string, ItemDef> Items;
    static void Describe(Engine::Json::Members<ItemsDef>& m) { m.Field("Items", &ItemsDef::Items); }
};

struct DefinitionsHolder {
    LevelsDef Levels;
    ItemsDef Items;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Items", &DefinitionsHolder::Items);
    }
};

} // namespace Games::Karvossa::Definitions

GAMEHOST_TYPE_NAME(Games::Karvossa::Definitions::DefinitionsHolder, "Games.Karvossa.Definitions.DefinitionsHolder", "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::Definitions::LevelsDef, "Games.Karvossa.Definitions.LevelsDef", "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::Definitions::LevelDef, "Games.Karvossa.Definitions.LevelDef", "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::Definitions::ShelfDef, "Games.Karvossa.Definitions.ShelfDef", "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::Definitions::ItemsDef, "Games.Karvossa.Definitions.ItemsDef", "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::Definitions::ItemDef, "Games.Karvossa.Definitions.ItemDef", "Karvossa");
