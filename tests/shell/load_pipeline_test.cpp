/*
 * Runs whole game loads against a headless world and checks the order of steps, the progress
 * texts, the failures and the clean-up. A test fills a script with steps and switches, asks the
 * load manager to start the module "Tester" and ticks frames; the module's entry and the scripted
 * steps then write what happened into a journal. The entry and the steps reach that script through
 * one global pointer, which is valid from SetUp to the end of TearDown. The later tests exercise
 * the shell's own load steps, some inside a load and some called directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ModuleInfo.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/errors/ErrorHandler.h"
#include "core/lifecycle/CoreBindings.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/resources/ResourceManager.h"
#include "core/resources/ResourceOwners.h"
#include "core/ui/LayersHistory.h"
#include "core/ui/ResourceManagerUiResourceLoader.h"
#include "core/ui/UiManager.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/loop/Time.h"
#include "engine/modules/CodeModules.h"
#include "engine/resources/TextResources.h"
#include "engine/tasks/Scheduler.h"
#include "shell/errors/DialogSystemError.h"
#include "shell/errors/UnknownExceptionProcessor.h"
#include "shell/load/IGameEntry.h"
#include "shell/load/LoadDefinitionsTask.h"
#include "shell/load/LoadLocalizationsTask.h"
#include "shell/load/LoadManager.h"
#include "shell/load/LoginTemplates.h"
#include "shell/load/ScreenSystemLoading.h"
#include "shell/load/UniversalLocalizationManager.h"
#include "shell/load/UnloadResourcesForOwnerTask.h"
#include "shell/load/UnloadUiTask.h"
#include "shell/login/SelectedGameManager.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/UiLayers.h"
#include "shell/ui/views/ScreenBase.h"
#include "support/HeadlessWorld.h"
#include "support/localization/LocalizationManager.h"

namespace {

using App::Runtime::DependencyInjection::DependencyScope;
using App::Runtime::Load::BaseLoadManagerTask;
using App::Runtime::Load::LoadManager;
using App::Runtime::Localizations::UniversalLocalizationManager;
using App::Runtime::Login::StartSettings;
using App::Runtime::SelectedGame::IGameEntry;
using App::Runtime::SelectedGame::LoadTasks;
using App::Runtime::SelectedGame::SelectedGameManager;
using App::Runtime::Ui::UiLayers;
using App::Runtime::Ui::Screens::System::ScreenSystemLoading;
using Core::Runtime::ResourceStorage::ResourceOwners;
using LocalizationManager = Localizations::Runtime::LocalizationManager;

// What the test module's entry and steps do and what they saw.
struct Script {
    // Entries are in order of time across the entry and all steps, so comparing the whole list
    // also proves that nothing else ran.
    std::vector<std::string> Journal;
    // Called when the entry is asked for its steps; left empty, it means a load without steps.
    std::function<LoadTasks()> Tasks;
    bool FailInitialize = false;
    // Stays empty until the entry is asked for its steps, which tells a load that got that far
    // from one that did not.
    std::optional<StartSettings> Received;
    // The loading screen's line when each step began, and the frame in which it began.
    std::vector<std::string> ProgressLines;
    // Keyed by step label, so steps whose frames are compared need different labels.
    std::map<std::string, long long> RunFrames;
    std::function<std::string()> ReadProgressLine;
    std::function<void()> OnInitialize;
};
// The module registry creates the entry from its exported type, so a test has no entry object to
// hand the script to. Entry and steps use this pointer unchecked, and it must be set before either
// is constructed or run.
Script* script = nullptr;

// The module's entry as the load manager meets it: constructed with the game id, asked for its
// steps, then initialized. Each call leaves a journal line, so a call that is missing or comes
// twice shows up.
class TestEntry : public IGameEntry {
public:
    explicit TestEntry(std::string gameId) : _gameId(std::move(gameId)) { script->Journal.push_back("construct " + _gameId); }
    LoadTasks GetLoadTasks(const StartSettings& startSettings) override {
        script->Journal.push_back("get tasks");
        script->Received = startSettings;
        return script->Tasks ? script->Tasks() : LoadTasks{};
    }
    void Initialize() override {
        script->Journal.push_back("initialize");
        if (script->OnInitialize) script->OnInitialize();
        // Thrown after the journal line and the hook, so a failed start still shows "initialize"
        // as the last entry.
        if (script->FailInitialize) throw Engine::InvalidOperationException("entry start failed");
    }
    void Terminate() override { script->Journal.push_back("terminate"); }

private:
    std::string _gameId;
};

// A step that waits some frames (with or without the load's token) and may fail at its end.
class ScriptedTask : public BaseLoadManagerTask {
public:
    // Filled by position in the tests: {1, true} waits one frame and then fails, while {3, false,
    // false} waits three frames, succeeds and ignores cancellation.
    struct Options {
        int Frames = 0;
        bool Fail = false;
        bool HonourToken = true;
    };
    ScriptedTask(std::string label, std::string key, Options options)
        : BaseLoadManagerTask(std::move(key)), _label(std::move(label)), _options(options) {}
    ScriptedTask(std::string label, std::string key) : ScriptedTask(std::move(label), std::move(key), Options{}) {}

    // Records its start before waiting and its end after it. With zero frames it does not suspend
    // at all, so such steps can follow each other within one frame.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken token) override {
        script->Journal.push_back("run " + _label);
        script->RunFrames[_label] = Engine::Time::FrameCount();
        // Read as the step begins, so it captures the text that the load manager showed for this
        // very step.
        if (script->ReadProgressLine) script->ProgressLines.push_back(script->ReadProgressLine());
        if (_options.Frames > 0) {
            // A default token is not linked to the load, so the wait runs to its end even when the
            // load is cancelled.
            Engine::Tasks::CancellationToken waitToken = _options.HonourToken ? token : Engine::Tasks::CancellationToken{};
            Engine::Tasks::Wait wait = Engine::Tasks::WaitFrames(_options.Frames, Engine::Tasks::LoopPhase::Regular, waitToken);
            co_await wait;
        }
        // Comes after the wait and before the "done" line, so a failing step leaves "run" without
        // "done" in the journal.
        if (_options.Fail) throw Engine::InvalidOperationException("step " + _label + " failed");
        script->Journal.push_back("done " + _label);
    }

private:
    std::string _label;
    Options _options;
};

// The slice of the shell's start-up that a load needs, wired the way the application does it:
// error pipeline with the restart dialog, aggregators, resources, views, texts, the module
// registry with one test module "Tester", and the load manager.
class LoadPipelineTest : public ::testing::Test {
protected:
    // Follows the dependencies: the script and the modules first, then templates, the error
    // handler and aggregators, resources, UI and texts, and then the load manager, which is
    // constructed without arguments once these are bound in the application scope.
    void SetUp() override {
        script = &Run;
        // The registry is shared by the whole process, so modules left by other tests are removed
        // before these two are added.
        Engine::Modules::CodeModuleRegistry::Current().Clear();
        Engine::Modules::CodeModuleRegistry::Current().Register({"AssemblyHelper", Core::Runtime::CompanyValue, {}, {}});
        // The GameId value is what Start asks for, and GameName is what the selected game later
        // reports as its name.
        Engine::Modules::CodeModuleRegistry::Current().Register(
            {"Tester", Core::Runtime::CompanyValue, {{"GameId", "Tester"}, {"GameName", "Test Game"}},
             {Engine::Modules::ExportType<TestEntry, IGameEntry>()}});

        App::Runtime::RegisterShellWidgetTemplates(Catalogue);
        App::Runtime::RegisterLoginAndLoadingTemplates(Catalogue);

        auto& application = DependencyScope::Application();
        application.BindInstance(Errors);
        App::Runtime::DependencyInjection::BindAggregators(application);
        Resources->Initialize();
        application.BindInstance(Resources);
        Ui = std::make_shared<Core::Runtime::Ui::UiManager>(
            std::make_shared<Core::Runtime::Ui::ResourceLoaders::ResourceManagerUiResourceLoader>(Resources), History);
        application.BindInstance(Ui);
        application.BindInstance(Games);
        Texts->Initialize();
        application.BindInstance(Texts);
        Loader = std::make_shared<LoadManager>();
        application.BindInstance(Loader);
        Texts->LoadDictionary("Localizations/Universal");
        // Added after the UI and the texts exist, because this processor needs both to show a
        // failure in a dialog.
        Errors->RegisterProcessor(std::make_shared<App::Runtime::ErrorsHandling::UnknownExceptionProcessor>(Ui, Texts), 30);

        // What the login flow preloads before any load starts.
        Engine::Tasks::Forget(Resources->PreloadResourcesByLabelAsync<Engine::ObjectTemplate>("SystemPack", ResourceOwners::UiOwner));
        // Lets the preload finish, so the loading screen and the error dialog have templates
        // before a test starts a load.
        World.Tick(2);
        // Returns a marker text instead of failing when no loading screen is open, so a missing
        // screen shows up as a wrong progress line.
        Run.ReadProgressLine = [this]() -> std::string {
            auto* screen = LoadingScreen();
            return screen ? screen->LabelLoadingText()->GetText() : "<no loading screen>";
        };
    }

    // Ends the loader before the games and resources it uses. The script pointer is cleared last,
    // because terminating the games may call the entry's Terminate, which writes to the journal.
    void TearDown() override {
        if (!LoaderTerminated) Loader->Terminate();
        Games->Terminate();
        Resources->Terminate();
        DependencyScope::Clear();
        Engine::Modules::CodeModuleRegistry::Current().Clear();
        Engine::Resources::TextResources::ClearForTests();
        script = nullptr;
    }

    ScreenSystemLoading* LoadingScreen() { return History.GetView<ScreenSystemLoading>(UiLayers::Screen); }
    App::Runtime::Ui::Dialogs::System::DialogSystemError* ErrorDialog() {
        return History.GetView<App::Runtime::Ui::Dialogs::System::DialogSystemError>(UiLayers::Error);
    }
    // Gives an empty string when nothing is in process, so tests can compare the result directly
    // in both cases.
    std::string ErrorInProcess() const {
        auto error = Errors->ExceptionInProcess();
        return error ? Engine::Describe(error).Message : "";
    }
    // Just places the request; the load begins in the next tick, so a test must tick before it
    // looks for effects.
    void Start(const std::string& userId = "player-1") {
        StartSettings settings;
        settings.UserId = userId;
        Loader->StartGameFromStart("Tester", settings);
    }

    // Declared first because the catalogue below takes its scenes, and the resource manager in
    // turn takes the catalogue. Moving these members would change the order in which they are
    // built and destroyed.
    Testing::HeadlessWorld World;
    Script Run;
    Engine::Assets::AssetCatalogue Catalogue{&World.Scenes()};
    Core::Runtime::Ui::LayersHistory History{UiLayers::AllLayers()};
    std::shared_ptr<Core::Runtime::ErrorsHandling::ErrorHandler> Errors = std::make_shared<Core::Runtime::ErrorsHandling::ErrorHandler>();
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> Resources =
        std::make_shared<Core::Runtime::ResourceStorage::ResourceManager>(Catalogue);
    // Created in SetUp, not here, since it is built on the resource manager after that has been
    // initialized.
    std::shared_ptr<Core::Runtime::Ui::UiManager> Ui;
    std::shared_ptr<SelectedGameManager> Games = std::make_shared<SelectedGameManager>();
    std::shared_ptr<LocalizationManager> Texts = std::make_shared<LocalizationManager>();
    std::shared_ptr<LoadManager> Loader;
    // Set by the test that terminates the loader itself, so that TearDown does not do it again.
    bool LoaderTerminated = false;
};

using Options = ScriptedTask::Options;
// The text key for steps whose wording does not matter to a test; it exists in the shell's
// dictionary, so announcing such a step succeeds.
constexpr const char* Definitions = UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadDefinitions;

std::shared_ptr<BaseLoadManagerTask> Step(const std::string& label, Options options = {}) {
    return std::make_shared<ScriptedTask>(label, Definitions, options);
}

// The main success path, checked in detail: the request alone does nothing, the first tick opens
// the screen and selects the game, and the following ticks run the steps and start the entry.
TEST_F(LoadPipelineTest, SevenStepsShowTheirTextsAndSharesThenTheEntryStartsUnderTheOpenScreen) {
    const std::vector<const char*> keys{
        UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadResources,
        UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadDefinitions,
        UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadDefinitions,
        UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadUserState,
        UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadScene,
        UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadManagers,
        UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadUi,
    };
    Run.Tasks = [&] {
        LoadTasks tasks;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The first step takes two frames; the others complete at once.
            tasks.push_back(std::make_shared<ScriptedTask>(std::to_string(i), keys[i], Options{i == 0 ? 2 : 0}));
        }
        return tasks;
    };
    // Taken inside the entry's Initialize, because the screen is already closed again by the time
    // the ticks return.
    bool screenOpenAtInitialize = false;
    long long initializeFrame = -1;
    Run.OnInitialize = [&] {
        screenOpenAtInitialize = LoadingScreen() != nullptr;
        initializeFrame = Engine::Time::FrameCount();
    };
    Start("player-7");
    EXPECT_TRUE(Run.Journal.empty()) << "the load starts at the next frame, not inside the request";

    World.Tick(1);
    ASSERT_NE(LoadingScreen(), nullptr);
    EXPECT_EQ(Run.Journal.front(), "construct Tester");
    EXPECT_EQ(Games->CurrentGameId(), "Tester");
    EXPECT_EQ(Games->CurrentGameName(), "Test Game");
    ASSERT_TRUE(Run.Received && Run.Received->UserId);
    EXPECT_EQ(*Run.Received->UserId, "player-7");
    EXPECT_FALSE(Games->IsStarted());

    // The first step began in the previous tick and waits two frames, so three more ticks cover
    // its end and all that follows.
    World.Tick(3);
    // A step's share is the part of the steps already finished, rounded down: index 3 of 7 gives
    // 300 / 7 = 42, and the last step shows 600 / 7 = 85. No step shows 100.
    const std::vector<int> percents{0, 14, 28, 42, 57, 71, 85};
    ASSERT_EQ(Run.ProgressLines.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(Run.ProgressLines[i], Texts->GetValue(keys[i]) + " " + std::to_string(percents[i]) + "%");
    }
    EXPECT_TRUE(screenOpenAtInitialize);
    EXPECT_TRUE(Games->IsStarted());
    EXPECT_EQ(LoadingScreen(), nullptr) << "the screen closes once the entry has started";
    EXPECT_EQ(Errors->ExceptionInProcess(), nullptr);
    EXPECT_EQ(Run.Journal.back(), "initialize");

    // Steps that complete at once, and the start, follow in the frame in which the waiting step ended.
    EXPECT_EQ(Run.RunFrames["1"], Run.RunFrames["0"] + 2);
    for (const char* label : {"2", "3", "4", "5", "6"}) EXPECT_EQ(Run.RunFrames[label], Run.RunFrames["1"]) << label;
    EXPECT_EQ(initializeFrame, Run.RunFrames["1"]);
}

// With no steps there is nothing to wait for, so a single tick covers construction, start and the
// closing of the screen, and the screen layer's history ends up empty.
TEST_F(LoadPipelineTest, AnEmptyStepListStartsTheEntryAndClosesTheScreenInTheSameRoutine) {
    Start();
    World.Tick(1);
    EXPECT_EQ(Run.Journal, (std::vector<std::string>{"construct Tester", "get tasks", "initialize"}));
    EXPECT_TRUE(Games->IsStarted());
    EXPECT_EQ(LoadingScreen(), nullptr);
    EXPECT_TRUE(History.GetLayerHistory(UiLayers::Screen).empty());
}

// A completes, B waits one frame and throws, and C must not run. The load counts as ended, but its
// screen stays open below the dialog.
TEST_F(LoadPipelineTest, AFailingStepStopsTheLoadUnderTheErrorDialogAndTheEntryIsNeverTerminated) {
    Run.Tasks = [] { return LoadTasks{Step("A"), Step("B", {1, true}), Step("C")}; };
    Start();
    World.Tick(4);
    EXPECT_EQ(Run.Journal, (std::vector<std::string>{"construct Tester", "get tasks", "run A", "done A", "run B"}));
    EXPECT_EQ(ErrorInProcess(), "step B failed");
    ASSERT_NE(LoadingScreen(), nullptr) << "the loading screen stays under the error dialog";
    // B is the second of three steps, so its share is 100 / 3 = 33, and the line still shows the
    // step that failed.
    EXPECT_EQ(LoadingScreen()->LabelLoadingText()->GetText(), Texts->GetValue(Definitions) + " 33%");
    ASSERT_NE(ErrorDialog(), nullptr);
    EXPECT_EQ(ErrorDialog()->LabelMessage()->GetText(), "step B failed");
    EXPECT_FALSE(Games->IsStarted());
    EXPECT_FALSE(Loader->IsLoading());

    Games->Terminate();
    EXPECT_EQ(Run.Journal.back(), "run B") << "an entry whose start never ran is dropped, not terminated";
}

// The entry's Initialize is entered but throws, so the game does not count as started: a later
// Terminate must not reach the entry, and "initialize" remains the last journal line.
TEST_F(LoadPipelineTest, AnEntryWhoseStartFailsIsNotTerminatedAndItsScreenStays) {
    Run.FailInitialize = true;
    Start();
    World.Tick(1);
    EXPECT_EQ(ErrorInProcess(), "entry start failed");
    EXPECT_NE(LoadingScreen(), nullptr);
    Games->Terminate();
    EXPECT_EQ(Run.Journal.back(), "initialize");
}

// Cancelling does not interrupt a step that ignores the token. Step 3 runs to its end, and the
// loader then stops before step 4 and before the entry's start.
TEST_F(LoadPipelineTest, TerminatingDuringTheThirdOfSevenStepsLetsItFinishAndRunsNoMore) {
    Run.Tasks = [] {
        LoadTasks tasks{Step("1"), Step("2"), Step("3", {3, false, false})};
        for (const char* label : {"4", "5", "6", "7"}) tasks.push_back(Step(label));
        return tasks;
    };
    Start();
    // Steps 1 and 2 do not wait, so after two ticks the load is inside the three-frame wait of
    // step 3.
    World.Tick(2);
    ASSERT_EQ(Run.Journal.back(), "run 3");
    Loader->Terminate();
    LoaderTerminated = true;
    // Five ticks outlast the rest of that wait and leave room for step 4 to appear if it were
    // wrongly run.
    World.Tick(5);
    EXPECT_EQ(Run.Journal.back(), "done 3");
    EXPECT_FALSE(Games->IsStarted());
    EXPECT_EQ(Errors->ExceptionInProcess(), nullptr) << "a cancelled load reports nothing";
    EXPECT_FALSE(Loader->IsLoading());
    Games->Terminate();
    EXPECT_EQ(std::count(Run.Journal.begin(), Run.Journal.end(), "terminate"), 0)
        << "quitting before the load finished leaves the entry unterminated";
}

// The manager looks up the step's text before running it. The unknown key throws at that point, so
// the journal has no "run A" and the screen is already open.
TEST_F(LoadPipelineTest, AStepWhoseKeyIsMissingFailsWhenAnnouncedBeforeItRuns) {
    Run.Tasks = [] { return LoadTasks{std::make_shared<ScriptedTask>("A", "NoSuchKey")}; };
    Start();
    World.Tick(1);
    EXPECT_EQ(Run.Journal, (std::vector<std::string>{"construct Tester", "get tasks"}));
    auto error = Errors->ExceptionInProcess();
    ASSERT_NE(error, nullptr);
    EXPECT_THROW(std::rethrow_exception(error), Engine::KeyNotFoundException);
    EXPECT_NE(LoadingScreen(), nullptr);
}

// The module is looked up first of all, so the failure comes before an entry is constructed and
// before the loading screen is created.
TEST_F(LoadPipelineTest, AnUnknownModuleFailsBeforeAnyScreenOpens) {
    StartSettings settings;
    Loader->StartGameFromStart("Nowhere", settings);
    World.Tick(1);
    EXPECT_EQ(ErrorInProcess(), "Not found company game with id Nowhere");
    EXPECT_EQ(LoadingScreen(), nullptr);
    EXPECT_TRUE(Run.Journal.empty());
}

// The second request arrives while step A is waiting and the third after the entry has started.
// Both are dropped with a log line, not queued, so the user id received remains that of the first.
TEST_F(LoadPipelineTest, ASecondStartIsIgnoredWhileALoadRunsAndOnceAModuleRuns) {
    Run.Tasks = [] { return LoadTasks{Step("A", {2})}; };
    Start("first");
    World.Tick(1);
    Start("second");
    EXPECT_TRUE(Loader->IsLoading());
    World.Tick(3);
    EXPECT_TRUE(Games->IsStarted());
    Start("third");
    World.Tick(3);
    EXPECT_EQ(std::count(Run.Journal.begin(), Run.Journal.end(), "construct Tester"), 1);
    EXPECT_EQ(*Run.Received->UserId, "first");
    EXPECT_TRUE(World.Log->Contains("Start of Tester ignored: a game is already loading or running"));
}

// ---- the shell's own steps ----------------------------------------------------------------------

struct ProbeLevels {
    int Count = -1;
    std::string Title = "constructed";
    static void Describe(Engine::Json::Members<ProbeLevels>& m) {
        m.Field("Count", &ProbeLevels::Count);
        m.Field("Title", &ProbeLevels::Title);
    }
};
struct ProbeHolder {
    ProbeLevels Levels;
    // Ties the file name "Levels" to the member; joined to the folder given to the step, it leads
    // to the text "Definitions/Tester/Levels".
    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<ProbeHolder>& d) {
        d.File("Levels", &ProbeHolder::Levels);
    }
};

// Calls the step directly, without a load manager. It completes without a tick, so the holder can
// be resolved at once, and it is bound in the game scope and not in the application scope.
TEST_F(LoadPipelineTest, TheDefinitionsStepBindsTheFilledHolderInTheGameScope) {
    Engine::Resources::TextResources::AddForTests("Definitions/Tester/Levels", R"({"Count": 3})");
    App::Runtime::Load::LoadDefinitionsTask task(DefinitionsCore::Runtime::HolderType::Of<ProbeHolder>(), "Definitions/Tester");
    EXPECT_EQ(task.Name(), "SystemLoadManagerTaskLoadDefinitions");
    Engine::Tasks::Task load = task.LoadAsync({});
    Engine::Tasks::Forget(std::move(load));
    auto holder = DependencyScope::Game().Resolve<ProbeHolder>();
    EXPECT_EQ(holder->Levels.Count, 3);
    EXPECT_EQ(holder->Levels.Title, "constructed");
    EXPECT_FALSE(DependencyScope::Application().HasBinding<ProbeHolder>());

    App::Runtime::Load::LoadDefinitionsTask missing(DefinitionsCore::Runtime::HolderType::Of<ProbeHolder>(), "Definitions/Nowhere");
    Engine::Tasks::Task failing = missing.LoadAsync({});
    std::exception_ptr failure;
    // The second argument receives the task's exception, so the test can inspect a failure that
    // would otherwise not surface here.
    Engine::Tasks::Forget(std::move(failing), [&](std::exception_ptr error) { failure = error; });
    EXPECT_NE(failure, nullptr);
}

// Two parts: inside a load, the next step can already be announced with a key the module just
// added; run directly on the universal texts, which SetUp has loaded, the step fails because the
// keys exist.
TEST_F(LoadPipelineTest, TheLocalizationsStepAddsTheModuleTextsAndFailsOnARepeatedKey) {
    Engine::Resources::TextResources::AddForTests(
        "Localizations/Tester/Localization",
        R"({"Localizations": {"TesterTitle": {"English": "Tester {0}", "Parameters": [{"Type": 0, "Name": "n"}]}}})");
    Run.Tasks = [] {
        return LoadTasks{std::make_shared<App::Runtime::Load::LoadLocalizationsTask>("Localizations/Tester"),
                         std::make_shared<ScriptedTask>("after", "TesterTitle")};
    };
    Start();
    World.Tick(1);
    EXPECT_TRUE(Games->IsStarted()) << ErrorInProcess();
    // One line is expected, since the localization step does not record any. The scripted step is
    // the second of two, so it shows 100 / 2 = 50, and {0} stays as written because no argument is
    // passed.
    EXPECT_EQ(Run.ProgressLines, (std::vector<std::string>{"Tester {0} 50%"}))
        << "a module's keys count from the step after the one that loads them";

    App::Runtime::Load::LoadLocalizationsTask again("Localizations/Universal");
    EXPECT_EQ(again.Name(), "SystemLoadManagerTaskLoadDefinitions");
    Engine::Tasks::Task load = again.LoadAsync({});
    std::exception_ptr failure;
    Engine::Tasks::Forget(std::move(load), [&](std::exception_ptr error) { failure = error; });
    ASSERT_NE(failure, nullptr);
    EXPECT_THROW(std::rethrow_exception(failure), Engine::DuplicateKeyException);
}

class PlainScreen : public App::Runtime::Ui::ScreenBase {};
class PlainDialog : public App::Runtime::Ui::ScreenBase {};

// Opens a screen and a popup before the load, so both lie in the history ahead of the loading
// screen. The first step must remove them and the second must release the assets of the game owner
// alone.
TEST_F(LoadPipelineTest, TheUnloadStepsClearDialogsScreensBelowTheLoaderAndAnOwnersAssets) {
    Catalogue.RegisterTemplate("tests/PlainScreen", {"Probe"}, [](Engine::SceneObject& root) { root.AddComponent<PlainScreen>(); });
    Catalogue.RegisterTemplate("tests/PlainDialog", {"Probe"}, [](Engine::SceneObject& root) { root.AddComponent<PlainDialog>(); });
    Engine::Tasks::Forget(Resources->PreloadResourcesByLabelAsync<Engine::ObjectTemplate>("Probe", ResourceOwners::GameOwner));
    World.Tick(2);
    // Two templates carry the label but the count is one, so it counts the preload and not the
    // single templates.
    ASSERT_EQ(Resources->HandleCount(ResourceOwners::GameOwner), 1u);

    auto* below = Ui->CreateDialog<PlainScreen>("PlainScreen", App::Runtime::Ui::Options::Screen);
    auto* dialog = Ui->CreateDialog<PlainDialog>("PlainDialog", App::Runtime::Ui::Options::Popup);
    // The waiting last step keeps the load open while the checks run; without it the loading
    // screen would already be closed. It is the third of three steps, hence 200 / 3 = 66 below.
    Run.Tasks = [] {
        return LoadTasks{std::make_shared<App::Runtime::Load::UnloadUiTask>(),
                         std::make_shared<App::Runtime::Load::UnloadResourcesForOwnerTask>(ResourceOwners::GameOwner),
                         Step("A", {2})};
    };
    Start();
    World.Tick(2);
    EXPECT_EQ(History.GetHistoryElement(below), nullptr);
    EXPECT_EQ(History.GetHistoryElement(dialog), nullptr);
    EXPECT_NE(LoadingScreen(), nullptr) << "the loading screen itself stays";
    EXPECT_EQ(Resources->HandleCount(ResourceOwners::GameOwner), 0u);
    EXPECT_EQ(Resources->FindHandler("PlainScreen"), nullptr);
    EXPECT_NE(Resources->FindHandler("ScreenSystemLoading"), nullptr) << "other owners keep theirs";
    EXPECT_EQ(Run.ProgressLines, (std::vector<std::string>{Texts->GetValue(Definitions) + " 66%"}));
    EXPECT_EQ(ErrorInProcess(), "");
}

// Checks the shell's real dictionary against the list of labels, so a label added to the code
// without a text fails here by name.
TEST_F(LoadPipelineTest, TheShellFileDefinesEveryUniversalKey) {
    for (const char* key : UniversalLocalizationManager::AllLabels) {
        EXPECT_NO_THROW(Texts->GetValue(key)) << key;
        EXPECT_FALSE(Texts->GetValue(key).empty()) << key;
    }
    EXPECT_EQ(UniversalLocalizationManager::GetUniversalButtonPlay(*Texts), Texts->GetValue("UniversalButtonPlay"));

    // An initialized manager without a dictionary has no keys, and the typed getter must let the
    // lookup's exception through instead of returning a substitute.
    LocalizationManager empty;
    empty.Initialize();
    EXPECT_THROW(UniversalLocalizationManager::GetSystemButtonRestart(empty), Engine::KeyNotFoundException);
}

} // namespace
