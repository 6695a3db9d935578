/*
 * Checks how UiManager creates, nests and closes views and how LayersHistory orders them by layer.
 * Views come from in-memory templates, and the fixture's Manager works on the same History that
 * the tests inspect directly. Clean-up calls and removal events are written to one shared journal,
 * so its order shows which happened first. Destruction of scene objects is deferred, so view
 * pointers can still be read after closing, until World.Tick runs.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/ui/UiManager.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessWorld.h"

using namespace Core::Runtime::Ui;
using Core::Runtime::Ui::Exceptions::UiSystemException;
using Core::Runtime::Ui::Exceptions::UiViewInitializeException;

namespace {

// Views are built by templates and get no reference to the fixture, so they reach its journal
// through this pointer. It is null outside a running test, and CustomTerminate then writes
// nothing.
std::vector<std::string>* journal = nullptr;

class TestView : public WidgetBase {
public:
    bool FailTerminate = false;
    int Focused = 0;
    void OnFocus() override { ++Focused; }
    void CustomTerminate() override {
        // Written before the possible throw, so a view whose clean-up fails still leaves its
        // entry.
        if (journal) journal->push_back("terminate " + GetSceneObject().Name());
        if (FailTerminate) throw Engine::InvalidOperationException("clean-up failed");
    }
};
// Together with DerivedView this forms a chain of three types, which lets the tests tell an exact
// type match from a match on a base class.
class OtherView : public TestView {};
class DerivedView : public OtherView {};

class MapLoader : public Interfaces::IUiResourcesLoader {
public:
    std::map<std::string, std::shared_ptr<const Engine::ObjectTemplate>> Templates;
    // An unknown name gives null and not an exception; turning that into a UiSystemException is
    // left to the manager.
    std::shared_ptr<const Engine::ObjectTemplate> GetResource(const std::string& name) override {
        auto found = Templates.find(name);
        return found == Templates.end() ? nullptr : found->second;
    }
    template <class T>
    void Add(const std::string& name) {
        // The template's function puts a T on the root object each time the template is
        // instantiated, so a single entry serves several views.
        Templates[name] = std::make_shared<Engine::ObjectTemplate>(name, [](Engine::SceneObject& root) { root.AddComponent<T>(); });
    }
};

class UiViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal = &Journal;
        Loader->Add<TestView>("TestView");
        Loader->Add<OtherView>("OtherView");
        Loader->Add<DerivedView>("DerivedView");
        // A template with no build function: it yields an object without any view, for the
        // creation failure test.
        Loader->Templates["Bare"] = std::make_shared<Engine::ObjectTemplate>("Bare", nullptr);
        // One entry per removal event. Its position among the "terminate" entries gives the order,
        // and the number of entries gives how often the event fired.
        History.OnRemoveHistory().Add([this] { Journal.push_back("removed"); });
    }
    // Journal is destroyed before World, so a view that outlives the test body must no longer find
    // the vector.
    void TearDown() override { journal = nullptr; }

    // Enters the view into History without going through Manager. The returned element is the key
    // for RemoveHistory and for comparing results.
    HistoryElementPtr Add(const std::string& layer, WidgetBase* view, ShowFlags flags = ShowFlags::None) {
        auto element = std::make_shared<HistoryElement>(view, ShowDialogOptions{layer, flags, false});
        History.AddHistory(element);
        return element;
    }
    template <class T>
    T* NewView(const std::string& name) {
        return Manager.CreateUnmanagedView<T>(name);
    }

    // Declared first and so destroyed last, after the manager and the history that point to its
    // views.
    Testing::HeadlessWorld World;
    std::vector<std::string> Journal;
    std::shared_ptr<MapLoader> Loader = std::make_shared<MapLoader>();
    LayersHistory History;
    UiManager Manager{Loader, History};
};

} // namespace

TEST_F(UiViewsTest, TopViewWalksLayersFromTheLastUsedDown) {
    EXPECT_EQ(History.GetTopView(), nullptr);
    auto* screen = NewView<TestView>("TestView");
    auto* dialog = NewView<TestView>("TestView");
    // Screen is used before Dialog, which places Dialog above it.
    auto screenElement = Add("Screen", screen);
    auto dialogElement = Add("Dialog", dialog);
    EXPECT_EQ(History.GetTopView(), dialog);
    History.RemoveHistory(dialogElement);
    EXPECT_EQ(screen->Focused, 1) << "the view below gets focus after the removal event";
    // The journal holds no "terminate" entry: removing an element from the history does not close
    // its view.
    EXPECT_EQ(Journal, (std::vector<std::string>{"removed"}));
    History.RemoveHistory(screenElement);
    // No view is left below, so the count stays at 1.
    EXPECT_EQ(screen->Focused, 1);

    EXPECT_EQ(History.GetTopView("Error"), nullptr);
    EXPECT_EQ(History.LayerNames(), (std::vector<std::string>{"Screen", "Dialog", "Error"}))
        << "a lookup fixes a layer's place in the first-use order";
}

TEST_F(UiViewsTest, FixedLayerOrderSurvivesAnEarlyLookup) {
    LayersHistory history({"Screen", "Dialog", "Error"});
    // A back press before the first view walks the layers top-down; that must not reorder them.
    EXPECT_EQ(history.GetTopView("Error"), nullptr);
    auto* screen = NewView<TestView>("TestView");
    auto* dialog = NewView<TestView>("TestView");
    // Dialog is filled before Screen. If first use decided the order, Screen would end up on top;
    // with the order given to the constructor, Dialog stays above it.
    history.AddHistory(std::make_shared<HistoryElement>(dialog, ShowDialogOptions{"Dialog", ShowFlags::None, false}));
    history.AddHistory(std::make_shared<HistoryElement>(screen, ShowDialogOptions{"Screen", ShowFlags::None, false}));
    EXPECT_EQ(history.GetTopView(), dialog);
    EXPECT_EQ(history.LayerNames(), (std::vector<std::string>{"Screen", "Dialog", "Error"}));
}

TEST_F(UiViewsTest, ViewsBeforeATypeStopAtTheExactType) {
    auto* first = NewView<TestView>("TestView");
    auto* exact = NewView<OtherView>("OtherView");
    auto* third = NewView<DerivedView>("DerivedView");
    auto firstElement = Add("Dialog", first);
    Add("Dialog", exact);
    auto thirdElement = Add("Dialog", third);
    struct Case {
        Direction Dir;
        std::vector<HistoryElementPtr> Expected;
    };
    // From bottom to top the layer holds first, exact, third. The walk collects views until it
    // meets the OtherView, which gives first from the bottom and third from the top. The
    // DerivedView does not end the walk although it inherits from OtherView.
    for (const auto& [direction, expected] : {Case{Direction::FromBottom, {firstElement}}, Case{Direction::FromTop, {thirdElement}}}) {
        EXPECT_EQ(History.GetAllViewsBefore<OtherView>("Dialog", direction), expected);
    }
    EXPECT_EQ(History.GetView<OtherView>("Dialog"), exact) << "a subclass does not match";
    // No view is exactly a WidgetBase, so the result is empty and not the whole layer.
    EXPECT_TRUE(History.GetAllViewsBefore<WidgetBase>("Dialog", Direction::FromTop).empty());
    // Without a match an invalid direction goes unnoticed; the next line has a match and throws.
    // The type is looked up before the direction is judged.
    EXPECT_TRUE(History.GetAllViewsBefore<WidgetBase>("Dialog", static_cast<Direction>(7)).empty());
    EXPECT_THROW(History.GetAllViewsBefore<OtherView>("Dialog", static_cast<Direction>(7)), Engine::ArgumentOutOfRangeException);
    // With false the layer is emptied without a removal event, and the views are not terminated
    // either.
    History.RemoveHistoryLayer("Dialog", false);
    EXPECT_TRUE(History.GetAllViews("Dialog").empty());
    EXPECT_TRUE(Journal.empty());
}

TEST_F(UiViewsTest, CreateDialogShowsAnInitializedDynamicView) {
    std::vector<std::string> added;
    History.OnAddHistory().Add([&](const HistoryElementPtr& element) { added.push_back(element->ShowOptions().Layer); });
    auto* view = Manager.CreateDialog<TestView>("TestView", {"Dialog", ShowFlags::BlockBackground, true});
    EXPECT_TRUE(view->IsInitialized());
    EXPECT_TRUE(view->IsDynamiclyCreated());
    EXPECT_EQ(view->Layer(), std::optional<std::string>("Dialog"));
    EXPECT_EQ(Manager.GetTopView("Dialog"), view);
    EXPECT_EQ(added, (std::vector<std::string>{"Dialog"}));
}

TEST_F(UiViewsTest, CreationFailuresAreViewSystemFailures) {
    struct Case {
        std::string Name;
        std::string Message;
    };
    // One case for each stage: no name given, no template under the name, and a template that was
    // found but carries no view.
    for (const auto& [name, message] : std::vector<Case>{
             {"", "Requested widget can not be null or empty"},
             {"Missing", "Could not return resource name: Missing. RequestedType: Core.Runtime.Ui.WidgetBase"},
             {"Bare", "View template Bare has no view of type Core.Runtime.Ui.WidgetBase"},
         }) {
        try {
            Manager.CreateView<WidgetBase>(name, nullptr, "Screen");
            ADD_FAILURE() << name;
        } catch (const UiSystemException& error) {
            EXPECT_EQ(error.Message(), message);
        }
    }
    EXPECT_TRUE(World.Scenes().ActiveScene().RootObjects().empty()) << "a template without the view leaves nothing behind";
}

TEST_F(UiViewsTest, InitializingTwiceNamesOwnerAndChild) {
    auto* parent = Manager.CreateView<TestView>("TestView", nullptr, "Screen");
    // Passing the parent makes the child one of its inner views, which is where the owner type in
    // the message below comes from.
    auto* child = Manager.CreateView<OtherView>("OtherView", parent, std::string(WidgetBase::InnerViewLayer));
    try {
        child->Initialize(parent, std::nullopt, false, &Manager);
        FAIL();
    } catch (const UiViewInitializeException& error) {
        EXPECT_EQ(error.Message(), "View owner type: TestView. \nView child type: OtherView. \nCan't init initialized element\n");
    }
    // The refused second call has not entered the child again.
    EXPECT_EQ(parent->InnerViews(), (std::vector<WidgetBase*>{child}));
}

TEST_F(UiViewsTest, ClosingDisposesAndTerminatesInnerViewsBeforeTheRemovalEvent) {
    auto* dialog = Manager.CreateDialog<TestView>("TestView", {"Dialog", ShowFlags::None, false});
    // The journal records object names, and both views come from the same template, so they need
    // distinct names here.
    dialog->GetSceneObject().SetName("dialog");
    auto* inner = Manager.CreateInnerView<TestView>(dialog, "TestView", dialog->GetTransform());
    inner->GetSceneObject().SetName("inner");
    // The Ref can be asked whether the object is alive after its destruction, when the plain
    // pointer `inner` may no longer be used.
    Engine::Ref<Engine::SceneObject> innerObject(&inner->GetSceneObject());
    EXPECT_EQ(inner->GetSceneObject().Parent(), &dialog->GetSceneObject());

    Manager.CloseView(dialog);
    // The outer view is terminated before its inner view, and the event comes after both.
    EXPECT_EQ(Journal, (std::vector<std::string>{"terminate dialog", "terminate inner", "removed"}));
    EXPECT_FALSE(dialog->IsInitialized());
    EXPECT_EQ(Manager.GetTopView("Dialog"), nullptr);
    World.Tick();
    EXPECT_FALSE(innerObject.IsAlive()) << "dynamically created objects are destroyed at the end of the frame";
    EXPECT_THROW(Manager.CloseView(nullptr), UiSystemException);
}

TEST_F(UiViewsTest, AFailingCleanUpStillLeavesTheHistory) {
    auto* dialog = Manager.CreateDialog<TestView>("TestView", {"Dialog", ShowFlags::None, false});
    dialog->FailTerminate = true;
    try {
        Manager.CloseView(dialog);
        FAIL();
    } catch (const UiSystemException& error) {
        EXPECT_EQ(error.Message(), "TestView. Exception in CustomTerminate");
        // The exception from CustomTerminate is kept as the inner one, wrapped in a message that
        // names the view's type.
        EXPECT_TRUE(error.InnerException());
    }
    EXPECT_EQ(Manager.GetTopView("Dialog"), nullptr);
    // The removal event is fired even though the clean-up threw.
    EXPECT_EQ(Journal.back(), "removed");
    EXPECT_THROW(Manager.CloseView(dialog), UiSystemException) << "a closed view is no longer in the history";
}

TEST_F(UiViewsTest, ClosingALayerWithAFailingCleanUpClosesEveryViewAndEmptiesTheHistoryFirst) {
    auto* older = Manager.CreateDialog<TestView>("TestView", {"Dialog", ShowFlags::None, false});
    auto* failing = Manager.CreateDialog<TestView>("TestView", {"Dialog", ShowFlags::None, false});
    auto* newer = Manager.CreateDialog<TestView>("TestView", {"Dialog", ShowFlags::None, false});
    // The layer is closed from the top down: newer, failing, older. Failing in the middle shows
    // that the exception is held back until `older` has been closed as well.
    failing->FailTerminate = true;
    EXPECT_THROW(Manager.CloseAllInLayer("Dialog", true), UiSystemException);
    EXPECT_EQ(Manager.GetTopView("Dialog"), nullptr) << "no entry points to a closed view";
    EXPECT_FALSE(older->IsInitialized()) << "the views after the failing one are closed too";
    EXPECT_FALSE(newer->IsInitialized());
    World.Tick();
    // Asked again once the views' objects have been destroyed, when an entry left in the history
    // would point to freed memory.
    EXPECT_EQ(Manager.GetTopView("Dialog"), nullptr);
}

TEST_F(UiViewsTest, ClosingAllOfALayer) {
    auto* older = Manager.CreateDialog<TestView>("TestView", {"Dialog", ShowFlags::None, false});
    auto* newer = Manager.CreateDialog<TestView>("TestView", {"Dialog", ShowFlags::None, false});
    // The closed views are returned from the top down, so the newest comes first.
    EXPECT_EQ(Manager.CloseAllInLayer("Dialog", true), (std::vector<WidgetBase*>{newer, older}));
    // One event for the whole layer, not one per view.
    EXPECT_EQ(std::count(Journal.begin(), Journal.end(), "removed"), 1);
    Manager.CreateDialog<TestView>("TestView", {"Dialog", ShowFlags::None, false});
    Journal.clear();
    Manager.CloseAllInLayer("Dialog", false);
    EXPECT_EQ(std::count(Journal.begin(), Journal.end(), "removed"), 0);

    auto* screen = Manager.CreateDialog<TestView>("TestView", {"Screen", ShowFlags::None, false});
    EXPECT_EQ(Manager.CloseAll<OtherView>("Screen", Direction::FromBottom), nullptr);
    EXPECT_EQ(Manager.GetTopView("Screen"), screen) << "no view of the type: nothing closed";
    auto* loading = Manager.CreateDialog<OtherView>("OtherView", {"Screen", ShowFlags::None, false});
    // Closes from the bottom up to the first OtherView and returns that view, which stays open.
    // Here `screen` is closed and `loading` remains.
    EXPECT_EQ(Manager.CloseAll<OtherView>("Screen", Direction::FromBottom), loading);
    EXPECT_EQ(History.GetAllViews("Screen"), (std::vector<WidgetBase*>{loading}));
}

TEST_F(UiViewsTest, RemovingInnerViews) {
    auto* owner = Manager.CreateView<TestView>("TestView", nullptr, "Screen");
    auto* stranger = Manager.CreateView<OtherView>("OtherView", nullptr, "Screen");
    try {
        owner->RemoveInnerView(stranger);
        FAIL();
    } catch (const UiSystemException& error) {
        EXPECT_EQ(error.Message(), "View owner: TestView. View removed: OtherView out of innerView list");
    }
    // The refusal comes before any clean-up, so the foreign view stays initialized.
    EXPECT_TRUE(stranger->IsInitialized());
    try {
        owner->RemoveInnerView(nullptr);
        FAIL();
    } catch (const UiSystemException& error) {
        EXPECT_EQ(error.Message(), "Removed view can not be null. Owner viewType: TestView");
    }
    // A view from the owner's own hierarchy is only terminated and can be added again.
    auto* own = Engine::SceneObject::Create("own", &owner->GetSceneObject())->AddComponent<TestView>();
    Manager.AddInnerView(owner, own);
    owner->RemoveInnerView(own);
    // Gives a deferred destruction the time to happen. Reading `own` afterwards shows that its
    // object was kept, unlike the objects the manager creates from templates.
    World.Tick();
    EXPECT_FALSE(own->IsInitialized());
    // Works because removal reset the view; an initialized one would be refused with
    // UiViewInitializeException.
    Manager.AddInnerView(owner, own);
    EXPECT_TRUE(own->IsInitialized());
}
