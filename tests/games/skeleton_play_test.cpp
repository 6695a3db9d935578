/*
 * Runs the Template module inside a simulated shell and checks what the player, the analytics
 * service and the debug console see of it. The fixtures launch and start the module in their
 * constructors, so a test body begins with a running module and, in the dialog fixture, an open
 * privacy dialog. Input goes in as clicks, back presses or console commands. The results are read
 * back from views, played sounds, logged events and the stored record. The URL recorder and the
 * console are reached through static access rather than through the fixture, so a test that counts
 * opened links clears the recorder first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TemplateFixture.h"
#include "engine/platform/Url.h"
#include "engine/tween/TweenManager.h"

namespace {

using namespace GameTesting;
using App::Runtime::Ui::Options;
using App::Runtime::Ui::UiLayers;
using Engine::Platform::Url;

nlohmann::json Parsed(const std::string& text) { return nlohmann::json::parse(text); }

// The module started for a new user, with its privacy dialog open.
class SkeletonDialogTest : public TemplateTest {
protected:
    // The base receives the options before the body launches the module, so a setting that affects
    // start-up has to arrive through this constructor. Changing it in a test body would come after
    // the launch.
    explicit SkeletonDialogTest(ShellOptions options = {}) : TemplateTest(std::move(options)) {
        Entry = LaunchAndStart();
        Gate = OpenDialog();
    }

    // The box and the label are separate click targets under one object: the box flips the toggle,
    // the label opens the policy link. The child names must match the dialog's template, because
    // the lookup result is dereferenced at once.
    Engine::SceneObject& ToggleBox() { return *Gate->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"); }
    Engine::SceneObject& ToggleLabel() { return *Gate->TogglePrivacyPolicy()->GetSceneObject().FindChild("Label"); }
    Engine::SceneObject& Play() { return Gate->ButtonPlay()->GetSceneObject(); }
    // Counts started sounds, not pointer input, so a click that no control answers with a sound
    // leaves the number unchanged.
    int Clicks() const { return Shell.Audio->CountOf("ButtonClick"); }
    bool Confirmed() { return State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed(); }
    // A dialog of the module opened directly, with a close action that counts.
    Dialog* OpenCountingDialog(int& closes) {
        // Creates a dialog beside the module's own start-up path, so the close action can be one
        // that the test supplies.
        auto* dialog = Shell.Ui->CreateDialog<Dialog>("DialogTemplatePrivacyPolicy", Options::PopupNotCloseable);
        // The counter is captured by reference and must outlive the dialog's last possible close.
        // The callers keep it as a local variable and close the dialog before they return.
        dialog->BuildView([&closes] { ++closes; });
        return dialog;
    }
    int ConfirmEvents() const {
        int count = 0;
        // The comparison yields 0 or 1, so the sum is the number of events with this name; other
        // events add nothing.
        for (const auto& logged : Shell.LoggedEvents()) count += logged.Name == "ConfirmPrivacyPolicy";
        return count;
    }

    std::shared_ptr<TemplateTest::Entry> Entry;
    // A plain pointer to the dialog that the launch opened. The fixture does not own it, and tests
    // that close the dialog stop using its controls afterwards.
    Dialog* Gate = nullptr;
};

TEST_F(SkeletonDialogTest, TheToggleStartsOffAndPlayShowsExactlyWhileItIsOnWithAClickOnEveryChange) {
    // Gate is set in the constructor, where a fatal assertion cannot be used because it returns
    // from the function. It is checked here, before the first access through it.
    ASSERT_NE(Gate, nullptr);
    EXPECT_EQ(ToggleLabel().GetComponent<Engine::Ui::Text>()->GetText(), "I have read and accept the privacy policy");
    EXPECT_EQ(Gate->ButtonPlay()->LabelText()->GetText(), "Play");
    EXPECT_FALSE(Gate->ToggleControl()->IsOn());
    EXPECT_FALSE(Play().ActiveSelf());

    Shell.Click(ToggleBox());
    EXPECT_TRUE(Gate->ToggleControl()->IsOn());
    EXPECT_TRUE(Play().ActiveSelf());
    Shell.Click(ToggleBox());
    EXPECT_FALSE(Play().ActiveSelf());
    Shell.Click(ToggleBox());
    EXPECT_TRUE(Play().ActiveSelf());

    // One sound for each of the three toggle clicks above: on, off, on. Turning the toggle off
    // sounds just like turning it on.
    ASSERT_EQ(Clicks(), 3);
    for (const auto& start : Shell.Audio->Starts) {
        if (start.Clip != "ButtonClick") continue;
        EXPECT_FLOAT_EQ(start.Volume, 1.0f);
        EXPECT_FLOAT_EQ(start.Pitch, 1.0f);
    }
    // Accepting by toggle alone confirms nothing. The state and the store change only once Play is
    // pressed.
    EXPECT_FALSE(Confirmed());
    EXPECT_FALSE(Shell.Stored(Key()));
}

TEST_F(SkeletonDialogTest, PlaySendsTheEventStoresTheConfirmationAndClosesTheDialog) {
    // Lets the world run three ticks with the dialog open, so the animation is seen running before
    // the close. Without this, the check at the end could pass for a dialog that never animated.
    Shell.World.Tick(3);
    EXPECT_TRUE(Engine::Tweening::IsTweening(static_cast<const Engine::Object*>(Gate)));
    Shell.Click(ToggleBox());
    Shell.Click(Play());

    EXPECT_EQ(ConfirmEvents(), 1);
    EXPECT_TRUE(Confirmed());
    // Reads the stored text rather than the state, which shows that the confirmation was written
    // and not just set in memory.
    EXPECT_EQ(Parsed(StoredRecord())["PrivacyPolicy"]["IsPrivacyPolicyConfirmed"], true);
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 0u);
    // One click sound from the toggle and one from Play.
    EXPECT_EQ(Clicks(), 2);
    // Closing the dialog leaves the module's screen open beneath it.
    EXPECT_EQ(Shell.ViewCount(UiLayers::Screen), 1u);

    // The dialog's looping animation ended with it.
    Shell.World.Tick(3);
    EXPECT_EQ(Engine::Tweening::IsTweening(static_cast<const Engine::Object*>(Gate)), false);
}

TEST_F(SkeletonDialogTest, BackClosesTheDialogWithoutSendingOrStoring) {
    // The true result says that the dialog handled the back press itself.
    EXPECT_TRUE(Gate->NotifyBackPressed());
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 0u);
    EXPECT_EQ(ConfirmEvents(), 0);
    EXPECT_FALSE(Confirmed());
    EXPECT_FALSE(Shell.Stored(Key()));
}

TEST_F(SkeletonDialogTest, TheCloseActionRunsOnceWhicheverWayTheDialogCloses) {
    // Closes the launch's own dialog first. A back press sends no event, so the single
    // confirmation counted at the end can come only from the Play click below.
    Gate->NotifyBackPressed();

    int closedByBack = 0;
    auto* byBack = OpenCountingDialog(closedByBack);
    byBack->NotifyBackPressed();
    // No tick runs between the two presses, so the second one reaches a dialog that is already
    // closing. The count must stay at 1.
    byBack->NotifyBackPressed();
    EXPECT_EQ(closedByBack, 1);

    int closedByPlay = 0;
    auto* byPlay = OpenCountingDialog(closedByPlay);
    Shell.Click(*byPlay->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    // Raises the click on the button itself, which lets the test repeat it after the first click
    // has already closed the dialog.
    byPlay->ButtonPlay()->FireClick();
    // A second click in the same frame, and a back press after Play, do nothing more.
    byPlay->ButtonPlay()->FireClick();
    byPlay->NotifyBackPressed();
    EXPECT_EQ(closedByPlay, 1);
    // The repeated click must not send a second event either, so the guard covers the confirmation
    // as well as the close action.
    EXPECT_EQ(ConfirmEvents(), 1);
}

TEST_F(SkeletonDialogTest, ThePolicyTextOpensTheLinkAndChangesNothingElse) {
    // Links opened by earlier tests in the same process would otherwise appear in the exact
    // comparison below.
    Url::ClearRecorded();
    Shell.Click(ToggleLabel());
    EXPECT_EQ(Url::Recorded(), std::vector<std::string>{"https://example.com/privacy"});
    EXPECT_FALSE(Gate->ToggleControl()->IsOn());
    EXPECT_FALSE(Play().ActiveSelf());
    // The label is no button: following the link plays no click sound, and the dialog stays open
    // with Play still hidden.
    EXPECT_EQ(Clicks(), 0);
    EXPECT_FALSE(Shell.Stored(Key()));
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 1u);
}

TEST_F(SkeletonDialogTest, NeitherALockedPlayNorTheBlockedBackgroundStoresAnything) {
    // Play's object is inactive while the toggle is off, so the click is fired on the button
    // directly. The confirmation has to depend on the toggle and not merely on the button being
    // hidden.
    Gate->ButtonPlay()->FireClick();
    // A point on the background outside the dialog's controls. The click must neither close the
    // dialog nor reach anything behind it.
    Shell.Click(glm::vec2{20.0f, 20.0f});
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 1u);
    EXPECT_EQ(ConfirmEvents(), 0);
    EXPECT_FALSE(Shell.Stored(Key()));

    // Turned off again after being on, Play is locked again.
    Shell.Click(ToggleBox());
    Shell.Click(ToggleBox());
    Gate->ButtonPlay()->FireClick();
    EXPECT_FALSE(Confirmed());
}

TEST_F(SkeletonDialogTest, TheConfirmationCommandLeavesAnOpenDialogOpen) {
    auto& console = Engine::Console::DebugConsole::Instance();
    // The command confirms through the state without going through the dialog, so nothing tells
    // the open dialog to close.
    EXPECT_TRUE(console.Run("ConfirmPrivacyPolicyCommand").Ok);
    EXPECT_TRUE(Confirmed());
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 1u);
}

TEST(SkeletonPolicyLinkTest, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* Address;
        bool Web;
    };
    const Case cases[] = {{"https://example.com/privacy", true}, {"http://example.com", true},   {"HTTPS://Example.com", true},
                          {"mailto:privacy@example.com", false}, {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
                          {"https://", false},                   {"https:///path", false},       {"https://a b", false},
                          {"example.com", false},                {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Games::Skeleton::Ui::PrivacyPolicyDialogBase::IsWebAddress(c.Address), c.Web) << c.Address;

    // A policy link of another kind is not handed to the system's opener.
    auto universal = Engine::Resources::TextResources::Find("Localizations/Universal/Localization");
    ASSERT_TRUE(universal);
    // Works on a copy of the real localization text, so everything but the link stays as shipped.
    // The assertion on the position matters because replace throws when given npos.
    std::string text(*universal);
    auto at = text.find("https://example.com/privacy");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("https://example.com/privacy").size(), "mailto:privacy@example.com");
    ShellOptions options;
    options.Resources["Localizations/Universal/Localization"] = text;
    // The options are complete before the world is built from them, so the module reads the
    // altered text when it loads.
    ShellWorld shell(options);
    Tpl::Content::RegisterContent(shell.Catalogue);
    Tpl::EntryPoint::GameEntry entry("Template");
    shell.Load(entry);
    entry.Initialize();
    auto* dialog = shell.View<Tpl::Ui::Dialogs::DialogTemplatePrivacyPolicy>(UiLayers::Dialog);
    ASSERT_NE(dialog, nullptr);
    Url::ClearRecorded();
    shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Label"));
    EXPECT_TRUE(Url::Recorded().empty());
    // The refused address is named in one warning, which leaves a trace for whoever wrote the bad
    // link.
    EXPECT_EQ(shell.CountLog(Engine::Logging::LogLevel::Warning, "mailto:privacy@example.com"), 1);
}

// ---- analytics ----

class SkeletonAnalyticsTest : public TemplateTest {
protected:
    // Launches inside the constructor, which is why the variant with analytics on passes its
    // options up instead of setting them later.
    explicit SkeletonAnalyticsTest(ShellOptions options = {}) : TemplateTest(std::move(options)) { Entry = LaunchAndStart(); }
    std::shared_ptr<Tpl::Analytics::AnalyticsEventManager> Events() {
        return DependencyScope::Game().Resolve<Tpl::Analytics::AnalyticsEventManager>();
    }
    void SendAll() {
        // The two arguments are added for the level parameter: 3 and 2 are logged as 5, and 0 and
        // 0 in the next call as 0. The order of these calls is the order in which the tests expect
        // the events.
        Events()->SendCompleteLevel(3, 2);
        Events()->SendClickContinue(0, 0);
        Events()->SendTest();
        Events()->SendCompleteTutorial();
        Events()->SendConfirmPrivacyPolicy();
    }
    std::shared_ptr<TemplateTest::Entry> Entry;
};

TEST_F(SkeletonAnalyticsTest, EveryEventIsLoggedWithItsParametersAndNothingStartsWhenAnalyticsAreOff) {
    EXPECT_FALSE(Shell.AttributionService->Started);
    SendAll();
    auto logged = Shell.LoggedEvents();
    ASSERT_EQ(logged.size(), 5u);
    // Events without parameters are written as an explicit empty object, since a default json
    // value is null and would not compare equal to {}.
    const std::vector<std::pair<std::string, nlohmann::json>> expected{{"CompleteLevel", {{"level", 5}}},
                                                                       {"ClickContinue", {{"level", 0}}},
                                                                       {"Test", nlohmann::json::object()},
                                                                       {"CompleteTutorial", nlohmann::json::object()},
                                                                       {"ConfirmPrivacyPolicy", nlohmann::json::object()}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(logged[i].Name, expected[i].first);
        EXPECT_EQ(Parsed(logged[i].Content), expected[i].second) << logged[i].Name;
        // The flag is logged as text, so it is compared with a string. With analytics off, events
        // are still logged, but none is passed to the service.
        EXPECT_EQ(logged[i].ReallySent, "false");
    }
    EXPECT_TRUE(Shell.AttributionService->Sent.empty());

    // The level number counts past the 32-bit range instead of wrapping.
    Events()->SendCompleteLevel(2147483647, 1);
    EXPECT_EQ(Parsed(Shell.LoggedEvents().back().Content), nlohmann::json({{"level", 2147483648LL}}));
}

class SkeletonAnalyticsOnTest : public SkeletonAnalyticsTest {
protected:
    SkeletonAnalyticsOnTest() : SkeletonAnalyticsTest(ShellOptions::WithAnalytics()) {}
};

TEST_F(SkeletonAnalyticsOnTest, StartingTheModuleStartsTheServiceAndEventsReachItAsText) {
    EXPECT_TRUE(Shell.AttributionService->Started);
    SendAll();
    ASSERT_EQ(Shell.AttributionService->Sent.size(), 5u);
    EXPECT_EQ(Shell.AttributionService->Sent[0].first, "CompleteLevel");
    // The service receives parameter values as strings, so the 5 that is a number in the log
    // arrives here as "5".
    EXPECT_EQ(Shell.AttributionService->Sent[0].second, (std::map<std::string, std::string>{{"level", "5"}}));
    // Index 2 is the Test event, the third one sent; an event without parameters reaches the
    // service with an empty map.
    EXPECT_TRUE(Shell.AttributionService->Sent[2].second.empty());
    EXPECT_EQ(Shell.LoggedEvents()[0].ReallySent, "true");
}

// ---- debug commands ----

class SkeletonCheatsTest : public TemplateTest {
protected:
    explicit SkeletonCheatsTest(ShellOptions options = {}) : TemplateTest(std::move(options)) { Entry = LaunchAndStart(); }
    Engine::Console::DebugConsole& Console() { return Engine::Console::DebugConsole::Instance(); }
    std::shared_ptr<TemplateTest::Entry> Entry;
};

TEST_F(SkeletonCheatsTest, TheModulesCommandsWorkOnItsStateWhileItRuns) {
    // Three changes use up the three authored levels: Level goes 0, 1, 2, 3, and at 3 the module
    // switches to generated levels.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Console().Run("ChangeLevelCommand").Ok);
    auto stored = Parsed(StoredRecord());
    EXPECT_EQ(stored["Progress"]["Level"], 3);
    EXPECT_EQ(stored["Progress"]["InVirtualMode"], true);
    EXPECT_TRUE(stored["VirtualLevel"].contains("Level"));

    ASSERT_TRUE(Console().Run("SetLevelCommand 0").Ok);
    // The record is parsed again after the command, because the earlier value is a snapshot and
    // does not follow the store.
    stored = Parsed(StoredRecord());
    EXPECT_EQ(stored["Progress"]["Level"], 0);
    EXPECT_EQ(stored["Progress"]["InVirtualMode"], false);

    ASSERT_TRUE(Console().Run("CompleteTutorialCommand").Ok);
    EXPECT_EQ(Parsed(StoredRecord())["Tutorial"]["IsTutorialCompleted"], true);

    ASSERT_TRUE(Console().Run("SendTestAnalytics").Ok);
    auto logged = Shell.LoggedEvents();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().Name, "Test");
    EXPECT_EQ(Parsed(logged.back().Content), nlohmann::json::object());

    Entry->Terminate();
    // After termination the command can no longer run, and the stored level stays at the 0 set
    // above.
    EXPECT_FALSE(Console().Run("ChangeLevelCommand").Ok);
    EXPECT_EQ(Parsed(StoredRecord())["Progress"]["Level"], 0);
}

class SkeletonNoConsoleTest : public SkeletonCheatsTest {
protected:
    SkeletonNoConsoleTest() : SkeletonCheatsTest(ShellOptions::WithoutConsole()) {}
};

TEST_F(SkeletonNoConsoleTest, AConsoleTheSettingsDontMakeAvailableHoldsTheCommandsButRunsNone) {
    // Registration and availability are separate: the command can be found, yet Run reports
    // failure and nothing is stored.
    EXPECT_NE(Console().Find("ChangeLevelCommand"), nullptr);
    EXPECT_FALSE(Console().Run("ChangeLevelCommand").Ok);
    EXPECT_FALSE(Shell.Stored(Key()));
}

} // namespace
