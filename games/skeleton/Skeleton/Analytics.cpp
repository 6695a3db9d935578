/*
 * Turns a module's named events into calls on the shared analytics fan-out. The constructor
 * obtains the fan-out by injection, Initialize starts it, and the Send methods pass an id, with a
 * level parameter where one applies, to a single sending method. The fan-out is used without a
 * null check, so injection has to succeed first.
 */
#include "games/skeleton/Skeleton/Analytics.h"

#include <utility>

#include "core/lifecycle/DependencyScope.h"

namespace Games::Skeleton::Analytics {

AnalyticsEventManagerBase::AnalyticsEventManagerBase() {
    // Runs before any derived part exists, and Inject is not virtual, so a derived class has to
    // resolve its own dependencies itself.
    App::Runtime::DependencyInjection::DependencyScope::Application().Inject(*this);
}

void AnalyticsEventManagerBase::Inject(Engine::Di::Injector& injector) {
    _multiSend = injector.Resolve<App::Runtime::Analytics::MultiSendAnalyticsManager>();
}

void AnalyticsEventManagerBase::Initialize() { _multiSend->InitAll(); }

void AnalyticsEventManagerBase::SendConfirmPrivacyPolicy() { CollectEnvironmentDataAndSend(EventIds::ConfirmPrivacyPolicy); }
void AnalyticsEventManagerBase::SendTest() { CollectEnvironmentDataAndSend(EventIds::Test); }
void AnalyticsEventManagerBase::SendCompleteTutorial() { CollectEnvironmentDataAndSend(EventIds::CompleteTutorial); }

void AnalyticsEventManagerBase::SendCompleteLevel(std::int32_t level, std::int32_t virtualLevel) {
    CollectEnvironmentDataAndSend(EventIds::CompleteLevel, LevelParameters(level, virtualLevel));
}

void AnalyticsEventManagerBase::SendClickContinue(std::int32_t level, std::int32_t virtualLevel) {
    CollectEnvironmentDataAndSend(EventIds::ClickContinue, LevelParameters(level, virtualLevel));
}

void AnalyticsEventManagerBase::CollectEnvironmentDataAndSend(const EventId& eventId, std::optional<AnalyticsParameters> parameters) {
    if (!parameters) parameters.emplace();
    _multiSend->Send(eventId, *parameters);
}

// Gives a map with one entry: level 3 with 2 generated levels completed is sent as 5.
AnalyticsParameters AnalyticsEventManagerBase::LevelParameters(std::int32_t level, std::int32_t virtualLevel) {
    // Summed in 64 bits: two stored counts near the 32-bit limit must not wrap.
    return {{LevelParameter, static_cast<std::int64_t>(level) + static_cast<std::int64_t>(virtualLevel)}};
}

} // namespace Games::Skeleton::Analytics
