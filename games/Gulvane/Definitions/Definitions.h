#pragma once
// The arena's numbers: levels (flock size and hole capacity), the holes' speed, the release
// interval, the match length, the players' names and colours, and the chickens' behaviour. Each
// holder member is a file of its own under "Definitions/Gulvane".
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/CurveDef.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Gulvane::Definitions {

using TimeSpan = Engine::Json::Ticks;

// Seconds of a time span, for waits and comparisons with game time.
inline double Seconds(TimeSpan span) { return std::chrono::duration<double>(span).count(); }

struct LevelDef {
    std::string DebugName;
    // Only the first level's scene is loaded.
    std::string Scene;
    std::int32_t ChickenSpawnCount = 0;
    std::int32_t ChickensAmountInHole = 0;

    static void Describe(Engine::Json::Members<LevelDef>& m) {
        m.Field("DebugName", &LevelDef::DebugName);
        m.Field("Scene", &LevelDef::Scene);
        m.Field("ChickenSpawnCount", &LevelDef::ChickenSpawnCount);
        m.Field("ChickensAmountInHole", &LevelDef::ChickensAmountInHole);
    }
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct PlayerDef {
    std::string Name;
    // HTML notation; text that is no colour gives transparent black.
    std::string UiProgressBarColor;

    static void Describe(Engine::Json::Members<PlayerDef>& m) {
        m.Field("Name", &PlayerDef::Name);
        m.Field("UiProgressBarColor", &PlayerDef::UiProgressBarColor);
    }
};

struct GameDef {
    float SpeedMetersPerSecond = 0.0f;
    TimeSpan UnsuckInterval{};
    TimeSpan RoundDuration{};
    // Entry i is the hole of scene group i; group 0 is the player's.
    std::vector<PlayerDef> Players;

    static void Describe(Engine::Json::Members<GameDef>& m) {
        m.Field("SpeedMetersPerSecond", &GameDef::SpeedMetersPerSecond);
        m.Field("UnsuckInterval", &GameDef::UnsuckInterval);
        m.Field("RoundDuration", &GameDef::RoundDuration);
        m.Field("Players", &GameDef::Players);
    }
};

struct ChickenAiDef {
    float WanderingDelayMin = 0.0f;
    float WanderingDelayMax = 0.0f;
    float WanderingNextPointRadiusMin = 0.0f;
    float WanderingNextPointRadiusMax = 0.0f;
    float WanderingSpeed = 0.0f;
    float SafeDistanceFromHoleAfterRun = 0.0f;
    float RunSpeedMax = 0.0f;
    // Factor on the fleeing speed over the chicken's ground distance to the hole.
    DefinitionsCore::Runtime::Common::CurveDef RunCurve;

    static void Describe(Engine::Json::Members<ChickenAiDef>& m) {
        m.Field("WanderingDelayMin", &ChickenAiDef::WanderingDelayMin);
        m.Field("WanderingDelayMax", &ChickenAiDef::WanderingDelayMax);
        m.Field("WanderingNextPointRadiusMin", &ChickenAiDef::WanderingNextPointRadiusMin);
        m.Field("WanderingNextPointRadiusMax", &ChickenAiDef::WanderingNextPointRadiusMax);
        m.Field("WanderingSpeed", &ChickenAiDef::WanderingSpeed);
        m.Field("SafeDistanceFromHoleAfterRun", &ChickenAiDef::SafeDistanceFromHoleAfterRun);
        m.Field("RunSpeedMax", &ChickenAiDef::RunSpeedMax);
        m.Field("RunCurve", &ChickenAiDef::RunCurve);
    }
};

struct DefinitionsHolder {
    LevelsDef Levels;
    GameDef Game;
    ChickenAiDef ChickenAi;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Game", &DefinitionsHolder::Game);
        d.File("ChickenAi", &DefinitionsHolder::ChickenAi);
    }
};

} // namespace Games::Gulvane::Definitions

GAMEHOST_TYPE_NAME(Games::Gulvane::Definitions::DefinitionsHolder, "Games.Gulvane.Definitions.DefinitionsHolder", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Definitions::LevelsDef, "Games.Gulvane.Definitions.LevelsDef", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Definitions::LevelDef, "Games.Gulvane.Definitions.LevelDef", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Definitions::GameDef, "Games.Gulvane.Definitions.GameDef", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Definitions::PlayerDef, "Games.Gulvane.Definitions.PlayerDef", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Definitions::ChickenAiDef, "Games.Gulvane.Definitions.ChickenAiDef", "Gulvane");
