/*
 * Keeps notification channels and scheduled reminders as two JSON lists and logs what a phone
 * would have posted. Each public operation loads the whole state, and those that change it save
 * both lists back, so no copy is held between calls while a store is available. Without a store
 * the state lives in the service object. Stored structs are kept apart from the public ones and
 * converted at the edges. Nothing here locks, so calls that overlap could lose one another's
 * changes.
 */
#include "engine/platform/Notifications.h"

#include <algorithm>
#include <ctime>

#include "engine/base/Exceptions.h"
#include "engine/json/Json.h"
#include "engine/log/EngineLog.h"
#include "engine/storage/KeyValueStore.h"

namespace Engine::Platform {

namespace {

// The stored forms: the fire time as whole seconds since the epoch, and a local reading of it
// for whoever looks into the store.
struct StoredChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    // Held as a plain number, so the stored form depends on the values of the enumerators;
    // renumbering them would change the meaning of channels already stored.
    int Importance = static_cast<int>(NotificationImportance::Default);

    // These names are the keys in the stored JSON, so renaming one breaks the match with text
    // saved earlier.
    static void Describe(Json::Members<StoredChannel>& m) {
        m.Field("Id", &StoredChannel::Id);
        m.Field("Name", &StoredChannel::Name);
        m.Field("Description", &StoredChannel::Description);
        m.Field("Importance", &StoredChannel::Importance);
    }
};

std::string LocalTimeText(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    // The offset from UTC is included, so the text stays unambiguous after the machine's time zone
    // changes.
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S %z", &local);
    return text;
}

// The flat stored form of a reminder. FireTimeUnixSeconds is the authority for the time;
// FireTimeLocal is worked out from it on demand and FromStored does not use it.
struct StoredNotification {
    int Id = 0;
    std::string ChannelId;
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    std::int64_t FireTimeUnixSeconds = 0;
    bool ShouldAutoCancel = false;

    std::string FireTimeLocal() const {
        return LocalTimeText(std::chrono::system_clock::time_point(std::chrono::seconds(FireTimeUnixSeconds)));
    }

    static void Describe(Json::Members<StoredNotification>& m) {
        m.Field("Id", &StoredNotification::Id);
        m.Field("ChannelId", &StoredNotification::ChannelId);
        m.Field("Title", &StoredNotification::Title);
        m.Field("Text", &StoredNotification::Text);
        m.Field("SmallIcon", &StoredNotification::SmallIcon);
        m.Field("LargeIcon", &StoredNotification::LargeIcon);
        m.Field("FireTimeUnixSeconds", &StoredNotification::FireTimeUnixSeconds);
        m.Computed("FireTimeLocal", &StoredNotification::FireTimeLocal);
        m.Field("ShouldAutoCancel", &StoredNotification::ShouldAutoCancel);
    }
};

// An absent or empty entry is an empty list, the normal first run. Text that fails to parse also
// gives an empty list rather than an exception, so one damaged list does not stop the other from
// loading.
template <class T>
std::vector<T> ReadList(const std::shared_ptr<Storage::KeyValueStore>& store, const char* key) {
    auto text = store->TryGetString(key);
    if (!text || text->empty()) return {};
    try {
        return Json::FromText<std::vector<T>>(*text);
    } catch (const std::exception& error) {
        // Kept aside, so the next save does not destroy what could not be read.
        std::string aside = std::string(key) + ".unreadable";
        // The original key is left as it is, so until a save overwrites it, further loads fail and
        // warn again. The copy matters because Save writes both lists, even when the caller
        // changed only the other one.
        store->SetString(aside, *text);
        EngineLog::Warning("Stored notifications under " + std::string(key) + " could not be read (" + error.what() +
                           "); kept as " + aside);
        return {};
    }
}

NotificationChannel FromStored(const StoredChannel& stored) {
    return {stored.Id, stored.Name, stored.Description, static_cast<NotificationImportance>(stored.Importance)};
}

ScheduledNotification FromStored(const StoredNotification& stored) {
    ScheduledNotification result;
    result.Id = stored.Id;
    result.ChannelId = stored.ChannelId;
    result.Content.Title = stored.Title;
    result.Content.Text = stored.Text;
    result.Content.SmallIcon = stored.SmallIcon;
    result.Content.LargeIcon = stored.LargeIcon;
    // Whole seconds become a time point again; the fraction was dropped when the reminder was
    // sent.
    result.Content.FireTime = std::chrono::system_clock::time_point(std::chrono::seconds(stored.FireTimeUnixSeconds));
    result.Content.ShouldAutoCancel = stored.ShouldAutoCancel;
    return result;
}

} // namespace

// Everything that is loaded and saved as a unit. Defined here, it keeps the stored forms out of
// the header.
struct DesktopNotificationService::State {
    std::vector<StoredChannel> Channels;
    std::vector<StoredNotification> Scheduled;
};

DesktopNotificationService::DesktopNotificationService(std::shared_ptr<Storage::KeyValueStore> store)
    : _store(std::move(store)) {}

// Defaulted here rather than in the header because destroying the unique_ptr member needs the
// complete State type.
DesktopNotificationService::~DesktopNotificationService() = default;

