#pragma once
// A body made of bones: each bone a rigid body with its colliders, tied to its parent bone by a
// hinge. While the body lives every bone is kinematic, so it follows the pose its transforms are
// given (the animated body carrying it) and pushes what it meets; Kill() lets every bone go at
// once, dynamic from then on, and the body falls limp under gravity and its joints. Forces and
// impulses given to a bone after Kill() in the same frame take effect at the next step.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/base/TypeName.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {

class ActiveRagdoll : public Component {
public:
    // The bone's body becomes kinematic (or dynamic, after a kill). With a parent bone, a hinge on
    // the bone's object ties it there, about the axis (the bone's local space) within the limits,
    // holding the two as they stand now; the joined pair does not collide.
    void AddBone(Rigidbody& bone, Rigidbody* parent = nullptr, glm::vec3 axis = {1.0f, 0.0f, 0.0f},
                 JointLimits limits = {-60.0f, 60.0f});

    // The bones still there, in the order they were added.
    std::vector<Rigidbody*> Bones() const;
    bool IsDead() const { return _dead; }

    // Every bone turns dynamic; a second kill does nothing.
    void Kill();

private:
    std::vector<Ref<Rigidbody>> _bones;
    bool _dead = false;
};

} // namespace Engine

GAMEHOST_TYPE_NAME(Engine::ActiveRagdoll, "Engine.ActiveRagdoll", "Engine");
