#pragma once
// The point at a distance and angle on the plane across the chosen local axis, shared by the
// disc and the ring; an axis outside the three gives the origin.
#include <glm/vec3.hpp>

namespace Volumes::Runtime::Behaviours::Detail {

inline constexpr float Pi = 3.1415927f;

glm::vec3 OnPlaneAcross(int axis, float radius, float angle);

} // namespace Volumes::Runtime::Behaviours::Detail
