/*
 * Turns a list of points into the vertices of a flat ribbon facing a viewer. WorldPositions brings
 * the points into world space first and BuildStrip widens them there, so the object's scale moves
 * the points but not the width. Nothing is cached; the strip is computed anew on each call.
 */
#include "engine/render/LineRenderer.h"

#include <glm/geometric.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
    if (UseWorldSpace) return Positions;
    const auto& transform = GetSceneObject().GetTransform();
    std::vector<glm::vec3> world;
    world.reserve(Positions.size());
    for (auto position : Positions) world.push_back(transform.TransformPoint(position));
    return world;
}

namespace {

constexpr float Epsilon = 1e-6f;

// Perpendicular to the direction and to the line of sight; any perpendicular when they are parallel.
glm::vec3 SideOf(glm::vec3 direction, glm::vec3 toViewer) {
    glm::vec3 side = glm::cross(direction, toViewer);
    // A unit direction cannot be parallel to both Y and X, so one of the two fallbacks has length
    // and normalize does not see zero.
    if (glm::length(side) < Epsilon) side = glm::cross(direction, glm::vec3(0, 1, 0));
    if (glm::length(side) < Epsilon) side = glm::cross(direction, glm::vec3(1, 0, 0));
    return glm::normalize(side);
}

} // namespace

std::vector<glm::vec3> LineRenderer::BuildStrip(glm::vec3 viewerPosition) const {
    std::vector<glm::vec3> points;
    // Dropping repeats keeps each segment longer than Epsilon, so the normalize calls below have a
    // direction to work with.
    for (auto point : WorldPositions())
        if (points.empty() || glm::length(point - points.back()) > Epsilon) points.push_back(point);
    std::vector<glm::vec3> strip;
    if (points.size() < 2 || Width <= 0.0f) return strip;
    float half = Width * 0.5f;
    strip.reserve(points.size() * 2);
    for (size_t i = 0; i < points.size(); ++i) {
        // Joints take the mean of both segments' directions so the strip does not gap at corners.
        glm::vec3 in = i > 0 ? glm::normalize(points[i] - points[i - 1]) : glm::vec3(0.0f);
        glm::vec3 out = i + 1 < points.size() ? glm::normalize(points[i + 1] - points[i]) : glm::vec3(0.0f);
        glm::vec3 direction = in + out;
        // A line that doubles back on itself cancels to zero here; the outgoing segment then
        // decides.
        if (glm::length(direction) < Epsilon) direction = out != glm::vec3(0.0f) ? out : in;
        glm::vec3 side = SideOf(glm::normalize(direction), viewerPosition - points[i]) * half;
        // For a line along +X seen from +Z, side points to -Y, so the first vertex is the upper
        // one.
        strip.push_back(points[i] - side);
        strip.push_back(points[i] + side);
    }
    return strip;
}

} // namespace Engine::Render
