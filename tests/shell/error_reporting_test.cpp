/*
 * Drives failures into the error pipeline by three routes and checks what the player sees. A
 * throwing engine callback or a logged exception goes through the unhandled-exception manager,
 * which stores the text and hands it over a frame later; a task aggregator passes on its exception
 * itself, and some tests call the pipeline directly. The fixture registers a recorder beside the
 * processor that opens the error dialog, so a test can compare what was processed with what was
 * shown. Frames advance through the headless world's ticks, so the number of ticks is part of what
 * each test states.
 */
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/aggregators/TaskAggregator.h"
#include "core/errors/IExceptionProcessor.h"
#include "core/resources/ResourceManager.h"
#include "core/resources/ResourceOwners.h"
#include "core/systemstate/GameRestarter.h"
#include "core/ui/ResourceManagerUiResourceLoader.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/log/EngineLog.h"
#include "engine/resources/TextResources.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Task.h"
#include "ShellUiFixture.h"
#include "shell/errors/DialogSystemError.h"
#include "shell/errors/UnhandledExceptionManager.h"
#include "shell/errors/UnhandledExceptionWrapperException.h"
#include "shell/errors/UnknownExceptionProcessor.h"
#include "shell/settings/ResourceMapSystem.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "support/localization/LocalizationManager.h"

namespace {

using App::Runtime::ErrorsHandling::UnhandledExceptionManager;
using App::Runtime::ErrorsHandling::UnhandledExceptionWrapperException;
using App::Runtime::ErrorsHandling::UnknownExceptionProcessor;
using App::Runtime::Generated::ResourceMapSystem;
using App::Runtime::Ui::Options;
using App::Runtime::Ui::UiLayers;
using App::Runtime::Ui::Dialogs::System::DialogSystemError;
using App::Runtime::Ui::Widgets::Button::ButtonConfig;
using App::Runtime::Ui::Widgets::Button::WidgetButton;
using Core::Runtime::ErrorsHandling::ErrorHandler;
using Core::Runtime::SystemState::GameRestarter;
using Localizations::Runtime::LocalizationManager;
namespace Templates = App::Runtime::Templates;

// Records every exception and passes it on, as the log processor does.
class RecordingProcessor : public Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor {
public:
    // Holds one text per exception that reached the pipeline, in order of arrival, so its size
    // also tells how many were processed.
    std::vector<std::string> Messages;
    // Completes inside the call, so recording adds no frame of delay to the timing that the tests
    // measure.
    void ProcessException(std::exception_ptr exception, ErrorHandler::CompletionHandler onComplete) override {
        Messages.push_back(Engine::Describe(exception).Message);
        onComplete(ErrorHandler::ErrorHandlingEventArgs::Empty);
    }
};

// A scene component whose per-frame callback fails once it is armed.
class FailingBehaviour : public Engine::Component {
public:
    bool Armed = false;
    // Disarms before it throws, so one arming gives one exception however many frames follow. A
    // test can then tick three times and still expect a single engine exception.
    void Update() override {
        if (!Armed) return;
        Armed = false;
        throw Engine::InvalidOperationException("The crate has no lid");
    }
};

// Builds the localization file as text. The pair A, B gives {"Localizations": {"A": {"English":
// "B", "Parameters": []}}}, and an empty list gives an empty inner object. Keys and texts are
// inserted without escaping, so they must hold no quotes or backslashes.
std::string LocalizationText(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string json = R"({"Localizations": {)";
    for (size_t i = 0; i < texts.size(); ++i) {
        // The comma goes before each entry but the first, which leaves none trailing behind the
        // last.
        if (i) json += ", ";
        json += "\"" + texts[i].first + R"(": {"English": ")" + texts[i].second + R"(", "Parameters": []})";
    }
    return json + "}}";
}

// Adds the error pipeline's processors, two English texts and a component that can fail to the UI
// fixture. Everything is ready when a test body starts, so a test just triggers a failure and
// ticks.
class ErrorReportingTest : public ShellTesting::ShellUiFixture {
protected:
    // The order matters: templates and texts are registered first, then the dictionary that reads
    // those texts is loaded, then the processors are added, and listening to the engine log starts
    // after them.
    ErrorReportingTest() {
        Loader->Add(ResourceMapSystem::DialogSystemError, [](Engine::SceneObject& root) { Templates::BuildDialogSystemError(root); });
        Loader->Add(ResourceMapSystem::WidgetButton, [](Engine::SceneObject& root) { Templates::BuildWidgetButton(root); });
        // The text is stored under the folder plus "/Localization", while LoadDictionary below is
        // given the folder alone.
        Engine::Resources::TextResources::AddForTests(
            "Tests/Universal/Localization",
            LocalizationText({{"SystemTitleUnknownError", "Something went wrong"}, {"SystemButtonRestart", "Restart"}}));
        Localization->Initialize();
        Localization->LoadDictionary("Tests/Universal");
        Errors->RegisterProcessor(Recorder, 1);
        Errors->RegisterProcessor(std::make_shared<UnknownExceptionProcessor>(Manager, Localization), UnknownExceptionProcessor::Priority);
        Unhandled.Initialize();
        Failing = Engine::SceneObject::Create("Crate")->AddComponent<FailingBehaviour>();
    }
    // Undoes what outlives the fixture. The static text resources are cleared, and the restarter
    // gets an empty quit callback because the one set by the restart test refers to that test's
    // local journal.
    ~ErrorReportingTest() override {
        if (!UnhandledTerminated) Unhandled.Terminate();
        Engine::Resources::TextResources::ClearForTests();
        GameRestarter::Initialize({}, nullptr);
    }

