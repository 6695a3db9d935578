#pragma once
// A module's facade over the shell's analytics fan-out, with the skeleton's event ids. A module
// that sends events of its own derives from AnalyticsEventManager<its traits> (or from
// AnalyticsEventManagerBase) and names that class in its traits.
#include <cstdint>
#include <memory>
#include <optional>

#include "core/lifecycle/IInitializable.h"
#include "engine/di/Injector.h"
#include "shell/analytics/AnalyticsParameters.h"
#include "shell/analytics/EventId.h"
#include "shell/analytics/MultiSendAnalyticsManager.h"

namespace Games::Skeleton::Analytics {

using App::Runtime::Analytics::AnalyticsParameters;
using App::Runtime::Analytics::EventId;

// The skeleton's events; a module's EventIds derives from it and adds its own.
struct EventIds {
    static inline const EventId ConfirmPrivacyPolicy{"ConfirmPrivacyPolicy"};
    static inline const EventId Test{"Test"};
    static inline const EventId CompleteTutorial{"CompleteTutorial"};
    static inline const EventId CompleteLevel{"CompleteLevel"};
    static inline const EventId ClickContinue{"ClickContinue"};
};

class AnalyticsEventManagerBase : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* LevelParameter = "level";

    // Takes the fan-out from DependencyScope::Application.
    AnalyticsEventManagerBase();

    void Inject(Engine::Di::Injector& injector);

    // Starts the attribution service when analytics are on.
    void Initialize() override;
    void Terminate() override {}

    void SendConfirmPrivacyPolicy();
    void SendTest();
    void SendCompleteTutorial();
    // "level" counts authored and generated levels alike: the level index plus the generated
    // levels completed.
    void SendCompleteLevel(std::int32_t level, std::int32_t virtualLevel);
    void SendClickContinue(std::int32_t level, std::int32_t virtualLevel);

    // Every event goes out here; no map sends an empty one.
    void CollectEnvironmentDataAndSend(const EventId& eventId, std::optional<AnalyticsParameters> parameters = std::nullopt);

protected:
    static AnalyticsParameters LevelParameters(std::int32_t level, std::int32_t virtualLevel);

    std::shared_ptr<App::Runtime::Analytics::MultiSendAnalyticsManager> _multiSend;
};

template <class M>
class AnalyticsEventManager : public AnalyticsEventManagerBase {};

} // namespace Games::Skeleton::Analytics
