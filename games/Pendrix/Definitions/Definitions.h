#pragma once
// What one packing level differs from another by: the box, its cells, the baskets offered, the
// colour and the reward. Four definition files: Game, Items, LunchBoxes and Stages.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Pendrix::Definitions {

// A box's cells: the first index is x (columns toward world +X), the second y (rows, y = 0 at
// the box's +Z edge). true marks a cell an item may cover. In JSON an array over x of arrays
// over y.
using CellGrid = std::vector<std::vector<bool>>;

struct GameDef {
    std::string SlotObjectTemplate;
    std::string BasketObjectTemplate;
    // World size of one cell along world X, and along world Z.
    float SlotSizeX = 1.0f;
    float SlotSizeY = 1.0f;

    static void Describe(Engine::Json::Members<GameDef>& m) {
        m.Field("SlotObjectTemplate", &GameDef::SlotObjectTemplate);
        m.Field("BasketObjectTemplate", &GameDef::BasketObjectTemplate);
        m.Field("SlotSizeX", &GameDef::SlotSizeX);
        m.Field("SlotSizeY", &GameDef::SlotSizeY);
    }
};

struct BasketDef {
    std::string ItemId;
    std::int32_t Quantity = 1;

    bool operator==(const BasketDef&) const = default;
    static void Describe(Engine::Json::Members<BasketDef>& m) {
        m.Field("ItemId", &BasketDef::ItemId);
        m.Field("Quantity", &BasketDef::Quantity);
    }
};

} // namespace Games::Pendrix::Definitions

namespace Games::Pendrix::Definitions::Items {

// The footprint of an item; written as its number. Nothing rotates an item.
enum class ItemSize : std::int32_t {
    Size1x1 = 0,
    Size1x2 = 1,
    Size2x2 = 2,
    Size2x1 = 3,
    Size2x3 = 4,
    Size3x2 = 5,
    Size3x1 = 6,
    Size1x3 = 7,
    Size3x3 = 8,
    Size4x2 = 9,
};

// "Size1x1" ... "Size4x2"; empty for a value outside the table.
std::string ItemSizeName(ItemSize size);

struct ItemDef {
    // The k-th item of a basket shows template k modulo the count.
    std::vector<std::string> ObjectTemplates;
    ItemSize Size = ItemSize::Size1x1;

    static void Describe(Engine::Json::Members<ItemDef>& m) {
        m.Field("ObjectTemplates", &ItemDef::ObjectTemplates);
        m.Field("Size", &ItemDef::Size);
    }
};

struct ItemsDef {
    std::map<std::string, ItemDef> Items;

    // Authoring tool: adds an item for every template name not listed by any item yet, with
    // that name as its only template. Nothing calls it at run time.
    void AddItems(const std::vector<std::string>& templateNames);

    static void Describe(Engine::Json::Members<ItemsDef>& m) { m.Field("Items", &ItemsDef::Items); }
};

} // namespace Games::Pendrix::Definitions::Items

namespace Games::Pendrix::Definitions::LunchBoxes {

struct LunchBoxDef {
    std::string ObjectTemplate;
    CellGrid Map = CellGrid(5, std::vector<bool>(4, false));

    static void Describe(Engine::Json::Members<LunchBoxDef>& m) {
        m.Field("ObjectTemplate", &LunchBoxDef::ObjectTemplate);
        m.Field("Map", &LunchBoxDef::Map);
    }
};

struct LunchBoxesDef {
    std::map<std::string, LunchBoxDef> LunchBoxes;
    // The vertical distance between two boxes of the tower.
    float LunchBoxHeight = 0.0f;

    static void Describe(Engine::Json::Members<LunchBoxesDef>& m) {
        m.Field("LunchBoxes", &LunchBoxesDef::LunchBoxes);
        m.Field("LunchBoxHeight", &LunchBoxesDef::LunchBoxHeight);
    }
};

} // namespace Games::Pendrix::Definitions::LunchBoxes

namespace Games::Pendrix::Definitions::Stages {

struct LevelDef {
    std::string LunchBox;
    // HTML colour text of the box and its lid.
    std::string Color;
    std::vector<BasketDef> Baskets;
    std::int32_t Reward = 0;

    bool operator==(const LevelDef&) const = default;
    static void Describe(Engine::Json::Members<LevelDef>& m) {
        m.Field("LunchBox", &LevelDef::LunchBox);
        m.Field("Color", &LevelDef::Color);
        m.Field("Baskets", &LevelDef::Baskets);
        m.Field("Reward", &LevelDef::Reward);
    }
};

struct StageDef {
    std::vector<LevelDef> Levels;

    bool operator==(const StageDef&) const = default;
    static void Describe(Engine::Json::Members<StageDef>& m) { m.Field("Levels", &StageDef::Levels); }
};

struct StagesDef {
    std::vector<StageDef> Stages;

    static void Describe(Engine::Json::Members<StagesDef>& m) { m.Field("Stages", &StagesDef::Stages); }
};

} // namespace Games::Pendrix::Definitions::Stages

namespace Games::Pendrix::Definitions {

// The resource a definition file of this module is read from, "Definitions/Pendrix/<file>", as
// errors about its content name it.
std::string DefinitionFile(std::string_view file);

struct DefinitionsHolder {
    GameDef Game;
    Items::ItemsDef Items;
    LunchBoxes::LunchBoxesDef LunchBoxes;
    Stages::StagesDef Stages;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Game", &DefinitionsHolder::Game);
        d.File("Items", &DefinitionsHolder::Items);
        d.File("LunchBoxes", &DefinitionsHolder::LunchBoxes);
        d.File("Stages", &DefinitionsHolder::Stages);
    }

    // The lookups every caller makes; an unknown id fails with the map's key-not-found error.
    const Items::ItemDef& Item(const std::string& itemId) const;
    const LunchBoxes::LunchBoxDef& LunchBox(const std::string& lunchBoxId) const;
};

} // namespace Games::Pendrix::Definitions

GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::DefinitionsHolder, "Games.Pendrix.Definitions.DefinitionsHolder", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::GameDef, "Games.Pendrix.Definitions.GameDef", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::BasketDef, "Games.Pendrix.Definitions.BasketDef", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::Items::ItemsDef, "Games.Pendrix.Definitions.Items.ItemsDef", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::Items::ItemDef, "Games.Pendrix.Definitions.Items.ItemDef", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::Items::ItemSize, "Games.Pendrix.Definitions.Items.ItemSize", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::LunchBoxes::LunchBoxesDef,
                   "Games.Pendrix.Definitions.LunchBoxes.LunchBoxesDef", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::LunchBoxes::LunchBoxDef, "Games.Pendrix.Definitions.LunchBoxes.LunchBoxDef",
                   "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::Stages::StagesDef, "Games.Pendrix.Definitions.Stages.StagesDef", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::Stages::StageDef, "Games.Pendrix.Definitions.Stages.StageDef", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Definitions::Stages::LevelDef, "Games.Pendrix.Definitions.Stages.LevelDef", "Pendrix");
