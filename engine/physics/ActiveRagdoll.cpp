/*
 * Adds bones with their hinges, then turns them all dynamic on the kill; _dead decides how a bone
 * added later starts.
 */
#include "engine/physics/ActiveRagdoll.h"

namespace Engine {

void ActiveRagdoll::AddBone(Rigidbody& bone, Rigidbody* parent, glm::vec3 axis, JointLimits limits) {
    bone.SetIsKinematic(!_dead);
    _bones.emplace_back(&bone);
    // A root bone gets no hinge; a bone given as its own parent counts as a root.
    if (!parent || parent == &bone) return;
    auto* hinge = bone.GetSceneObject().AddComponent<HingeJoint>();
    hinge->SetConnectedBody(parent);
    hinge->SetAxis(axis);
    hinge->SetUseLimits(true);
    hinge->SetLimits(limits);
}

std::vector<Rigidbody*> ActiveRagdoll::Bones() const {
    std::vector<Rigidbody*> bones;
    for (const auto& bone : _bones)
        if (auto* alive = bone.Get()) bones.push_back(alive);
    return bones;
}

void ActiveRagdoll::Kill() {
    if (_dead) return;
    _dead = true;
    for (auto* bone : Bones()) {
        bone->SetIsKinematic(false);
        bone->WakeUp();
    }
}

} // namespace Engine
