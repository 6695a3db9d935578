#pragma once
// The one door through which modules report analytics events: forwarded to the attribution
// service when the build sends analytics, and logged in every case with whether it was sent.
#include <memory>
#include <string>

#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/log/Logger.h"
#include "shell/analytics/AnalyticsParameters.h"
#include "shell/analytics/AttributionAnalyticsManager.h"
#include "shell/analytics/EventId.h"

namespace App::Runtime::Analytics {

class MultiSendAnalyticsManager {
public:
    // Takes its logger from DependencyScope::Application(), so the logger binding must come
    // first. The attribution manager is null when analytics are off; analytics on without one
    // is refused with ArgumentNullException.
    MultiSendAnalyticsManager(bool sendAnalytics, std::shared_ptr<AttributionAnalyticsManager> attribution);

    void Inject(Engine::Di::Injector& injector);

    // Starts the attribution service when analytics are on.
    void InitAll();
    void Send(const EventId& eventId, const AnalyticsParameters& parameters = {});
    void Log(const std::string& name, const AnalyticsParameters& content, bool reallySent);

    bool SendsAnalytics() const { return _sendAnalytics; }

private:
    Engine::Logging::Logger _logger;
    bool _sendAnalytics;
    std::shared_ptr<AttributionAnalyticsManager> _attribution;
};

} // namespace App::Runtime::Analytics

GAMEHOST_TYPE_NAME(App::Runtime::Analytics::MultiSendAnalyticsManager, "App.Runtime.Analytics.MultiSendAnalyticsManager", "App");
