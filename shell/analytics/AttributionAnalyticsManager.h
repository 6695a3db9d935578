#pragma once
// The shell's side of the install-attribution service: starts it with the build's settings and
// hands it events with every value turned into text.
#include <map>
#include <string>

#include "engine/base/TypeName.h"
#include "shell/analytics/AnalyticsParameters.h"
#include "shell/settings/ApplicationSettings.h"

namespace App::Runtime::Analytics {

class AttributionAnalyticsManager {
public:
    explicit AttributionAnalyticsManager(Settings::AttributionSettings attributionSettings)
        : _attributionSettings(std::move(attributionSettings)) {}

    // Debug mode as the settings say, then initialize with the developer key and the app id,
    // then start.
    void InitSdk();
    void SendEvent(const std::string& eventName, const AnalyticsParameters& parameters);

    // The values as the service receives them.
    static std::map<std::string, std::string> ToTextValues(const AnalyticsParameters& parameters);

private:
    Settings::AttributionSettings _attributionSettings;
};

} // namespace App::Runtime::Analytics

GAMEHOST_TYPE_NAME(App::Runtime::Analytics::AttributionAnalyticsManager, "App.Runtime.Analytics.AttributionAnalyticsManager", "App");
