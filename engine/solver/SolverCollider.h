#pragma once
// A collider only the particle solvers see: particles collide with it and report contacts
// with it, rigid bodies pass through. Switched off (disabled component or inactive object), it
// takes no part. Sizes are in the object's local units: the object's world scale scales them.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/solver/SolverTypes.h"

namespace Engine::Solver {

class SolverCollider : public Component {
public:
    enum class Kind { Sphere, Box, Capsule };

    Kind Shape = Kind::Sphere;
    glm::vec3 Center{0.0f};
    // Sphere and capsule: the radius in x; capsule: its full height (caps included) along local
    // y in y. Box: the full size.
    glm::vec3 Size{0.5f, 2.0f, 0.5f};
    std::uint32_t Filter = Filters::Default;
    // Share of the tangential motion a contact takes away, 0..1; negative: the solver's.
    float Friction = -1.0f;

    static SolverCollider* MakeSphere(SceneObject& object, float radius, glm::vec3 center = glm::vec3(0.0f));
    static SolverCollider* MakeBox(SceneObject& object, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));

    void OnCreate() override;
};

} // namespace Engine::Solver

GAMEHOST_TYPE_NAME(Engine::Solver::SolverCollider, "Engine.Solver.SolverCollider", "Engine");
