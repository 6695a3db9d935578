#pragma once
// The shell's reminder operations, with their log lines, over the platform's notification
// service.
#include <cstdint>
#include <string>

#include "engine/base/TypeName.h"

namespace App::Runtime::LocalNotifications {

class AndroidLocalNotificationsService {
public:
    static constexpr const char* ChannelName = "Default";
    static constexpr const char* ChannelDescription = "Basic game notifications";

    // Registers the channel when the platform has none of that id (a channel kept from an
    // earlier run is reused), then posts the reminder under the id, due the delay from now,
    // cancelled when tapped.
    static void SetNotification(std::int32_t id, const std::string& channelId, const std::string& smallIcon,
                                const std::string& largeIcon, std::int32_t delaySeconds, const std::string& title,
                                const std::string& body);
    // Pending and shown notifications alike.
    static void CancelAllNotifications();
};

class LocalNotificationsService {
public:
    static constexpr const char* Notifications = "Notifications";

    static void Schedule(std::int32_t notificationId, const std::string& channelId, const std::string& smallIcon,
                         const std::string& largeIcon, std::int32_t triggerInSec, const std::string& title,
                         const std::string& body);
    static void CancelAll();
};

} // namespace App::Runtime::LocalNotifications

GAMEHOST_TYPE_NAME(App::Runtime::LocalNotifications::LocalNotificationsService,
                   "App.Runtime.LocalNotifications.LocalNotificationsService", "App");
GAMEHOST_TYPE_NAME(App::Runtime::LocalNotifications::AndroidLocalNotificationsService,
                   "App.Runtime.LocalNotifications.AndroidLocalNotificationsService", "App");
