#include "support/volumes/VolumeRingBehaviour.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "support/volumes/FlatShapes.h"

namespace Volumes::Runtime::Behaviours {

glm::vec3 VolumeRingBehaviour::GetRandomPositionInsideVolume() {
    float turn = Engine::Random::Value();
    // Swapped here rather than left to the random source, so a ring set up the wrong way round
    // stays the same ring whatever the source does with reversed bounds.
    float low = std::min(_innerRadius, _outerRadius);
    float high = std::max(_innerRadius, _outerRadius);
    float radius = Engine::Random::Range(low, high);
    float angle = 2.0f * Detail::Pi * turn;
    return ToWorld(Detail::OnPlaneAcross(static_cast<int>(_axis), radius, angle));
}

} // namespace Volumes::Runtime::Behaviours
