// The real start scene, run and ended the way the engine does it: what start-up creates, binds and
// registers and in which order, the shutdown in reverse, the failures of the start component, and
// the restarts after faults (a module whose end fails, a module started only half way), the
// debug console across scene loads and the application going to the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/ModuleInfo.h"
#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/build/CloudBuildInfo.h"
#include "core/enginetools/bypassers/PhysicsStepBypasser.h"
#include "core/errors/ErrorHandler.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/lifecycle/InitializableContainer.h"
#include "core/prefs/PrefsWrapper.h"
#include "core/resources/ResourceManager.h"
#include "core/systemstate/ApplicationStateHandler.h"
#include "core/systemstate/GameRestarter.h"
#include "core/ui/UiManager.h"
#include "core/ui/WidgetBase.h"
#include "core/ui/canvas/CanvasVisualizer.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/console/DebugConsole.h"
#include "engine/modules/CodeModules.h"
#include "engine/platform/Notifications.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tasks/Scheduler.h"
#include "shell/analytics/MultiSendAnalyticsManager.h"
#include "shell/automation/AutomationScript.h"
#include "shell/back/BackButtonManager.h"
#include "shell/errors/UnhandledExceptionManager.h"
#include "shell/load/IGameEntry.h"
#include "shell/load/LoadManager.h"
#include "shell/load/LoginTemplates.h"
#include "shell/login/LoginManager.h"
#include "shell/login/SelectedGameManager.h"
#include "shell/notifications/LocalNotificationsManager.h"
#include "shell/settings/ApplicationSettings.h"
#include "shell/sound/SoundManager.h"
#include "shell/startup/AppInitializer.h"
#include "shell/startup/AppManager.h"
#include "shell/startup/HostReport.h"
#include "engine/fluids/StableFluids.h"
#include "engine/ui/Canvas.h"
#include "shell/startup/StartScene.h"
#include "shell/startup/TouchScaling.h"
#include "shell/startup/StartupOptions.h"
#include "shell/ui/SystemTemplates.h"
#include "support/HeadlessWorld.h"
#include "support/localization/LocalizationManager.h"

