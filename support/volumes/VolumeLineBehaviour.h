/*
 * Keeps the two ends of a line region in the object's local space, where the random position is
 * picked before the base class maps it to the world.
 */
#pragma once
// A segment between two local points, uniform along it.
#include "support/volumes/VolumeBehaviour.h"

namespace Volumes::Runtime::Behaviours {

class VolumeLineBehaviour : public VolumeBehaviour {
public:
    glm::vec3 Point0() const { return _point0; }
    void SetPoint0(glm::vec3 point) { _point0 = point; }
    glm::vec3 Point1() const { return _point1; }
    void SetPoint1(glm::vec3 point) { _point1 = point; }

    glm::vec3 GetRandomPositionInsideVolume() override;

private:
    // Both ends start at the local origin, so until one is set each draw gives the object's own
    // position.
    glm::vec3 _point0{0.0f};
    glm::vec3 _point1{0.0f};
};

} // namespace Volumes::Runtime::Behaviours

GAMEHOST_TYPE_NAME(Volumes::Runtime::Behaviours::VolumeLineBehaviour, "Volumes.Runtime.Behaviours.VolumeLineBehaviour",
                   "Volumes");
