#pragma once
// The few scene components the window's forward renderer reads besides meshes: cameras, one
// directional light with the ambient light, and the material a mesh is drawn with. Cameras look
// along their object's +Z, with +Y up; every enabled camera draws, lowest depth first, and the
// canvases are drawn over all of them.
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/physics/Ray.h"
#include "engine/scene/Component.h"

// Only held by pointer here, so the render layer does not depend on the asset layer.
namespace Engine::Assets {
struct Material;
}

namespace Engine::Render {

class Camera : public Component {
public:
    bool Orthographic = false;
    float FieldOfView = 60.0f;     // vertical, degrees, for perspective cameras
    float OrthographicSize = 5.0f; // half the view's height in world units
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    int Depth = 0;
    // The lowest camera clears the screen with it; cameras above only clear depth.
    Engine::Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // aspect is width over height.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // World to the camera's view space (OpenGL's: looking down -Z).
    glm::mat4 ViewMatrix() const;

    // Screen points are in pixels from the bottom-left corner of a screen of screenSize pixels.
    // The ray starts on the near plane and runs away from the camera (normalised direction).
    Ray ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const;
    // x and y in pixels from the bottom-left; z is the distance in front of the camera along its
    // forward axis (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint, glm::vec2 screenSize) const;
    // The inverse of WorldToScreenPoint: z is the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screenPoint, glm::vec2 screenSize) const;
};

class DirectionalLight : public Component {
public:
    // The light travels along the object's +Z.
    Engine::Color LightColor = Engine::Color::White();
    float Intensity = 1.0f;
    Engine::Color AmbientColor{0.35f, 0.35f, 0.40f, 1.0f};
};

// What a MeshRenderer on the same object is drawn with; without one, vertex colours (or white)
// unlit by anything but the light.
class MeshMaterial : public Component {
public:
    std::shared_ptr<const Assets::Material> Material;
};

} // namespace Engine::Render

GAMEHOST_TYPE_NAME(Engine::Render::Camera, "Engine.Render.Camera", "Engine");
GAMEHOST_TYPE_NAME(Engine::Render::DirectionalLight, "Engine.Render.DirectionalLight", "Engine");
GAMEHOST_TYPE_NAME(Engine::Render::MeshMaterial, "Engine.Render.MeshMaterial", "Engine");
