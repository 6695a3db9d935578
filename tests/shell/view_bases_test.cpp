/*
 * Checks what the view base classes do for a view between its creation and its close. The
 * fixture's loader maps template names to small test views, and Manager opens and closes them,
 * while History and the engine log show the outcome. A view is first injected, then gets its
 * CustomCreate call, and only once it is active; closing runs CustomTerminate and stops the view's
 * tasks, subscriptions and tweens. Many checks after a close run before the next frame, because
 * the work has to stop at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ui/UiExceptions.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Controls.h"
#include "ShellUiFixture.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/views/WidgetGameBase.h"

namespace {

using App::Runtime::Ui::DialogBase;
using App::Runtime::Ui::Options;
using App::Runtime::Ui::ScreenBase;
using App::Runtime::Ui::UiLayers;
using App::Runtime::Ui::WidgetGameBase;

// Bound by the tests that need it and not by the fixture, so that a test can also leave the
// injection without an answer.
struct Collaborator {
    std::string Name;
};

// A view that marks a collaborator for injection and records what it had when it was created.
class CollaboratorScreen : public ScreenBase {
public:
    std::shared_ptr<Collaborator> Injected;
    bool HadCollaboratorOnCreate = false;
    bool HadAggregatorsOnCreate = false;
    // A count and not a flag, so that a second creation on a later activation would show.
    int Created = 0;

    void CustomCreate() override {
        ++Created;
        // Recorded here because the order is the point: by the time a test looks at the view, the
        // members could also have been filled after CustomCreate.
        HadCollaboratorOnCreate = Injected != nullptr;
        HadAggregatorsOnCreate = GetTaskAggregator() && GetSubscribeAggregator();
    }

protected:
    // The base goes first and fills in its own members. If nothing is bound for Collaborator,
    // Resolve fails here and CustomCreate is not called.
    void InjectMembers(Engine::Di::Injector& injector) override {
        ScreenBase::InjectMembers(injector);
        Injected = injector.Resolve<Collaborator>();
    }
};

class CountingDialog : public DialogBase {
public:
    int Terminated = 0;
    void CustomTerminate() override {
        // Counts before calling the base, so a call is counted even if the base clean-up were to
        // fail.
        ++Terminated;
        DialogBase::CustomTerminate();
    }
};

class FailingScreen : public ScreenBase {
public:
    void CustomTerminate() override {
        // The base clean-up runs before the throw, so the view's own work is already released and
        // only the error remains to be reported.
        ScreenBase::CustomTerminate();
        throw Engine::InvalidOperationException("clean-up failed");
    }
};

// The names added here are the ones the tests pass to CreateDialog; an unlisted view has no
// template to be built from.
class ViewBasesTest : public ShellTesting::ShellUiFixture {
protected:
    ViewBasesTest() {
        Loader->Add<CollaboratorScreen>("CollaboratorScreen");
        Loader->Add<CountingDialog>("CountingDialog");
        Loader->Add<ScreenBase>("ScreenBase");
        Loader->Add<FailingScreen>("FailingScreen");
        // The view sits on a child that the template keeps inactive.
        Loader->Add("InactiveInner", [](Engine::SceneObject& root) {
            Engine::Ui::MakeUiObject(root).Stretch();
            // The root has a view of its own, so the dialog opens normally while the view on the
            // inactive child waits for its activation.
            root.AddComponent<ScreenBase>();
            auto* inner = Engine::Ui::CreateUiObject("Inner", &root);
            inner->AddComponent<CollaboratorScreen>();
            inner->SetActive(false);
        });
    }
};

} // namespace

TEST_F(ViewBasesTest, AMarkedCollaboratorIsInjectedFromGameBeforeCustomCreate) {
    // Bound in Game only, whereas the aggregators come from Application, so one view shows both
    // the direct answer and the fallback.
    DependencyScope::Game().BindInstance(std::make_shared<Collaborator>(Collaborator{"from Game"}));
    auto* first = Manager->CreateDialog<CollaboratorScreen>("CollaboratorScreen", Options::Screen);
    EXPECT_EQ(first->Created, 1);
    EXPECT_TRUE(first->HadCollaboratorOnCreate);
    EXPECT_TRUE(first->HadAggregatorsOnCreate) << "Game falls back to Application for the aggregators";
    EXPECT_EQ(first->Injected->Name, "from Game");

    auto* second = Manager->CreateDialog<CollaboratorScreen>("CollaboratorScreen", Options::Screen);
    EXPECT_NE(first->GetTaskAggregator(), second->GetTaskAggregator()) << "every view has its own pair";
    EXPECT_NE(first->GetSubscribeAggregator(), second->GetSubscribeAggregator());
    EXPECT_EQ(EngineExceptions(), 0);
}

TEST_F(ViewBasesTest, AViewKeptInactiveIsFilledWhenFirstActivated) {
    DependencyScope::Game().BindInstance(std::make_shared<Collaborator>());
    auto* outer = Manager->CreateDialog<ScreenBase>("InactiveInner", Options::Screen);
    auto* inner = outer->GetSceneObject().FindChild("Inner")->GetComponent<CollaboratorScreen>();
    EXPECT_EQ(inner->Created, 0);
    // The aggregators arrive with the same step as the injected members, so they are null until
    // the first activation.
    EXPECT_EQ(inner->GetTaskAggregator(), nullptr);
    inner->GetSceneObject().SetActive(true);
    EXPECT_EQ(inner->Created, 1);
    EXPECT_TRUE(inner->HadCollaboratorOnCreate);
    // Switching off and on again is a second activation, and it must not create the view a second
    // time.
    inner->GetSceneObject().SetActive(false);
    inner->GetSceneObject().SetActive(true);
    EXPECT_EQ(inner->Created, 1) << "creation runs once";
}

// Nothing binds Collaborator here. The failure goes to the engine log and does not reach the
// caller, so CreateDialog still returns a view.
TEST_F(ViewBasesTest, AnUnanswerableInjectionGoesToTheEngineLogAndSkipsCustomCreate) {
    auto* view = Manager->CreateDialog<CollaboratorScreen>("CollaboratorScreen", Options::Screen);
    EXPECT_EQ(view->Created, 0);
    ASSERT_EQ(EngineExceptions(), 1);
    EXPECT_NE(World.EngineLogEntries.back().Condition.find("Collaborator"), std::string::npos)
        << World.EngineLogEntries.back().Condition;
    Manager->CloseView(view);
    EXPECT_EQ(History.GetTopView(), nullptr) << "a view without its collaborators still closes";
}

TEST_F(ViewBasesTest, ClosingAViewEndsItsTasksSubscriptionsAndTweens) {
    auto* screen = Manager->CreateDialog<ScreenBase>("ScreenBase", Options::Screen);
    int runs = 0;
    // Three kinds of work are started on the view: a task for each frame, a click subscription and
    // an endless tween. Each is shown to be running before the close, as otherwise the silence
    // afterwards would prove nothing.
    screen->GetTaskAggregator()->LaunchEachFrame([&runs] { ++runs; });
    auto* buttonObject = Engine::Ui::CreateUiObject("Button", &screen->GetSceneObject());
    auto* button = buttonObject->AddComponent<Engine::Ui::Button>();
    int clicks = 0;
    screen->GetSubscribeAggregator()->ListenClick(button, Engine::Delegate<void()>([&clicks] { ++clicks; }));
    auto sequence = Engine::Tweening::Sequence::Create();
    // The id ties the tween to the view, and IsTweening(screen) looks it up by that id. Since it
    // loops without end, only the close can stop it within this test.
    sequence.AppendInterval(0.5f).SetLoops(-1).SetId(static_cast<const Engine::Object*>(screen));
    World.Tick(2);
    ASSERT_GT(runs, 0);
    ASSERT_TRUE(Engine::Tweening::IsTweening(screen));
    button->Click();
    ASSERT_EQ(clicks, 1);

    // Taken just before the close, because the task has already run an unknown number of times by
    // then.
    int runsAtClose = runs;
    Manager->CloseView(screen);
    EXPECT_FALSE(Engine::Tweening::IsTweening(screen)) << "killed at once, not at the object's destruction";
    // No frame has passed since the close, so the button object still exists and can be clicked
    // directly.
    button->Click();
    EXPECT_EQ(clicks, 1);
    World.Tick(3);
    EXPECT_EQ(runs, runsAtClose);
    EXPECT_EQ(EngineExceptions(), 0);
}

TEST_F(ViewBasesTest, TheAggregatorsStayUsableAfterTheViewClosed) {
    auto* screen = Manager->CreateDialog<ScreenBase>("ScreenBase", Options::Screen);
    auto* tasks = screen->GetTaskAggregator();
    Manager->CloseView(screen);
    int runs = 0;
    // Launched through a pointer taken before the close. A terminated aggregator would refuse or
    // drop this task.
    tasks->LaunchOnNextFrame([&runs] { ++runs; });
    World.Tick(2);
    EXPECT_EQ(runs, 1) << "closing cancels, it does not terminate";
}

TEST_F(ViewBasesTest, ADialogReceivingBackTwiceInOneFrameClosesOnce) {
    auto* dialog = Manager->CreateDialog<CountingDialog>("CountingDialog", Options::PopupNotCloseable);
    EXPECT_TRUE(dialog->NotifyBackPressed());
    // The second press still reports that it was handled, so it is not passed on to a view below,
    // but it does not run the clean-up again.
    EXPECT_TRUE(dialog->NotifyBackPressed());
    dialog->HandleCloseClicked();
    EXPECT_EQ(dialog->Terminated, 1);
    EXPECT_EQ(History.GetTopView(UiLayers::Dialog), nullptr);
    EXPECT_EQ(EngineExceptions(), 0);
}

TEST_F(ViewBasesTest, APopupLandsInDialogAboveTheBlockerWhoseClickClosesIt) {
    EXPECT_EQ(UiLayers::AllLayers(), (std::vector<std::string>{"Screen", "Dialog", "Loader", "Tutorial", "Throbber", "Error",
                                                               "DevelopmentOverlay"}));
    Manager->CreateDialog<ScreenBase>("ScreenBase", Options::Screen);
    auto* popup = Manager->CreateDialog<CountingDialog>("CountingDialog", Options::Popup);
    EXPECT_EQ(popup->Layer(), std::optional<std::string>("Dialog"));
    EXPECT_EQ(popup->GetSceneObject().Parent(), &LayerRoot(UiLayers::Dialog));
    ASSERT_TRUE(Blocker().ActiveSelf());
    EXPECT_EQ(Blocker().Parent(), &LayerRoot(UiLayers::Dialog));
    // The blocker sits directly below the popup among its siblings. It covers what lies under the
    // popup without covering the popup itself.
    EXPECT_EQ(Blocker().GetTransform().GetSiblingIndex() + 1, popup->GetTransform().GetSiblingIndex());

    // The popup fills the screen in this fixture, so the blocker is reached through its own click.
    Blocker().GetComponent<Core::Runtime::Ui::CanvasVisualizer::InputBlocker>()->OnPointerClick({});
    EXPECT_EQ(popup->Terminated, 1);
    EXPECT_EQ(History.GetTopView(UiLayers::Dialog), nullptr);
    EXPECT_FALSE(Blocker().ActiveSelf());
}

TEST_F(ViewBasesTest, AFailingCleanUpIsAViewSystemFailure) {
    auto* screen = Manager->CreateDialog<FailingScreen>("FailingScreen", Options::Screen);
    // The original exception is replaced by a UiSystemException whose message names the view class
    // and the step that failed, so the test compares the text and not only the type.
    try {
        Manager->CloseView(screen);
        FAIL() << "no failure";
    } catch (const Core::Runtime::Ui::Exceptions::UiSystemException& error) {
        EXPECT_EQ(error.Message(), "FailingScreen. Exception in CustomTerminate");
    }
}

// The names are dotted although C++ writes the namespaces with "::". Moving a class to another
// namespace changes its name and breaks this test.
TEST_F(ViewBasesTest, TheBasesKeepTheirDottedNames) {
    EXPECT_EQ(Engine::FullTypeName<WidgetGameBase>(), "App.Runtime.Ui.WidgetGameBase");
    EXPECT_EQ(Engine::FullTypeName<ScreenBase>(), "App.Runtime.Ui.ScreenBase");
    EXPECT_EQ(Engine::FullTypeName<DialogBase>(), "App.Runtime.Ui.DialogBase");
}
