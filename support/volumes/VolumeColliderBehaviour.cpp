/*
 * Samples by rejection: each attempt draws a point in the collider's box, asks the physics what
 * overlaps it and accepts it only when the collider is among the answers. The check at creation
 * only logs, so a concave mesh still goes through every attempt when a position is asked for.
 */
#include "support/volumes/VolumeColliderBehaviour.h"

#include <algorithm>
#include <span>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/log/EngineLog.h"
#include "engine/physics/Physics.h"

namespace Volumes::Runtime::Behaviours {

void VolumeColliderBehaviour::OnCreate() {
    auto* mesh = dynamic_cast<Engine::MeshCollider*>(_collider.Get());
    if (mesh && !mesh->Convex()) {
        Engine::EngineLog::Error("The mesh collider '" + mesh->Name() + "' of the collider volume on '" + Name() +
                                 "' must be convex for the volume to work");
    }
}

glm::vec3 VolumeColliderBehaviour::GetRandomPositionInsideVolume() {
    Engine::Collider& collider = *_collider;
    for (int attempt = 0; attempt < MaxTries; ++attempt) {
        Engine::Render::Bounds bounds = collider.Bounds();
        glm::vec3 min = bounds.Min();
        glm::vec3 max = bounds.Max();
        float x = Engine::Random::Range(min.x, max.x);
        float y = Engine::Random::Range(min.y, max.y);
        float z = Engine::Random::Range(min.z, max.z);
        glm::vec3 point{x, y, z};
        // A radius of zero makes the sphere a test of the single point.
        int found = Engine::Physics::OverlapSphereNonAlloc(point, 0.0f, std::span<Engine::Collider*>(_colliders),
                                                           Engine::Physics::AllLayers);
        // Only the first found entries belong to this query; those after them may be left from an
        // earlier attempt and must not be searched.
        auto end = _colliders.begin() + found;
        if (std::find(_colliders.begin(), end, &collider) != end) return point;
        // A full buffer may have left the collider out: only then is the whole answer worth its
        // allocation.
        if (found == BufferSize) {
            auto all = Engine::Physics::OverlapSphere(point, 0.0f, Engine::Physics::AllLayers);
            if (std::find(all.begin(), all.end(), &collider) != all.end()) return point;
        }
    }
    // Reached only after every attempt has missed, so callers must expect the exception even from
    // a valid collider.
    throw Engine::ArgumentOutOfRangeException(
        "maxTries", "Exceeded max tries " + std::to_string(MaxTries) + " for trying to find point inside collider");
}

} // namespace Volumes::Runtime::Behaviours
