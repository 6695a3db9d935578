#pragma once
// Virtual cameras are poses a real camera can take; a brain on the real camera follows the one
// with the highest priority and blends to a newly chosen one instead of cutting.
#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/base/Signal.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Engine::Render {

class Camera;

class VirtualCamera : public Component {
public:
    int Priority = 0;
    // Vertical, degrees; without one the real camera keeps its own field of view.
    std::optional<float> FieldOfView;

    // When it was last enabled, to break priority ties in favour of the newest.
    std::uint64_t EnabledOrder() const { return _enabledOrder; }

    // Kept in view: while the camera is shown it turns each frame to look at the target (a kill
    // camera framing a falling body, say). None: it keeps its own rotation.
    Transform* LookAtTarget() const;
    void SetLookAtTarget(Transform* target);
    // Followed: while shown, the camera stands at the target's position plus the offset (world
    // axes) each frame. None: it stays where it is.
    Transform* FollowTarget() const;
    void SetFollowTarget(Transform* target, glm::vec3 offset = {0.0f, 0.0f, 0.0f});
    glm::vec3 FollowOffset() const { return _followOffset; }
    // Places and turns the camera's own transform after its targets; the brain calls it each
    // frame for the camera it shows, before taking its pose.
    void UpdatePose();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t _enabledOrder = 0;
    Ref<SceneObject> _lookAt;
    Ref<SceneObject> _follow;
    glm::vec3 _followOffset{0.0f};
};

class CameraBrain : public Component {
public:
    // Seconds a change of virtual camera takes; 0 cuts.
    float DefaultBlendTime = 2.0f;
    // Set to blend on unscaled time, so a paused or slowed game still moves its camera.
    bool IgnoreTimeScale = false;

    VirtualCamera* ActiveVirtualCamera() const { return _active.Get(); }
    bool IsBlending() const { return _blending; }

    // Raised when a new virtual camera is chosen: (the new one, the one before or null).
    Signal<VirtualCamera*, VirtualCamera*> OnCameraActivated;

    void LateUpdate() override;
    // Chooses and moves the camera as a frame of deltaTime seconds would; LateUpdate calls it.
    void Advance(float deltaTime);

private:
    void Apply(glm::vec3 position, glm::quat rotation, std::optional<float> fieldOfView);

    Ref<VirtualCamera> _active;
    bool _blending = false;
    float _blendElapsed = 0.0f;
    float _blendDuration = 0.0f;
    glm::vec3 _fromPosition{0.0f};
    glm::quat _fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _fromFieldOfView = 60.0f;
};

} // namespace Engine::Render

GAMEHOST_TYPE_NAME(Engine::Render::VirtualCamera, "Engine.Render.VirtualCamera", "Engine");
GAMEHOST_TYPE_NAME(Engine::Render::CameraBrain, "Engine.Render.CameraBrain", "Engine");
