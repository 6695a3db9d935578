#pragma once
// Turns a finger's screen position into a point on a plane in the world, for dragging things
// across a table or a floor.
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace Engine::Render {
class Camera;
}

namespace Engine::Input {

class TouchPlane : public Component {
public:
    // The plane passes through the object's position, moved this far along its normal (the
    // object's up axis).
    float Offset = 0.0f;
    // A size along the object's right (x) and forward (y) axes, centred on the plane's origin;
    // projected points are clamped into it.
    std::optional<glm::vec2> Bounds;

    glm::vec3 Normal() const;
    glm::vec3 Origin() const;

    // Where the ray through screenPoint meets the plane; none when the ray runs parallel to it
    // or meets it behind the camera.
    std::optional<glm::vec3> ProjectScreenPoint(const Render::Camera& camera, glm::vec2 screenPoint,
                                                glm::vec2 screenSize) const;
    // A point on the plane clamped into Bounds (unchanged without bounds).
    glm::vec3 ClampToBounds(glm::vec3 point) const;
};

} // namespace Engine::Input

GAMEHOST_TYPE_NAME(Engine::Input::TouchPlane, "Engine.Input.TouchPlane", "Engine");
