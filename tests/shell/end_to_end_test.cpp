// The real start-up driven like a tester would: the start scene runs the application, the login
// screen lists the modules of the build, a scripted click loads one behind the loading screen,
// and a failing load step leaves the loading screen under the error dialog until a restart.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ModuleInfo.h"
#include "core/enginetools/bypassers/PhysicsStepBypasser.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/systemstate/GameRestarter.h"
#include "core/ui/WidgetBase.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/modules/CodeModules.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tasks/Scheduler.h"
#include "engine/ui/Graphics.h"
#include "shell/automation/AutomationScript.h"
#include "shell/load/IGameEntry.h"
#include "shell/load/LoginTemplates.h"
#include "shell/startup/AppInitializer.h"
#include "shell/startup/AppManager.h"
#include "shell/startup/HostReport.h"
#include "shell/startup/StartScene.h"
#include "shell/startup/StartupOptions.h"
#include "shell/ui/SystemTemplates.h"
#include "support/HeadlessWorld.h"

// Declared at global scope because the definitions are there; inside the EndToEnd namespace these
// would name other functions and fail to link.
void GamehostRegisterCodeModules_core(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_support(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_shell(Engine::Modules::CodeModuleRegistry& registry);

namespace EndToEnd {

using App::Runtime::Automation::AutomationScript;
using App::Runtime::SelectedGame::IGameEntry;

// Entries and load steps are created by the application, not by the test, so they report through
// this pointer. It is null outside a test, and the writers check for that.
std::vector<std::string>* journal = nullptr;

// A load step that takes a few frames and then succeeds or fails as told. The id goes into the
// journal, so the tests can see which module's steps ran and in what order.
class StepTask : public App::Runtime::Load::BaseLoadManagerTask {
public:
    StepTask(std::string id, bool fails)
        : BaseLoadManagerTask("SystemLoadManagerTaskLoadResources"), _id(std::move(id)), _fails(fails) {}
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken token) override {
        // Waiting three frames keeps the loading screen open long enough to be observed. The token
        // is passed on so that a cancelled load does not have to wait to the end.
        auto wait = Engine::Tasks::WaitFrames(3, Engine::Tasks::LoopPhase::Regular, token);
        co_await wait;
        // Written before the throw, so a failing step leaves its trace too.
        if (journal) journal->push_back(_id + (_fails ? " failed" : " loaded"));
        if (_fails) throw Engine::InvalidOperationException("the test step failed");
    }

private:
    std::string _id;
    bool _fails;
};

// The game entry that all test modules export. It writes its start and its end to the journal, so
// a missing "started" shows that the load did not complete.
class TestEntry : public IGameEntry {
public:
    explicit TestEntry(std::string gameId) : _gameId(std::move(gameId)) {}
    App::Runtime::SelectedGame::LoadTasks GetLoadTasks(const App::Runtime::Login::StartSettings&) override {
        // The first step succeeds for each module and the second fails for "Broken" alone, so a
        // failure is tested after one step has already gone through.
        return {std::make_shared<StepTask>(_gameId, false), std::make_shared<StepTask>(_gameId, _gameId == "Broken")};
    }
    void Initialize() override {
        if (journal) journal->push_back(_gameId + " started");
    }
    void Terminate() override {
        if (journal) journal->push_back(_gameId + " ended");
    }

private:
    std::string _gameId;
};

// Builds the whole application in a headless world, with three test modules beside the real ones,
// and leaves it with the start scene loaded. Tests drive it by scripts and read the open views and
// the journal.
class EndToEndTest : public ::testing::Test {
protected:
    EndToEndTest() {
        journal = &Journal;
        // The store is opened in the world's own data directory, so saved values do not pass from
        // one test to another.
        Engine::Storage::KeyValueStore::SetCurrent(Engine::Storage::KeyValueStore::OpenIn(World.DataDirectory));
        auto& modules = Engine::Modules::CodeModuleRegistry::Current();
        // The registry is shared by the process, so modules of earlier tests are removed before
        // the real ones and the test ones are registered.
        modules.Clear();
        GamehostRegisterCodeModules_core(modules);
        GamehostRegisterCodeModules_support(modules);
        GamehostRegisterCodeModules_shell(modules);
        for (const char* id : {"Beta", "Alpha", "Broken"}) {
            // The login shows a module as its name and its id on two lines, for example
            // "AlphaName\n(Alpha)", which is the text the tests look for.
            modules.Register({id, Core::Runtime::CompanyValue, {{"GameId", id}, {"GameName", std::string(id) + "Name"}},
                              {Engine::Modules::ExportType<TestEntry, IGameEntry>()}});
        }
        // The catalogue is held by pointer, so the destructor has to clear it before the member
        // goes.
        Engine::Assets::AssetCatalogue::SetCurrent(&Catalogue);
        App::Runtime::RegisterBuildScenes(Catalogue);
        App::Runtime::RegisterShellWidgetTemplates(Catalogue);
        App::Runtime::RegisterLoginAndLoadingTemplates(Catalogue);
        App::Runtime::StartupOptions::SetSettingOverrides({"GameId=Universal"});
        App::Runtime::HostReport::Clear();
        Catalogue.InstallScenes(World.Scenes());
        // Comes last because the start scene runs the application, which needs the modules,
        // templates and settings set up above.
        World.Scenes().LoadSceneNow(App::Runtime::StartSceneName);
    }
    // The application is told to quit while all it uses still exists. The world is then destroyed
    // by hand, because by member order it would outlive the catalogue and the journal.
    ~EndToEndTest() override {
        Engine::Application::NotifyQuit();
        World.World.reset();
        Engine::Assets::AssetCatalogue::SetCurrent(nullptr);
        Engine::Modules::CodeModuleRegistry::Current().Clear();
        App::Runtime::StartupOptions::SetSettingOverrides({});
        Core::Runtime::SystemState::GameRestarter::Initialize({}, nullptr);
        journal = nullptr;
    }

    // Gives the class names of the views in a layer. The list is also empty while there is no
    // manager, so an empty result alone does not prove that the application is running.
    std::vector<std::string> ViewsIn(const std::string& layer) {
        std::vector<std::string> classes;
        auto* manager = App::Runtime::AppInitializer::CurrentManager();
        if (!manager) return classes;
        for (auto* view : manager->History()->GetAllViews(layer)) classes.push_back(view ? view->ViewTypeName() : "<destroyed>");
        return classes;
    }

    // Advances the script and then the world, one frame at a time, until the script ends or
    // maxFrames is reached. A failed assertion leaves this helper but not the calling test.
    void RunScript(const std::string& text, int maxFrames = 600) {
        auto script = AutomationScript::Parse(text);
        for (int frame = 0; frame < maxFrames && !script.Finished(); ++frame) {
            script.Update();
            ASSERT_FALSE(script.Failure()) << *script.Failure();
            World.Tick();
        }
        ASSERT_TRUE(script.Finished());
    }

    Testing::HeadlessWorld World;
    Engine::Assets::AssetCatalogue Catalogue;
    std::vector<std::string> Journal;
};

} // namespace EndToEnd

namespace EndToEnd {

// More modules than the list shows at once.
class EndToEndLongListTest : public EndToEndTest {
protected:
    // The base constructor has loaded the start scene, but no script has run a frame yet, so these
    // modules are still in time for the list. The leading zero makes the ids sort by number, with
    // Extra02 before Extra10.
    EndToEndLongListTest() {
        auto& modules = Engine::Modules::CodeModuleRegistry::Current();
        for (int i = 0; i < 12; ++i) {
            std::string id = std::string("Extra") + (i < 10 ? "0" : "") + std::to_string(i);
            modules.Register({id, Core::Runtime::CompanyValue, {{"GameId", id}, {"GameName", id + "Name"}},
                              {Engine::Modules::ExportType<TestEntry, IGameEntry>()}});
        }
    }
    // Tells whether a click would hit the text right now; if not, whyNot receives the reason when
    // it is given.
    static bool Reachable(const std::string& text, std::string* whyNot = nullptr) {
        return App::Runtime::Automation::FindClickable(text, whyNot).has_value();
    }
};

TEST_F(EndToEndLongListTest, TheLoginListScrollsByDragAndWheelAndADragThatStartsOnAButtonStartsNothing) {
    RunScript("wait 10");
    std::string whyNot;
    EXPECT_TRUE(Reachable("AlphaName\n(Alpha)"));
    EXPECT_FALSE(Reachable("Extra11Name\n(Extra11)", &whyNot));
    EXPECT_NE(whyNot.find("outside its viewport"), std::string::npos) << whyNot;

    // The drag goes from 0.3 to 0.6 of the screen height over ten frames, and y grows upwards, so
    // the content moves up and the first entries leave the viewport.
    RunScript("drag 0.5 0.3 0.5 0.6 10\nwait 3");
    EXPECT_EQ(ViewsIn("Screen"), (std::vector<std::string>{"ScreenSystemLogin"}));
    EXPECT_TRUE(Journal.empty()) << "the drag started on a button and started nothing";
    EXPECT_FALSE(Reachable("AlphaName\n(Alpha)")) << "the list moved up with the finger";

    // Far more than the list is long, so the wheel stops at the end whatever the drag has left as
    // the position.
    RunScript("wheel -100\nwait 2");
    EXPECT_TRUE(Reachable("Extra11Name\n(Extra11)")) << "the wheel reaches the end";
    RunScript("wheel 100\nwait 2");
    EXPECT_TRUE(Reachable("AlphaName\n(Alpha)")) << "and goes back to the start";
    EXPECT_FALSE(Reachable("Extra11Name\n(Extra11)"));

    // A click scrolls what the list hides into view first, as a tester would, and taps it there.
    RunScript("click (Extra11)\nwait 40");
    EXPECT_EQ(Journal, (std::vector<std::string>{"Extra11 loaded", "Extra11 loaded", "Extra11 started"}));
}

TEST_F(EndToEndTest, TheLoginListsTheModulesAndAClickLoadsOneBehindTheLoadingScreen) {
    RunScript("wait 10");
    ASSERT_EQ(ViewsIn("Screen"), (std::vector<std::string>{"ScreenSystemLogin"}));
    std::string whyNot;
    EXPECT_TRUE(App::Runtime::Automation::FindClickable("AlphaName\n(Alpha)", &whyNot)) << whyNot;

    // Two frames are fewer than the three that the first step waits, so the load is still running
    // at the check below.
    RunScript("click (Alpha)\nwait 2");
    EXPECT_EQ(ViewsIn("Screen"), (std::vector<std::string>{"ScreenSystemLoading"})) << "the login closed itself before the load";
    RunScript("wait 30");
    // Both steps carry the module's id, so "Alpha loaded" stands twice, and the start follows
    // after the last step.
    EXPECT_EQ(Journal, (std::vector<std::string>{"Alpha loaded", "Alpha loaded", "Alpha started"}));
    EXPECT_TRUE(ViewsIn("Screen").empty()) << "the loading screen closes once the module started";
    EXPECT_TRUE(App::Runtime::HostReport::Failures().empty());

    bool logFile = false;
    for (const auto& entry : std::filesystem::directory_iterator(World.DataDirectory)) {
        // rfind with position 0 tests for a prefix, so the rest of the file name does not matter.
        logFile = logFile || entry.path().filename().string().rfind("UniversalLog_", 0) == 0;
    }
    EXPECT_TRUE(logFile);
}

TEST_F(EndToEndTest, TheSharedPhysicsStepEventLivesOnTheKeptStateObjectThroughAModuleLoad) {
    using Core::Runtime::EngineTools::Bypassers::PhysicsStepBypasser;
    RunScript("wait 10");
    // Resolved before the module load, so that the same object can be compared after it.
    auto bound = App::Runtime::DependencyInjection::DependencyScope::Application().Resolve<PhysicsStepBypasser>();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetSceneObject().Name(), "-ApplicationStateHandler");
    int steps = 0;
    bound->OnPhysicsStep().Subscribe([&steps] { ++steps; });

    RunScript("click (Alpha)\nwait 40");
    ASSERT_EQ(Journal.back(), "Alpha started");
    EXPECT_GT(steps, 0) << "the event is raised at the fixed steps, also after the module's scene loaded";
    // The pointer is unchanged after the load, so subscribers from before it are still attached to
    // the object in use.
    EXPECT_EQ(App::Runtime::DependencyInjection::DependencyScope::Application().Resolve<PhysicsStepBypasser>(), bound);
}

TEST_F(EndToEndTest, AFailingStepLeavesTheLoadingScreenUnderTheErrorDialogUntilRestart) {
    RunScript("wait 10\nclick (Broken)\nwait 40");
    // The second step writes its line and throws, so "Broken started" never follows.
    EXPECT_EQ(Journal, (std::vector<std::string>{"Broken loaded", "Broken failed"})) << "no later step, no start";
    EXPECT_EQ(ViewsIn("Screen"), (std::vector<std::string>{"ScreenSystemLoading"}));
    EXPECT_EQ(ViewsIn("Error"), (std::vector<std::string>{"DialogSystemError"}));
    // The failure is also reported to the host, once, and not just shown in the dialog.
    ASSERT_EQ(App::Runtime::HostReport::Failures().size(), 1u);

    // The button is found by its label on the error dialog, and 30 frames give the restart time to
    // bring the start scene and the login back.
    RunScript("click Restart\nwait 30");
    EXPECT_EQ(ViewsIn("Screen"), (std::vector<std::string>{"ScreenSystemLogin"})) << "the restart brings the login back";
    EXPECT_TRUE(ViewsIn("Error").empty());
}

} // namespace EndToEnd
