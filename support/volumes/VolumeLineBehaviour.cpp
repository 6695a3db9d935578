/*
 * Blends between the endpoints by a random fraction: 0.25 between x 0 and x 8 gives x 2.
 */
#include "support/volumes/VolumeLineBehaviour.h"

#include "engine/base/Random.h"

namespace Volumes::Runtime::Behaviours {

glm::vec3 VolumeLineBehaviour::GetRandomPositionInsideVolume() {
    float t = Engine::Random::Range(0.0f, 1.0f);
    return ToWorld(_point0 + (_point1 - _point0) * t);
}

} // namespace Volumes::Runtime::Behaviours
