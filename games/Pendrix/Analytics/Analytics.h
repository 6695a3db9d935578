#pragma once
// The module's analytics facade: the skeleton's events, with level events that carry the
// running stage number.
#include <cstdint>

#include "games/skeleton/Skeleton/Analytics.h"

namespace Games::Pendrix::Analytics {

using EventIds = Skeleton::Analytics::EventIds;
using Skeleton::Analytics::AnalyticsParameters;

class AnalyticsEventManager : public Skeleton::Analytics::AnalyticsEventManagerBase {
public:
    static constexpr const char* StageParameter = "stage";

    // "stage" = stage + virtualStage (authored and generated stages counted alike from 0), then
    // "level" = the completed level's number in its stage.
    void SendCompleteLevel(std::int32_t stage, std::int32_t virtualStage, std::int32_t level);
    // "stage" alone.
    void SendClickContinue(std::int32_t stage, std::int32_t virtualStage);
};

} // namespace Games::Pendrix::Analytics

GAMEHOST_TYPE_NAME(Games::Pendrix::Analytics::AnalyticsEventManager, "Games.Pendrix.Analytics.AnalyticsEventManager", "Pendrix");
