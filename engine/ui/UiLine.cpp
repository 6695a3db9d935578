/*
 * Carries the line's local points to world space through the element's matrix.
 */
#include "engine/ui/UiLine.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Transform.h"

namespace Engine::Ui {

std::vector<glm::vec2> UiLine::WorldPoints() const {
    const glm::mat4 toWorld = GetTransform().LocalToWorldMatrix();
    std::vector<glm::vec2> world;
    world.reserve(_points.size());
    // The 1 in w makes the matrix's translation apply.
    for (auto point : _points) world.emplace_back(toWorld * glm::vec4(point, 0.0f, 1.0f));
    return world;
}

} // namespace Engine::Ui
