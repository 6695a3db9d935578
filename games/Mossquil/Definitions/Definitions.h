#pragma once
// The cleaning game's tuning: the levels (only for the upgrade button's picture and the first
// level's scene), the driving, cash and trash numbers, the vehicle chain in key order and the
// kinds of trash. Each holder member is a file of its own under "Definitions/Mossquil".
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Mossquil::Definitions {

using TimeSpan = Engine::Json::Ticks;

// Seconds of a time span, for accumulators that count in game seconds.
inline float Seconds(TimeSpan span) { return std::chrono::duration<float>(span).count(); }
// A time span to the nearest whole millisecond, for waits.
inline std::chrono::milliseconds Milliseconds(TimeSpan span) { return std::chrono::round<std::chrono::milliseconds>(span); }

struct LevelDef {
    std::optional<std::string> DebugName;
    // Only the first level's scene is loaded.
    std::optional<std::string> Scene;
    std::int32_t ButtonSkinIndex = 0;

    static void Describe(Engine::Json::Members<LevelDef>& m) {
        m.Field("DebugName", &LevelDef::DebugName);
        m.Field("Scene", &LevelDef::Scene);
        m.Field("ButtonSkinIndex", &LevelDef::ButtonSkinIndex);
    }
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct GameDef {
    // Scaled swipe length (touch units) the finger must exceed before the vehicle drives.
    float MagnitudeForStartMoving = 0.0f;
    std::int32_t CashPilePerItems = 0;
    std::int32_t CashPerCashPile = 0;
    float TrashItemsScaleMin = 0.0f;
    float TrashItemsScaleMax = 0.0f;
    TimeSpan CashSpawnDelay{};
    TimeSpan CashSpawnInterval{};

    static void Describe(Engine::Json::Members<GameDef>& m) {
        m.Field("MagnitudeForStartMoving", &GameDef::MagnitudeForStartMoving);
        m.Field("CashPilePerItems", &GameDef::CashPilePerItems);
        m.Field("CashPerCashPile", &GameDef::CashPerCashPile);
        m.Field("TrashItemsScaleMin", &GameDef::TrashItemsScaleMin);
        m.Field("TrashItemsScaleMax", &GameDef::TrashItemsScaleMax);
        m.Field("CashSpawnDelay", &GameDef::CashSpawnDelay);
        m.Field("CashSpawnInterval", &GameDef::CashSpawnInterval);
    }
};

// One vehicle of the upgrade chain.
struct CharacterDef {
    std::optional<std::string> ObjectTemplate;
    std::int32_t MaxCapacity = 0;
    float SpeedMetersPerSecond = 0.0f;
    // Metres the bin volume rises for each new tower level.
    float VolumeUpPerItem = 0.0f;
    // Indexed by the level's ButtonSkinIndex.
    std::vector<std::string> UpgradeButtonSprites;
    std::int32_t UpgradeCost = 0;
    std::int32_t AmountSmallTrashPositionsPerTowerLevel = 0;
    // Puddle level (0..1) taken away per second while in reach.
    float PuddleSuckPerSecond = 0.0f;
    TimeSpan FacilityUnsuckItemInterval{};

    static void Describe(Engine::Json::Members<CharacterDef>& m) {
        m.Field("ObjectTemplate", &CharacterDef::ObjectTemplate);
        m.Field("MaxCapacity", &CharacterDef::MaxCapacity);
        m.Field("SpeedMetersPerSecond", &CharacterDef::SpeedMetersPerSecond);
        m.Field("VolumeUpPerItem", &CharacterDef::VolumeUpPerItem);
        m.Field("UpgradeButtonSprites", &CharacterDef::UpgradeButtonSprites);
        m.Field("UpgradeCost", &CharacterDef::UpgradeCost);
        m.Field("AmountSmallTrashPositionsPerTowerLevel", &CharacterDef::AmountSmallTrashPositionsPerTowerLevel);
        m.Field("PuddleSuckPerSecond", &CharacterDef::PuddleSuckPerSecond);
        m.Field("FacilityUnsuckItemInterval", &CharacterDef::FacilityUnsuckItemInterval);
    }
};

// The chain runs in ascending key order (byte order of the keys); the keys mean nothing else.
struct CharactersDef {
    std::map<std::string, CharacterDef> Characters;

    static void Describe(Engine::Json::Members<CharactersDef>& m) { m.Field("Characters", &CharactersDef::Characters); }
};

struct TrashItemDef {
    std::optional<std::string> ObjectTemplate;
    // Weight in the weighted pick; 0 or less is never picked.
    std::int32_t Probability = 0;
    // A big item takes a tower level of the bin for itself.
    bool BigObject = false;

    static void Describe(Engine::Json::Members<TrashItemDef>& m) {
        m.Field("ObjectTemplate", &TrashItemDef::ObjectTemplate);
        m.Field("Probability", &TrashItemDef::Probability);
        m.Field("BigObject", &TrashItemDef::BigObject);
    }
};

struct TrashItemsDef {
    std::map<std::string, TrashItemDef> TrashItems;

    static void Describe(Engine::Json::Members<TrashItemsDef>& m) { m.Field("TrashItems", &TrashItemsDef::TrashItems); }
};

struct DefinitionsHolder {
    LevelsDef Levels;
    GameDef Game;
    CharactersDef Characters;
    TrashItemsDef TrashItems;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Game", &DefinitionsHolder::Game);
        d.File("Characters", &DefinitionsHolder::Characters);
        d.File("TrashItems", &DefinitionsHolder::TrashItems);
    }
};

} // namespace Games::Mossquil::Definitions

GAMEHOST_TYPE_NAME(Games::Mossquil::Definitions::DefinitionsHolder, "Games.Mossquil.Definitions.DefinitionsHolder", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Definitions::LevelsDef, "Games.Mossquil.Definitions.LevelsDef", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Definitions::LevelDef, "Games.Mossquil.Definitions.LevelDef", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Definitions::GameDef, "Games.Mossquil.Definitions.GameDef", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Definitions::CharactersDef, "Games.Mossquil.Definitions.CharactersDef", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Definitions::CharacterDef, "Games.Mossquil.Definitions.CharacterDef", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Definitions::TrashItemsDef, "Games.Mossquil.Definitions.TrashItemsDef", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Definitions::TrashItemDef, "Games.Mossquil.Definitions.TrashItemDef", "Mossquil");
