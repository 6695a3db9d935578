/*
 * Passes the stored settings and the events to the platform's attribution service. The service is
 * fetched anew on each call, so the settings are the only state kept here, and InitSdk is the step
 * that applies them.
 */
#include "shell/analytics/AttributionAnalyticsManager.h"

#include "engine/platform/Attribution.h"

namespace App::Runtime::Analytics {

void AttributionAnalyticsManager::InitSdk() {
    auto& service = Engine::Platform::Attribution::Service();
    service.SetDebug(_attributionSettings.Debug);
    service.Initialize(_attributionSettings.DevKey, _attributionSettings.AppleAppId);
    service.Start();
}

std::map<std::string, std::string> AttributionAnalyticsManager::ToTextValues(const AnalyticsParameters& parameters) {
    std::map<std::string, std::string> values;
    // Both maps are keyed by name, so emplace never meets a duplicate.
    for (const auto& [name, value] : parameters) values.emplace(name, ToText(value));
    return values;
}

void AttributionAnalyticsManager::SendEvent(const std::string& eventName, const AnalyticsParameters& parameters) {
    Engine::Platform::Attribution::Service().SendEvent(eventName, ToTextValues(parameters));
}

} // namespace App::Runtime::Analytics