    // Gives null both when the error layer is empty and when its top view is of another type, so a
    // null check is enough to show that no error dialog is on top.
    DialogSystemError* ErrorDialog() { return dynamic_cast<DialogSystemError*>(History.GetTopView(UiLayers::Error)); }
    // Expects the dialog to contain Panel/PivotButton, as the child is used unchecked; the button
    // itself is searched for below that pivot.
    WidgetButton* DialogButton(DialogSystemError& dialog) {
        return dialog.GetSceneObject().FindChild("Panel/PivotButton")->GetComponentInChildren<WidgetButton>();
    }

    std::shared_ptr<LocalizationManager> Localization = std::make_shared<LocalizationManager>();
    std::shared_ptr<RecordingProcessor> Recorder = std::make_shared<RecordingProcessor>();
    // Takes the pipeline from the base fixture, which is constructed before this member.
    UnhandledExceptionManager Unhandled{Errors};
    // A test that terminates the manager itself sets this, so that the destructor does not
    // terminate it a second time.
    bool UnhandledTerminated = false;
    FailingBehaviour* Failing = nullptr;
};

} // namespace

// Follows the longest route: the callback throws in the first tick, the engine logs it, the
// manager stores the logged text, and the second tick passes it to the processors and opens the
// dialog.
TEST_F(ErrorReportingTest, AFailingEngineCallbackOpensTheErrorDialogOneFrameLater) {
    Failing->Armed = true;
    World.Tick();
    ASSERT_EQ(EngineExceptions(), 1);
    const auto& logged = World.EngineLogEntries.back();
    EXPECT_EQ(logged.Condition, "InvalidOperationException: The crate has no lid");
    ASSERT_TRUE(Unhandled.StoredMessage());
    // The stored text is the logged condition, a line break and the stack trace; the same string
    // must later appear in the dialog and in the recorder.
    EXPECT_EQ(*Unhandled.StoredMessage(), logged.Condition + "\n" + logged.StackTrace);
    EXPECT_EQ(ErrorDialog(), nullptr) << "not in the frame of the failure";

    World.Tick();
    auto* dialog = ErrorDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->LabelTitle()->GetText(), "Something went wrong");
    EXPECT_EQ(dialog->LabelMessage()->GetText(), logged.Condition + "\n" + logged.StackTrace);
    auto* button = DialogButton(*dialog);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->LabelText()->GetText(), "Restart");
    EXPECT_EQ(button->Parent(), dialog);
    EXPECT_EQ(Recorder->Messages, (std::vector<std::string>{logged.Condition + "\n" + logged.StackTrace}));
    EXPECT_TRUE(Blocker().ActiveSelf()) << "the background is blocked";
    EXPECT_EQ(Blocker().Parent(), &LayerRoot(UiLayers::Error));
}

// The text is kept as given, line break included, and the type reports its full dotted name
// instead of that of a base exception.
TEST_F(ErrorReportingTest, TheWrapperCarriesItsOwnName) {
    UnhandledExceptionWrapperException error("condition\nstack");
    EXPECT_EQ(error.Message(), "condition\nstack");
    EXPECT_EQ(std::string(error.Type().FullName), "App.Runtime.ErrorsHandling.UnhandledExceptionWrapperException");
}

