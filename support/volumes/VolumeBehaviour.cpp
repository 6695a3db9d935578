/*
 * Maps a shape's local point into world space through the object's own transform.
 */
#include "support/volumes/VolumeBehaviour.h"

#include "engine/scene/Transform.h"

namespace Volumes::Runtime::Behaviours {

glm::vec3 VolumeBehaviour::ToWorld(glm::vec3 localPoint) const { return GetTransform().TransformPoint(localPoint); }

} // namespace Volumes::Runtime::Behaviours
