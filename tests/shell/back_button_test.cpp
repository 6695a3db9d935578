/*
 * Presses the back key and checks which open views are asked, in what order, and which of them
 * close. The key goes through the application state handler to the BackButtonManager, which walks
 * the views in the history until one answers true. The test views append their names to one shared
 * list when they are asked, and the tests compare that list and the views left in each layer. The
 * manager reacts between Initialize and Terminate, which the fixture calls around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/systemstate/ApplicationStateHandler.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/FrameLoop.h"
#include "ShellUiFixture.h"
#include "shell/back/BackButtonManager.h"
#include "shell/errors/DialogSystemError.h"
#include "shell/settings/ResourceMapSystem.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"

namespace {

using App::Runtime::BackButton::BackButtonManager;
using App::Runtime::Generated::ResourceMapSystem;
using App::Runtime::Ui::DialogBase;
using App::Runtime::Ui::Options;
using App::Runtime::Ui::ScreenBase;
using App::Runtime::Ui::UiLayers;
using App::Runtime::Ui::Dialogs::System::DialogSystemError;

// The loader creates the views, so they cannot be given the fixture's list directly and reach it
// through this pointer. It is null outside a test, so no view may be asked then.
std::vector<std::string>* asked = nullptr;

// Records its name and then leaves the decision to DialogBase. For a closeable popup this closes
// the dialog and ends the request.
class JournalDialog : public DialogBase {
public:
    bool NotifyBackPressed() override {
        asked->push_back(GetSceneObject().Name());
        return DialogBase::NotifyBackPressed();
    }
};

// Answers false: the request goes on.
class PassingDialog : public DialogBase {
public:
    bool NotifyBackPressed() override {
        asked->push_back(GetSceneObject().Name());
        return false;
    }
};

// A screen that takes part in "back".
class BackScreen : public ScreenBase, public Core::Runtime::Ui::Interfaces::IBackPressedProcessor {
public:
    // Answering true ends the request, but the screen itself stays open.
    bool NotifyBackPressed() override {
        asked->push_back(GetSceneObject().Name());
        return true;
    }
};

// Closes the view below it and lets the request go on.
class ClosingOthersDialog : public DialogBase {
public:
    // Borrowed from the UI manager; the test sets it before pressing back.
    Core::Runtime::Ui::WidgetBase* Other = nullptr;
    bool NotifyBackPressed() override {
        asked->push_back(GetSceneObject().Name());
        // This changes the history while the manager is still walking through the open views.
        GetUiManager()->CloseView(Other);
        return false;
    }
};

class BackButtonTest : public ShellTesting::ShellUiFixture {
protected:
    BackButtonTest() {
        // Must be set before a view can be asked, since the views write through it without a null
        // check.
        asked = &Asked;
        Loader->Add<JournalDialog>("JournalDialog");
        Loader->Add<PassingDialog>("PassingDialog");
        Loader->Add<BackScreen>("BackScreen");
        Loader->Add<ScreenBase>("ScreenBase");
        Loader->Add<ClosingOthersDialog>("ClosingOthersDialog");
        Loader->Add(ResourceMapSystem::DialogSystemError, [](Engine::SceneObject& root) { App::Runtime::Templates::BuildDialogSystemError(root); });
        Loader->Add(ResourceMapSystem::WidgetButton, [](Engine::SceneObject& root) { App::Runtime::Templates::BuildWidgetButton(root); });
        StateHandler = Engine::SceneObject::Create("-ApplicationStateHandler")
                           ->AddComponent<Core::Runtime::SystemState::ApplicationStateHandler>();
        // The manager needs the state handler, so that component is created first. Initialize
        // makes the subscription that Terminate removes.
        Back = std::make_unique<BackButtonManager>(*StateHandler, History);
        Back->Initialize();
    }
    // The manager lets go of the state handler before the base fixture takes the world down, and
    // the list pointer is cleared before the list is destroyed.
    ~BackButtonTest() override {
        Back->Terminate();
        asked = nullptr;
    }

    template <class T>
    T* Open(const std::string& resource, const Core::Runtime::Ui::ShowDialogOptions& options, const std::string& name) {
        // The name is set after creation; it is what the view later writes into the list of asked
        // views.
        auto* view = Manager->CreateDialog<T>(resource, options);
        view->GetSceneObject().SetName(name);
        return view;
    }
    // The device's back key (Escape) goes down in the next frame and up in the one after.
    void PressBack() {
        Engine::Input::CurrentKeyboard().Tap(Engine::Input::KeyCode::Escape);
        // Two frames leave the key released, so that the next call counts as a new press.
        World.Tick(2);
    }
    std::vector<Core::Runtime::Ui::WidgetBase*> Views(const char* layer) { return History.GetAllViews(layer); }

    std::vector<std::string> Asked;
    Core::Runtime::SystemState::ApplicationStateHandler* StateHandler = nullptr;
    std::unique_ptr<BackButtonManager> Back;
};

} // namespace

TEST_F(BackButtonTest, TheErrorDialogTakesBackFirstAndStaysOpen) {
    Open<BackScreen>("BackScreen", Options::Screen, "screen");
    auto* dialog = Open<JournalDialog>("JournalDialog", Options::PopupNotCloseable, "dialog");
    auto* error = Open<DialogSystemError>(ResourceMapSystem::DialogSystemError, Options::PopupError, "error");
    error->BuildView("Something went wrong", "message", "Restart", [] {});
    PressBack();
    // The dialog and the screen would both have recorded themselves, so an empty list proves that
    // the request ended at the error dialog.
    EXPECT_TRUE(Asked.empty()) << "nothing below the error dialog is asked";
    EXPECT_EQ(Views(UiLayers::Error), (std::vector<Core::Runtime::Ui::WidgetBase*>{error}));
    EXPECT_EQ(Views(UiLayers::Dialog), (std::vector<Core::Runtime::Ui::WidgetBase*>{dialog}));
}

TEST_F(BackButtonTest, BackClosesTheNewerOfTwoDialogsThenTheOlder) {
    auto* older = Open<JournalDialog>("JournalDialog", Options::Popup, "older");
    Open<JournalDialog>("JournalDialog", Options::Popup, "newer");
    PressBack();
    // The newer dialog closes and answers true, so the older one is not reached by this press.
    EXPECT_EQ(Asked, (std::vector<std::string>{"newer"}));
    EXPECT_EQ(Views(UiLayers::Dialog), (std::vector<Core::Runtime::Ui::WidgetBase*>{older}));
    PressBack();
    // The list grows over both presses, so "newer" is still there from the first one.
    EXPECT_EQ(Asked, (std::vector<std::string>{"newer", "older"}));
    EXPECT_TRUE(Views(UiLayers::Dialog).empty());
}

TEST_F(BackButtonTest, AScreenWithoutTheInterfaceIgnoresBack) {
    // A plain ScreenBase does not implement IBackPressedProcessor, unlike BackScreen, so it has to
    // be skipped without an exception.
    auto* screen = Open<ScreenBase>("ScreenBase", Options::Screen, "screen");
    PressBack();
    EXPECT_EQ(Views(UiLayers::Screen), (std::vector<Core::Runtime::Ui::WidgetBase*>{screen}));
    EXPECT_EQ(EngineExceptions(), 0);
}

TEST_F(BackButtonTest, AViewInTutorialIsNeverAsked) {
    // Tutorial, throbber and overlay use a dialog that would record itself, so their absence from
    // the list shows that their layers are passed over.
    Open<JournalDialog>("JournalDialog", {UiLayers::Tutorial, Core::Runtime::Ui::ShowFlags::None, false}, "tutorial");
    Open<JournalDialog>("JournalDialog", Options::Throbber, "throbber");
    Open<JournalDialog>("JournalDialog", {UiLayers::DevelopmentOverlay, Core::Runtime::Ui::ShowFlags::None, false}, "overlay");
    Open<BackScreen>("BackScreen", Options::Screen, "screen");
    PressBack();
    EXPECT_EQ(Asked, (std::vector<std::string>{"screen"}));
    EXPECT_EQ(Views(UiLayers::Tutorial).size(), 1u);
}

TEST_F(BackButtonTest, AProcessorAnsweringFalseLetsTheRequestGoOnDown) {
    Open<BackScreen>("BackScreen", Options::Screen, "screen");
    Open<PassingDialog>("PassingDialog", Options::Loader, "loader");
    Open<PassingDialog>("PassingDialog", Options::Popup, "older");
    Open<PassingDialog>("PassingDialog", Options::Popup, "newer");
    PressBack();
    // The layer counts before the age: the loader was opened before both dialogs and is still
    // asked first. Within the dialog layer the newest comes first.
    EXPECT_EQ(Asked, (std::vector<std::string>{"loader", "newer", "older", "screen"}));
}

TEST_F(BackButtonTest, AViewMayCloseOthersWhileItIsAsked) {
    auto* screen = Open<BackScreen>("BackScreen", Options::Screen, "screen");
    auto* older = Open<JournalDialog>("JournalDialog", Options::Popup, "older");
    auto* closer = Open<ClosingOthersDialog>("ClosingOthersDialog", Options::Popup, "closer");
    // The closer was opened after the older dialog, so it is asked first and removes that dialog
    // before its turn.
    closer->Other = older;
    PressBack();
    // The closer answers false, the older dialog is gone, and the request goes on to the screen.
    EXPECT_EQ(Asked, (std::vector<std::string>{"closer", "screen"})) << "the closed view is not asked";
    EXPECT_EQ(Views(UiLayers::Dialog), (std::vector<Core::Runtime::Ui::WidgetBase*>{closer}));
    EXPECT_EQ(Views(UiLayers::Screen), (std::vector<Core::Runtime::Ui::WidgetBase*>{screen}));
    EXPECT_EQ(EngineExceptions(), 0);
}

TEST_F(BackButtonTest, TerminateRemovesTheSubscription) {
    Open<BackScreen>("BackScreen", Options::Screen, "screen");
    Back->Terminate();
    PressBack();
    EXPECT_TRUE(Asked.empty());
    // Initialized again so that the Terminate in the fixture's destructor has a matching call.
    Back->Initialize(); // the fixture terminates it again
}