// These three are declared by hand at global scope. Moved inside the Startup namespace they would
// name different functions, and the calls in Start would find no definition.
void GamehostRegisterCodeModules_core(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_support(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_shell(Engine::Modules::CodeModuleRegistry& registry);

namespace Startup {

using App::Runtime::AppInitializer;
using App::Runtime::Automation::AutomationScript;
using App::Runtime::DependencyInjection::DependencyScope;
using Core::Runtime::Initializables::IInitializable;
using Core::Runtime::Initializables::InitializableContainer;

// Counts the fingers heard by all FingerManager instances together. It is global because a test
// has no pointer to a manager that a module entry creates, and Start sets it back to zero so that
// no count carries over from an earlier test.
int fingerCalls = 0;

// The single load step of every TestEntry. It swaps the scene and then stays pending for two
// frames, so a module start in these tests spans several frames instead of finishing inside one
// call.
class OneStepTask : public App::Runtime::Load::BaseLoadManagerTask {
public:
    OneStepTask() : BaseLoadManagerTask("SystemLoadManagerTaskLoadResources") {}
    // Replaces the start scene, as a module's scene load does.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken token) override {
        Engine::SceneManager::Current().LoadScene(Core::Runtime::SystemState::GameRestarter::EmptySceneName);
        // The token is handed on to the wait, so cancelling the load also reaches a task that is
        // sitting between frames.
        auto wait = Engine::Tasks::WaitFrames(2, Engine::Tasks::LoopPhase::Regular, token);
        co_await wait;
    }
};

// Listens to fingers through its own aggregator, as the module managers do.
class FingerManager : public IInitializable {
public:
    void Initialize() override {
        // The aggregator must be kept in a member. The binding is transient, so a second Resolve
        // in Terminate would give another aggregator that knows nothing of this subscription.
        _subscribeAggregator = DependencyScope::Application().Resolve<Core::Runtime::EngineTools::Aggregators::SubscribeAggregator>();
        _subscribeAggregator->ListenFingerDown({this, &FingerManager::HandleFinger});
    }
    // Needs Initialize to have run, because the pointer is null until then. In the half-started
    // case this method is not reached, and the finger subscription is left for the restart to deal
    // with.
    void Terminate() override { _subscribeAggregator->ClearSubscriptions(); }

private:
    void HandleFinger(const Engine::Input::Finger&) { ++fingerCalls; }
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::SubscribeAggregator> _subscribeAggregator;
};

// Fails while its container is being initialized, after the manager registered ahead of it has
// already started.
class FailingStartManager : public IInitializable {
public:
    void Initialize() override { throw Engine::InvalidOperationException("the second manager can't start"); }
    void Terminate() override {}
};

// "Plain" starts and ends; "EndFails" throws from Terminate; "HalfStarted" starts a finger
// manager and then fails in the next manager's Initialize, so the entry is never ended.
class TestEntry : public App::Runtime::SelectedGame::IGameEntry {
public:
    explicit TestEntry(std::string gameId) : _gameId(std::move(gameId)) {}
    // Ignores the settings and builds a new task on each call, so a module started again after a
    // restart does not reuse a task that has already run.
    App::Runtime::SelectedGame::LoadTasks GetLoadTasks(const App::Runtime::Login::StartSettings&) override {
        return {std::make_shared<OneStepTask>()};
    }
    void Initialize() override {
        // The order of registration matters: FingerManager comes first so that it is already
        // listening when FailingStartManager throws. For the other ids the container stays empty
        // and its Initialize has nothing to start.
        if (_gameId == "HalfStarted") {
            _container.Register(std::make_shared<FingerManager>());
            _container.Register(std::make_shared<FailingStartManager>());
        }
        _container.Initialize();
    }
    void Terminate() override {
        // Throws before the container is ended. With this id the container is empty, so the
        // failure itself is the only thing left over from the module.
        if (_gameId == "EndFails") throw Engine::InvalidOperationException("the module can't end");
        _container.Terminate();
    }

private:
    std::string _gameId;
    InitializableContainer _container;
};

// Each test calls Start once and then drives the application through RunScript or direct calls.
// Start fills several process-wide singletons, and the destructor has to undo that so the next
// test begins from a known state.
class StartupTest : public ::testing::Test {
protected:
    // Sets up everything the start scene depends on and loads that scene as the last step. The
    // overrides are "Name=value" strings, one for each setting.
    void Start(std::vector<std::string> overrides = {}) {
        fingerCalls = 0;
        Engine::Storage::KeyValueStore::SetCurrent(Engine::Storage::KeyValueStore::OpenIn(World.DataDirectory));
        auto& modules = Engine::Modules::CodeModuleRegistry::Current();
        // The registry is shared by the whole process, so it is emptied before the real modules
        // and the three test modules are registered again.
        modules.Clear();
        GamehostRegisterCodeModules_core(modules);
        GamehostRegisterCodeModules_support(modules);
        GamehostRegisterCodeModules_shell(modules);
        // The id doubles as GameId, and the name is derived from it: "Plain" gives GameName
        // "PlainName". All three export the same TestEntry class, which tells the cases apart by
        // its game id. The scripts pick a module by clicking its id in brackets, such as
        // "(Plain)".
        for (const char* id : {"Plain", "EndFails", "HalfStarted"}) {
            modules.Register({id, Core::Runtime::CompanyValue, {{"GameId", id}, {"GameName", std::string(id) + "Name"}},
                              {Engine::Modules::ExportType<TestEntry, App::Runtime::SelectedGame::IGameEntry>()}});
        }
        // The catalogue becomes current by address only, so it has to stay alive until the
        // destructor sets the pointer back to null.
        Engine::Assets::AssetCatalogue::SetCurrent(&Catalogue);
        App::Runtime::RegisterBuildScenes(Catalogue);
        App::Runtime::RegisterShellWidgetTemplates(Catalogue);
        App::Runtime::RegisterLoginAndLoadingTemplates(Catalogue);
        // Goes to the front of the list, ahead of what the test asked for: {"FluidGridDivisor=16"}
        // becomes {"GameId=Universal", "FluidGridDivisor=16"}.
        overrides.insert(overrides.begin(), "GameId=Universal");
        App::Runtime::StartupOptions::SetSettingOverrides(overrides);
        App::Runtime::HostReport::Clear();
        Catalogue.InstallScenes(World.Scenes());
        // Loading the start scene runs the start-up itself, and the tests expect a current manager
        // as soon as Start returns. Whatever start-up reads must therefore be set above this line.
        World.Scenes().LoadSceneNow(App::Runtime::StartSceneName);
    }

    ~StartupTest() override {
        // A test may have quit already. Without a manager a further quit fails with an exception,
        // which must not happen inside a destructor, hence the check.
        if (AppInitializer::CurrentManager()) Engine::Application::NotifyQuit();
        // Ends the engine world by hand while Catalogue still exists. Members are destroyed in
        // reverse order of declaration, so without this line Catalogue would go before the world
        // that uses its scenes.
        World.World.reset();
        Engine::Assets::AssetCatalogue::SetCurrent(nullptr);
        Engine::Modules::CodeModuleRegistry::Current().Clear();
        Engine::Console::DebugConsole::Instance().Reset();
        App::Runtime::StartupOptions::SetSettingOverrides({});
        Core::Runtime::SystemState::GameRestarter::Initialize({}, nullptr);
    }

    // Lists the class names of the views in one layer. The list is also empty when there is no
    // manager, so an empty result alone does not prove that the application is running. A null
    // view appears as "<destroyed>", which makes a comparison fail with a readable name instead of
    // crashing.
    std::vector<std::string> ViewsIn(const std::string& layer) {
        std::vector<std::string> classes;
        auto* manager = AppInitializer::CurrentManager();
        if (!manager) return classes;
        for (auto* view : manager->History()->GetAllViews(layer)) classes.push_back(view ? view->ViewTypeName() : "<destroyed>");
        return classes;
    }

    // Runs one script step and then one world frame per round, until the script is finished or
    // maxFrames is used up. The assertions return from this helper only, so after a failure the
    // calling test still goes on to its next line.
    void RunScript(const std::string& text, int maxFrames = 600) {
        auto script = AutomationScript::Parse(text);
        script.SetConsoleRunner([](const std::string& line) { Engine::Console::DebugConsole::Instance().RunOrThrow(line); });
        for (int frame = 0; frame < maxFrames && !script.Finished(); ++frame) {
            script.Update();
            // Checked before the frame is run, so a failing command is reported with its own
            // message and not as a script that ran out of frames.
            ASSERT_FALSE(script.Failure()) << *script.Failure();
            World.Tick();
        }
        // Also catches a script that is still waiting after the last permitted frame.
        ASSERT_TRUE(script.Finished());
    }

    // Counts log entries that contain the text anywhere in their condition, so a longer message
    // with the same words counts as well. Pass a text specific enough for the count you expect.
    int EngineLines(const std::string& text) const {
        return static_cast<int>(std::count_if(World.EngineLogEntries.begin(), World.EngineLogEntries.end(),
                                              [&](const auto& entry) { return entry.Condition.find(text) != std::string::npos; }));
    }

    // Returns the first object with that name and hides duplicates. A test that cares about the
    // number of objects has to walk the list itself.
    static Engine::SceneObject* FindObject(const std::string& name) {
        for (auto* object : Engine::SceneManager::Current().AllObjects(true)) {
            if (object->Name() == name) return object;
        }
        return nullptr;
    }

    AppInitializer* Initializer() {
        return Engine::SceneManager::Current().FindComponent<AppInitializer>(true);
    }

    Testing::HeadlessWorld World;
    Engine::Assets::AssetCatalogue Catalogue;
};

// Tells whether a container member is a T or derives from it; a null member gives false. As a
// plain function template, each instance fits the function pointer in the order table below.
template <class T>
bool Is(const std::shared_ptr<IInitializable>& member) {
    return dynamic_cast<T*>(member.get()) != nullptr;
}

// Compares the container with a fixed list, so adding, removing or moving a manager at start-up
// means changing that list as well.
TEST_F(StartupTest, StartUpRegistersAndBindsTheServicesInOrderAndQuittingEndsThem) {
    Start({"DebugConsoleAvailable=false"});
    auto* manager = AppInitializer::CurrentManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(EngineLines("Game Created"), 1);

    using Check = std::pair<const char*, bool (*)(const std::shared_ptr<IInitializable>&)>;
    // The position in this table is the expected position in the container. The names only serve
    // the failure message, while the function pointer does the check.
    const std::vector<Check> order{
        {"UnhandledExceptionManager", &Is<App::Runtime::ErrorsHandling::UnhandledExceptionManager>},
        {"ResourceManager", &Is<Core::Runtime::ResourceStorage::ResourceManager>},
        {"CanvasVisualizer", &Is<Core::Runtime::Ui::CanvasVisualizer::CanvasVisualizer>},
        {"UiManager", &Is<Core::Runtime::Ui::UiManager>},
        {"BackButtonManager", &Is<App::Runtime::BackButton::BackButtonManager>},
        {"SoundManager", &Is<App::Runtime::SoundSystem::SoundManager>},
        {"SelectedGameManager", &Is<App::Runtime::SelectedGame::SelectedGameManager>},
        {"LocalizationManager", &Is<::Localizations::Runtime::LocalizationManager>},
        {"LoadManager", &Is<App::Runtime::Load::LoadManager>},
        {"LocalNotificationsManager", &Is<App::Runtime::LocalNotifications::LocalNotificationsManager>},
        {"LoginManager", &Is<App::Runtime::Login::LoginManager>},
    };
    const auto& members = manager->Container().Members();
    // Has to be an ASSERT: the loop below indexes members by the positions of order and would read
    // past the end of a shorter container.
    ASSERT_EQ(members.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(order[i].second(members[i])) << "member " << i << " is not " << order[i].first;
    EXPECT_TRUE(manager->Container().IsInitialized());

    auto& application = DependencyScope::Application();
    EXPECT_TRUE(application.TryResolve<Core::Runtime::Build::CloudBuildInfo>());
    EXPECT_TRUE(application.TryResolve<App::Runtime::Settings::ApplicationSettings>());
    EXPECT_TRUE(application.TryResolve<Core::Runtime::ErrorsHandling::ErrorHandler>());
    EXPECT_TRUE(application.TryResolve<Core::Runtime::SystemState::ApplicationStateHandler>());
    EXPECT_TRUE(application.TryResolve<Core::Runtime::PrefsUtil::PrefsWrapper>());
    EXPECT_TRUE(application.TryResolve<App::Runtime::Analytics::MultiSendAnalyticsManager>());
    // Index 3 is UiManager in the table above. Comparing addresses shows that the scope hands out
    // the very object the container runs and not a second instance.
    EXPECT_EQ(application.TryResolve<Core::Runtime::Ui::UiManager>().get(), members[3].get());
    using Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
    using Core::Runtime::EngineTools::Aggregators::TaskAggregator;
    // Both temporaries live until the end of the statement, so two different addresses really mean
    // two objects and not one address used twice.
    EXPECT_NE(application.Resolve<SubscribeAggregator>(), application.Resolve<SubscribeAggregator>()) << "transient";
    EXPECT_NE(application.Resolve<TaskAggregator>(), application.Resolve<TaskAggregator>()) << "transient";

    auto* stateObject = FindObject("-ApplicationStateHandler");
    ASSERT_NE(stateObject, nullptr);
    EXPECT_NE(stateObject->GetComponent<Core::Runtime::SystemState::ApplicationStateHandler>(), nullptr);
    auto* bypasser = stateObject->GetComponent<Core::Runtime::EngineTools::Bypassers::PhysicsStepBypasser>();
    ASSERT_NE(bypasser, nullptr);
    // The scope must answer with the component that sits on the scene object, since a separate
    // instance would not be the one attached to the scene.
    EXPECT_EQ(application.TryResolve<Core::Runtime::EngineTools::Bypassers::PhysicsStepBypasser>().get(), bypasser);
    EXPECT_EQ(FindObject("DebugConsole"), nullptr) << "no console without DebugConsoleAvailable";

    std::weak_ptr<IInitializable> login = members.back();
    Engine::Application::NotifyQuit();
    EXPECT_EQ(AppInitializer::CurrentManager(), nullptr);
    EXPECT_EQ(EngineLines("App Destroyed"), 1);
    EXPECT_FALSE(DependencyScope::Application().TryResolve<Core::Runtime::Ui::UiManager>()) << "the scopes are empty";
    EXPECT_FALSE(DependencyScope::Application().TryResolve<Core::Runtime::ErrorsHandling::ErrorHandler>());

    // A second quit has no manager to end.
    auto* initializer = Initializer();
    // The component is still in the scene after the quit; only the manager it ran is gone. That
    // makes it possible to ask it to quit again.
    ASSERT_NE(initializer, nullptr);
    // Written as try and catch because the message is checked too. An exception of another type is
    // not caught here and fails the test.
    try {
        initializer->Quit();
        ADD_FAILURE() << "a quit without a manager must fail";
    } catch (const Engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Can't terminate Application Manager twice");
    }
    EXPECT_EQ(EngineLines("App Destroyed"), 1) << "no second \"App Destroyed\"";
}

// Clicking the module makes OneStepTask load the empty scene over the start scene, so what is
// still found afterwards has survived a scene change.
TEST_F(StartupTest, TheConsoleObjectAndTheShellCommandsOutliveTheStartScene) {
    Start({"DebugConsoleAvailable=true"});
    ASSERT_NE(FindObject("DebugConsole"), nullptr);
    RunScript("wait 10\nclick (Plain)\nwait 20");
    ASSERT_TRUE(ViewsIn("Screen").empty()) << "the module runs";
    EXPECT_NE(Engine::Console::DebugConsole::Instance().Find("Restart"), nullptr);
    RunScript("console PrintBuildInfo");

    // The command under test is itself one of the shell commands, so this also shows that it still
    // works after the start scene has been replaced.
    RunScript("console Restart\nwait 20");
    EXPECT_EQ(ViewsIn("Screen"), (std::vector<std::string>{"ScreenSystemLogin"}));
    auto consoles = 0;
    // Adds one for each match, because the comparison converts to 0 or 1. FindObject would stop at
    // the first match and miss a duplicate.
    for (auto* object : Engine::SceneManager::Current().AllObjects(true)) consoles += object->Name() == "DebugConsole";
    EXPECT_EQ(consoles, 1) << "the restart replaced the console object instead of adding one";
    EXPECT_NE(Engine::Console::DebugConsole::Instance().Find("Restart"), nullptr);
}

// The FluidGridDivisor setting sizes the stirred glass from the start, over what the host chose
// for the kind of run.
TEST_F(StartupTest, TheFluidGridDivisorSettingSizesTheStirredGlass) {
    using Engine::Fluids::StableFluidsSizes;
    // A value different from both the setting and the one put back at the end. If the setting were
    // ignored, the divisor would still be 8 below.
    StableFluidsSizes::SetDivisor(8); // a headless host's choice
    Start({"FluidGridDivisor=16"});
    EXPECT_EQ(StableFluidsSizes::Divisor(), 16);
    EXPECT_EQ(StableFluidsSizes::Resolution(), 32);
    EXPECT_EQ(StableFluidsSizes::ColorSize(), 128);
    // The divisor is static and the fixture does not touch it, so the test itself has to put it
    // back for those that run later.
    StableFluidsSizes::SetDivisor(1);
}

// No frame is run between a size change and the check, so the factor must follow the new size at
// once.
TEST_F(StartupTest, TheTouchScalingFactorFollowsTheScreenSizeFromTheStart) {
    Start({});
    auto& touch = Engine::World::Current().Touch();
    EXPECT_FLOAT_EQ(touch.ScalingFactor(), 1.0f) << "the headless screen is the reference screen";
    // The canvas size is static. It is saved here and put back below so that later tests see the
    // size they expect.
    const glm::vec2 before = Engine::Ui::CanvasScreen::Size();
    Engine::Ui::CanvasScreen::SetSize({540.0f, 960.0f});
    // Against a reference of 1080 by 1920, both sides are exactly half: 1080 / 540 = 2 and 1920 /
    // 960 = 2.
    EXPECT_FLOAT_EQ(touch.ScalingFactor(), 2.0f);
    // A wide screen is short of the reference in its height.
    Engine::Ui::CanvasScreen::SetSize({1920.0f, 1080.0f});
    // The width alone would give 1080 / 1920 = 0.5625, the height gives 1920 / 1080, about 1.78.
    // The larger of the two is expected.
    EXPECT_FLOAT_EQ(touch.ScalingFactor(), 1920.0f / 1080.0f);
    Engine::Ui::CanvasScreen::SetSize(before);
    // A screen without a size has nothing to divide by, so the factor stays at 1.
    EXPECT_FLOAT_EQ(App::Runtime::TouchScaling::FactorFor({0.0f, 0.0f}), 1.0f);
}

// Puts two faults in a row: one while the module runs, then another from the module's own
// Terminate during the restart. The second must not keep the login from coming back.
TEST_F(StartupTest, ARestartAfterAFailingModuleEndBringsTheLoginBack) {
    Start();
    RunScript("wait 10\nclick (EndFails)\nwait 20");
    ASSERT_TRUE(ViewsIn("Screen").empty()) << "the module runs";
    auto errorHandler = DependencyScope::Application().Resolve<Core::Runtime::ErrorsHandling::ErrorHandler>();
    errorHandler->Process(std::make_exception_ptr(Engine::InvalidOperationException("a fault while playing")));
    // Drops the test's own reference, which would otherwise keep the old handler alive across the
    // restart.
    errorHandler.reset();
    RunScript("wait 5");
    ASSERT_EQ(ViewsIn("Error"), (std::vector<std::string>{"DialogSystemError"}));

    RunScript("click Restart\nwait 30");
    EXPECT_EQ(ViewsIn("Screen"), (std::vector<std::string>{"ScreenSystemLogin"})) << "the restart brings the login back";
    EXPECT_TRUE(ViewsIn("Error").empty());
    // Resolved again after the restart, and it must hold no exception, or the earlier fault would
    // still count as being handled.
    EXPECT_EQ(DependencyScope::Application().Resolve<Core::Runtime::ErrorsHandling::ErrorHandler>()->ExceptionInProcess(), nullptr);
    RunScript("click (Plain)\nwait 20");
    EXPECT_TRUE(ViewsIn("Screen").empty()) << "and the next module starts";
}

TEST_F(StartupTest, AManagerLeftRunningByAFailedModuleStartHearsNoFingersAfterTheRestart) {
    Start();
    // FingerManager subscribes, then FailingStartManager throws out of the container's Initialize.
    // The entry counts as not started, so its Terminate is not called and the subscription stays.
    RunScript("wait 10\nclick (HalfStarted)\nwait 20");
    ASSERT_EQ(ViewsIn("Error"), (std::vector<std::string>{"DialogSystemError"})) << "the second manager's failure is reported";
    RunScript("tap 0.5 0.1");
    EXPECT_EQ(fingerCalls, 1) << "the first manager listens while the module is up";

    RunScript("click Restart\nwait 30");
    ASSERT_EQ(ViewsIn("Screen"), (std::vector<std::string>{"ScreenSystemLogin"}));
    RunScript("tap 0.5 0.1\nwait 2");
    // The count stays at the 1 from before the restart. A subscription left behind would raise it
    // to 2, or call into a manager that no longer exists.
    EXPECT_EQ(fingerCalls, 1) << "the freed manager's handler is gone";
}

TEST_F(StartupTest, GoingToTheBackgroundStoresAndLogsTheReminderAndComingBackCancelsIt) {
    Start();
    RunScript("wait 10\nclick (Plain)\nwait 20");
    auto& service = Engine::Platform::Notifications::Service();
    RunScript("pause");
    auto scheduled = service.ScheduledNotifications();
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].Id, 1000);
    EXPECT_EQ(EngineLines("Schedule notificationId: 1000"), 1);

    RunScript("resume\nlowmemory");
    EXPECT_TRUE(service.ScheduledNotifications().empty());
    // A lower bound and not an exact count: start-up cancels once, the resume cancels again, and
    // further cancels would do no harm.
    EXPECT_GE(EngineLines("Canceling All Notifications"), 2) << "at start-up and on resume";
    EXPECT_EQ(EngineLines("System generated Low Memory warning"), 1);
}

} // namespace Startup
