/*
 * Runs the cheat commands by their console lines and checks their effect on the engine, the log
 * and the platform services. Adding AppCheatConsoleCommands to a scene object registers the
 * commands with the single DebugConsole, and destroying the object removes them. Each test then
 * calls Run and reads the result from the world, the console output or the service concerned.
 * Console, screen, haptics and notifications are shared by the whole process, so the fixture
 * resets them between tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/build/CloudBuildInfo.h"
#include "core/errors/ErrorHandler.h"
#include "core/errors/IExceptionProcessor.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/systemstate/GameRestarter.h"
#include "engine/console/DebugConsole.h"
#include "engine/loop/Time.h"
#include "engine/platform/FrameRateCounter.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "shell/cheats/AppCheatConsoleCommands.h"
#include "shell/errors/UnhandledExceptionManager.h"
#include "support/HeadlessWorld.h"

using App::Runtime::Cheats::AppCheatConsoleCommands;
using App::Runtime::DependencyInjection::DependencyScope;
using Core::Runtime::ErrorsHandling::ErrorHandler;
using Engine::Console::DebugConsole;
using Engine::Platform::FrameRateCounter;
using Engine::Platform::Screen;

namespace {

// Stands at the end of the error pipeline and keeps each exception as "Type: message".
class RecordingProcessor : public Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor {
public:
    void ProcessException(std::exception_ptr exception, ErrorHandler::CompletionHandler onComplete) override {
        auto details = Engine::Describe(exception);
        Received.push_back(details.ShortTypeName + ": " + details.Message);
        // Reports completion at once, so the error handler is not left waiting for this processor.
        onComplete(ErrorHandler::ErrorHandlingEventArgs::Empty);
    }
    std::vector<std::string> Received;
};

class CheatsTest : public ::testing::Test {
protected:
    CheatsTest() {
        // The console outlives a single test, so it is reset and made available before the
        // component registers its commands at the end of this body.
        Console().Reset();
        Console().SetAvailable(true);
        DependencyScope::Clear();
        Engine::Platform::Notifications::SetService(nullptr);
        Commands = Engine::SceneObject::Create("DebugConsole")->AddComponent<AppCheatConsoleCommands>();
    }
    // Runs while World is still alive, so the shared state is reset before the scene and its
    // components go.
    ~CheatsTest() override {
        Console().Reset();
        DependencyScope::Clear();
        Engine::Platform::Notifications::SetService(nullptr);
        Engine::Platform::Haptics::ResetForTests();
        Screen::ResetForTests();
    }

    static DebugConsole& Console() { return DebugConsole::Instance(); }
    // The assertion returns from this helper alone, so the calling test goes on after a failure. A
    // command that refuses its value still counts as Ok here and shows itself by a warning in the
    // output.
    void Run(const std::string& line) {
        auto result = Console().Run(line);
        ASSERT_TRUE(result.Ok) << line << ": " << result.Error;
    }
    // Compares the whole text, so a message that merely contains it does not count.
    bool EngineLogged(Engine::LogType type, const std::string& text) const {
        for (const auto& entry : World.EngineLogEntries) {
            if (entry.Type == type && entry.Condition == text) return true;
        }
        return false;
    }

    Testing::HeadlessWorld World;
    // Owned by its scene object, so it must not be used after that object is destroyed.
    AppCheatConsoleCommands* Commands = nullptr;
};

} // namespace

TEST_F(CheatsTest, TheCommandsLiveAsLongAsTheComponent) {
    std::vector<std::string> signatures;
    for (const auto& command : Console().Commands()) signatures.push_back(command.Signature());
    // The expected list is in alphabetical order, and each signature names the type and name of
    // its argument.
    EXPECT_EQ(signatures, (std::vector<std::string>{"CheckHaptics", "FPSCounter bool enable", "FPSLimit int fps",
                                                    "Notification_Schedule int delaySeconds", "PrintBuildInfo", "Restart",
                                                    "SetScreenSize float multiplier", "ThrowException"}));
    Engine::Destroy(&Commands->GetSceneObject());
    // A frame has to pass before the destruction has removed the commands.
    World.Tick();
    EXPECT_TRUE(Console().Commands().empty());
}

TEST_F(CheatsTest, RestartIsASoftRestartForCheating) {
    int quits = 0;
    Core::Runtime::SystemState::GameRestarter::Initialize({}, [&] { ++quits; });
    Run("Restart");
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(World.Log->Contains("Restart reason: Cheat"));
    // The quit callback refers to the local counter, so it has to be replaced before the test
    // returns.
    Core::Runtime::SystemState::GameRestarter::Initialize({}, nullptr);
}

TEST_F(CheatsTest, ThrowExceptionReachesThePipelineOnlyWhileNothingElseHas) {
    auto errors = std::make_shared<ErrorHandler>();
    auto recorder = std::make_shared<RecordingProcessor>();
    errors->RegisterProcessor(recorder, 1);
    App::Runtime::ErrorsHandling::UnhandledExceptionManager watcher(errors);
    // The watcher has to be initialized before the command throws, or the exception would not
    // reach the recorder.
    watcher.Initialize();

    // Run succeeds although the command throws: the exception ends up in the engine log and does
    // not come back through the console.
    Run("ThrowException");
    ASSERT_EQ(World.CountEngineLog(Engine::LogType::Exception), 1);
    EXPECT_NE(World.EngineLogEntries.back().Condition.find("NotImplementedException"), std::string::npos);
    EXPECT_TRUE(recorder->Received.empty()) << "handed over one frame later";
    World.Tick(2);
    // The log entry comes at once, but the handover waits for a later frame, which is why the
    // recorder is checked again after the ticks.
    ASSERT_EQ(recorder->Received.size(), 1u);
    EXPECT_NE(recorder->Received[0].find("NotImplementedException"), std::string::npos) << recorder->Received[0];

    Run("ThrowException");
    World.Tick(2);
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Exception), 2);
    EXPECT_EQ(recorder->Received.size(), 1u) << "a second one is only an engine-log line";
    // Ends the watching while the error handler and the recorder still exist.
    watcher.Terminate();
}

TEST_F(CheatsTest, CheckHapticsTellsWhetherTheDeviceCanVibrate) {
    Run("CheckHaptics");
    EXPECT_TRUE(Engine::Platform::Haptics::IsInitialized());
    EXPECT_TRUE(EngineLogged(Engine::LogType::Warning, "Haptics.DeviceMeetsMinimumRequirements: False")) << "a desktop has none";
    // Haptics are already initialized here, so the changed answer shows that the command asks
    // about the device at each run.
    Engine::Platform::Haptics::SetDeviceHasHapticsForTests(true);
    Run("CheckHaptics");
    EXPECT_TRUE(EngineLogged(Engine::LogType::Warning, "Haptics.DeviceMeetsMinimumRequirements: True"));
}

TEST_F(CheatsTest, PrintBuildInfoLogsTheBoundBuildInformation) {
    Core::Runtime::Build::CloudBuildValues values;
    values.Entries.push_back({"buildNumber", {Engine::Json::NodeKind::String, "42"}});
    auto info = std::make_shared<Core::Runtime::Build::CloudBuildInfo>(values);
    // The command finds the build information through the application scope, so it must be bound
    // before the command runs.
    DependencyScope::Application().BindInstance(info);
    Run("PrintBuildInfo");
    // The expected text comes from the object itself, so the test does not fix the format of
    // ToString.
    EXPECT_TRUE(EngineLogged(Engine::LogType::Warning, "BuildInfo:\n " + info->ToString()));
}

TEST_F(CheatsTest, NotificationScheduleSchedulesATestReminder) {
    Run("Notification_Schedule 60");
    EXPECT_TRUE(World.Log->Contains("Schedule notificationId: 1700, channelId: Default, smallIcon: small, largeIcon: large, "
                                    "triggerInSec: 60, title: Test, body: Test"));
    auto scheduled = Engine::Platform::Notifications::Service().ScheduledNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].Id, 1700);
    // The fire time is set by the real clock, so slightly less than 60 seconds remain when it is
    // read. The tolerance of 2 seconds allows for a slow run.
    auto due = scheduled[0].Content.FireTime - std::chrono::system_clock::now();
    EXPECT_NEAR(std::chrono::duration<double>(due).count(), 60.0, 2.0);
}

TEST_F(CheatsTest, FPSCounterShowsOneCounterWithoutItsHotKey) {
    Run("FPSCounter true");
    auto* counter = World.Scenes().FindComponent<FrameRateCounter>(true);
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->IsShown());
    EXPECT_TRUE(counter->Enabled());
    EXPECT_FALSE(counter->HotKey().has_value());
    // 40 frames of 0.02 seconds make 0.8 simulated seconds, and 1 / 0.02 gives the 50 frames per
    // second expected below.
    World.Tick(40, 1.0f / 50.0f);
    EXPECT_EQ(counter->Text(), "50 FPS");

    Run("FPSCounter false");
    // Switching off disables the counter but keeps it in the scene, where the next command finds
    // it again. No second one is added.
    EXPECT_EQ(World.Scenes().FindComponents<FrameRateCounter>(true).size(), 1u) << "the one already there is taken";
    EXPECT_FALSE(counter->Enabled());
    Run("FPSCounter true");
    EXPECT_TRUE(counter->Enabled());

    auto* ownKey = Engine::SceneObject::Create("other")->AddComponent<FrameRateCounter>();
    // F3 is pressed with both counters present: the one made by the command has no hot key and
    // must stay as it is.
    World.World->Keyboard().Tap(Engine::Input::KeyCode::F3);
    World.Tick(2);
    EXPECT_TRUE(ownKey->IsShown()) << "a counter that keeps its hot key toggles with it";
    EXPECT_TRUE(counter->IsShown());
}

TEST_F(CheatsTest, FPSLimitSetsTheTargetFrameRateAndRefusesLessThanOne) {
    Run("FPSLimit 30");
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 30);
    for (const char* line : {"FPSLimit 0", "FPSLimit -5"}) {
        Run(line);
        // The refusal is a warning in the output and not a failed command, so Run passes and the
        // former limit of 30 stays.
        EXPECT_EQ(Console().Output().back().Kind, Engine::Console::OutputKind::Warning) << line;
    }
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 30);
}

TEST_F(CheatsTest, SetScreenSizeScalesTheResolution) {
    Engine::Platform::ScreenDescription phone;
    phone.Width = 1080;
    phone.Height = 2340;
    phone.SafeArea = {0.0f, 100.0f, 1080.0f, 2140.0f};
    Screen::SetDescription(phone);
    // The safe area is scaled with the size: 1080 x 2340 becomes 540 x 1170, the offset 100
    // becomes 50 and the height 2140 becomes 1070.
    Run("SetScreenSize 0.5");
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 1170);
    EXPECT_EQ(Screen::SafeArea(), (Engine::Platform::ScreenRect{0.0f, 50.0f, 540.0f, 1070.0f}));

    // The last factor is positive but leaves no pixels: 540 * 0.0001 is 0.054, which truncates to
    // 0.
    for (const char* line : {"SetScreenSize 0", "SetScreenSize -1", "SetScreenSize 0.0001"}) {
        Run(line);
        EXPECT_EQ(Console().Output().back().Kind, Engine::Console::OutputKind::Warning) << line;
    }
    EXPECT_EQ(Screen::Width(), 540);
    // The factor applies to the current size and not to the first one: 540 * 0.333 gives 179.82
    // and 1170 * 0.333 gives 389.61.
    Run("SetScreenSize 0.333");
    EXPECT_EQ(Screen::Width(), 179) << "179.82, truncated";
    EXPECT_EQ(Screen::Height(), 389) << "389.61, truncated";
    Run("SetScreenSize 1e30");
    EXPECT_EQ(Console().Output().back().Kind, Engine::Console::OutputKind::Warning) << "no size beyond a drawable";
    EXPECT_EQ(Screen::Width(), 179);
}

TEST_F(CheatsTest, SetScreenSizeChangesTheOneScreenThatCanvasesAndReadersShare) {
    Screen::SetSize(1080, 1920);
    auto* canvasObject = Engine::Ui::CreateUiObject("canvas");
    auto* canvas = canvasObject->AddComponent<Engine::Ui::Canvas>();
    int resizes = 0;
    // The delegate is kept in a variable so that the same one can be removed at the end, before
    // the counter it refers to goes out of scope. It is added after SetSize, so that change is not
    // counted.
    Engine::Delegate<void()> counter([&resizes] { ++resizes; });
    Engine::Ui::CanvasScreen::OnSizeChanged().Add(counter);

    Run("SetScreenSize 0.5");
    EXPECT_EQ(Engine::Ui::CanvasScreen::Size(), glm::vec2(540.0f, 960.0f));
    // The canvas measures in its own units, so the pixel size is divided by its scale factor.
    EXPECT_EQ(canvas->Rect().Size(), glm::vec2(540.0f, 960.0f) / canvas->ScaleFactor())
        << "the root canvas covers the new screen at once";
    // Width and height change together and raise one event, not two.
    EXPECT_EQ(resizes, 1);
    Engine::Ui::CanvasScreen::OnSizeChanged().Remove(counter);
}
