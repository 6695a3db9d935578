#pragma once
// What tunes Vextrane: the levels (the scope's zoom, the shots, how long the kill camera shows a
// kill), the aiming, steering and bullet values, and the enemies' shooting. Each holder member is
// a file of its own under "Definitions/Vextrane".
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Vextrane::Definitions {

using TimeSpan = Engine::Json::Ticks;
inline double Seconds(TimeSpan span) { return std::chrono::duration<double>(span).count(); }

struct ZoomDef {
    // Shown on the scope while it is up.
    std::string ZoomName;
    // Degrees of the rifle camera's vertical field of view while the scope is up; 0 or less keeps
    // the camera's own.
    float CameraFov = 0.0f;

    static void Describe(Engine::Json::Members<ZoomDef>& m) {
        m.Field("ZoomName", &ZoomDef::ZoomName);
        m.Field("CameraFov", &ZoomDef::CameraFov);
    }
};

struct LevelDef {
    ZoomDef Zoom;
    // Shots the player has in the level.
    std::int32_t Ammo = 0;
    // Real time the kill camera shows a kill.
    TimeSpan KillcamTime{};

    static void Describe(Engine::Json::Members<LevelDef>& m) {
        m.Field("Zoom", &LevelDef::Zoom);
        m.Field("Ammo", &LevelDef::Ammo);
        m.Field("KillcamTime", &LevelDef::KillcamTime);
    }
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct GameDef {
    // Finger offset (touch-scaled screen units) where the joystick saturates, and its dead zone.
    float JoystickMaxDistance = 0.0f;
    float JoystickMinDistance = 0.0f;
    // Degrees of turn per frame per unit of joystick output beyond the dead zone.
    float JoystickMultiplier = 0.0f;
    // World units per second of game time.
    float BulletSpeed = 0.0f;
    // Impulse given to the body part a bullet hits.
    float BulletHitPower = 0.0f;
    // The game's time scale in slow motion.
    float BulletTimeMultiplier = 1.0f;
    // How far short of the aim-locked enemy the bullet appears, world units.
    float SpawnBulletDistanceInFrontOfEnemy = 0.0f;
    // Seconds of game time from the hip pose to the aim pose and back.
    float WeaponToAimDuration = 0.0f;
    float WeaponToHipDuration = 0.0f;
    // The rifle model's local position in the aim pose.
    float WeaponAimPositionX = 0.0f;
    float WeaponAimPositionY = 0.0f;
    float WeaponAimPositionZ = 0.0f;

    static void Describe(Engine::Json::Members<GameDef>& m) {
        m.Field("JoystickMaxDistance", &GameDef::JoystickMaxDistance);
        m.Field("JoystickMinDistance", &GameDef::JoystickMinDistance);
        m.Field("JoystickMultiplier", &GameDef::JoystickMultiplier);
        m.Field("BulletSpeed", &GameDef::BulletSpeed);
        m.Field("BulletHitPower", &GameDef::BulletHitPower);
        m.Field("BulletTimeMultiplier", &GameDef::BulletTimeMultiplier);
        m.Field("SpawnBulletDistanceInFrontOfEnemy", &GameDef::SpawnBulletDistanceInFrontOfEnemy);
        m.Field("WeaponToAimDuration", &GameDef::WeaponToAimDuration);
        m.Field("WeaponToHipDuration", &GameDef::WeaponToHipDuration);
        m.Field("WeaponAimPositionX", &GameDef::WeaponAimPositionX);
        m.Field("WeaponAimPositionY", &GameDef::WeaponAimPositionY);
        m.Field("WeaponAimPositionZ", &GameDef::WeaponAimPositionZ);
    }
};

struct EnemyAiDef {
    // The pause before each burst is drawn between these.
    TimeSpan ShootPauseIntervalMin{};
    TimeSpan ShootPauseIntervalMax{};
    std::int32_t ShotsAmount = 0;
    // Waited after each shot of a burst, the last one included.
    TimeSpan ShotDelay{};
    // World units per second of game time.
    float BulletSpeed = 0.0f;
    // Radius of the ball around the player's camera each shot's aim point is drawn in.
    float BulletRadiusFromTargetCenter = 0.0f;

    static void Describe(Engine::Json::Members<EnemyAiDef>& m) {
        m.Field("ShootPauseIntervalMin", &EnemyAiDef::ShootPauseIntervalMin);
        m.Field("ShootPauseIntervalMax", &EnemyAiDef::ShootPauseIntervalMax);
        m.Field("ShotsAmount", &EnemyAiDef::ShotsAmount);
        m.Field("ShotDelay", &EnemyAiDef::ShotDelay);
        m.Field("BulletSpeed", &EnemyAiDef::BulletSpeed);
        m.Field("BulletRadiusFromTargetCenter", &EnemyAiDef::BulletRadiusFromTargetCenter);
    }
};

struct DefinitionsHolder {
    LevelsDef Levels;
    GameDef Game;
    EnemyAiDef EnemyAi;

    // One line for each requirement the definitions break (at least one level, each with at
    // least one shot, a joystick whose dead zone lies inside its reach, a bullet that moves, a
    // burst pause range in order); empty when they hold.
    std::vector<std::string> FindBrokenRequirements() const;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Game", &DefinitionsHolder::Game);
        d.File("EnemyAi", &DefinitionsHolder::EnemyAi);
    }
};

} // namespace Games::Vextrane::Definitions

GAMEHOST_TYPE_NAME(Games::Vextrane::Definitions::DefinitionsHolder, "Games.Vextrane.Definitions.DefinitionsHolder", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Definitions::LevelsDef, "Games.Vextrane.Definitions.LevelsDef", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Definitions::LevelDef, "Games.Vextrane.Definitions.LevelDef", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Definitions::ZoomDef, "Games.Vextrane.Definitions.ZoomDef", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Definitions::GameDef, "Games.Vextrane.Definitions.GameDef", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Definitions::EnemyAiDef, "Games.Vextrane.Definitions.EnemyAiDef", "Vextrane");
