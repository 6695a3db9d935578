#pragma once
// The platform's local notifications: channels the notifications are posted on, reminders
// scheduled for a time, and cancelling them all. A phone posts them through its reminder
// service; a desktop has none, so the desktop stand-in only keeps the scheduled reminders (in
// the key-value store, so that they and the channels outlive the process like the phone's do)
// and writes each to the engine log.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"

namespace Engine::Storage {
class KeyValueStore;
}

namespace Engine::Platform {

// The platform's importance levels; Default is what a channel gets unless it asks for more.
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    NotificationImportance Importance = NotificationImportance::Default;
};

struct Notification {
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    std::chrono::system_clock::time_point FireTime{};
    bool ShouldAutoCancel = false;
};

struct ScheduledNotification {
    int Id = 0;
    std::string ChannelId;
    Notification Content;
};

class INotificationService {
public:
    virtual ~INotificationService() = default;
    virtual std::vector<NotificationChannel> GetNotificationChannels() = 0;
    // A channel of an id already registered replaces it.
    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    // Posts under the explicit id, replacing one posted earlier under it. A channel that was
    // never registered is refused with ArgumentException.
    virtual void SendNotification(const Notification& notification, const std::string& channelId, int id) = 0;
    // Every pending and shown notification.
    virtual void CancelAllNotifications() = 0;
    // What is pending, for inspection.
    virtual std::vector<ScheduledNotification> ScheduledNotifications() = 0;
};

// The desktop stand-in. It works on the given store, else on the store the application set
// (KeyValueStore::Current()) at each call, else, in runs that open none, in memory.
class DesktopNotificationService : public INotificationService {
public:
    static constexpr const char* ChannelsKey = "Platform.Notifications.Channels";
    static constexpr const char* ScheduledKey = "Platform.Notifications.Scheduled";

    explicit DesktopNotificationService(std::shared_ptr<Storage::KeyValueStore> store = nullptr);
    ~DesktopNotificationService() override;

    std::vector<NotificationChannel> GetNotificationChannels() override;
    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    void SendNotification(const Notification& notification, const std::string& channelId, int id) override;
    void CancelAllNotifications() override;
    std::vector<ScheduledNotification> ScheduledNotifications() override;

private:
    struct State;
    State Load();
    void Save(const State& state);
    std::shared_ptr<Storage::KeyValueStore> Store() const;

    std::shared_ptr<Storage::KeyValueStore> _store;
    std::unique_ptr<State> _memory;
};

class Notifications {
public:
    // The platform's service; the desktop stand-in unless one was set.
    static INotificationService& Service();
    // Null restores the desktop stand-in.
    static void SetService(std::shared_ptr<INotificationService> service);
};

} // namespace Engine::Platform

GAMEHOST_TYPE_NAME(Engine::Platform::DesktopNotificationService, "Engine.Platform.DesktopNotificationService", "Engine");
