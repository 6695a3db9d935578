/*
 * Sends the level-complete and continue-click events. Both take their stage number from
 * RunningStage, so the same pair of counts gives the same stage in either event.
 */
#include "games/Pendrix/Analytics/Analytics.h"

namespace Games::Pendrix::Analytics {

namespace {
// Summed in 64 bits: two stored counts near the 32-bit limit must not wrap.
std::int64_t RunningStage(std::int32_t stage, std::int32_t virtualStage) {
    // Each operand is widened before the addition: 2147483647 + 1 gives 2147483648, which a 32-bit
    // sum could not hold.
    return static_cast<std::int64_t>(stage) + static_cast<std::int64_t>(virtualStage);
}
} // namespace

void AnalyticsEventManager::SendCompleteLevel(std::int32_t stage, std::int32_t virtualStage, std::int32_t level) {
    AnalyticsParameters parameters{{StageParameter, RunningStage(stage, virtualStage)}, {LevelParameter, static_cast<std::int64_t>(level)}};
    CollectEnvironmentDataAndSend(EventIds::CompleteLevel, parameters);
}

void AnalyticsEventManager::SendClickContinue(std::int32_t stage, std::int32_t virtualStage) {
    AnalyticsParameters parameters{{StageParameter, RunningStage(stage, virtualStage)}};
    CollectEnvironmentDataAndSend(EventIds::ClickContinue, parameters);
}

} // namespace Games::Pendrix::Analytics
