/*
 * Keeps the radius of a ball-shaped region centred on the local origin.
 */
#pragma once
// A ball around the object, uniform by volume.
#include "support/volumes/VolumeBehaviour.h"

namespace Volumes::Runtime::Behaviours {

class VolumeSphereBehaviour : public VolumeBehaviour {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }

    glm::vec3 GetRandomPositionInsideVolume() override;

private:
    // In local units, so the object's scale applies on top: radius 1 under a uniform scale of 3
    // reaches 3 world units.
    float _radius = 1.0f;
};

} // namespace Volumes::Runtime::Behaviours

GAMEHOST_TYPE_NAME(Volumes::Runtime::Behaviours::VolumeSphereBehaviour,
                   "Volumes.Runtime.Behaviours.VolumeSphereBehaviour", "Volumes");
