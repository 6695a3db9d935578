#pragma once
// Everything that shapes play in Marrowby: the field's spacing and the opening timeline, the
// level layouts, the tile views, the characters and the obstacles. Each holder member is a file
// of its own under "Definitions/Marrowby".
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Marrowby::Definitions {

using TimeSpan = Engine::Json::Ticks;

// Seconds of a time span, for waits.
inline double Seconds(TimeSpan span) { return std::chrono::duration<double>(span).count(); }

struct FieldDef {
    // Column spacing along world X; odd rows are shifted by half of it.
    float Width = 0.0f;
    // Row spacing along world Z.
    float Height = 0.0f;
    TimeSpan InitialWait{};
    TimeSpan CameraZoomIn{};
    TimeSpan MarrowbyWait1{};
    TimeSpan MarrowbyWait2{};
    TimeSpan CameraZoomOut{};
    TimeSpan MoveWait{};

    static void Describe(Engine::Json::Members<FieldDef>& m) {
        m.Field("Width", &FieldDef::Width);
        m.Field("Height", &FieldDef::Height);
        m.Field("InitialWait", &FieldDef::InitialWait);
        m.Field("CameraZoomIn", &FieldDef::CameraZoomIn);
        m.Field("MarrowbyWait1", &FieldDef::MarrowbyWait1);
        m.Field("MarrowbyWait2", &FieldDef::MarrowbyWait2);
        m.Field("CameraZoomOut", &FieldDef::CameraZoomOut);
        m.Field("MoveWait", &FieldDef::MoveWait);
    }
};

struct LevelDef {
    // Indexed [x][y]: the outer list runs over the columns, each column over the rows. false is
    // a hole.
    std::vector<std::vector<bool>> Visibility;
    // One enemy per entry, in this order.
    std::vector<glm::ivec2> SpawnPositions;

    static void Describe(Engine::Json::Members<LevelDef>& m) {
        m.Field("Visibility", &LevelDef::Visibility);
        m.Field("SpawnPositions", &LevelDef::SpawnPositions);
    }
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct HexViewDef {
    std::string ObjectTemplate;
    // Lets the random fill choose this view; it does not protect a tile from sinking.
    bool Desctructable = false;

    static void Describe(Engine::Json::Members<HexViewDef>& m) {
        m.Field("ObjectTemplate", &HexViewDef::ObjectTemplate);
        m.Field("Desctructable", &HexViewDef::Desctructable);
    }
};

struct HexViewsDef {
    std::map<std::string, HexViewDef> HexViews;
    static void Describe(Engine::Json::Members<HexViewsDef>& m) { m.Field("HexViews", &HexViewsDef::HexViews); }
};

struct CharacterDef {
    std::string ObjectTemplate;
    std::int32_t StartHealth = 0;
    bool Enemy = false;

    static void Describe(Engine::Json::Members<CharacterDef>& m) {
        m.Field("ObjectTemplate", &CharacterDef::ObjectTemplate);
        m.Field("StartHealth", &CharacterDef::StartHealth);
        m.Field("Enemy", &CharacterDef::Enemy);
    }
};

struct CharactersDef {
    std::map<std::string, CharacterDef> Characters;
    static void Describe(Engine::Json::Members<CharactersDef>& m) { m.Field("Characters", &CharactersDef::Characters); }
};

struct ObstacleDef {
    // Not read: an obstacle shows the template named by its key.
    std::string ObjectTemplate;
    static void Describe(Engine::Json::Members<ObstacleDef>& m) { m.Field("ObjectTemplate", &ObstacleDef::ObjectTemplate); }
};

struct ObstaclesDef {
    std::map<std::string, ObstacleDef> Obstacles;
    static void Describe(Engine::Json::Members<ObstaclesDef>& m) { m.Field("Obstacles", &ObstaclesDef::Obstacles); }
};

struct DefinitionsHolder {
    FieldDef Field;
    LevelsDef Levels;
    HexViewsDef HexViews;
    CharactersDef Characters;
    ObstaclesDef Obstacles;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Field", &DefinitionsHolder::Field);
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("HexViews", &DefinitionsHolder::HexViews);
        d.File("Characters", &DefinitionsHolder::Characters);
        d.File("Obstacles", &DefinitionsHolder::Obstacles);
    }
};

} // namespace Games::Marrowby::Definitions

GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::DefinitionsHolder, "Games.Marrowby.Definitions.DefinitionsHolder", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::FieldDef, "Games.Marrowby.Definitions.FieldDef", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::LevelsDef, "Games.Marrowby.Definitions.LevelsDef", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::LevelDef, "Games.Marrowby.Definitions.LevelDef", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::HexViewsDef, "Games.Marrowby.Definitions.HexViewsDef", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::HexViewDef, "Games.Marrowby.Definitions.HexViewDef", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::CharactersDef, "Games.Marrowby.Definitions.CharactersDef", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::CharacterDef, "Games.Marrowby.Definitions.CharacterDef", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::ObstaclesDef, "Games.Marrowby.Definitions.ObstaclesDef", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Definitions::ObstacleDef, "Games.Marrowby.Definitions.ObstacleDef", "Marrowby");
