/*
 * Builds a camera's projection matrix from its lens fields and its view matrix from its object's
 * transform; the renderer multiplies projection by view to take world points to clip space.
 */
#include "engine/window/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    if (Orthographic) {
        // OrthographicSize is half the visible height: 5 at aspect 2 shows 20 by 10 units.
        float halfHeight = OrthographicSize;
        float halfWidth = halfHeight * aspect;
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, NearClip, FarClip);
    }
    return glm::perspective(glm::radians(FieldOfView), aspect, NearClip, FarClip);
}

glm::mat4 Camera::ViewMatrix() const {
    // Our cameras look along +Z, OpenGL's along -Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * GetSceneObject().GetTransform().WorldToLocalMatrix();
}

} // namespace Engine::Render
