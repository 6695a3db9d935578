#pragma once
// A flat ring across one local axis between two radii, the distance drawn uniformly between
// them. Radii given the wrong way round (inner above outer) describe the same ring.
#include "support/volumes/VolumeBehaviour.h"

namespace Volumes::Runtime::Behaviours {

class VolumeRingBehaviour : public VolumeBehaviour {
public:
    enum class Axis { X_Axis = 0, Y_Axis = 1, Z_Axis = 2 };

    float OuterRadius() const { return _outerRadius; }
    void SetOuterRadius(float radius) { _outerRadius = radius; }
    float InnerRadius() const { return _innerRadius; }
    void SetInnerRadius(float radius) { _innerRadius = radius; }
    Axis GetAxis() const { return _axis; }
    void SetAxis(Axis axis) { _axis = axis; }

    glm::vec3 GetRandomPositionInsideVolume() override;

private:
    float _outerRadius = 2.0f;
    float _innerRadius = 1.0f;
    Axis _axis = Axis::X_Axis;
};

} // namespace Volumes::Runtime::Behaviours

GAMEHOST_TYPE_NAME(Volumes::Runtime::Behaviours::VolumeRingBehaviour, "Volumes.Runtime.Behaviours.VolumeRingBehaviour",
                   "Volumes");