// Once the pipeline has received an exception by another route, the manager no longer stores what
// the engine logs, so a later failure in a callback adds neither a record nor a dialog.
TEST_F(ErrorReportingTest, AfterAFailureThroughATaskAggregatorTheEngineLogReportsNothing) {
    Core::Runtime::EngineTools::Aggregators::TaskAggregator tasks(Errors);
    tasks.LaunchOnNextFrame([] { throw Engine::InvalidOperationException("Load step failed"); });
    World.Tick(2);
    // The aggregator hands over the original exception, so the message comes without the type
    // prefix and stack trace that the engine log route adds.
    ASSERT_EQ(Recorder->Messages, (std::vector<std::string>{"Load step failed"}));
    ASSERT_NE(ErrorDialog(), nullptr);
    EXPECT_EQ(ErrorDialog()->LabelMessage()->GetText(), "Load step failed");

    Failing->Armed = true;
    // Three ticks leave more than the one frame a hand-over needs, so the unchanged counts below
    // are not just a matter of looking too early.
    World.Tick(3);
    EXPECT_EQ(EngineExceptions(), 1) << "the engine logged it";
    EXPECT_FALSE(Unhandled.StoredMessage()) << "deaf once an exception reached the pipeline";
    EXPECT_EQ(Recorder->Messages.size(), 1u);
    EXPECT_EQ(History.GetAllViews(UiLayers::Error).size(), 1u);
}

