#pragma once
// The painting game's numbers: the emitters' speed, the conveyor with its waves in play order
// (each a bucket, pipe or final wave, named in the JSON by "$type") and the table of paint
// colours. Each holder member is a file of its own under "Definitions/Quendra".
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/base/Color.h"
#include "engine/json/Json.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Quendra::Definitions {

using TimeSpan = Engine::Json::Ticks;

// Seconds of a time span, for waits and tween lengths.
inline double Seconds(TimeSpan span) { return std::chrono::duration<double>(span).count(); }

struct GameDef {
    // Given to the matching emitters while a colour button is held.
    float EmitterSpeed = 0.0f;

    static void Describe(Engine::Json::Members<GameDef>& m) { m.Field("EmitterSpeed", &GameDef::EmitterSpeed); }
};

// A wave of no kind of its own: what an entry without "$type" reads as, which no conveyor mode
// takes.
struct ConveyorWaveDef {
    // The sprite the screen shows while the wave runs.
    std::string Target;

    virtual ~ConveyorWaveDef() = default;
    static void Describe(Engine::Json::Members<ConveyorWaveDef>& m);
};

// The mesh's local pose during a bucket or pipe wave: position, and Euler angles in degrees.
#define QUENDRA_WAVE_POSE_FIELDS                                                                                           \
    float PositionX = 0.0f;                                                                                                \
    float PositionY = 0.0f;                                                                                                \
    float PositionZ = 0.0f;                                                                                                \
    float RotationX = 0.0f;                                                                                                \
    float RotationY = 0.0f;                                                                                                \
    float RotationZ = 0.0f;                                                                                                \
    glm::vec3 Position() const { return {PositionX, PositionY, PositionZ}; }                                              \
    glm::vec3 Rotation() const { return {RotationX, RotationY, RotationZ}; }

struct ConveyorBucketWaveDef : ConveyorWaveDef {
    QUENDRA_WAVE_POSE_FIELDS
    // The key of the bucket's colour in the colour table, also read as a colour by itself for
    // the splash particles.
    std::string Color;
    // Per second: how fast the mesh approaches its dipped or undipped pose.
    float Force = 0.0f;

    static void Describe(Engine::Json::Members<ConveyorBucketWaveDef>& m);
};

struct ConveyorPipeWaveDef : ConveyorWaveDef {
    QUENDRA_WAVE_POSE_FIELDS
    // Colour keys offered as buttons, in button order.
    std::vector<std::string> Colors;
    // The part of an emitter's object name that picks the emitters of this wave; empty: all.
    std::string EmitterFilter;

    static void Describe(Engine::Json::Members<ConveyorPipeWaveDef>& m);
};

#undef QUENDRA_WAVE_POSE_FIELDS

struct ConveyorFinalWaveDef : ConveyorWaveDef {
    static void Describe(Engine::Json::Members<ConveyorFinalWaveDef>& m);
};

struct ConveyorDef {
    // The object template of the painted object.
    std::string Object;
    std::int32_t ObjectCount = 0;
    TimeSpan IntervalBetweenObjects{};
    // One ride from start to finish; also the length of the dip profile.
    TimeSpan TimeFromStartToFinish{};
    TimeSpan DelayBeforeDeactivateWave{};
    TimeSpan DelayBeforeActivateWave{};
    std::vector<std::shared_ptr<ConveyorWaveDef>> Waves;

    static void Describe(Engine::Json::Members<ConveyorDef>& m) {
        m.Field("Object", &ConveyorDef::Object);
        m.Field("ObjectCount", &ConveyorDef::ObjectCount);
        m.Field("IntervalBetweenObjects", &ConveyorDef::IntervalBetweenObjects);
        m.Field("TimeFromStartToFinish", &ConveyorDef::TimeFromStartToFinish);
        m.Field("DelayBeforeDeactivateWave", &ConveyorDef::DelayBeforeDeactivateWave);
        m.Field("DelayBeforeActivateWave", &ConveyorDef::DelayBeforeActivateWave);
        m.Field("Waves", &ConveyorDef::Waves);
    }
};

struct ColorDef {
    // HTML notation: a colour name or "#" and hex digits.
    std::string Color;
    // The sprite of the colour's button.
    std::string Sprite;

    static void Describe(Engine::Json::Members<ColorDef>& m) {
        m.Field("Color", &ColorDef::Color);
        m.Field("Sprite", &ColorDef::Sprite);
    }
};

struct ColorsDef {
    // Ordered by key, compared by bytes.
    std::map<std::string, ColorDef> Colors;

    static void Describe(Engine::Json::Members<ColorsDef>& m) { m.Field("Colors", &ColorsDef::Colors); }

    // The entry of the key; a key the table lacks fails with KeyNotFoundException naming it.
    const ColorDef& Get(const std::string& key) const;
};

// The colour a text names; text that is no colour fails with ArgumentException naming the text
// and where it was read.
Engine::Color ParseColor(const std::string& text, const std::string& where);

struct DefinitionsHolder {
    GameDef Game;
    ConveyorDef Conveyor;
    ColorsDef Colors;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Game", &DefinitionsHolder::Game);
        d.File("Conveyor", &DefinitionsHolder::Conveyor);
        d.File("Colors", &DefinitionsHolder::Colors);
    }
};

} // namespace Games::Quendra::Definitions

GAMEHOST_TYPE_NAME(Games::Quendra::Definitions::DefinitionsHolder, "Games.Quendra.Definitions.DefinitionsHolder", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Definitions::GameDef, "Games.Quendra.Definitions.GameDef", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Definitions::ConveyorDef, "Games.Quendra.Definitions.ConveyorDef", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Definitions::ConveyorWaveDef, "Games.Quendra.Definitions.ConveyorWaveDef", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Definitions::ConveyorBucketWaveDef, "Games.Quendra.Definitions.ConveyorBucketWaveDef", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Definitions::ConveyorPipeWaveDef, "Games.Quendra.Definitions.ConveyorPipeWaveDef", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Definitions::ConveyorFinalWaveDef, "Games.Quendra.Definitions.ConveyorFinalWaveDef", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Definitions::ColorsDef, "Games.Quendra.Definitions.ColorsDef", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Definitions::ColorDef, "Games.Quendra.Definitions.ColorDef", "Quendra");
