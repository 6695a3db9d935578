#pragma once
// Where things stand in Jorrin's scene and how big they are, in world units. The form stands on
// nothing around the origin (a missed piece falls away), the player looks down on it from the
// front; the reference model floats behind it, above the form in the picture.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Games::Jorrin::Content::Layout {

// A piece: its radius and mass.
inline constexpr float BallRadius = 0.12f;
inline constexpr float BallMass = 0.05f;

// The walls of a form: height above its floor, thickness, and the floor's thickness.
inline constexpr float WallHeight = 0.8f;
inline constexpr float WallThickness = 0.08f;
inline constexpr float FloorThickness = 0.12f;

// The drop plane lies over the walls; its bounds keep the drops over the widest form.
inline constexpr glm::vec3 DropPlaneOrigin{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec2 DropPlaneBounds{3.6f, 2.0f};

inline constexpr glm::vec3 PivotFormPosition{0.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 PivotFormRefPosition{0.0f, 0.6f, 3.9f};
inline constexpr float FormRefScale = 0.55f;

inline constexpr glm::vec3 CameraPosition{0.0f, 8.6f, -4.2f};
inline constexpr glm::vec3 CameraTarget{0.0f, 0.0f, 1.1f};

} // namespace Games::Jorrin::Content::Layout
