/*
 * Posts and cancels reminders through the platform's notification service.
 * LocalNotificationsService is the entry for callers: it passes each call to
 * AndroidLocalNotificationsService, which does the platform work, and then writes a debug line, so
 * the line appears only once the platform call has returned without throwing. Neither class keeps
 * state between calls; which channels exist is asked of the platform each time.
 */
#include "shell/notifications/LocalNotificationsService.h"

#include <algorithm>
#include <chrono>

#include "engine/log/Logger.h"
#include "engine/platform/Notifications.h"

namespace App::Runtime::LocalNotifications {

using namespace Engine::Platform;

void AndroidLocalNotificationsService::SetNotification(std::int32_t id, const std::string& channelId,
                                                       const std::string& smallIcon, const std::string& largeIcon,
                                                       std::int32_t delaySeconds, const std::string& title,
                                                       const std::string& body) {
    auto& service = Engine::Platform::Notifications::Service();
    auto channels = service.GetNotificationChannels();
    // Only the id is compared, so a channel that already exists under it keeps its own name,
    // description and importance. The check comes before the send because Android 8 and later do
    // not show a notification whose channel is unknown.
    bool known = std::any_of(channels.begin(), channels.end(), [&](const NotificationChannel& c) { return c.Id == channelId; });
    if (!known) {
        service.RegisterNotificationChannel({channelId, ChannelName, ChannelDescription, NotificationImportance::Default});
    }
    Notification notification;
    notification.Title = title;
    notification.Text = body;
    notification.SmallIcon = smallIcon;
    notification.LargeIcon = largeIcon;
    // The platform takes a moment, not a delay, so the delay is added to the wall clock here: 3600
    // at 12:00 gives 13:00. A delay of zero or less gives a time that is already due.
    notification.FireTime = std::chrono::system_clock::now() + std::chrono::seconds(delaySeconds);
    notification.ShouldAutoCancel = true;
    service.SendNotification(notification, channelId, id);
}

void AndroidLocalNotificationsService::CancelAllNotifications() { Engine::Platform::Notifications::Service().CancelAllNotifications(); }

void LocalNotificationsService::Schedule(std::int32_t notificationId, const std::string& channelId, const std::string& smallIcon,
                                         const std::string& largeIcon, std::int32_t triggerInSec, const std::string& title,
                                         const std::string& body) {
    AndroidLocalNotificationsService::SetNotification(notificationId, channelId, smallIcon, largeIcon, triggerInSec, title, body);
    // The arguments follow the order of the placeholders, so a new one has to be added at the same
    // position in both.
    Engine::Logging::Log::ForContext<LocalNotificationsService>().Debug(
        "Schedule notificationId: {notificationId}, channelId: {channelId}, smallIcon: {smallIcon}, largeIcon: {largeIcon}, "
        "triggerInSec: {triggerInSec}, title: {title}, body: {body}",
        notificationId, channelId, smallIcon, largeIcon, triggerInSec, title, body);
}

void LocalNotificationsService::CancelAll() {
    AndroidLocalNotificationsService::CancelAllNotifications();
    Engine::Logging::Log::ForContext<LocalNotificationsService>().Debug("Canceling All Notifications");
}

} // namespace App::Runtime::LocalNotifications
