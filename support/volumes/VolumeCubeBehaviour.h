#pragma once
// A box centred on the object, uniform inside; the ranges are its full sizes along the local
// axes.
#include "support/volumes/VolumeBehaviour.h"

namespace Volumes::Runtime::Behaviours {

class VolumeCubeBehaviour : public VolumeBehaviour {
public:
    float XRange() const { return _xRange; }
    float YRange() const { return _yRange; }
    float ZRange() const { return _zRange; }
    void SetRanges(float x, float y, float z) {
        _xRange = x;
        _yRange = y;
        _zRange = z;
    }

    glm::vec3 GetRandomPositionInsideVolume() override;

private:
    float _xRange = 1.0f;
    float _yRange = 1.0f;
    float _zRange = 1.0f;
};

} // namespace Volumes::Runtime::Behaviours

GAMEHOST_TYPE_NAME(Volumes::Runtime::Behaviours::VolumeCubeBehaviour, "Volumes.Runtime.Behaviours.VolumeCubeBehaviour",
                   "Volumes");