// Both exceptions are logged before any frame passes. The first one fills the stored message and
// the second is dropped, not queued.
TEST_F(ErrorReportingTest, OnlyTheFirstLoggedExceptionIsReported) {
    Engine::EngineLog::Exception(std::make_exception_ptr(Engine::InvalidOperationException("first")));
    Engine::EngineLog::Exception(std::make_exception_ptr(Engine::InvalidOperationException("second")));
    World.Tick(3);
    ASSERT_EQ(Recorder->Messages.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix check; the
    // stack trace after the line break is left open.
    EXPECT_EQ(Recorder->Messages[0].rfind("InvalidOperationException: first\n", 0), 0u) << Recorder->Messages[0];
}

// The kind of log entry decides, not its wording: a text that starts like an exception is ignored
// when logged as an error, a warning or a plain message.
TEST_F(ErrorReportingTest, AMessageOfAnotherTypeIsNeverStored) {
    Engine::EngineLog::Error("Exception: looks like one");
    Engine::EngineLog::Warning("Exception: looks like one");
    Engine::EngineLog::Log("Exception: looks like one");
    World.Tick(3);
    EXPECT_FALSE(Unhandled.StoredMessage());
    EXPECT_TRUE(Recorder->Messages.empty());
    EXPECT_FALSE(Errors->ExceptionsProcessed());
}

// Covers two moments: an exception logged but not yet handed over when Terminate runs, and one
// logged afterwards. Neither may reach the recorder.
TEST_F(ErrorReportingTest, TerminateStopsListeningAndDropsAPendingHandOver) {
    Engine::EngineLog::Exception(std::make_exception_ptr(Engine::InvalidOperationException("pending")));
    Unhandled.Terminate();
    UnhandledTerminated = true;
    World.Tick(3);
    EXPECT_TRUE(Recorder->Messages.empty());
    Engine::EngineLog::Exception(std::make_exception_ptr(Engine::InvalidOperationException("after")));
    World.Tick(3);
    EXPECT_TRUE(Recorder->Messages.empty());
    EXPECT_FALSE(ErrorDialog());
}

// The open dialog keeps the first exception in process, so the second is held in the queue before
// any processor sees it. No tick is needed, because Process reaches the dialog within the call.
TEST_F(ErrorReportingTest, TheErrorDialogStaysInProcessSoASecondFailureOpensNothing) {
    Errors->Process(std::make_exception_ptr(Engine::InvalidOperationException("first")));
    Errors->Process(std::make_exception_ptr(Engine::InvalidOperationException("second")));
    EXPECT_EQ(Recorder->Messages, (std::vector<std::string>{"first"}));
    EXPECT_EQ(Errors->QueueLength(), 1u) << "the second waits unprocessed";
    EXPECT_EQ(History.GetAllViews(UiLayers::Error).size(), 1u);
}

TEST_F(ErrorReportingTest, BackDoesNotCloseTheErrorDialog) {
    Errors->Process(std::make_exception_ptr(Engine::InvalidOperationException("failure")));
    auto* dialog = ErrorDialog();
    ASSERT_NE(dialog, nullptr);
    // Both presses return true, yet the same initialized dialog must remain on top.
    EXPECT_TRUE(dialog->NotifyBackPressed());
    EXPECT_TRUE(dialog->NotifyBackPressed());
    EXPECT_EQ(ErrorDialog(), dialog);
    EXPECT_TRUE(dialog->IsInitialized());
}

// The journal fixes the order of a restart: the quit callback runs during the click, and the empty
// scene and the start scene follow in later frames.
TEST_F(ErrorReportingTest, TheButtonRestartsSoftlyForAnUnknownException) {
    std::vector<std::string> journal;
    World.Scenes().RegisterScene(GameRestarter::EmptySceneName, [&journal](Engine::Scene&) { journal.push_back("EmptyScene"); });
    World.Scenes().RegisterScene(GameRestarter::StartSceneName, [&journal](Engine::Scene&) { journal.push_back("StartScene"); });
    GameRestarter::Initialize({"-DebugRoutineProcessor"}, [&journal] { journal.push_back("quit"); });
    Errors->Process(std::make_exception_ptr(Engine::InvalidOperationException("failure")));
    auto* dialog = ErrorDialog();
    ASSERT_NE(dialog, nullptr);

    Click(DialogButton(*dialog)->GetSceneObject());
    Click(DialogButton(*dialog)->GetSceneObject());
    EXPECT_EQ(journal, (std::vector<std::string>{"quit"})) << "a second tap starts no second restart";
    EXPECT_TRUE(World.Log->Contains("Restart reason: UnknownException"));
    // Six frames are enough for both scene loads; the full comparison below would also reveal a
    // second restart started by the second click.
    World.Tick(6);
    EXPECT_EQ(journal, (std::vector<std::string>{"quit", "EmptyScene", "StartScene"}));
}

// Restarting the localization without loading a dictionary leaves it running but without keys, so
// the dialog's title lookup has nothing to find.
TEST_F(ErrorReportingTest, MissingKeysFallBackToFixedEnglishTexts) {
    Localization->Terminate();
    Localization->Initialize();
    Errors->Process(std::make_exception_ptr(Engine::InvalidOperationException("failure")));
    auto* dialog = ErrorDialog();
    ASSERT_NE(dialog, nullptr) << "the player is never left without a way out";
    EXPECT_EQ(dialog->LabelTitle()->GetText(), "Error");
    EXPECT_EQ(dialog->LabelMessage()->GetText(), "failure");
    EXPECT_FALSE(World.Log->Contains("Checkmate Situation - exception during processing exception"));
}

// Uses the dialog outside the pipeline, with its own title, message, button text and click
// handler. The handler closes the view during FireClick, so the dialog pointer is not used after
// that call.
TEST_F(ErrorReportingTest, TheDialogServesOtherNoticesWithTheirOwnButton) {
    auto* dialog = Manager->CreateDialog<DialogSystemError>(ResourceMapSystem::DialogSystemError, Options::PopupError);
    dialog->BuildView("Not ready", "This part of the game is not ready yet.", "Continue",
                      [this, dialog] { Manager->CloseView(dialog); });
    EXPECT_EQ(dialog->LabelMessage()->GetText(), "This part of the game is not ready yet.");
    EXPECT_EQ(DialogButton(*dialog)->LabelText()->GetText(), "Continue");
    DialogButton(*dialog)->FireClick();
    EXPECT_EQ(ErrorDialog(), nullptr);
    EXPECT_FALSE(Errors->ExceptionsProcessed());
}

namespace {

// Sets done after the awaited preload has finished, so a preload that throws leaves it false. Both
// parameters are references held across the wait and must outlive the task.
Engine::Tasks::Task Preload(Core::Runtime::ResourceStorage::ResourceManager& resources, bool& done) {
    auto preload = resources.PreloadResourcesByLabelAsync<Engine::ObjectTemplate>(
        ResourceMapSystem::SystemPackLabel, Core::Runtime::ResourceStorage::ResourceOwners::UiOwner);
    co_await preload;
    done = true;
}

} // namespace

// Builds its own catalogue, resource manager and UI manager instead of the fixture's loader, and
// shares just the view history. The same CreateDialog call throws before the label is preloaded
// and succeeds after it.
TEST_F(ErrorReportingTest, TheTemplatesComeWithTheShellsAssetLabel) {
    Engine::Assets::AssetCatalogue catalogue;
    App::Runtime::RegisterShellWidgetTemplates(catalogue);
    auto resources = std::make_shared<Core::Runtime::ResourceStorage::ResourceManager>(catalogue);
    resources->Initialize();
    Core::Runtime::Ui::UiManager manager(
        std::make_shared<Core::Runtime::Ui::ResourceLoaders::ResourceManagerUiResourceLoader>(resources), History);

    // Before the login flow preloaded the label there is no template to show.
    EXPECT_THROW(manager.CreateDialog<DialogSystemError>(ResourceMapSystem::DialogSystemError, Options::PopupError),
                 Core::Runtime::ResourceStorage::ResourceSystemException);

    bool done = false;
    Engine::Tasks::Forget(Preload(*resources, done));
    World.Tick();
    ASSERT_TRUE(done);
    auto* dialog = manager.CreateDialog<DialogSystemError>(ResourceMapSystem::DialogSystemError, Options::PopupError);
    // The click handler may be null here because the button is not clicked.
    dialog->BuildView("Title", "Message", "Restart", nullptr);
    EXPECT_EQ(DialogButton(*dialog)->LabelText()->GetText(), "Restart");
    // The view is closed before the resources it was created from are terminated, and the shared
    // history is left without it.
    manager.CloseView(dialog);
    resources->Terminate();
}
