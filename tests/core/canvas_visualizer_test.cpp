/*
 * Checks how shown views are placed on layers, hidden by one another and shielded by the shared
 * input blocker. UiManager creates a view and records it in LayersHistory; the visualizer works on
 * the same history and updates the scene before CreateDialog or CloseView returns, so most checks
 * need no tick. Background clicks travel from the event system through the blocker to the view
 * above it. The remaining tests cover sibling ordering, canvas scaling and the component that
 * switches mock objects off.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/ui/UiManager.h"
#include "core/ui/canvas/CanvasVisualizer.h"
#include "core/helpers/TransformExtensions.h"
#include "core/ui/canvas/GameCanvasScaler.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessWorld.h"

using namespace Core::Runtime::Ui;
using namespace Core::Runtime::Ui::CanvasVisualizer;
using Core::Runtime::Ui::Behaviours::GameCanvasScaler;

namespace {

// The order matters: a later name lies above an earlier one, and HidePrevious reaches down this
// list. The collection and the history must be given the same list.
const std::vector<std::string> Layers{"Screen", "Dialog", "Loader", "Tutorial", "Throbber", "Error", "DevelopmentOverlay"};

// Counts the back presses that reach it, which is how the tests see where a background click went.
class View : public WidgetBase, public Interfaces::IBackPressedProcessor {
public:
    int BackPresses = 0;
    bool NotifyBackPressed() override {
        ++BackPresses;
        return true;
    }
};

class Loader : public Interfaces::IUiResourcesLoader {
public:
    // Public, so a test can swap in its own template before it builds a manager. Whatever name is
    // asked for, the loader hands out this one.
    std::shared_ptr<const Engine::ObjectTemplate> Template = std::make_shared<Engine::ObjectTemplate>(
        "View", [](Engine::SceneObject& root) {
            Engine::Ui::MakeUiObject(root).Stretch();
            root.AddComponent<View>();
        });
    std::shared_ptr<const Engine::ObjectTemplate> GetResource(const std::string&) override { return Template; }
};

const ShowDialogOptions Screen{"Screen", ShowFlags::None, false};
// Differs from PopupNotCloseable just by BackgroundCloseable, so a different reaction to a
// background click comes from that flag.
const ShowDialogOptions Popup{"Dialog", ShowFlags::BlockBackground | ShowFlags::BackgroundCloseable, true};
const ShowDialogOptions PopupNotCloseable{"Dialog", ShowFlags::BlockBackground, true};
const ShowDialogOptions DialogFullscreen{"Dialog", ShowFlags::BlockBackground | ShowFlags::HidePrevious, true};

class CanvasVisualizerTest : public ::testing::Test {
protected:
    // Member initialisers have finished by now, so World, History and Manager are ready. The
    // blocker is handed to the collection before Init, and the visualizer is built on the finished
    // collection.
    CanvasVisualizerTest() {
        Engine::Ui::CanvasScreen::SetSize({1080, 1920});
        auto* root = Engine::Ui::CreateUiObject("UiRoot");
        root->AddComponent<Engine::Ui::Canvas>();
        auto* collectionObject = Engine::Ui::CreateUiObject("Layers", root);
        Engine::Ui::RectOf(*collectionObject).Stretch();
        Collection = collectionObject->AddComponent<CanvasLayerCollection>();
        auto* blocker = Engine::Ui::CreateUiObject("InputBlocker", collectionObject);
        Engine::Ui::RectOf(*blocker).Stretch();
        blocker->AddComponent<Engine::Ui::Image>()->SetColor({0, 0, 0, 0.5f});
        blocker->AddComponent<InputBlocker>();
        Collection->SetInputBlockerObject(blocker);
        Collection->Init(Layers);
        Visualizer = std::make_unique<Core::Runtime::Ui::CanvasVisualizer::CanvasVisualizer>(*Collection, History);
        Visualizer->Initialize();
        Events = Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::Ui::EventSystem>(World.World->Touch());
    }
    // The body of a destructor runs before the members are destroyed, so the visualizer is
    // terminated while History, Collection and World still exist.
    ~CanvasVisualizerTest() override { Visualizer->Terminate(); }

    View* Show(const ShowDialogOptions& options) { return Manager.CreateDialog<View>("View", options); }
    Engine::SceneObject& Blocker() { return *Collection->InputBlocker(); }
    Engine::SceneObject& LayerRoot(const std::string& layer) { return Collection->GetRoot(layer)->GetSceneObject(); }
    bool Active(View* view) { return view->GetSceneObject().ActiveSelf(); }
    // The view template adds no graphic, so a tap at (5, 5) falls through to the blocker, which is
    // stretched over the whole layer. Press and release share a point because otherwise it would
    // be no click.
    void ClickBackground() {
        Events->PointerDown(0, {5, 5});
        Events->PointerUp(0, {5, 5});
    }

    Testing::HeadlessWorld World;
    CanvasLayerCollection* Collection = nullptr;
    // Must be declared before Manager and Visualizer, which both receive it and are destroyed
    // before it.
    LayersHistory History{Layers};
    UiManager Manager{std::make_shared<Loader>(), History};
    std::unique_ptr<Core::Runtime::Ui::CanvasVisualizer::CanvasVisualizer> Visualizer;
    Engine::Ui::EventSystem* Events = nullptr;
};

} // namespace

TEST_F(CanvasVisualizerTest, LayersAreStackedCanvasesUnderTheCollection) {
    ASSERT_EQ(Collection->OrderSettings().size(), Layers.size());
    for (size_t i = 0; i < Layers.size(); ++i) {
        EXPECT_EQ(Collection->OrderSettings()[i].Layer, Layers[i]);
        EXPECT_NE(LayerRoot(Layers[i]).GetComponent<Engine::Ui::Canvas>(), nullptr);
    }
    EXPECT_EQ(Collection->GetRoot("Nowhere"), nullptr);
}

TEST_F(CanvasVisualizerTest, TheBlockerSitsDirectlyBeforeTheTopmostBlockingView) {
    auto* screen = Show(Screen);
    // Screen lacks BlockBackground, so showing it leaves the blocker off.
    EXPECT_FALSE(Blocker().ActiveSelf());
    auto* popup = Show(Popup);
    EXPECT_EQ(popup->GetSceneObject().Parent(), &LayerRoot("Dialog")) << "placed before CreateDialog returns";
    EXPECT_TRUE(Blocker().ActiveSelf());
    EXPECT_EQ(Blocker().Parent(), &LayerRoot("Dialog"));
    // Siblings are drawn in index order, so the index just below the popup's puts the blocker over
    // everything older in the layer and under the popup itself.
    EXPECT_EQ(Blocker().GetTransform().GetSiblingIndex() + 1, popup->GetTransform().GetSiblingIndex());
    auto* newer = Show(PopupNotCloseable);
    EXPECT_EQ(Blocker().GetTransform().GetSiblingIndex() + 1, newer->GetTransform().GetSiblingIndex());
    Manager.CloseView(newer);
    // This was the last view that blocks the background, so the blocker is switched off again,
    // while the screen has stayed active throughout.
    Manager.CloseView(popup);
    EXPECT_FALSE(Blocker().ActiveSelf());
    EXPECT_TRUE(Active(screen));
}

TEST_F(CanvasVisualizerTest, HidePreviousHidesOlderViewsAndLowerLayersOnly) {
    auto* screen = Show(Screen);
    auto* olderDialog = Show(PopupNotCloseable);
    auto* loader = Manager.CreateDialog<View>("View", {"Loader", ShowFlags::None, false});
    // HidePrevious on the Dialog layer hides the older dialog beside it and the screen below it.
    // The Loader layer lies above Dialog, so its view stays although it was shown earlier.
    auto* fullscreen = Show(DialogFullscreen);
    EXPECT_FALSE(Active(screen));
    EXPECT_FALSE(Active(olderDialog));
    EXPECT_TRUE(Active(fullscreen));
    EXPECT_TRUE(Active(loader));
    // Views were deactivated, not closed, so both come back once the view that hid them is gone.
    Manager.CloseView(fullscreen);
    EXPECT_TRUE(Active(screen));
    EXPECT_TRUE(Active(olderDialog));

    auto* olderError = Manager.CreateDialog<View>("View", {"Error", ShowFlags::None, false});
    // From the Error layer the flag reaches an older view in the same layer and three views spread
    // over Loader, Dialog and Screen. DevelopmentOverlay lies above and is left alone.
    auto* error = Manager.CreateDialog<View>("View", {"Error", ShowFlags::HidePrevious, false});
    auto* overlay = Manager.CreateDialog<View>("View", {"DevelopmentOverlay", ShowFlags::None, false});
    for (auto* hidden : {olderError, loader, olderDialog, screen}) EXPECT_FALSE(Active(hidden));
    EXPECT_TRUE(Active(error));
    EXPECT_TRUE(Active(overlay));
}

TEST_F(CanvasVisualizerTest, ABackgroundClickGoesToTheViewTheBlockerSitsUnder) {
    auto* popup = Show(Popup);
    ClickBackground();
    EXPECT_EQ(popup->BackPresses, 1);

    // A tap beside a dialog that cannot be closed that way must not close a popup hidden under it.
    auto* notCloseable = Show(PopupNotCloseable);
    // The blocker now sits under the newer dialog, which is not closeable from the background. The
    // click is used up there: the popup stays at 1 and the new dialog at 0.
    ClickBackground();
    EXPECT_EQ(popup->BackPresses, 1);
    EXPECT_EQ(notCloseable->BackPresses, 0);
}

TEST_F(CanvasVisualizerTest, OverrideSortingCanvasesOfAViewTakeItsLayer) {
    auto loader = std::make_shared<Loader>();
    // Two canvases that differ in override sorting, plus a particle system, show what the layer
    // name is applied to: Nested and Sparks take it, Plain does not.
    loader->Template = std::make_shared<Engine::ObjectTemplate>("View", [](Engine::SceneObject& root) {
        Engine::Ui::MakeUiObject(root);
        root.AddComponent<View>();
        auto* nested = Engine::Ui::CreateUiObject("Nested", &root);
        nested->AddComponent<Engine::Ui::Canvas>()->SetOverrideSorting(true);
        Engine::Ui::CreateUiObject("Plain", &root)->AddComponent<Engine::Ui::Canvas>();
        Engine::SceneObject::Create("Sparks", &root)->AddComponent<Engine::Particles::ParticleSystem>();
    });
    // Uses its own loader but the fixture's History, so the fixture's visualizer handles this
    // manager's views too.
    UiManager manager(loader, History);
    auto* view = manager.CreateDialog<View>("View", {"Tutorial", ShowFlags::None, false});
    EXPECT_EQ(view->GetSceneObject().FindChild("Nested")->GetComponent<Engine::Ui::Canvas>()->SortingLayerName(), "Tutorial");
    EXPECT_NE(view->GetSceneObject().FindChild("Plain")->GetComponent<Engine::Ui::Canvas>()->SortingLayerName(), "Tutorial");
    auto* sparks = view->GetSceneObject().FindChild("Sparks")->GetComponent<Engine::Particles::ParticleSystem>();
    EXPECT_EQ(sparks->Renderer().SortingLayerName(), "Tutorial");
}

TEST(SetTransformAfterOrBefore, MovesNextToTheTarget) {
    Testing::HeadlessWorld world;
    struct Case {
        int Current, Target;
        bool IsBefore;
        int ExpectedCurrent, ExpectedTarget;
    };
    // Moving 5 before 2 takes index 2 and pushes the target to 3. Moving 1 before 2 changes
    // nothing, as it is there already. Moving 1 after 4 first closes the gap at 1, so the target
    // drops to 3 and the moved child gets 4. Moving 6 after 3 leaves the target at 3 and gives 4.
    for (const auto& c : std::vector<Case>{{5, 2, true, 2, 3}, {1, 2, true, 1, 2}, {1, 4, false, 4, 3}, {6, 3, false, 4, 3}}) {
        // Each case gets a new parent with children 0 to 6, so one case's moves cannot shift the
        // indexes of the next.
        auto* parent = Engine::SceneObject::Create("parent");
        std::vector<Engine::SceneObject*> children;
        for (int i = 0; i < 7; ++i) children.push_back(Engine::SceneObject::Create(std::to_string(i), parent));
        auto& current = children[static_cast<size_t>(c.Current)]->GetTransform();
        auto& target = children[static_cast<size_t>(c.Target)]->GetTransform();
        Core::Runtime::Helpers::TransformExtensions::SetTransformAfterOrBefore(current, target, c.IsBefore);
        EXPECT_EQ(current.GetSiblingIndex(), c.ExpectedCurrent) << c.Current << "->" << c.Target;
        EXPECT_EQ(target.GetSiblingIndex(), c.ExpectedTarget) << c.Current << "->" << c.Target;
    }
    auto* other = Engine::SceneObject::Create("other");
    auto* a = Engine::SceneObject::Create("a");
    auto* b = Engine::SceneObject::Create("b", other);
    // The two objects have different parents here, so the moved one must first join the target's
    // parent and then take the target's place at index 0.
    Core::Runtime::Helpers::TransformExtensions::SetTransformAfterOrBefore(a->GetTransform(), b->GetTransform(), true);
    EXPECT_EQ(a->Parent(), other);
    EXPECT_EQ(a->GetTransform().GetSiblingIndex(), 0);
}

TEST(GameCanvasScaler, FitsTheReferenceResolutionIntoTheScreen) {
    Testing::HeadlessWorld world;
    auto* root = Engine::Ui::CreateUiObject("UiRoot");
    auto* canvas = root->AddComponent<Engine::Ui::Canvas>();
    root->AddComponent<GameCanvasScaler>();
    struct Case {
        glm::vec2 Screen;
        float Factor;
    };
    // Both factors equal the screen width divided by 3840: 1920 / 3840 = 0.5 and 1080 / 3840 =
    // 0.28125. The width is the tighter side in both cases.
    for (const auto& [screen, factor] : {Case{{1920, 1080}, 0.5f}, Case{{1080, 1920}, 0.28125f}}) {
        Engine::Ui::CanvasScreen::SetSize(screen);
        world.Tick();
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), factor);
        EXPECT_FLOAT_EQ(root->GetComponent<GameCanvasScaler>()->Scale(), factor);
    }
    // The direct setters reach the canvas; the next frame applies the reference values again.
    auto* scaler = root->GetComponent<GameCanvasScaler>();
    scaler->SetScaleFactor(2.0f);
    scaler->SetReferencePixelsPerUnit(50.0f);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(canvas->ReferencePixelsPerUnit(), 50.0f);
    // The screen is still 1080 wide from the last case above, so the frame brings back 0.28125 in
    // place of the 2.0 set by hand.
    world.Tick();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.28125f);
    EXPECT_FLOAT_EQ(canvas->ReferencePixelsPerUnit(), 100.0f);
    // Disabling takes effect at once, without a tick, and leaves the canvas at a neutral factor of
    // 1.
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
}

TEST(MockAutoDisabled, KeepsItsObjectOnlyInEditingScenes) {
    Testing::HeadlessWorld world;
    // The scene's name decides: the same object stays active in one scene and is deactivated in
    // the other.
    for (const auto& [scene, keeps] : std::vector<std::pair<std::string, bool>>{{"EditUiLogin", true}, {"StartScene", false}}) {
        world.Scenes().RegisterScene(scene, [](Engine::Scene&) {
            Engine::SceneObject::Create("mock")->AddComponent<Core::Runtime::Ui::Behaviours::MockAutoDisabled>();
        });
        world.Scenes().LoadSceneNow(scene);
        // The builder creates a single object, so the first root is the mock.
        EXPECT_EQ(world.Scenes().ActiveScene().RootObjects().front()->ActiveSelf(), keeps) << scene;
    }
}
