#pragma once
// Points an aiming transform (a weapon, a head) at a target after animation has posed it: the
// weight is the share of the turn, 0 leaving the animated pose and 1 pointing the aiming
// transform's forward (+Z) straight at the target. It solves in LateUpdate, after the animators'
// Update, from the pose animation gave the aiming transform (the pose it had before the first
// solve when nothing animates it), so the turn never adds up frame after frame.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Engine::Animation {

// The rotation whose forward (+Z) runs along the direction and whose up leans toward the given
// up; identity for a direction of no length, and a turn about the x axis for one along up.
glm::quat LookRotation(glm::vec3 direction, glm::vec3 up = {0.0f, 1.0f, 0.0f});

class AimSolver : public Component {
public:
    Transform* Target() const;
    void SetTarget(Transform* target) { _target = target ? &target->GetSceneObject() : nullptr; }
    float Weight() const { return _weight; }
    // Clamped to 0..1.
    void SetWeight(float weight);
    // The transform turned; its own object's transform when none is set.
    Transform& AimTransform() const;
    void SetAimTransform(Transform* aimTransform);

    // Turns the aiming transform for this frame; LateUpdate calls it.
    void Solve();
    void LateUpdate() override { Solve(); }

private:
    Ref<SceneObject> _target;
    Ref<SceneObject> _aim;
    float _weight = 0.0f;
    bool _hasBase = false;
    glm::quat _baseLocal{1.0f, 0.0f, 0.0f, 0.0f}; // the animated local rotation solved from
    glm::quat _solvedLocal{1.0f, 0.0f, 0.0f, 0.0f}; // what the last solve left
};

} // namespace Engine::Animation

GAMEHOST_TYPE_NAME(Engine::Animation::AimSolver, "Engine.Animation.AimSolver", "Engine");
