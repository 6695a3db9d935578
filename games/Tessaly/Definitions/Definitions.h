#pragma once
// What shapes play in Tessaly: the item catalogue (which template, how much shelf room one item
// takes), the levels (which item fills the shelves, which one is the odd one and how it is
// turned) and the values of the debug explosion. Each holder member is a file of its own under
// "Definitions/Tessaly".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Tessaly::Definitions {

struct ItemDef {
    // A template of the label "Tessaly_Objects".
    std::string ObjectTemplate;
    // Metres of shelf one item takes along the shelf's x and z; the shelves lay out their
    // places from the main item's values.
    float ItemSizeX = 0.0f;
    float ItemSizeZ = 0.0f;

    static void Describe(Engine::Json::Members<ItemDef>& m) {
        m.Field("ObjectTemplate", &ItemDef::ObjectTemplate);
        m.Field("ItemSizeX", &ItemDef::ItemSizeX);
        m.Field("ItemSizeZ", &ItemDef::ItemSizeZ);
    }
};

struct ItemsDef {
    // Sorted by key.
    std::map<std::string, ItemDef> Items;

    static void Describe(Engine::Json::Members<ItemsDef>& m) { m.Field("Items", &ItemsDef::Items); }
};

struct LevelDef {
    std::string MainItem;
    std::string WrongItem;
    // Degrees about the odd item's vertical axis.
    float WrongAngle = 0.0f;

    static void Describe(Engine::Json::Members<LevelDef>& m) {
        m.Field("MainItem", &LevelDef::MainItem);
        m.Field("WrongItem", &LevelDef::WrongItem);
        m.Field("WrongAngle", &LevelDef::WrongAngle);
    }
};

struct LevelsDef {
    // Level i is shown by the scene's level i.
    std::vector<LevelDef> Levels;

    static void Describe(Engine::Json::Members<LevelsDef>& m) { m.Field("Levels", &LevelsDef::Levels); }
};

struct GameDef {
    float ExplosionForce = 0.0f;
    float ExplosionRadius = 0.0f;

    static void Describe(Engine::Json::Members<GameDef>& m) {
        m.Field("ExplosionForce", &GameDef::ExplosionForce);
        m.Field("ExplosionRadius", &GameDef::ExplosionRadius);
    }
};

struct DefinitionsHolder {
    ItemsDef Items;
    LevelsDef Levels;
    GameDef Game;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Items", &DefinitionsHolder::Items);
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Game", &DefinitionsHolder::Game);
    }
};

} // namespace Games::Tessaly::Definitions

GAMEHOST_TYPE_NAME(Games::Tessaly::Definitions::DefinitionsHolder, "Games.Tessaly.Definitions.DefinitionsHolder", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Definitions::ItemsDef, "Games.Tessaly.Definitions.ItemsDef", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Definitions::ItemDef, "Games.Tessaly.Definitions.ItemDef", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Definitions::LevelsDef, "Games.Tessaly.Definitions.LevelsDef", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Definitions::LevelDef, "Games.Tessaly.Definitions.LevelDef", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Definitions::GameDef, "Games.Tessaly.Definitions.GameDef", "Tessaly");
