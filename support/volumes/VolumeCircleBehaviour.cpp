/*
 * Draws a turn and a distance, places them across the axis and maps the result to the world.
 */
#include "support/volumes/VolumeCircleBehaviour.h"

#include "engine/base/Random.h"
#include "support/volumes/FlatShapes.h"

namespace Volumes::Runtime::Behaviours {

glm::vec3 VolumeCircleBehaviour::GetRandomPositionInsideVolume() {
    // The turn is drawn before the radius; swapping them changes the points a seeded run gives.
    float turn = Engine::Random::Value();
    float radius = Engine::Random::Range(0.0f, _radius);
    float angle = 2.0f * Detail::Pi * turn;
    return ToWorld(Detail::OnPlaneAcross(static_cast<int>(_axis), radius, angle));
}

} // namespace Volumes::Runtime::Behaviours
