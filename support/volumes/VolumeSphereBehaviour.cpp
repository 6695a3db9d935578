/*
 * Scales a random point of the unit ball by the radius, then maps it to the world.
 */
#include "support/volumes/VolumeSphereBehaviour.h"

#include "engine/base/Random.h"

namespace Volumes::Runtime::Behaviours {

glm::vec3 VolumeSphereBehaviour::GetRandomPositionInsideVolume() {
    return ToWorld(Engine::Random::InsideUnitSphere() * _radius);
}

} // namespace Volumes::Runtime::Behaviours
