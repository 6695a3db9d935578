#pragma once
// A disc across one local axis. The radius is drawn uniformly, not the area, so the points
// crowd toward the centre: half of them lie within half the radius.
#include "support/volumes/VolumeBehaviour.h"

namespace Volumes::Runtime::Behaviours {

class VolumeCircleBehaviour : public VolumeBehaviour {
public:
    enum class Axis { X_Axis = 0, Y_Axis = 1, Z_Axis = 2 };

    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    Axis GetAxis() const { return _axis; }
    void SetAxis(Axis axis) { _axis = axis; }

    glm::vec3 GetRandomPositionInsideVolume() override;

private:
    float _radius = 1.0f;
    Axis _axis = Axis::X_Axis;
};

} // namespace Volumes::Runtime::Behaviours

GAMEHOST_TYPE_NAME(Volumes::Runtime::Behaviours::VolumeCircleBehaviour,
                   "Volumes.Runtime.Behaviours.VolumeCircleBehaviour", "Volumes");
