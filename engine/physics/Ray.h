#pragma once
// A half-line in world space. The direction need not be normalised; queries normalise it.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace Engine {

struct Ray {
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return Origin + glm::normalize(Direction) * distance; }
};

} // namespace Engine
