/*
 * Draws each local coordinate independently, then maps the point to the world.
 */
#include "support/volumes/VolumeCubeBehaviour.h"

#include "engine/base/Random.h"

namespace Volumes::Runtime::Behaviours {

glm::vec3 VolumeCubeBehaviour::GetRandomPositionInsideVolume() {
    // Halving turns a full size into a reach either side of the centre: a range of 4 draws from -4
    // to 4 and gives -2 to 2.
    float x = Engine::Random::Range(-_xRange, _xRange) * 0.5f;
    float y = Engine::Random::Range(-_yRange, _yRange) * 0.5f;
    float z = Engine::Random::Range(-_zRange, _zRange) * 0.5f;
    return ToWorld({x, y, z});
}

} // namespace Volumes::Runtime::Behaviours
