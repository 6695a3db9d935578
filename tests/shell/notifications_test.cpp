/*
 * Checks how the notifications manager reacts to the application pausing and resuming: a pause
 * schedules a single reminder to return to the game, while start and resume cancel whatever is
 * pending. The fixture gives the manager a clock that reads its Now member, so a test sets the
 * time, triggers a schedule and compares the delay in seconds written to the log. Scheduled items
 * and channels are read back from the notification service, whose data lives in a key-value store.
 * A reminder needs a started game, so most tests call StartGame first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/ModuleInfo.h"
#include "core/helpers/DateTimeOffset.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/systemstate/ApplicationStateHandler.h"
#include "engine/loop/Application.h"
#include "engine/modules/CodeModules.h"
#include "engine/platform/Notifications.h"
#include "engine/resources/TextResources.h"
#include "engine/storage/KeyValueStore.h"
#include "shell/login/SelectedGameManager.h"
#include "shell/notifications/LocalNotificationsManager.h"
#include "support/HeadlessWorld.h"
#include "support/localization/LocalizationManager.h"

using namespace App::Runtime::LocalNotifications;
using App::Runtime::DependencyInjection::DependencyScope;
using Core::Runtime::Helpers::DateTimeOffset;
using Engine::Platform::DesktopNotificationService;
using Engine::Platform::Notifications;

namespace {

// Does nothing when called; it exists so that a game can be created and started, which is what the
// reminder depends on.
class TestEntry : public App::Runtime::SelectedGame::IGameEntry {
public:
    explicit TestEntry(const std::string&) {}
    App::Runtime::SelectedGame::LoadTasks GetLoadTasks(const App::Runtime::Login::StartSettings&) override { return {}; }
    void Initialize() override {}
    void Terminate() override {}
};

class NotificationsTest : public ::testing::Test {
protected:
    // Store, service and dependency scope are process-wide, so whatever an earlier test left in
    // them is replaced or dropped here. The store is made current before the service is reset, so
    // that a service obtained afterwards works on this test's data.
    NotificationsTest() {
        Store = Engine::Storage::KeyValueStore::OpenIn(World.DataDirectory);
        Engine::Storage::KeyValueStore::SetCurrent(Store);
        Notifications::SetService(nullptr);

        Modules.Register({"AssemblyHelper", Core::Runtime::CompanyValue, {}, {}});
        Modules.Register({"Pendrix", Core::Runtime::CompanyValue, {{"GameId", "Pendrix"}, {"GameName", "Lunch Boxes"}},
                          {Engine::Modules::ExportType<TestEntry, App::Runtime::SelectedGame::IGameEntry>()}});
        Engine::Resources::TextResources::AddForTests(
            "Localizations/NotificationsTest/Localization",
            R"({"Localizations": {"UniversalNotificationReturnToGame": {"English": "Come back and play!"}}})");

        DependencyScope::Clear();
        auto& application = DependencyScope::Application();
        Localization->Initialize();
        application.BindInstance(Localization);
        StateHandler = Engine::SceneObject::Create("-ApplicationStateHandler")
                           ->AddComponent<Core::Runtime::SystemState::ApplicationStateHandler>();
        application.BindInstance(StateHandler);
        application.BindInstance(Selected);
    }

    // The manager stops listening first, so the resume that follows no longer reaches it. That
    // resume is needed because many tests leave the application paused, a state that would carry
    // over into the next test.
    ~NotificationsTest() override {
        Manager.Terminate();
        Engine::Application::NotifyPause(false);
        DependencyScope::Clear();
        Notifications::SetService(nullptr);
        Engine::Storage::KeyValueStore::SetCurrent(nullptr);
        Engine::Resources::TextResources::ClearForTests();
    }

    // Loads the text for the reminder's body and then creates and starts the entry. Creating alone
    // is not enough, since the manager schedules nothing before the start.
    void StartGame() {
        Localization->LoadDictionary("Localizations/NotificationsTest");
        Selected->CreateGameEntry("Pendrix");
        Selected->ManualStart();
    }

    std::vector<Engine::Platform::ScheduledNotification> Scheduled() { return Notifications::Service().ScheduledNotifications(); }

    // The delay of the last "Schedule ..." debug line.
    std::string LoggedDelay() const {
        // Runs backwards so that the newest line wins. The index is unsigned, so it is tested
        // before it is decremented: three events are visited as 2, 1, 0, and an empty log skips
        // the loop.
        for (auto i = World.Log->Events.size(); i-- > 0;) {
            const auto& event = World.Log->Events[i];
            if (event.MessageTemplate.starts_with("Schedule notificationId")) return event.FindProperty("triggerInSec")->Text;
        }
        return "none";
    }

    Testing::HeadlessWorld World;
    std::shared_ptr<Engine::Storage::KeyValueStore> Store;
    // Declared before Selected, which is built on it. The constructor body registers the modules
    // only after Selected exists, so both must keep working on this same registry.
    Engine::Modules::CodeModuleRegistry Modules;
    std::shared_ptr<Localizations::Runtime::LocalizationManager> Localization =
        std::make_shared<Localizations::Runtime::LocalizationManager>();
    Core::Runtime::SystemState::ApplicationStateHandler* StateHandler = nullptr;
    std::shared_ptr<App::Runtime::SelectedGame::SelectedGameManager> Selected =
        std::make_shared<App::Runtime::SelectedGame::SelectedGameManager>(Modules);
    DateTimeOffset Now = DateTimeOffset::FromClock(2024, 3, 5, 14, 20);
    // The clock reads Now through the fixture at each call, so a test can change the time between
    // two schedules without building a new manager.
    LocalNotificationsManager Manager{[this] { return Now; }};
};

} // namespace

TEST_F(NotificationsTest, PausingSchedulesTheReminderAtTheNextDaytimeHourADayLater) {
    StartGame();
    Manager.Initialize();
    Engine::Application::NotifyPause(true);

    auto scheduled = Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    const auto& reminder = scheduled.front();
    EXPECT_EQ(reminder.Id, LocalNotificationsManager::Notification_ReturnToGame);
    EXPECT_EQ(reminder.ChannelId, "Default");
    EXPECT_EQ(reminder.Content.Title, "Lunch Boxes");
    EXPECT_EQ(reminder.Content.Text, "Come back and play!");
    EXPECT_EQ(reminder.Content.SmallIcon, "small");
    EXPECT_EQ(reminder.Content.LargeIcon, "large");
    EXPECT_TRUE(reminder.Content.ShouldAutoCancel);
    auto due = reminder.Content.FireTime - std::chrono::system_clock::now();
    // From 14:20, a day later is 14:20 again and the next whole hour is 15:00: 86400 + 40 * 60 =
    // 88800. The fire time is set against the real clock, which moves on during the test, hence
    // the tolerance of five seconds.
    EXPECT_NEAR(std::chrono::duration<double>(due).count(), 88800.0, 5.0) << "15:00 UTC the next day";
    EXPECT_EQ(LoggedDelay(), "88800");
    EXPECT_TRUE(World.Log->Contains("Schedule notificationId: 1000, channelId: Default, smallIcon: small, largeIcon: large, "
                                    "triggerInSec: 88800, title: Lunch Boxes, body: Come back and play!"));
}

TEST_F(NotificationsTest, TheDelayIsReadOnTheUtcClock) {
    StartGame();
    Manager.Initialize();
    struct Case {
        DateTimeOffset Now;
        const char* Delay;
        const char* Why;
    };
    // The first row adds a day to 21:30, which is past the last hour of 21:00, so it waits until
    // 09:00: 86400 + 11.5 * 3600 = 127800. The second waits from 03:10 to 09:00 after its day:
    // 86400 + 21000 = 107400. In the last row the 120 is the clock's offset in minutes.
    const Case cases[] = {
        {DateTimeOffset::FromClock(2024, 12, 31, 21, 30), "127800", "21:30 fires at 09:00 two days later, in the new year"},
        {DateTimeOffset::FromClock(2024, 3, 5, 3, 10), "107400", "03:10 fires at 09:00 the next day"},
        {DateTimeOffset::FromClock(2024, 3, 5, 20, 59, 59), "86401", "a second before the hour fires on that hour"},
        {DateTimeOffset::FromClock(2024, 3, 5, 22, 30, 0, 120), "88200",
         "20:30 UTC read on a clock two hours ahead still fires at 21:00 UTC"},
    };
    for (const auto& c : cases) {
        Now = c.Now;
        Manager.ScheduleNotifications();
        EXPECT_EQ(LoggedDelay(), c.Delay) << c.Why;
    }
    Now = DateTimeOffset::FromClock(2024, 3, 5, 14, 20);
    // With 0.7 seconds already gone, 88799.3 seconds remain, and the fraction is cut off.
    Now.Instant += std::chrono::milliseconds(700);
    Manager.ScheduleNotifications();
    EXPECT_EQ(LoggedDelay(), "88799") << "whole seconds, truncated";
    // Five schedules have run by now, four in the loop and one after it.
    EXPECT_EQ(Scheduled().size(), 1u) << "each pause replaces the one reminder";
}

TEST_F(NotificationsTest, StartAndResumeCancelEveryReminder) {
    StartGame();
    // The channel has to exist first, because sending to an unregistered one throws.
    Notifications::Service().RegisterNotificationChannel({"Other", "Other", "", {}});
    Notifications::Service().SendNotification({"left", "over", "", "", {}, false}, "Other", 7);
    Manager.Initialize();
    // The leftover has id 7, not the manager's own id, so Initialize must cancel everything and
    // not just its own reminder.
    EXPECT_TRUE(Scheduled().empty()) << "a reminder left by an earlier run";
    EXPECT_TRUE(World.Log->Contains("Canceling All Notifications"));

    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyPause(false);
    EXPECT_TRUE(Scheduled().empty());
}

TEST_F(NotificationsTest, NoReminderIsScheduledBeforeAGameHasStarted) {
    Manager.Initialize();
    Engine::Application::NotifyPause(true);
    EXPECT_TRUE(Scheduled().empty());
    EXPECT_EQ(LoggedDelay(), "none");

    // The manager must look at whether the game has started, not merely at whether one has been
    // created.
    Selected->CreateGameEntry("Pendrix"); // chosen and loading, not started
    Manager.ScheduleNotifications();
    EXPECT_TRUE(Scheduled().empty());
}

TEST_F(NotificationsTest, AChannelFromAnEarlierRunIsReused) {
    StartGame();
    Manager.Initialize();
    Engine::Application::NotifyPause(true);
    auto channels = Notifications::Service().GetNotificationChannels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].Id, "Default");
    EXPECT_EQ(channels[0].Name, "Default");
    EXPECT_EQ(channels[0].Description, "Basic game notifications");
    EXPECT_EQ(channels[0].Importance, Engine::Platform::NotificationImportance::Default);

    // The next run: a new service over the same store, and a channel someone renamed meanwhile.
    Notifications::Service().RegisterNotificationChannel({"Default", "Renamed", "kept", {}});
    Notifications::SetService(std::make_shared<DesktopNotificationService>(Store));
    // The application is still paused from above, so it resumes before it can pause again. The
    // resume cancels the first reminder through the new service, and the pause schedules a fresh
    // one.
    Engine::Application::NotifyPause(false);
    Engine::Application::NotifyPause(true);
    channels = Notifications::Service().GetNotificationChannels();
    ASSERT_EQ(channels.size(), 1u);
    // Registering "Default" again would have put the manager's own name back, so the surviving
    // name shows that the channel is looked up first.
    EXPECT_EQ(channels[0].Name, "Renamed") << "not registered again";
    EXPECT_EQ(Scheduled().size(), 1u) << "the reminder survives in the store";
}

TEST_F(NotificationsTest, TerminateStopsListening) {
    StartGame();
    Manager.Initialize();
    Manager.Terminate();
    Engine::Application::NotifyPause(true);
    EXPECT_TRUE(Scheduled().empty());
}

TEST_F(NotificationsTest, WithTheSystemClockTheReminderFallsOnAWholeDaytimeHourOfUtc) {
    StartGame();
    // Built without a clock, so it reads the system's. The fixture's Manager is never initialized
    // in this test, so only this one reacts to the pause.
    LocalNotificationsManager systemClock;
    systemClock.Initialize();
    auto before = std::chrono::system_clock::now();
    Engine::Application::NotifyPause(true);
    // If nothing was scheduled, LoggedDelay gives "none" and the conversion throws, which fails
    // the test.
    auto delay = std::stoll(LoggedDelay());
    // The delay is at least a day, less one second for truncation. The longest wait starts just
    // after 21:00 and ends at 09:00 a day and a half later, which is 36 hours.
    EXPECT_GE(delay, 24 * 3600 - 1);
    EXPECT_LE(delay, 36 * 3600);
    // Half an hour on, so a fire time a second either side of the hour reads the same hour.
    auto halfPast = DateTimeOffset{std::chrono::time_point_cast<std::chrono::seconds>(before) + std::chrono::seconds(delay) +
                                   std::chrono::minutes(30)};
    EXPECT_GE(halfPast.Hour(), 9);
    EXPECT_LE(halfPast.Hour(), 21);
    // If the sum is 14:59:59 instead of 15:00:00, adding the half hour gives 15:29:59, or 1799
    // seconds into the hour, which is within the tolerance of two.
    EXPECT_NEAR(halfPast.Minute() * 60 + halfPast.Second(), 1800, 2) << halfPast.ToString();
    systemClock.Terminate();
}

TEST_F(NotificationsTest, AnUnreadableStoredListIsKeptAside) {
    // Written before Initialize, so the service meets the broken text when it first reads its
    // list. The text must be kept under a second key and the list treated as empty.
    Store->SetString(DesktopNotificationService::ScheduledKey, "{not json");
    Manager.Initialize();
    EXPECT_EQ(Store->GetString(std::string(DesktopNotificationService::ScheduledKey) + ".unreadable"), "{not json");
    EXPECT_TRUE(Scheduled().empty());
    EXPECT_THROW(Notifications::Service().SendNotification({}, "Nowhere", 1), Engine::ArgumentException);
}
