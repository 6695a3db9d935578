/*
 * Turns polar coordinates into a point on one of the three local planes, leaving the coordinate of
 * the chosen axis at zero.
 */
#include "support/volumes/FlatShapes.h"

#include <cmath>

namespace Volumes::Runtime::Behaviours::Detail {

glm::vec3 OnPlaneAcross(int axis, float radius, float angle) {
    float a = radius * std::cos(angle);
    float b = radius * std::sin(angle);
    switch (axis) {
    case 0: return {0.0f, a, b};
    case 1: return {a, 0.0f, b};
    case 2: return {a, b, 0.0f};
    default: return {0.0f, 0.0f, 0.0f};
    }
}

} // namespace Volumes::Runtime::Behaviours::Detail
