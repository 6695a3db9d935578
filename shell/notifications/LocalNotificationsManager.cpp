/*
 * Keeps a reminder pending only while the application is paused: a pause schedules it, and a
 * resume or a new start cancels everything. Initialize injects the members before it subscribes to
 * the pause event, and Terminate undoes the subscription. On a pause, the text comes from the
 * localization manager and the name from the selected game. The time is moved to an allowed hour
 * and handed to the notification service as a delay in seconds.
 */
#include "shell/notifications/LocalNotificationsManager.h"

#include "core/helpers/TimeHelper.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/systemstate/ApplicationStateHandler.h"
#include "engine/log/Logger.h"
#include "shell/login/SelectedGameManager.h"
#include "shell/notifications/LocalNotificationsService.h"
#include "support/localization/LocalizationManager.h"

namespace App::Runtime::LocalNotifications {

using Core::Runtime::Helpers::DateTimeOffset;
using Core::Runtime::Helpers::TimeHelper;
using Core::Runtime::SystemState::ApplicationStateHandler;

// The allowed hours run from 9 to 21 inclusive and are read as UTC. The clock is passed in, so the
// caller decides what counts as now.
LocalNotificationsManager::LocalNotificationsManager(Clock utcNow)
    : _userActivityHours{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, _utcNow(std::move(utcNow)) {}

LocalNotificationsManager::~LocalNotificationsManager() = default;

void LocalNotificationsManager::Inject(Engine::Di::Injector& injector) {
    _localizationManager = injector.Resolve<Localizations::Runtime::LocalizationManager>();
    // Only the bare pointer is taken, so this manager does not keep the state handler alive;
    // Terminate checks it for that reason.
    _appStateHandler = injector.Resolve<ApplicationStateHandler>().get();
    _selectedGameManager = injector.Resolve<SelectedGame::SelectedGameManager>();
}

void LocalNotificationsManager::Initialize() {
    DependencyInjection::DependencyScope::Application().Inject(*this);
    _appStateHandler->OnAppPaused().Add(Engine::Bind(this, &LocalNotificationsManager::HandleApplicationPaused));
    _subscribed = true;
    // Clears reminders left from an earlier run, since the user is back in the application.
    LocalNotificationsService::CancelAll();
}

void LocalNotificationsManager::Terminate() {
    // The state handler's object may already be gone in a soft restart.
    if (_subscribed && _appStateHandler) {
        // Binds the same object and method as in Initialize, so that the removal matches the
        // handler added there.
        _appStateHandler->OnAppPaused().Remove(Engine::Bind(this, &LocalNotificationsManager::HandleApplicationPaused));
    }
    // Makes a second Terminate, or one without a completed Initialize, do nothing.
    _subscribed = false;
}

void LocalNotificationsManager::CancelNotifications() { LocalNotificationsService::CancelAll(); }

void LocalNotificationsManager::HandleApplicationPaused(bool paused) {
    if (paused) ScheduleNotifications();
    else LocalNotificationsService::CancelAll();
}

namespace {
// A null manager counts as no game. The name must not be empty because it is sent to the service
// along with the message.
bool HasStartedGame(const SelectedGame::SelectedGameManager* selected) {
    return selected && selected->IsStarted() && !selected->CurrentGameName().empty();
}
} // namespace

void LocalNotificationsManager::ScheduleNotifications() {
    // Checked before the text is looked up: on the login screen there is nothing to return to.
    if (!HasStartedGame(_selectedGameManager.get())) {
        Engine::Logging::Log::ForContext<LocalNotificationsManager>().Debug("No game has started; no reminder is scheduled");
        return;
    }
    // The delay counts from the moment of the pause, so each new pause starts the 24 hours afresh.
    ScheduleNotification(std::chrono::hours(24), _localizationManager->GetValue(ReturnToGameKey), Notification_ReturnToGame);
}

void LocalNotificationsManager::ScheduleNotification(std::chrono::seconds delay, const std::string& message, std::int32_t id) {
    // The check is repeated because the manager is dereferenced below, whoever makes the call.
    if (!HasStartedGame(_selectedGameManager.get())) return;
    DateTimeOffset now = _utcNow();
    // The hours are read on the UTC clock whatever clock the time came on.
    now.Offset = std::chrono::minutes(0);
    DateTimeOffset later = now;
    later.Instant += delay;
    // Example: a pause at 23:30 UTC with a 24-hour delay gives 23:30 the next day. Hour 23 is not
    // in the list, so the reminder moves on to an allowed hour, 9 at the earliest.
    DateTimeOffset fireTime = TimeHelper::GetNextAllowedDateTime(later, _userActivityHours, 0);
    // Measured from the same reading of the clock as the fire time, so any shift adds to the
    // requested delay: a fire time 34 hours after the pause gives 122400 seconds. The 32-bit cast
    // below holds about 68 years.
    auto delaySeconds = std::chrono::duration_cast<std::chrono::seconds>(fireTime.Instant - now.Instant).count();
    LocalNotificationsService::Schedule(id, ChannelId, SmallIcon, LargeIcon, static_cast<std::int32_t>(delaySeconds),
                                        _selectedGameManager->CurrentGameName(), message);
}

} // namespace App::Runtime::LocalNotifications
