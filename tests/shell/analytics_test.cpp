/*
 * Sends analytics events through a MultiSendAnalyticsManager and checks the two traces they leave:
 * lines in the outbox file and events in the log. With analytics on, an event passes through the
 * AttributionAnalyticsManager to the OutboxAttributionService, which the fixture installs as the
 * current service; with analytics off it ends in the log. The fixture holds the world, the service
 * and the settings, so each test starts with a service that is not yet initialized. InitAll has to
 * run before Send where a test expects the outbox line to report a started service.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/lifecycle/CoreBindings.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/loop/Application.h"
#include "engine/platform/Attribution.h"
#include "shell/analytics/MultiSendAnalyticsManager.h"
#include "support/HeadlessWorld.h"

using namespace App::Runtime::Analytics;
using App::Runtime::DependencyInjection::DependencyScope;
using Engine::Platform::OutboxAttributionService;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    // World, Service and Settings are already constructed when this body runs. The scope is
    // cleared before the logger is bound, so bindings left by an earlier test cannot mix with this
    // one.
    AnalyticsTest() {
        DependencyScope::Clear();
        App::Runtime::DependencyInjection::BindLogger(DependencyScope::Application());
        Engine::Platform::Attribution::SetService(Service);
        Settings.Debug = true;
        Settings.DevKey = "dev-key-secret";
        Settings.AppleAppId = "id123456";
    }
    // The body runs before the members are destroyed, so the global service and the bindings are
    // dropped while World still exists.
    ~AnalyticsTest() override {
        Engine::Platform::Attribution::SetService(nullptr);
        DependencyScope::Clear();
    }

    // Each call builds a new attribution manager from Settings, so a test that wants other
    // settings has to change them before calling this.
    MultiSendAnalyticsManager On() { return {true, std::make_shared<AttributionAnalyticsManager>(Settings)}; }

    // A file that does not exist gives an empty list, because the first getline fails at once.
    // Tests therefore assert the size before they index a line.
    std::vector<std::string> OutboxLines() const {
        std::vector<std::string> lines;
        std::ifstream in(OutboxAttributionService::OutboxPath());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Something must have been logged before this is called, since back() on an empty list is
    // undefined.
    const Engine::Logging::LogEvent& LastEvent() const { return World.Log->Events.back(); }

    // Declared first, so it is built before the service and destroyed after it.
    Testing::HeadlessWorld World;
    std::shared_ptr<OutboxAttributionService> Service = std::make_shared<OutboxAttributionService>();
    App::Runtime::Settings::AttributionSettings Settings;
};

} // namespace

TEST_F(AnalyticsTest, WithAnalyticsOffEventsAreOnlyLogged) {
    // A null manager is accepted as long as the flag is false; with true the constructor throws.
    MultiSendAnalyticsManager analytics(false, nullptr);
    analytics.InitAll();
    EXPECT_FALSE(Service->IsInitialized());
    analytics.Send(EventId("CompleteLevel"), {{"level", 3}});
    EXPECT_FALSE(std::filesystem::exists(OutboxAttributionService::OutboxPath()));
    // The log line is written whether or not the event goes out, and its last word tells the two
    // cases apart.
    EXPECT_EQ(LastEvent().RenderMessage(), "EventName CompleteLevel with content: {\"level\":3} was really sent false");
    EXPECT_EQ(LastEvent().Level, Engine::Logging::LogLevel::Debug);
    EXPECT_EQ(LastEvent().SourceContext, "App.Runtime.Analytics.MultiSendAnalyticsManager");
}

TEST_F(AnalyticsTest, WithAnalyticsOnTheServiceStartsAndGetsTextValues) {
    auto analytics = On();
    analytics.InitAll();
    EXPECT_TRUE(Service->IsDebug());
    EXPECT_TRUE(Service->IsInitialized());
    EXPECT_TRUE(Service->IsStarted());
    EXPECT_EQ(Service->AppId(), "id123456");
    EXPECT_TRUE(Service->HasDevKey());

    analytics.Send(EventId("CompleteLevel"), {{"level", 3}});
    auto lines = OutboxLines();
    ASSERT_EQ(lines.size(), 1u);
    // The number 3 reaches the service as the text "3", while the log line below keeps it as a
    // JSON number. Only a part of the line is compared, so its other fields may change freely.
    EXPECT_NE(lines[0].find(R"("EventName":"CompleteLevel","Values":{"level":"3"})"), std::string::npos) << lines[0];
    // The state of the service is written with the event, so these values depend on InitAll having
    // run before Send.
    EXPECT_NE(lines[0].find(R"("AppId":"id123456","Initialized":true,"Started":true,"Debug":true)"), std::string::npos);
    EXPECT_EQ(LastEvent().RenderMessage(), "EventName CompleteLevel with content: {\"level\":3} was really sent true");
    const auto* content = LastEvent().FindProperty("Content");
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->IsText) << "a structured value, not quoted text";

    // An event without parameters still carries an empty object, and its line is added after the
    // first one instead of replacing it.
    analytics.Send(EventId("Test"));
    lines = OutboxLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(R"("EventName":"Test","Values":{})"), std::string::npos) << lines[1];
    EXPECT_EQ(LastEvent().RenderMessage(), "EventName Test with content: {} was really sent true");
}

TEST_F(AnalyticsTest, EveryKindOfValueBecomesText) {
    // The last entry is a plain string literal. A pointer converts to bool by a built-in
    // conversion, so this entry guards against "text" arriving as "True".
    AnalyticsParameters parameters{
        {"name", std::string("Pendrix")}, {"stage", std::int64_t{-12}}, {"share", 0.5},       {"whole", 2.0},
        {"tiny", 0.000125},               {"flagOn", true},             {"flagOff", false}, {"literal", "text"},
    };
    auto texts = AttributionAnalyticsManager::ToTextValues(parameters);
    // Whole doubles lose their fraction (2.0 gives "2"), small ones stay in decimal notation, and
    // booleans are capitalized.
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"name", "Pendrix"},
                                                         {"stage", "-12"},
                                                         {"share", "0.5"},
                                                         {"whole", "2"},
                                                         {"tiny", "0.000125"},
                                                         {"flagOn", "True"},
                                                         {"flagOff", "False"},
                                                         {"literal", "text"}}));
    // JSON keeps the types: numbers and booleans stay unquoted, and true is in lower case, unlike
    // the text values above.
    EXPECT_EQ(ToJson({{"a", 1}, {"b", std::string("x")}, {"c", true}, {"d", 1.5}}), R"({"a":1,"b":"x","c":true,"d":1.5})");
}

TEST_F(AnalyticsTest, TheDeveloperKeyIsNeverWrittenAnywhere) {
    auto analytics = On();
    analytics.InitAll();
    // An event is sent first so that the outbox and the log have content to search.
    analytics.Send(EventId("CompleteLevel"), {{"level", 1}});
    for (const auto& line : OutboxLines()) EXPECT_EQ(line.find("dev-key-secret"), std::string::npos);
    for (const auto& event : World.Log->Events) EXPECT_EQ(event.RenderMessage().find("dev-key-secret"), std::string::npos);
    for (const auto& entry : World.EngineLogEntries) EXPECT_EQ(entry.Condition.find("dev-key-secret"), std::string::npos);
}

TEST_F(AnalyticsTest, AnalyticsOnNeedTheAttributionManager) {
    EXPECT_THROW(MultiSendAnalyticsManager(true, nullptr), Engine::ArgumentNullException);
}

TEST_F(AnalyticsTest, AnOutboxThatCannotBeWrittenDropsTheEventWithAWarning) {
    auto blocked = World.DataDirectory / "blocked";
    // The temporary stream closes at the end of this statement, so the file exists before the path
    // is switched to it. A regular file cannot hold entries, so nothing can be created below it.
    std::ofstream(blocked) << "a file where the data directory should be";
    Engine::Application::SetPersistentDataPath(blocked.string());
    auto analytics = On();
    EXPECT_NO_THROW(analytics.Send(EventId("CompleteLevel"), {{"level", 1}}));
    // The path is restored before the checks, so the rest of the test and the teardown work with
    // the real directory again.
    Engine::Application::SetPersistentDataPath(World.DataDirectory.string());
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Warning), 1);
    // "Really sent true" means that the event was handed to the attribution manager, not that it
    // was stored.
    EXPECT_TRUE(World.Log->Contains("EventName CompleteLevel with content: {\"level\":1} was really sent true"));
}
