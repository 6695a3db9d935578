#pragma once
// The inside of a collider of the scene, found by trial: a point drawn in the collider's world
// bounding box counts when the physics reports the collider at that point. The point is already
// in world space; this component's own transform plays no part. A thin collider lying across a
// large box may be missed every time. A concave mesh collider is only a surface to the physics,
// so its inside is never found: the volume says so in the engine log when it is created.
#include <array>

#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"
#include "support/volumes/VolumeBehaviour.h"

namespace Volumes::Runtime::Behaviours {

class VolumeColliderBehaviour : public VolumeBehaviour {
public:
    static constexpr int MaxTries = 100;
    static constexpr int BufferSize = 128;

    VolumeColliderBehaviour() = default;
    explicit VolumeColliderBehaviour(Engine::Collider* collider) : _collider(collider) {}

    Engine::Collider* GetCollider() const { return _collider.Get(); }
    void SetCollider(Engine::Collider* collider) { _collider = collider; }

    void OnCreate() override;
    // Overlaps on all layers; whether trigger colliders count is the physics' global setting. The
    // buffer serves the usual point; where more colliders overlap than it holds, the full answer
    // is asked for, so a crowd never hides the collider. After MaxTries misses:
    // ArgumentOutOfRangeException. Without a collider: the null-reference failure of a destroyed
    // object.
    glm::vec3 GetRandomPositionInsideVolume() override;

private:
    Engine::Ref<Engine::Collider> _collider;
    std::array<Engine::Collider*, BufferSize> _colliders{};
};

} // namespace Volumes::Runtime::Behaviours

GAMEHOST_TYPE_NAME(Volumes::Runtime::Behaviours::VolumeColliderBehaviour,
                   "Volumes.Runtime.Behaviours.VolumeColliderBehaviour", "Volumes");
