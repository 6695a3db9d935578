#include "engine/render/Camera.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    if (Orthographic) {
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

namespace {

float AspectOf(glm::vec2 screenSize) { return screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f; }

// Normalised device coordinates of a screen point, -1..1 across the screen.
glm::vec2 ToNdc(glm::vec2 screenPoint, glm::vec2 screenSize) {
    glm::vec2 size = glm::max(screenSize, glm::vec2(1.0f));
    return screenPoint / size * 2.0f - 1.0f;
}

} // namespace

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const {
    glm::mat4 inverse = glm::inverse(ProjectionMatrix(AspectOf(screenSize)) * ViewMatrix());
    glm::vec2 ndc = ToNdc(screenPoint, screenSize);
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 end = glm::vec3(farPoint) / farPoint.w;
    return Ray{origin, glm::normalize(end - origin)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 worldPoint, glm::vec2 screenSize) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(worldPoint, 1.0f);
    glm::vec4 clip = ProjectionMatrix(AspectOf(screenSize)) * view;
    // A point in the camera's plane has no perspective projection; keep it finite.
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    // Our view space was flipped to look down -Z, so the distance in front is -z.
    return {(ndc + 1.0f) * 0.5f * screenSize, -view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screenPoint, glm::vec2 screenSize) const {
    Ray ray = ScreenPointToRay(glm::vec2(screenPoint), screenSize);
    glm::vec3 forward = GetSceneObject().GetTransform().Forward();
    glm::vec3 position = GetSceneObject().GetTransform().Position();
    // Walk along the ray until the point is screenPoint.z in front of the camera.
    float along = glm::dot(ray.Direction, glm::normalize(forward));
    float startDepth = glm::dot(ray.Origin - position, glm::normalize(forward));
    float distance = std::abs(along) > 1e-6f ? (screenPoint.z - startDepth) / along : 0.0f;
    return ray.Origin + ray.Direction * distance;
}

} // namespace Engine::Render