std::shared_ptr<Storage::KeyValueStore> DesktopNotificationService::Store() const {
    return _store ? _store : Storage::KeyValueStore::Current();
}

// Returns a separate copy, so a change to it is lost unless it is passed to Save. When a store is
// present, _memory is not consulted: reminders kept in memory earlier are not carried over to a
// store that appears later.
DesktopNotificationService::State DesktopNotificationService::Load() {
    auto store = Store();
    if (!store) return _memory ? *_memory : State{};
    State state;
    state.Channels = ReadList<StoredChannel>(store, ChannelsKey);
    state.Scheduled = ReadList<StoredNotification>(store, ScheduledKey);
    return state;
}

// Replaces both lists with those of the given state, so callers must pass a state that came from
// Load, not one holding just their change.
void DesktopNotificationService::Save(const State& state) {
    auto store = Store();
    if (!store) {
        _memory = std::make_unique<State>(state);
        return;
    }
    store->SetString(ChannelsKey, Json::ToText(state.Channels, Json::Formatting::None));
    store->SetString(ScheduledKey, Json::ToText(state.Scheduled, Json::Formatting::None));
}

std::vector<NotificationChannel> DesktopNotificationService::GetNotificationChannels() {
    std::vector<NotificationChannel> result;
    for (const auto& channel : Load().Channels) result.push_back(FromStored(channel));
    return result;
}

void DesktopNotificationService::RegisterNotificationChannel(const NotificationChannel& channel) {
    if (channel.Id.empty()) throw ArgumentException("A notification channel needs an id", "channel");
    State state = Load();
    StoredChannel stored{channel.Id, channel.Name, channel.Description, static_cast<int>(channel.Importance)};
    auto found = std::find_if(state.Channels.begin(), state.Channels.end(),
                              [&](const StoredChannel& existing) { return existing.Id == channel.Id; });
    // Overwriting in place keeps the channel's position in the list. Reminders refer to channels
    // by id, so those already scheduled stay attached.
    if (found != state.Channels.end()) *found = stored;
    else state.Channels.push_back(stored);
    Save(state);
    EngineLog::Log("Notification channel registered: " + channel.Id + " (" + channel.Name + ")");
}

void DesktopNotificationService::SendNotification(const Notification& notification, const std::string& channelId, int id) {
    State state = Load();
    bool known = std::any_of(state.Channels.begin(), state.Channels.end(),
                             [&](const StoredChannel& channel) { return channel.Id == channelId; });
    // Refused before anything is changed or saved, so a reminder sent earlier under the same id
    // survives the exception.
    if (!known) throw ArgumentException("Notification channel '" + channelId + "' is not registered", "channelId");
    StoredNotification stored;
    stored.Id = id;
    stored.ChannelId = channelId;
    stored.Title = notification.Title;
    stored.Text = notification.Text;
    stored.SmallIcon = notification.SmallIcon;
    stored.LargeIcon = notification.LargeIcon;
    // The cast drops the fraction, so a time 10.9 s after the epoch is stored as 10.
    stored.FireTimeUnixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(notification.FireTime.time_since_epoch()).count();
    stored.ShouldAutoCancel = notification.ShouldAutoCancel;
    // Removing before appending keeps ids unique and moves a replaced reminder to the end: with 1,
    // 2, 3 stored, sending 1 again leaves 2, 3, 1. The list is therefore in order of sending, not
    // of fire time.
    std::erase_if(state.Scheduled, [id](const StoredNotification& existing) { return existing.Id == id; });
    state.Scheduled.push_back(stored);
    Save(state);
    EngineLog::Log("Notification " + std::to_string(id) + " scheduled on channel " + channelId + " for " +
                   stored.FireTimeLocal() + ": \"" + stored.Title + "\" \"" + stored.Text +
                   "\" (a desktop shows no reminders)");
}

// Channels are loaded and saved back unchanged, so they need no new registration. The count is
// taken before clearing, for the log.
void DesktopNotificationService::CancelAllNotifications() {
    State state = Load();
    auto count = state.Scheduled.size();
    state.Scheduled.clear();
    Save(state);
    EngineLog::Log("Notifications cancelled: " + std::to_string(count));
}

std::vector<ScheduledNotification> DesktopNotificationService::ScheduledNotifications() {
    std::vector<ScheduledNotification> result;
    for (const auto& stored : Load().Scheduled) result.push_back(FromStored(stored));
    return result;
}

namespace {
// Allocated once and not deleted, so the service can still be reached while static objects are
// destroyed at exit.
std::shared_ptr<INotificationService>& CurrentService() {
    static auto* service = new std::shared_ptr<INotificationService>();
    return *service;
}
} // namespace

INotificationService& Notifications::Service() {
    auto& service = CurrentService();
    // Made without a store of its own, so it looks up the application's current store at each call
    // and may be created before that store is set.
    if (!service) service = std::make_shared<DesktopNotificationService>();
    return *service;
}

// After null, the next Service call makes a new desktop service. It finds reminders kept in the
// key-value store again, but starts empty where the old one had held them in memory.
void Notifications::SetService(std::shared_ptr<INotificationService> service) { CurrentService() = std::move(service); }

} // namespace Engine::Platform
