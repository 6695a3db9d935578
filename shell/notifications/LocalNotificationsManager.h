#pragma once
// One reminder that invites the player back: scheduled when the application pauses, at a whole
// hour of the day (UTC) roughly a day later, and cancelled, with every other one, when the
// application starts or comes back.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/helpers/DateTimeOffset.h"
#include "core/lifecycle/IInitializable.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"

namespace Localizations::Runtime {
class LocalizationManager;
}
namespace Core::Runtime::SystemState {
class ApplicationStateHandler;
}
namespace App::Runtime::SelectedGame {
class SelectedGameManager;
}

namespace App::Runtime::LocalNotifications {

class LocalNotificationsManager : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr std::int32_t Notification_ReturnToGame = 1000;
    static constexpr const char* ChannelId = "Default";
    static constexpr const char* SmallIcon = "small";
    static constexpr const char* LargeIcon = "large";
    static constexpr const char* ReturnToGameKey = "UniversalNotificationReturnToGame";

    using Clock = std::function<Core::Runtime::Helpers::DateTimeOffset()>;

    // The clock gives the current time; the system's UTC clock unless a test passes its own.
    explicit LocalNotificationsManager(Clock utcNow = &Core::Runtime::Helpers::DateTimeOffset::UtcNow);
    ~LocalNotificationsManager() override;

    // Fills the members from DependencyScope::Application(), listens to pause and resume, and
    // cancels every reminder.
    void Initialize() override;
    void Terminate() override;
    void Inject(Engine::Di::Injector& injector);

    void CancelNotifications();
    void HandleApplicationPaused(bool paused);
    void ScheduleNotifications();
    // Nothing is scheduled while no module has started: the reminder would have no title.
    void ScheduleNotification(std::chrono::seconds delay, const std::string& message, std::int32_t id);

    const std::array<int, 13>& UserActivityHours() const { return _userActivityHours; }

private:
    std::shared_ptr<Localizations::Runtime::LocalizationManager> _localizationManager;
    Engine::Ref<Core::Runtime::SystemState::ApplicationStateHandler> _appStateHandler;
    std::shared_ptr<SelectedGame::SelectedGameManager> _selectedGameManager;
    std::array<int, 13> _userActivityHours;
    Clock _utcNow;
    bool _subscribed = false;
};

} // namespace App::Runtime::LocalNotifications

GAMEHOST_TYPE_NAME(App::Runtime::LocalNotifications::LocalNotificationsManager,
                   "App.Runtime.LocalNotifications.LocalNotificationsManager", "App");
