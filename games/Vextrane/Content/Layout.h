#pragma once
// Where things stand in Vextrane's scene, in world units. The ground is at y = 0; the player
// stands on a ledge at the south end looking north (+z) over a walled field where the enemies
// wait, each with a crate to run to.
#include <array>

#include <glm/vec3.hpp>

#include "games/Vextrane/Behaviours/Behaviours.h"

namespace Games::Vextrane::Content::Layout {

inline constexpr glm::vec3 RiflePosition{0.0f, 3.0f, -6.0f};
// The field's walls, ground and sky: every flight ends on one of them.
inline constexpr float FieldHalfWidth = 26.0f;
inline constexpr float FieldSouth = -16.0f;
inline constexpr float FieldNorth = 56.0f;
inline constexpr float FieldHeight = 30.0f;

struct EnemyPlace {
    const char* Name;
    glm::vec3 Position;
    float Yaw; // degrees; 180 faces the player
    Behaviours::EnemyAlertType AlertType;
    glm::vec3 Cover;
};

// The first stands in the rifle's sight at the start, the second behind it on the same line of
// fire; the run of the first reaches its crate.
inline const std::array<EnemyPlace, 5> Enemies{{
    {"EnemyA", {0.0f, 0.0f, 24.0f}, 180.0f, Behaviours::EnemyAlertType::Run, {-6.0f, 0.0f, 27.0f}},
    {"EnemyB", {0.0f, 0.0f, 34.0f}, 180.0f, Behaviours::EnemyAlertType::Slide, {7.0f, 0.0f, 37.0f}},
    {"EnemyC", {-11.0f, 0.0f, 30.0f}, 160.0f, Behaviours::EnemyAlertType::Run, {-14.0f, 0.0f, 34.0f}},
    {"EnemyD", {11.0f, 0.0f, 27.0f}, 200.0f, Behaviours::EnemyAlertType::Slide, {16.0f, 0.0f, 22.0f}},
    {"EnemyE", {-4.0f, 0.0f, 44.0f}, 180.0f, Behaviours::EnemyAlertType::Run, {-1.0f, 0.0f, 47.0f}},
}};

// A crate stands this far in front of (south of) each cover point.
inline constexpr float CrateOffset = 1.3f;

// Enemy body parts, from the ground up.
inline constexpr float HipsHeight = 1.0f;
inline constexpr float ChestHeight = 1.45f;
inline constexpr float HeadHeight = 1.9f;

} // namespace Games::Vextrane::Content::Layout
