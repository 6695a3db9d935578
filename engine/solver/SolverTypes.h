#pragma once
// Plain records of the particle solver's interface: contacts, spatial queries, collision filters
// and the handles that name the colliders a contact touched.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Ref.h"

namespace Engine {
class Collider;
class SceneObject;
} // namespace Engine

namespace Engine::Solver {

class SolverCollider;

// A collision filter word: the particle's (or query's) category as one bit in the low 16 bits,
// the categories it collides with in the high 16. Two filters meet when each one's mask holds
// the other's category.
namespace Filters {
constexpr std::uint32_t AllMask = 0xFFFFu;
constexpr std::uint32_t Make(int category, std::uint32_t mask = AllMask) {
    return ((mask & 0xFFFFu) << 16) | ((1u << (static_cast<unsigned>(category) & 15u)) & 0xFFFFu);
}
constexpr std::uint32_t CategoryBits(std::uint32_t filter) { return filter & 0xFFFFu; }
constexpr std::uint32_t MaskBits(std::uint32_t filter) { return filter >> 16; }
constexpr bool Meet(std::uint32_t a, std::uint32_t b) {
    return (MaskBits(a) & CategoryBits(b)) != 0 && (MaskBits(b) & CategoryBits(a)) != 0;
}
// Category 0, colliding with everything: what particles and colliders get unless told otherwise.
constexpr std::uint32_t Default = Make(0);
} // namespace Filters

// One particle near one collider at the end of a step.
struct SolverContact {
    // From the particle's surface to the collider's surface (negative: overlapping), world units.
    float Distance = 0.0f;
    // The closest point on the collider's surface, world space.
    glm::vec3 Point{0.0f};
    // From the collider's surface toward the particle, world space.
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    // The particle's simplex (see ParticleSolver::Simplices) and the collider's handle index.
    int BodyA = -1;
    int BodyB = -1;
};

// What a contact's collider index names: a physics collider or a solver collider. Both are
// empty once their component is destroyed; the index is never given to another collider.
struct ColliderHandle {
    Ref<Collider> PhysicsCollider;
    Ref<SolverCollider> Own;
    // The component behind the handle, or null once destroyed.
    Component* Owner() const;
    SceneObject* OwnerObject() const;
};

// The shape of a spatial query, in the space of the query's transform.
struct QueryShape {
    enum class Kind { Sphere, Box };
    Kind Type = Kind::Sphere;
    glm::vec3 Center{0.0f};
    // Sphere: the radius in x. Box: the full size.
    glm::vec3 Size{0.0f};
    // Added to the shape's surface: particles this far count as touching.
    float ContactOffset = 0.0f;
    // Particles whose surface lies farther than this from the shape (after the offset) are left out.
    float MaxDistance = 0.0f;
    std::uint32_t Filter = Filters::Make(0);
};

struct QueryTransform {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Scale{1.0f};
};

struct QueryResult {
    int SimplexIndex = -1;
    // From the particle's surface to the shape's surface, world units (negative: inside).
    float Distance = 0.0f;
    // The closest point on the shape, world space.
    glm::vec3 Point{0.0f};
};

} // namespace Engine::Solver
