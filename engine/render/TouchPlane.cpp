/*
 * Finds where a screen point falls on a plane through the object, square to its up axis and
 * shifted by Offset. The camera turns the point into a ray, the ray is intersected with the plane,
 * and the hit is clamped to the optional bounds.
 */
#include "engine/render/TouchPlane.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace Engine::Input {

namespace {
// Rays closer to parallel than this would put the hit absurdly far away.
constexpr float ParallelEpsilon = 1e-6f;
} // namespace

glm::vec3 TouchPlane::Normal() const { return glm::normalize(GetTransform().Up()); }

glm::vec3 TouchPlane::Origin() const { return GetTransform().Position() + Normal() * Offset; }

std::optional<glm::vec3> TouchPlane::ProjectScreenPoint(const Render::Camera& camera, glm::vec2 screenPoint,
                                                        glm::vec2 screenSize) const {
    Ray ray = camera.ScreenPointToRay(screenPoint, screenSize);
    glm::vec3 direction = glm::normalize(ray.Direction);
    glm::vec3 normal = Normal();
    float facing = glm::dot(direction, normal);
    if (std::abs(facing) < ParallelEpsilon) return std::nullopt;
    // From 5 units above, looking straight down, this is -5 / -1 = 5. A plane behind the ray's
    // start gives a negative distance, which is still allowed here.
    float distance = glm::dot(Origin() - ray.Origin, normal) / facing;
    glm::vec3 hit = ray.Origin + direction * distance;
    // The ray starts on the near plane; what counts is whether the hit is in front of the camera.
    const Transform& eye = camera.GetTransform();
    if (glm::dot(hit - eye.Position(), eye.Forward()) < 0.0f) return std::nullopt;
    return ClampToBounds(hit);
}

glm::vec3 TouchPlane::ClampToBounds(glm::vec3 point) const {
    if (!Bounds) return point;
    const Transform& transform = GetTransform();
    glm::vec3 right = glm::normalize(transform.Right());
    glm::vec3 forward = glm::normalize(transform.Forward());
    glm::vec3 origin = Origin();
    glm::vec3 local = point - origin;
    // Bounds holds full sizes, so (4, 2) limits the hit to 2 along right and 1 along forward. The
    // absolute value keeps the lower clamp limit below the upper one.
    glm::vec2 half = glm::abs(*Bounds) * 0.5f;
    float x = glm::clamp(glm::dot(local, right), -half.x, half.x);
    float y = glm::clamp(glm::dot(local, forward), -half.y, half.y);
    // The part along the normal is kept, so clamping moves a point only sideways.
    float along = glm::dot(local, Normal());
    return origin + right * x + forward * y + Normal() * along;
}

} // namespace Engine::Input
