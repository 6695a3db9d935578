/*
 * Adds a quality level by name, once: a negative index means the table lacks it.
 */
#include "games/skeleton/Skeleton/Registration.h"

#include "engine/platform/QualitySettings.h"

namespace Games::Skeleton::Detail {

void AddQualityLevel(const char* name) {
    if (Engine::Platform::QualitySettings::IndexOf(name) < 0) Engine::Platform::QualitySettings::AddLevel(name);
}

} // namespace Games::Skeleton::Detail
