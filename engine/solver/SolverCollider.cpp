/*
 * Keeps the list of colliders that solvers walk, which each collider joins when it is created, and
 * builds sphere and box colliders on a scene object.
 */
#include "engine/solver/SolverCollider.h"

#include "engine/scene/SceneObject.h"
#include "engine/solver/detail/SolverImpl.h"

namespace Engine::Solver {

std::vector<Ref<SolverCollider>>& Detail::SolverColliderRegistry() {
    // Allocated once and not deleted, so the list still exists while other static objects are
    // being destroyed at exit.
    static auto* registry = new std::vector<Ref<SolverCollider>>();
    return *registry;
}

// Solvers walk the registry in the order the colliders were made.
void SolverCollider::OnCreate() {
    auto& registry = Detail::SolverColliderRegistry();
    // Dead entries are dropped whenever a collider is made; erase_if keeps the rest in creation
    // order.
    std::erase_if(registry, [](const Ref<SolverCollider>& held) { return !held.IsAlive(); });
    registry.emplace_back(this);
}

SolverCollider* SolverCollider::MakeSphere(SceneObject& object, float radius, glm::vec3 center) {
    auto* collider = object.AddComponent<SolverCollider>();
    collider->Shape = Kind::Sphere;
    // A sphere uses only x, as its radius.
    collider->Size = glm::vec3(radius, 0.0f, 0.0f);
    collider->Center = center;
    return collider;
}

SolverCollider* SolverCollider::MakeBox(SceneObject& object, glm::vec3 size, glm::vec3 center) {
    auto* collider = object.AddComponent<SolverCollider>();
    collider->Shape = Kind::Box;
    collider->Size = size;
    collider->Center = center;
    return collider;
}

} // namespace Engine::Solver
