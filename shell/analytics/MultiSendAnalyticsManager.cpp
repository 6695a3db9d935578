/*
 * Sends each event to the attribution manager when sending is switched on, and writes a debug
 * entry either way. The switch is fixed at construction, which also guarantees that an attribution
 * manager exists whenever it is on; InitAll and Send rely on that and don't test the pointer.
 */
#include "shell/analytics/MultiSendAnalyticsManager.h"

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"

namespace App::Runtime::Analytics {

MultiSendAnalyticsManager::MultiSendAnalyticsManager(bool sendAnalytics, std::shared_ptr<AttributionAnalyticsManager> attribution)
    : _sendAnalytics(sendAnalytics), _attribution(std::move(attribution)) {
    // Checked before the injection, so a wrong set-up fails here and not at the first event.
    if (_sendAnalytics && !_attribution) throw Engine::ArgumentNullException("attribution");
    DependencyInjection::DependencyScope::Application().Inject(*this);
}

void MultiSendAnalyticsManager::Inject(Engine::Di::Injector& injector) {
    // The logger is copied into a value member, so the resolved pointer isn't kept.
    _logger = *injector.Resolve<Engine::Logging::Logger>();
}

void MultiSendAnalyticsManager::InitAll() {
    if (_sendAnalytics) _attribution->InitSdk();
}

void MultiSendAnalyticsManager::Send(const EventId& eventId, const AnalyticsParameters& parameters) {
    if (_sendAnalytics) _attribution->SendEvent(eventId.Id, parameters);
    // Logged after the hand-over: if SendEvent throws, no entry claims that the event was sent.
    Log(eventId.Id, parameters, _sendAnalytics);
}

void MultiSendAnalyticsManager::Log(const std::string& name, const AnalyticsParameters& content, bool reallySent) {
    // Leaving early avoids building the JSON text for an entry nobody would see.
    if (!_logger.IsEnabled()) return;
    // The content goes in as a structured value, so the log shows it as JSON, not as quoted text.
    _logger.WriteValues(Engine::Logging::LogLevel::Debug, nullptr, "EventName {Name} with content: {Content} was really sent {ReallySent}",
                        {Engine::Logging::MakeLogValue(name), Engine::Logging::LogProperty{{}, ToJson(content), false},
                         Engine::Logging::MakeLogValue(reallySent)});
}

} // namespace App::Runtime::Analytics
