/*
 * Exercises the UI layer on a headless world: rectangle layout, canvases and scalers, ray casts,
 * pointer events, layout groups and controls. UiTest sets the shared screen size to 800 by 600 and
 * supplies helpers that build canvases and images in screen pixels; the fixtures derived from it
 * add an event system, a layout group or a scroll view. Pointer input is written to the world's
 * touch object, and a following World.Tick turns it into events on the receivers. Rectangles and
 * ray casts are often read without a tick, which shows that those changes take effect at once. Hit
 * lists are compared topmost first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "support/HeadlessWorld.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiLine.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SortingLayers.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected) {
    // The tolerance is absolute and applies to each axis on its own, which absorbs rounding from
    // chained transforms. A NaN coordinate fails, because its comparison is false.
    if (std::abs(actual.x - expected.x) <= 1e-3f && std::abs(actual.y - expected.y) <= 1e-3f)
        return ::testing::AssertionSuccess();
    // Both points go into the message, since the caller's EXPECT_TRUE would otherwise report just
    // a false result.
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

// Drops z, so that positions and corners can be compared on the screen plane.
glm::vec2 XY(glm::vec3 v) { return {v.x, v.y}; }

class UiTest : public ::testing::Test {
protected:
    UiTest() { CanvasScreen::SetSize({800.0f, 600.0f}); }
    // The size is static state that outlives the test, so it has to be put back. Members are
    // destroyed after this body, so World still exists while the size changes.
    ~UiTest() override { CanvasScreen::SetSize(_savedScreen); }

    // Without a parent the result is a root canvas. Passing false for raycaster gives a canvas
    // whose graphics no cast reports, unless a raycaster above it covers them.
    static SceneObject* MakeCanvas(const std::string& name, SceneObject* parent = nullptr, bool raycaster = true) {
        auto* object = CreateUiObject(name, parent);
        object->AddComponent<Canvas>();
        if (raycaster) object->AddComponent<GraphicRaycaster>();
        return object;
    }

    // An image over the screen pixels [min, min + size); the tests' canvases are unscaled.
    static Image* MakeImage(const std::string& name, SceneObject* parent, glm::vec2 min, glm::vec2 size) {
        // With the pivot in the lower-left corner, the world position set below is that corner.
        // The image therefore lands on the given pixels wherever its parent lies.
        auto& rect = RectOf(*CreateUiObject(name, parent));
        rect.SetPivot({0.0f, 0.0f});
        rect.SetSizeDelta(size);
        rect.SetPosition({min.x, min.y, 0.0f});
        return rect.GetSceneObject().AddComponent<Image>();
    }

    static std::vector<std::string> HitNames(glm::vec2 point) {
        // Names are copied in the order of the cast, so comparing the vectors checks the stacking
        // order along with the set of hits.
        std::vector<std::string> names;
        for (const auto& hit : GraphicRaycaster::RaycastAll(point)) names.push_back(hit.Object->Name());
        return names;
    }

    // Press and release get a frame each on pointer 0. With two different points the pointer jumps
    // to the second in the frame of the release, which is how a release over another element is
    // made.
    void Tap(glm::vec2 down, glm::vec2 up) {
        World.World->Touch().SetPointer(0, true, down);
        World.Tick();
        World.World->Touch().SetPointer(0, false, up);
        World.Tick();
    }
    void Tap(glm::vec2 point) { Tap(point, point); }

    // This must stay a member initialiser: it runs before the constructor body, while the size is
    // still the one to restore.
    glm::vec2 _savedScreen = CanvasScreen::Size();
    // Built before the constructor bodies of this class and of the derived fixtures, so those can
    // already create scene objects.
    Testing::HeadlessWorld World;
};

// ---------------------------------------------------------------------------------------------
// Rectangle layout

struct LayoutCase {
    // Used as the object's name and printed with a failed check, so the failing row can be told
    // from the others.
    const char* Name;
    // The input of a row, given to the setters as it stands.
    glm::vec2 AnchorMin, AnchorMax, Pivot, AnchoredPosition, SizeDelta;
    // The expected result. LocalPosition is where the pivot lies relative to the parent's pivot;
    // the corners are world positions, which match local ones because the parent sits at the
    // origin.
    glm::vec2 Size, LocalPosition, CornerMin, CornerMax;
};

TEST_F(UiTest, RectFollowsAnchorsPivotAndOffsetsInsideTheParent) {
    // A parent of 400 by 200 centred on the origin: its rectangle runs from (-200, -100) to (200, 100).
    auto* parent = CreateUiObject("parent");
    // The parent is wider than it is tall and both sides differ from the children's, so swapped
    // axes would show up.
    RectOf(*parent).SetSizeDelta({400.0f, 200.0f});

    // The last row, traced: anchor (1, 0) is the parent's corner (200, -100), and the anchored
    // position (-30, 30) puts the pivot at (170, -70). A quarter of the width 40 lies left of it
    // and three quarters of the height 80 below it, so the lower-left corner is (160, -130).
    const LayoutCase cases[] = {
        {"point anchors at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50},
         {100, 50}, {10, 20}, {-40, -5}, {60, 45}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10},
         {380, 190}, {0, 0}, {-190, -95}, {190, 95}},
        {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50},
         {50, 50}, {-195, -95}, {-195, -95}, {-145, -45}},
        {"top bar stretched sideways", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40},
         {400, 40}, {0, 100}, {-200, 60}, {200, 100}},
        {"off-centre pivot", {1, 0}, {1, 0}, {0.25f, 0.75f}, {-30, 30}, {40, 80},
         {40, 80}, {170, -70}, {160, -130}, {200, -50}},
    };
    for (const auto& c : cases) {
        auto& rect = RectOf(*CreateUiObject(c.Name, parent));
        // Size delta is measured against the anchors: between anchors that span the parent's width
        // of 400, a delta of -20 gives 380, while point anchors make the delta the size itself.
        rect.SetAnchors(c.AnchorMin, c.AnchorMax);
        rect.SetPivot(c.Pivot);
        rect.SetAnchoredPosition(c.AnchoredPosition);
        rect.SetSizeDelta(c.SizeDelta);
        EXPECT_TRUE(Near(rect.Size(), c.Size)) << c.Name;
        EXPECT_TRUE(Near(XY(rect.LocalPosition()), c.LocalPosition)) << c.Name;
        // The corners run from the lower left by way of the upper left to the upper right, at
        // indices 0, 1 and 2.
        auto corners = rect.WorldCorners();
        EXPECT_TRUE(Near(XY(corners[0]), c.CornerMin)) << c.Name;
        EXPECT_TRUE(Near(XY(corners[2]), c.CornerMax)) << c.Name;
        EXPECT_TRUE(Near(XY(corners[1]), {c.CornerMin.x, c.CornerMax.y})) << c.Name;
        // The offsets are the corners' distances from their anchors.
        glm::vec2 parentMin{-200.0f, -100.0f}, parentSize{400.0f, 200.0f};
        // For the stretched row this is (-190, -95) minus (-200, -100), which is (10, 5). The
        // upper offset comes out as (-10, -5): a margin inside the parent is negative there.
        EXPECT_TRUE(Near(rect.OffsetMin(), c.CornerMin - (parentMin + parentSize * c.AnchorMin))) << c.Name;
        EXPECT_TRUE(Near(rect.OffsetMax(), c.CornerMax - (parentMin + parentSize * c.AnchorMax))) << c.Name;
    }
}

TEST_F(UiTest, SettingOneOffsetKeepsTheOtherCorner) {
    auto* parent = CreateUiObject("parent");
    RectOf(*parent).SetSizeDelta({400.0f, 200.0f});
    auto& rect = RectOf(*CreateUiObject("child", parent));
    // A pivot off the centre makes the check strict: moving one corner changes both the size and
    // the place of the pivot, and the two must balance to leave the other corner alone.
    rect.SetPivot({0.3f, 0.7f});
    rect.Stretch({0, 0}, {1, 1}, {10, 20}, {-30, -40});
    // The offsets add to the parent's corners: (-200, -100) + (10, 20) and (200, 100) + (-30,
    // -40).
    EXPECT_TRUE(Near(XY(rect.WorldCorners()[0]), {-190, -80}));
    EXPECT_TRUE(Near(XY(rect.WorldCorners()[2]), {170, 60}));

    rect.SetOffsetMin({50, 0});
    EXPECT_TRUE(Near(XY(rect.WorldCorners()[0]), {-150, -100}));
    EXPECT_TRUE(Near(XY(rect.WorldCorners()[2]), {170, 60}));
    rect.SetOffsetMax({0, 0});
    EXPECT_TRUE(Near(XY(rect.WorldCorners()[0]), {-150, -100}));
    EXPECT_TRUE(Near(XY(rect.WorldCorners()[2]), {200, 100}));

    rect.SetSize({100, 50}); // about the pivot, under the stretched anchors
    EXPECT_TRUE(Near(rect.Size(), {100, 50}));
    // The pivot (0.3, 0.7) leaves 0.3 * 100 = 30 units to its left and 0.7 * 50 = 35 below it.
    EXPECT_TRUE(Near(XY(rect.WorldCorners()[0]), {rect.Position().x - 30, rect.Position().y - 35}));
}

TEST_F(UiTest, ChildrenFollowTheirParentsRectangle) {
    auto* root = CreateUiObject("root");
    RectOf(*root).SetSizeDelta({400.0f, 200.0f});
    auto* panel = CreateUiObject("panel", root);
    RectOf(*panel).Stretch(); // fills the root
    auto& corner = RectOf(*CreateUiObject("corner", panel));
    // Both anchors sit in the panel's top-right corner and so does the pivot, which makes the
    // anchored position the distance between the two corners.
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({20, 20});

    EXPECT_TRUE(Near(XY(corner.WorldCorners()[2]), {200, 100}));
    // Nothing ticks between this resize and the reads below: a grandchild's corners must already
    // reflect the new root size.
    RectOf(*root).SetSizeDelta({600.0f, 300.0f});
    EXPECT_TRUE(Near(RectOf(*panel).Size(), {600, 300}));
    EXPECT_TRUE(Near(XY(corner.WorldCorners()[2]), {300, 150})) << "the grandchild keeps to the top-right corner";
    RectOf(*root).SetPivot({0, 0});
    EXPECT_TRUE(Near(XY(corner.WorldCorners()[2]), {600, 300})) << "a new pivot moves the rectangle around the pivot's place";

    // Moving an element, or giving it a new parent, measures its anchored position afresh.
    corner.SetLocalPosition({-5.0f, -5.0f, 0.0f});
    // The anchor is at (300, 150) from the panel's centre, so the local position (-5, -5) measures
    // (-5 - 300, -5 - 150) from it.
    EXPECT_TRUE(Near(corner.AnchoredPosition(), {-305, -155}));
    corner.SetAnchoredPosition({-10, -10});
    auto* other = CreateUiObject("other", root); // centred in the root, at (300, 150)
    RectOf(*other).SetSizeDelta({100, 100});
    // With false the local position (290, 140) is kept and the element moves in the world. The new
    // parent's corner is at (50, 50) from its centre, which leaves the anchored position (240,
    // 90).
    corner.SetParent(&RectOf(*other), false);
    EXPECT_TRUE(Near(XY(corner.LocalPosition()), {290, 140}));
    EXPECT_TRUE(Near(corner.AnchoredPosition(), {240, 90}));
    corner.SetAnchoredPosition({-10, -10});
    // The anchor (50, 50) less 10 gives the local position (40, 40), added to the parent's centre
    // (300, 150).
    EXPECT_TRUE(Near(XY(corner.Position()), {340, 190}));
    // Back into the panel, whose centre is also at (300, 150): the same local position, so only
    // the change of parent tells that the world position must stay.
    corner.SetParent(&RectOf(*panel), true);
    EXPECT_TRUE(Near(XY(corner.Position()), {340, 190}));
    // The local position is still (40, 40), now measured from the panel's corner: 40 - 300 and 40
    // - 150.
    EXPECT_TRUE(Near(corner.AnchoredPosition(), {-260, -110}));
    RectOf(*root).SetSizeDelta({700.0f, 300.0f});
    // The corner has moved to (700, 300), and the kept anchored position (-260, -110) is added to
    // it.
    EXPECT_TRUE(Near(XY(corner.Position()), {440, 190})) << "and it follows the panel's corner from there";
}

TEST_F(UiTest, ScreenPointsConvertThroughMovedScaledAndTurnedElements) {
    auto* canvas = MakeCanvas("canvas");
    auto& rect = RectOf(*CreateUiObject("box", canvas));
    rect.SetSizeDelta({100, 50});
    rect.SetPivot({0, 0});
    rect.SetPosition({200, 100, 0});
    EXPECT_TRUE(Near(rect.ScreenPosition(), {200, 100}));

    glm::vec2 local;
    // The local point is measured from the pivot, here the lower-left corner: (250, 110) minus
    // (200, 100).
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rect, {250, 110}, local));
    EXPECT_TRUE(Near(local, {50, 10}));
    // The near edges belong to the rectangle and the far ones do not, so two elements side by side
    // never both contain a point on their shared edge.
    EXPECT_TRUE(RectangleContainsScreenPoint(rect, {200, 100}));
    EXPECT_FALSE(RectangleContainsScreenPoint(rect, {300, 120})) << "the far edges are outside";
    EXPECT_FALSE(RectangleContainsScreenPoint(rect, {199, 120}));

    rect.SetLocalScale({2, 2, 1});
    rect.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // Turned a quarter to the left and doubled: local +X points up the screen.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rect, {180, 120}, local));
    // Traced back from the local side: (10, 10) doubles to (20, 20), turns to (-20, 20) and moves
    // by (200, 100) to (180, 120).
    EXPECT_TRUE(Near(local, {10, 10}));
    EXPECT_TRUE(Near(rect.LocalPointToScreenPoint({10, 10}), {180, 120}));
    // The turned box covers x 100 to 200 and y 100 to 300. The second point would be inside if the
    // scale were applied without the turn.
    EXPECT_TRUE(RectangleContainsScreenPoint(rect, {150, 250}));
    EXPECT_FALSE(RectangleContainsScreenPoint(rect, {250, 150}));

    rect.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // Seen from the side, the plane has no single local point under a screen point. The function
    // reports this by returning false, so its result must be checked before the local point is
    // used.
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(rect, {200, 100}, local)) << "edge-on to the screen";
}

// ---------------------------------------------------------------------------------------------
// Canvases

TEST_F(UiTest, RootCanvasCoversTheScreenAtItsScaleFactor) {
    auto* canvasObject = MakeCanvas("canvas");
    auto* canvas = canvasObject->GetComponent<Canvas>();
    auto& full = RectOf(*CreateUiObject("full", canvasObject));
    // Stretched over the canvas, this child shows in pixels where the canvas rectangle really
    // ends.
    full.Stretch();
    EXPECT_TRUE(Near(canvas->Rect().Size(), {800, 600}));
    EXPECT_TRUE(Near(XY(full.WorldCorners()[0]), {0, 0}));
    EXPECT_TRUE(Near(XY(full.WorldCorners()[2]), {800, 600}));

    canvas->SetScaleFactor(2.0f);
    // 800 / 2 by 600 / 2 in canvas units. The child's world corner stays at (800, 600), because
    // the canvas scale makes up for the smaller rectangle.
    EXPECT_TRUE(Near(canvas->Rect().Size(), {400, 300})) << "canvas units are ScaleFactor pixels";
    EXPECT_TRUE(Near(XY(full.WorldCorners()[2]), {800, 600}));
    // A canvas that already exists follows a new screen size without a tick, and it keeps its
    // scale factor: 1080 / 2 by 1920 / 2.
    CanvasScreen::SetSize({1080.0f, 1920.0f});
    EXPECT_TRUE(Near(canvas->Rect().Size(), {540, 960}));
    EXPECT_TRUE(Near(XY(full.WorldCorners()[2]), {1080, 1920}));

    // Sizes are divided by the scale factor, so zero is refused. A screen with just one side at
    // zero is refused as well.
    EXPECT_THROW(canvas->SetScaleFactor(0.0f), ArgumentOutOfRangeException);
    EXPECT_THROW(CanvasScreen::SetSize({0.0f, 100.0f}), ArgumentOutOfRangeException);
}

TEST_F(UiTest, NestedCanvasesLayOutLikeElementsAndSortWithTheirParentUnlessTheyOverride) {
    auto* rootObject = MakeCanvas("root");
    auto* root = rootObject->GetComponent<Canvas>();
    root->SetSortingLayerName("Dialog");
    auto* nestedObject = CreateUiObject("nested", rootObject);
    // Sized before the canvas is added: adding the component must leave this size alone.
    RectOf(*nestedObject).SetSizeDelta({100, 100});
    auto* nested = nestedObject->AddComponent<Canvas>();

    EXPECT_TRUE(root->IsRootCanvas());
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(&nested->RootCanvas(), root);
    EXPECT_TRUE(Near(nested->Rect().Size(), {100, 100})) << "only root canvases are spread over the screen";
    nested->SetSortingLayerName("Error");
    // The nested canvas stores its layer name at once, but the root still decides the sorting
    // until override is switched on.
    EXPECT_EQ(&nested->SortingCanvas(), root);
    nested->SetOverrideSorting(true);
    EXPECT_EQ(&nested->SortingCanvas(), nested);

    // An unknown layer name throws and leaves the earlier one in place.
    EXPECT_THROW(nested->SetSortingLayerName("Popup"), ArgumentException);
    EXPECT_EQ(nested->SortingLayerName(), "Error");
    // A layer's index is its rank in the sorting order. Names are matched by case, and an unknown
    // one gives -1.
    EXPECT_EQ(SortingLayers::IndexOf("Default"), 0);
    EXPECT_EQ(SortingLayers::IndexOf("Screen"), 1);
    EXPECT_EQ(SortingLayers::IndexOf("DevelopmentOverlay"), 7);
    EXPECT_EQ(SortingLayers::IndexOf("screen"), -1);
}

TEST_F(UiTest, TemplateBuiltNestedCanvasKeepsItsOwnLayout) {
    // Declared outside the inner block, because the checks have to run after the construction
    // scope has ended and the hooks have been called.
    SceneObject* nestedObject = nullptr;
    {
        // During construction the hooks of both canvases run together at the end.
        ConstructionScope construction;
        auto* rootObject = MakeCanvas("root");
        nestedObject = CreateUiObject("nested", rootObject);
        nestedObject->AddComponent<Canvas>();
        // The layout is set while the hooks are still waiting. A nested canvas that took itself
        // for a root at that point would be spread over the 800 by 600 screen and lose these
        // values.
        auto& rect = RectOf(*nestedObject);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({50, 60});
    }
    // The anchors and the pivot are in the lower-left corner, so the element sits on the root's
    // own corner at the origin.
    EXPECT_TRUE(Near(XY(RectOf(*nestedObject).WorldCorners()[0]), {0, 0}));
    EXPECT_TRUE(Near(RectOf(*nestedObject).Size(), {50, 60}));
}

// Derives its factor from the screen width, which lets a test see when the scaler is run again.
class ScreenWidthScaler : public CanvasScaler {
protected:
    void Handle() override {
        // A screen 800 wide gives 2, and one 1200 wide gives 3.
        SetScaleFactor(CanvasScreen::Size().x / 400.0f);
        SetReferencePixelsPerUnit(50.0f);
    }
};

TEST_F(UiTest, AWorldSpaceCanvasFollowsItsSceneObjectAndTakesNoRays) {
    auto* hole = SceneObject::Create("hole");
    // The canvas hangs below a plain scene object away from the origin, so following it can be
    // told from staying in place.
    hole->GetTransform().SetPosition({10.0f, 0.0f, 5.0f});
    auto* label = MakeCanvas("label", hole);
    auto* canvas = label->GetComponent<Ui::Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    auto& rect = RectOf(*label);
    rect.SetSizeDelta({200, 50});
    rect.SetLocalPosition({0.0f, 2.0f, 0.0f});
    rect.SetLocalScale(glm::vec3(0.01f));
    auto* fill = MakeImage("fill", label, {0, 0}, {10, 10});
    // MakeImage placed the image by world position in pixels; in the world-space canvas it has to
    // sit at the label's own origin.
    fill->Rect().SetLocalPosition({0, 0, 0});
    // A root canvas on the screen would take this new size. This one has to keep its 200 by 50.
    CanvasScreen::SetSize({1000.0f, 700.0f});
    EXPECT_TRUE(Near(rect.Size(), {200, 50})) << "no screen layout for a canvas in the scene";
    EXPECT_TRUE(canvas->IsWorldSpace());
    EXPECT_TRUE(fill->GetCanvas()->IsWorldSpace());
    hole->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(XY(rect.Position()), {0.0f, 2.0f})) << "it moves with the object it labels";
    // Half the size is (100, 25); scaled by 0.01 it is (1, 0.25), added to the centre at (0, 2).
    EXPECT_TRUE(Near(XY(rect.WorldCorners()[2]), {1.0f, 2.25f})) << "canvas units times its scale";
    // The canvas does have a raycaster, and the point equals the label's world position, yet world
    // units are not screen pixels and nothing is hit.
    EXPECT_TRUE(HitNames({0.0f, 2.0f}).empty());
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    EXPECT_FALSE(canvas->IsWorldSpace());
}

TEST_F(UiTest, ScalersDriveRootCanvasesOnlyAndResetWhenDisabled) {
    auto* object = CreateUiObject("canvas");
    auto* scaler = object->AddComponent<ScreenWidthScaler>();
    auto* canvas = object->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr) << "a scaler brings its canvas";
    // The scaler has already acted when it is added: 800 / 400, with no tick in between.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(canvas->ReferencePixelsPerUnit(), 50.0f);
    CanvasScreen::SetSize({1200.0f, 600.0f});
    // The new screen width is picked up by the scaler in the next frame.
    World.Tick();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 3.0f);
    scaler->SetEnabled(false);
    // Disabling takes back what the scaler set, at once: the factor returns to 1 and the reference
    // pixels to 100.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(canvas->ReferencePixelsPerUnit(), 100.0f);

    auto* nested = CreateUiObject("nested", object);
    // Set directly to a value that is neither the default nor the scaler's 4, so both an overwrite
    // and a reset would be noticed.
    nested->AddComponent<Canvas>()->SetScaleFactor(1.5f);
    auto* constant = nested->AddComponent<CanvasScaler>();
    constant->SetConstantScaleFactor(4.0f);
    World.Tick();
    EXPECT_FLOAT_EQ(nested->GetComponent<Canvas>()->ScaleFactor(), 1.5f) << "nested canvases are not scaled";
}

// ---------------------------------------------------------------------------------------------
// Graphics and raycasts

TEST_F(UiTest, RaycastsComeTopmostFirstBySortingLayerOrderAndHierarchy) {
    // Created bottom-most last, so creation order alone would give the wrong answer.
    auto* dialog = MakeCanvas("dialog");
    dialog->GetComponent<Canvas>()->SetSortingLayerName("Dialog");
    auto* screenHigh = MakeCanvas("screenHigh");
    screenHigh->GetComponent<Canvas>()->SetSortingLayerName("Screen");
    // Both Screen canvases share a layer, so the order within the layer decides between them: 5
    // lies above the other one's default.
    screenHigh->GetComponent<Canvas>()->SetSortingOrder(5);
    auto* screenLow = MakeCanvas("screenLow");
    screenLow->GetComponent<Canvas>()->SetSortingLayerName("Screen");

    MakeImage("dialogImage", dialog, {0, 0}, {100, 100});
    MakeImage("highImage", screenHigh, {0, 0}, {100, 100});
    auto* parent = MakeImage("parent", screenLow, {0, 0}, {100, 100});
    MakeImage("child", &parent->GetSceneObject(), {0, 0}, {50, 50});
    MakeImage("laterSibling", screenLow, {0, 0}, {100, 100});

    // The layer is compared first, then the sorting order, then the place in the hierarchy. Within
    // screenLow a later sibling covers an earlier one together with its children, and a child
    // covers its parent.
    EXPECT_EQ(HitNames({10, 10}),
              (std::vector<std::string>{"dialogImage", "highImage", "laterSibling", "child", "parent"}));
    // The child reaches just to (50, 50), so this point misses it while its parent is still hit.
    EXPECT_EQ(HitNames({75, 75}), (std::vector<std::string>{"dialogImage", "highImage", "laterSibling", "parent"}));
    EXPECT_TRUE(HitNames({150, 10}).empty());

    auto hits = GraphicRaycaster::RaycastAll({10, 10});
    EXPECT_EQ(hits.front().SortingLayer, SortingLayers::IndexOf("Dialog"));
    // A hit carries the sorting values of the canvas it came from.
    EXPECT_EQ(hits[1].SortingOrder, 5);
    // Each raycaster answers for its own canvas.
    auto own = screenLow->GetComponent<GraphicRaycaster>()->Raycast({10, 10});
    // The dialog and the high canvas cover the point too, but their graphics are left out of this
    // raycaster's answer.
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own.front().Object->Name(), "laterSibling");
}

TEST_F(UiTest, OverrideSortingLiftsANestedCanvasAboveLaterSiblings) {
    auto* root = MakeCanvas("root");
    root->GetComponent<Canvas>()->SetSortingLayerName("Screen");
    auto* popupObject = CreateUiObject("popup", root);
    RectOf(*popupObject).Stretch();
    // The nested canvas has no raycaster of its own; its image is found through the root's.
    auto* popup = popupObject->AddComponent<Canvas>();
    MakeImage("popupImage", popupObject, {0, 0}, {100, 100});
    MakeImage("later", root, {0, 0}, {100, 100});

    popup->SetSortingLayerName("Dialog");
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"later", "popupImage"}))
        << "without override sorting the layer name is not used";
    popup->SetOverrideSorting(true);
    // With override on, the popup's layer Dialog is compared with the root's Screen, and its
    // earlier place among the siblings no longer counts.
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"popupImage", "later"}));
    popup->SetSortingLayerName("Screen");
    // The layers are now equal, so the order decides: -1 lies below the root's.
    popup->SetSortingOrder(-1);
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"later", "popupImage"}));
}

TEST_F(UiTest, OnlyActiveRaycastTargetsUnderARaycasterAndOpenGroupsAreHit) {
    auto* canvas = MakeCanvas("canvas");
    // A canvas with no raycaster on it or above it: its image covers the point and is still left
    // out.
    auto* quiet = MakeCanvas("quiet", nullptr, false);
    MakeImage("visible", canvas, {0, 0}, {100, 100});
    MakeImage("noRaycaster", quiet, {0, 0}, {100, 100});
    auto* nestedObject = CreateUiObject("nested", canvas);
    RectOf(*nestedObject).Stretch();
    // No raycaster is added here either, but the one on the canvas above also answers for nested
    // canvases.
    nestedObject->AddComponent<Canvas>();
    MakeImage("inNested", nestedObject, {0, 0}, {100, 100});
    MakeImage("notATarget", canvas, {0, 0}, {100, 100})->SetRaycastTarget(false);
    MakeImage("disabled", canvas, {0, 0}, {100, 100})->SetEnabled(false);
    MakeImage("inactive", canvas, {0, 0}, {100, 100})->GetSceneObject().SetActive(false);
    // Destroy leaves the object in place until the end of the frame, and no tick follows, so the
    // cast itself has to leave out an object whose end was asked for.
    Destroy(&MakeImage("dying", canvas, {0, 0}, {100, 100})->GetSceneObject());
    auto* text = CreateUiObject("label", canvas)->AddComponent<Text>();
    // Larger than the screen around its centre, so the label covers the tested point. A text takes
    // rays unless told otherwise.
    text->Rect().SetSizeDelta({2000, 2000});

    auto* groupObject = CreateUiObject("group", canvas);
    RectOf(*groupObject).Stretch();
    auto* group = groupObject->AddComponent<CanvasGroup>();
    MakeImage("inGroup", groupObject, {0, 0}, {100, 100});
    auto* reopened = CreateUiObject("reopened", groupObject);
    RectOf(*reopened).Stretch();
    auto* inner = reopened->AddComponent<CanvasGroup>();
    MakeImage("inReopened", reopened, {0, 0}, {100, 100});

    // The reverse of the drawing order under the canvas, without the switched-off, untargeted,
    // dying and raycaster-less images.
    const std::vector<std::string> all{"inReopened", "inGroup", "label", "inNested", "visible"};
    EXPECT_EQ(HitNames({10, 10}), all);
    EXPECT_TRUE(GraphicRaycaster::IsOverUi({10, 10}));

    group->SetAlpha(0.0f);
    EXPECT_EQ(HitNames({10, 10}), all) << "an invisible group still takes rays";
    // Blocking is inherited: the inner group still allows rays itself, but its image goes away
    // along with the outer one's.
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"label", "inNested", "visible"}));
    // Ignoring its parents ends the inner group's lookup at itself, so its own setting counts
    // again.
    inner->SetIgnoreParentGroups(true);
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"inReopened", "label", "inNested", "visible"}));
    // A disabled group counts for nothing, so what it blocked is hit again although its flag is
    // unchanged.
    group->SetEnabled(false);
    EXPECT_EQ(HitNames({10, 10}), all);

    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_TRUE(HitNames({10, 10}).empty());
    EXPECT_FALSE(GraphicRaycaster::IsOverUi({10, 10}));
}

// The cast looks only at the graphics listed as ray targets: the list follows activation,
// enabling, targeting, destruction and the hierarchy's order.
TEST_F(UiTest, RayTargetsComeAndGoWithTheirSubtreeTheirSwitchesAndTheirPlace) {
    auto* canvas = MakeCanvas("canvas");
    auto* panel = CreateUiObject("panel", canvas);
    RectOf(*panel).Stretch();
    MakeImage("back", panel, {0, 0}, {100, 100});
    auto* twice = MakeImage("twice", panel, {0, 0}, {100, 100});
    // A second image on the same object. Both are listed, so the name shows up twice.
    twice->GetSceneObject().AddComponent<Image>();
    auto* front = MakeImage("front", canvas, {0, 0}, {100, 100});
    const std::vector<std::string> all{"front", "twice", "twice", "back"};
    EXPECT_EQ(HitNames({10, 10}), all);

    panel->SetActive(false);
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"front"}));
    panel->SetActive(true);
    EXPECT_EQ(HitNames({10, 10}), all) << "an inactive subtree switched on again takes rays again";
    // Works on the first of the two images, so one entry named twice has to remain.
    twice->SetRaycastTarget(false);
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"front", "twice", "back"}));
    // The target flag is set again while the image is disabled. It must not be listed before it is
    // enabled too, whichever of the switches comes last.
    twice->SetEnabled(false);
    twice->SetRaycastTarget(true);
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"front", "twice", "back"}));
    twice->SetEnabled(true);
    EXPECT_EQ(HitNames({10, 10}), all);

    // As the first sibling it is drawn before the panel and its children, which puts it at the
    // bottom of the hits.
    front->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"twice", "twice", "back", "front"}));
    // Under its new parent it becomes the last child and so lies above the others.
    front->GetTransform().SetParent(&panel->GetTransform());
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"front", "twice", "twice", "back"}));
    // Destroyed with no frame in between: both of the object's images must have left the list
    // before the next cast.
    DestroyImmediate(&twice->GetSceneObject());
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"front", "back"}));
    auto hits = GraphicRaycaster::RaycastAll({10, 10});
    ASSERT_EQ(hits.size(), 2u);
    // Depth grows in drawing order, so the upper hit has the greater value.
    EXPECT_GT(hits[0].Depth, hits[1].Depth);
}

TEST_F(UiTest, CanvasGroupsMultiplyAlphaAndInteraction) {
    auto* canvas = MakeCanvas("canvas");
    auto* outer = CreateUiObject("outer", canvas);
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* middle = CreateUiObject("middle", outer);
    auto* middleGroup = middle->AddComponent<CanvasGroup>();
    middleGroup->SetAlpha(0.5f);
    auto* image = MakeImage("image", middle, {0, 0}, {10, 10});
    image->SetColor(Color::White().WithAlpha(0.8f));
    // The colour's alpha times both groups: 0.8 * 0.5 * 0.5. With the parents ignored below, one
    // factor of 0.5 drops out and 0.4 remains.
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.2f);
    middleGroup->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.4f);
    // Alpha is held to the range 0 to 1.
    middleGroup->SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(middleGroup->Alpha(), 1.0f);

    // Reconnects the middle group to the outer one; otherwise the outer interactable flag would
    // not reach the button.
    middleGroup->SetIgnoreParentGroups(false);
    outer->GetComponent<CanvasGroup>()->SetInteractable(false);
    auto* button = image->GetSceneObject().AddComponent<Button>();
    int clicks = 0;
    button->OnClick().Add([&clicks] { ++clicks; });
    // Click itself checks whether the button may act, so calling it from code cannot get past a
    // group or a disabled button.
    button->Click();
    EXPECT_EQ(clicks, 0) << "a group above switched interaction off";
    outer->GetComponent<CanvasGroup>()->SetInteractable(true);
    button->Click();
    button->SetEnabled(false);
    button->Click();
    EXPECT_EQ(clicks, 1) << "a disabled button does not click";
}

TEST_F(UiTest, ImagesTakeTheirNativeSizeAtTheCanvasPixelsPerUnit) {
    auto* canvas = MakeCanvas("canvas");
    canvas->GetComponent<Canvas>()->SetReferencePixelsPerUnit(50.0f);
    auto* image = CreateUiObject("image", canvas)->AddComponent<Image>();
    image->SetSprite(Sprite::Plain("block", Color::Red(), {64, 32}, 100.0f));
    image->SetNativeSize();
    // A sprite with 100 pixels per unit on a canvas with 50 is shown at half its pixel size: 64 *
    // 50 / 100 by 32 * 50 / 100.
    EXPECT_TRUE(Near(image->Rect().Size(), {32, 16}));
    // Below the range, the fill amount is raised to zero.
    image->SetFillAmount(-1.0f);
    EXPECT_EQ(image->FillAmount(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Pointer clicks

class ClickCounter : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(const PointerEventData& data) override {
        // Counted before the throw, so a test with Throw set can still see that the click arrived.
        ++Clicks;
        Last = data;
        if (Throw) throw InvalidOperationException("click failed");
    }
    int Clicks = 0;
    bool Throw = false;
    // A copy, so the data can be read after the event has ended.
    PointerEventData Last;
};

class EventSystemTest : public UiTest {
protected:
    EventSystemTest() {
        // The event system reads the same touch object that Tap writes to.
        Events = SceneObject::Create("events")->AddComponent<EventSystem>(World.World->Touch());
        Canvas = MakeCanvas("canvas");
    }
    EventSystem* Events;
    // Within the fixture and its tests this name hides the component class, which has to be
    // written Ui::Canvas there.
    SceneObject* Canvas;
};

TEST_F(EventSystemTest, AClickIsAPressAndAReleaseOverTheSameReceiver) {
    auto* buttonImage = MakeImage("button", Canvas, {0, 0}, {100, 100});
    auto* button = buttonImage->GetSceneObject().AddComponent<Button>();
    MakeImage("icon", &buttonImage->GetSceneObject(), {10, 10}, {20, 20}); // no receiver of its own
    MakeImage("elsewhere", Canvas, {200, 0}, {100, 100});
    int clicks = 0;
    button->OnClick().Add([&clicks] { ++clicks; });

    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    Tap({15, 15});
    EXPECT_EQ(clicks, 2) << "a hit on a child reaches the nearest receiver above it";
    // In turn: released over another image, pressed there and released on the button, and released
    // over nothing. None of them may count.
    Tap({50, 50}, {250, 50});
    Tap({250, 50}, {50, 50});
    Tap({50, 50}, {500, 500});
    EXPECT_EQ(clicks, 2) << "press and release must meet on the same receiver";
    // The move is longer than the 30 pixels that start a drag in the drag test below, but nothing
    // here receives drags, so it remains a click.
    Tap({50, 50}, {90, 90});
    EXPECT_EQ(clicks, 3) << "moving inside the receiver still clicks";

    button->SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, AGraphicOnTopWithoutAReceiverSwallowsTheClick) {
    auto* receiver = MakeImage("receiver", Canvas, {0, 0}, {100, 100})->GetSceneObject().AddComponent<ClickCounter>();
    // A later sibling, so it lies above the receiver. The topmost hit alone decides: the search
    // for a receiver goes up through the cover's parents, not down to what it hides.
    auto* cover = MakeImage("cover", Canvas, {0, 0}, {100, 100});
    Tap({50, 50});
    EXPECT_EQ(receiver->Clicks, 0);
    cover->SetRaycastTarget(false);
    // The two coordinates differ, so a swap in the event data would be seen.
    Tap({40, 60});
    EXPECT_EQ(receiver->Clicks, 1) << "a graphic that takes no rays lets the click through";
    EXPECT_EQ(receiver->Last.Position, glm::vec2(40, 60));
    // The event names the object whose receiver took the press.
    EXPECT_EQ(receiver->Last.PointerPress, &receiver->GetSceneObject());

    // A full-screen blocker in a higher layer takes every click, and its own receiver gets it.
    auto* dialog = MakeCanvas("dialog");
    dialog->GetComponent<Ui::Canvas>()->SetSortingLayerName("Dialog");
    auto* blocker = MakeImage("blocker", dialog, {0, 0}, {800, 600})->GetSceneObject().AddComponent<ClickCounter>();
    // Fully transparent, the image still takes rays, as a blocker needs to.
    blocker->GetComponent<Image>()->SetColor(Color::Clear());
    Tap({40, 60});
    EXPECT_EQ(receiver->Clicks, 1);
    EXPECT_EQ(blocker->Clicks, 1);
}

TEST_F(EventSystemTest, FingersStartOverTheUiOnlyWhereRaysHit) {
    MakeImage("panel", Canvas, {0, 0}, {100, 100});
    std::vector<bool> startedOverGui;
    // Held in a variable so that the same delegate can be removed again.
    Engine::Delegate<void(const Input::Finger&)> record(
        [&startedOverGui](const Input::Finger& finger) { startedOverGui.push_back(finger.StartedOverGui); });
    World.World->Touch().OnFingerDown().Add(record);
    Tap({50, 50});
    Tap({400, 400});
    // Without a running event system nothing marks fingers as being over the UI, even on the
    // panel.
    Events->SetEnabled(false);
    Tap({50, 50});
    EXPECT_EQ(startedOverGui, (std::vector<bool>{true, false, false}));
    // The delegate refers to a vector that dies with the test body, while World lives on in the
    // fixture, so it must not stay registered.
    World.World->Touch().OnFingerDown().Remove(record);
}

TEST_F(EventSystemTest, AFailingReceiverIsLoggedAndInputGoesOn) {
    auto* failing = MakeImage("failing", Canvas, {0, 0}, {100, 100})->GetSceneObject().AddComponent<ClickCounter>();
    auto* toggle = MakeImage("toggle", Canvas, {200, 0}, {100, 100})->GetSceneObject().AddComponent<Toggle>();
    failing->Throw = true;
    Tap({50, 50});
    // The second tap comes after the exception and must still reach its receiver.
    Tap({250, 50});
    EXPECT_EQ(failing->Clicks, 1);
    EXPECT_TRUE(toggle->IsOn()) << "toggles are receivers too";
    // An assertion that ends the test, because the next line reads the last log entry.
    ASSERT_EQ(World.CountEngineLog(LogType::Exception), 1);
    EXPECT_EQ(World.EngineLogEntries.back().Condition, "InvalidOperationException: click failed");
}

TEST_F(EventSystemTest, APressFocusesAnInputFieldAndAPressElsewhereEndsTheEdit) {
    auto* field = MakeImage("field", Canvas, {0, 0}, {200, 40})->GetSceneObject().AddComponent<InputField>();
    MakeImage("elsewhere", Canvas, {300, 0}, {100, 100});
    std::vector<std::string> ended;
    field->OnEndEdit().Add([&ended](const std::string& text) { ended.push_back(text); });

    // The field has had no press yet, so it takes no text.
    field->AppendText("ignored");
    EXPECT_EQ(field->Text(), "") << "typing reaches only a focused field";
    Tap({10, 10});
    ASSERT_TRUE(field->IsFocused());
    // The focused field is also the event system's selected element; the two have to change
    // together.
    EXPECT_EQ(Events->CurrentSelected(), field);
    field->AppendText("abc");
    // The press on the other image ends the edit, which reports the text once and clears the
    // selection.
    Tap({350, 50});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abc"}));
    EXPECT_EQ(Events->CurrentSelected(), nullptr);

    // A field that is not interactable takes no focus from a press.
    field->SetInteractable(false);
    Tap({10, 10});
    EXPECT_FALSE(field->IsFocused());
}

// Press capture, drags, hover and the wheel

class PressRecorder : public Component, public IPointerDownHandler, public IPointerMoveHandler, public IPointerUpHandler {
public:
    // The three handlers share one list, so the order between kinds of event is checked too.
    void OnPointerDown(const PointerEventData& data) override { Events.push_back(Format("down", data)); }
    void OnPointerMove(const PointerEventData& data) override { Events.push_back(Format("move", data)); }
    void OnPointerUp(const PointerEventData& data) override { Events.push_back(Format("up", data)); }
    // Coordinates are cut to whole pixels and the pointer's number is included: pointer 3 pressed
    // at (20, 20) becomes "down 3 20,20".
    static std::string Format(const char* what, const PointerEventData& data) {
        return std::string(what) + " " + std::to_string(data.PointerId) + " " + std::to_string(int(data.Position.x)) + "," +
               std::to_string(int(data.Position.y));
    }
    std::vector<std::string> Events;
};

// Begin and end write down where the pointer is, while drag and wheel write how far it went, so
// both the places and the distances of a drag can be checked.
class DragRecorder : public Component, public IDragHandler, public IScrollHandler {
public:
    void OnBeginDrag(const PointerEventData& data) override { Events.push_back("begin " + std::to_string(int(data.Position.x))); }
    void OnDrag(const PointerEventData& data) override { Events.push_back("drag " + std::to_string(int(data.Delta.x))); }
    void OnEndDrag(const PointerEventData& data) override { Events.push_back("end " + std::to_string(int(data.Position.x))); }
    void OnScroll(const PointerEventData& data) override { Events.push_back("wheel " + std::to_string(int(data.ScrollDelta.y))); }
    std::vector<std::string> Events;
};

// The entries carry the object's name, which shows which element of a nested pair was told.
class HoverRecorder : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    void OnPointerEnter(const PointerEventData&) override { Events.push_back("enter " + Name()); }
    void OnPointerExit(const PointerEventData&) override { Events.push_back("exit " + Name()); }
    std::vector<std::string> Events;
};

TEST_F(EventSystemTest, APressIsCapturedByItsReceiverWhereverThePointerGoesAndPerPointer) {
    auto* zone = MakeImage("zone", Canvas, {0, 0}, {200, 200})->GetSceneObject().AddComponent<PressRecorder>();
    MakeImage("child", &zone->GetSceneObject(), {10, 10}, {50, 50}); // a hit on a child reaches the zone
    auto* other = MakeImage("other", Canvas, {400, 0}, {200, 200})->GetSceneObject().AddComponent<PressRecorder>();
    auto& touch = World.World->Touch();

    touch.SetPointer(3, true, {20, 20});
    World.Tick();
    // The position is reported again unchanged, which must add no entry.
    touch.SetPointer(3, true, {20, 20}); // resting: no move
    World.Tick();
    touch.SetPointer(3, true, {500, 100}); // over the other receiver: still the zone's
    World.Tick();
    // Pointer 3 is still held over the other receiver, so the two captures exist side by side.
    touch.SetPointer(4, true, {100, 100}); // a second finger on the zone has a capture of its own
    World.Tick();
    // Both pointers change before one tick, so a single frame has to serve each capture
    // separately.
    touch.SetPointer(3, true, {700, 500}); // off every element
    touch.SetPointer(4, false, {100, 120});
    World.Tick();
    touch.SetPointer(3, false, {710, 500});
    World.Tick();

    // A release at a new place gives a move first and then the up, both with the new position, as
    // for pointer 4 at (100, 120). The resting frame left no entry.
    EXPECT_EQ(zone->Events, (std::vector<std::string>{"down 3 20,20", "move 3 500,100", "down 4 100,100", "move 3 700,500",
                                                      "move 4 100,120", "up 4 100,120", "move 3 710,500", "up 3 710,500"}));
    EXPECT_TRUE(other->Events.empty()) << "moving over another receiver does not hand the press over";

    // Destroyed while held: the rest of the press goes nowhere.
    touch.SetPointer(0, true, {20, 20});
    World.Tick();
    // The event system still has this press open when its receiver is gone. The release must
    // neither call the destroyed component nor be passed on.
    DestroyImmediate(&zone->GetSceneObject());
    touch.SetPointer(0, false, {30, 30});
    World.Tick();
    EXPECT_TRUE(other->Events.empty());
}

TEST_F(EventSystemTest, APressThatBecomesADragClicksNothingAndReleasesThePressedElement) {
    auto* list = MakeImage("list", Canvas, {0, 0}, {300, 300})->GetSceneObject().AddComponent<DragRecorder>();
    auto* buttonObject = &MakeImage("button", &list->GetSceneObject(), {50, 50}, {200, 100})->GetSceneObject();
    auto* button = buttonObject->AddComponent<ClickCounter>();
    auto* press = buttonObject->AddComponent<PressRecorder>();
    auto& touch = World.World->Touch();

    // Within the threshold: still a click.
    touch.SetPointer(0, true, {100, 100});
    World.Tick();
    touch.SetPointer(0, true, {105, 100});
    World.Tick();
    touch.SetPointer(0, false, {105, 100});
    World.Tick();
    // A move of 5 pixels starts no drag, so the button is clicked and the list hears nothing.
    EXPECT_EQ(button->Clicks, 1);
    EXPECT_TRUE(list->Events.empty());

    // Drops the entries of the first tap, so the comparison below covers just the drag.
    press->Events.clear();
    touch.SetPointer(0, true, {100, 100});
    World.Tick();
    touch.SetPointer(0, true, {130, 100});
    World.Tick();
    touch.SetPointer(0, true, {140, 100});
    World.Tick();
    touch.SetPointer(0, false, {140, 100});
    World.Tick();
    EXPECT_EQ(button->Clicks, 1) << "a drag ends over the button it started on, and clicks nothing";
    // The frame that passes the threshold gives both the begin and a drag with the whole 30 pixels
    // since the press, so no distance is lost. The release did not move the pointer, so no further
    // drag precedes the end.
    EXPECT_EQ(list->Events, (std::vector<std::string>{"begin 130", "drag 30", "drag 10", "end 140"}));
    EXPECT_EQ(press->Events, (std::vector<std::string>{"down 0 100,100", "up 0 130,100"}))
        << "the drag takes the press over: the button is released at once and gets no moves";

    // The point is over the button, which does not handle the wheel, so the search goes up to the
    // list.
    touch.ReportScroll({100, 100}, {0, -2});
    World.Tick();
    touch.ReportScroll({700, 500}, {0, 1}); // over nothing
    World.Tick();
    EXPECT_EQ(list->Events.back(), "wheel -2") << "the wheel reaches the nearest scroll receiver under the point";
    // Four drag entries and one wheel entry: the scroll over empty space added none.
    EXPECT_EQ(list->Events.size(), 5u);
}

TEST_F(EventSystemTest, HoverEntersAndExitsTheTopmostHitAndItsParentsWithoutAPress) {
    auto* panel = MakeImage("panel", Canvas, {0, 0}, {300, 300})->GetSceneObject().AddComponent<HoverRecorder>();
    auto* bubble = MakeImage("bubble", &panel->GetSceneObject(), {0, 0}, {100, 100})->GetSceneObject().AddComponent<HoverRecorder>();
    auto& touch = World.World->Touch();
    World.Tick();
    EXPECT_TRUE(panel->Events.empty()) << "no pointer seen yet";

    touch.SetHoverPosition({50, 50});
    // Two frames at the same place: entering is reported once and not repeated while the pointer
    // rests.
    World.Tick(2);
    EXPECT_EQ(panel->Events, (std::vector<std::string>{"enter panel"}));
    EXPECT_EQ(bubble->Events, (std::vector<std::string>{"enter bubble"}));
    // The point is outside the bubble but inside the panel, so just the part of the chain that is
    // no longer under the pointer is left.
    touch.SetHoverPosition({200, 200});
    World.Tick();
    EXPECT_EQ(bubble->Events, (std::vector<std::string>{"enter bubble", "exit bubble"}));
    EXPECT_EQ(panel->Events.size(), 1u) << "still over the panel";

    touch.SetHoverPosition({50, 50});
    World.Tick();
    // The pointer does not move here; the exit has to come from looking again at what lies under
    // it.
    bubble->GetSceneObject().SetActive(false);
    World.Tick();
    EXPECT_EQ(bubble->Events, (std::vector<std::string>{"enter bubble", "exit bubble", "enter bubble", "exit bubble"}))
        << "an element that goes inactive under the pointer is left";

    // A touch moves the pointer too, and stays its position after the release.
    touch.SetPointer(0, true, {700, 500});
    World.Tick();
    touch.SetPointer(0, false, {700, 500});
    World.Tick();
    // The bubble went in and out again without an entry for the panel, whose first exit comes with
    // the touch outside it.
    EXPECT_EQ(panel->Events, (std::vector<std::string>{"enter panel", "exit panel"}));
    EXPECT_EQ(touch.PointerPosition(), glm::vec2(700, 500));
}

// Layout groups

class LayoutTest : public UiTest {
protected:
    // A 300 by 400 element with its lower-left corner at the screen's origin.
    LayoutTest() {
        auto* canvas = MakeCanvas("canvas");
        Group = &RectOf(*CreateUiObject("group", canvas));
        Group->SetPivot({0, 0});
        Group->SetSizeDelta({300, 400});
        // With the lower-left corner at the origin, the positions a layout gives can be read
        // directly as screen pixels.
        Group->SetPosition({0, 0, 0});
    }
    // Sets just the size, because placing the child is the group's task.
    RectTransform& AddChild(const std::string& name, glm::vec2 size) {
        auto& rect = RectOf(*CreateUiObject(name, &Group->GetSceneObject()));
        rect.SetSizeDelta(size);
        return rect;
    }
    // The lower-left world corner does not depend on the child's pivot, so children with different
    // pivots can be compared.
    static glm::vec2 Min(const RectTransform& rect) { return XY(rect.WorldCorners()[0]); }
    RectTransform* Group;
};

TEST_F(LayoutTest, AColumnStacksItsChildrenWithPaddingSpacingAndAlignmentAndFollowsChanges) {
    auto* column = Group->GetSceneObject().AddComponent<VerticalLayoutGroup>();
    // The four values are left, right, top and bottom, all different so that a mix-up shows: x
    // runs from 10 to 300 - 20, and the top is at 400 - 30.
    column->SetPadding({10, 20, 30, 40});
    column->Spacing = 5;
    column->SetChildAlignment(ChildAlignment::UpperCenter);
    auto& a = AddChild("a", {100, 50});
    auto& b = AddChild("b", {50, 20});
    b.SetPivot({0, 1}); // a pivot of its own changes nothing
    World.Tick();
    // Padded area: x 10..280, top at 370. Centred across: (270 - width) / 2 from 10.
    EXPECT_TRUE(Near(Min(a), {95, 320}));
    // b lies below a and one spacing: 370 - 50 - 5 - 20 = 295, and across (270 - 50) / 2 + 10 =
    // 120.
    EXPECT_TRUE(Near(Min(b), {120, 295}));

    // A child that comes, goes or resizes is in place before the next ray cast.
    auto& c = AddChild("c", {60, 10});
    c.GetSceneObject().AddComponent<Image>();
    // a grows by 30 in the same step in which c is added, so the cast has to take in both changes.
    a.SetSizeDelta({100, 80});
    EXPECT_EQ(HitNames({150, 255}), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(Near(Min(b), {120, 265}));
    // With a now 80 high: 370 - 80 - 5 - 20 = 265 for b, and 265 - 5 - 10 = 250 for c.
    EXPECT_TRUE(Near(Min(c), {115, 250}));
    b.GetSceneObject().SetActive(false);
    World.Tick();
    // c moves up to follow a directly: 370 - 80 - 5 - 10. Both the height of b and its spacing are
    // gone.
    EXPECT_TRUE(Near(Min(c), {115, 275})) << "an inactive child takes no room";

    // Child control: the width of the padded area, the preferred height of a layout element.
    column->ChildControlWidth = column->ChildControlHeight = column->ChildForceExpandWidth = true;
    c.GetSceneObject().AddComponent<LayoutElement>()->PreferredHeight = 25;
    World.Tick();
    EXPECT_TRUE(Near(c.Size(), {270, 25}));
    // a has no layout element and still counts as 80 high, so c, now 25 high, starts at 370 - 80 -
    // 5 - 25 = 260.
    EXPECT_TRUE(Near(Min(c), {10, 260}));

    // Switched off, the group leaves its children where they are, to be moved from there.
    column->SetEnabled(false);
    a.SetAnchoredPosition(a.AnchoredPosition() + glm::vec2(0, -200));
    AddChild("d", {10, 10});
    World.Tick();
    // a was at 370 - 80 = 290 and keeps the move of -200. The new child d must not set off another
    // layout either.
    EXPECT_TRUE(Near(Min(a), {10, 90}));
    EXPECT_TRUE(Near(Min(c), {10, 260}));
}

TEST_F(LayoutTest, ARowPlacesViewsAddedAndRemovedFromTheLeftAndAFittedListGrowsWithItsChildren) {
    auto* row = Group->GetSceneObject().AddComponent<HorizontalLayoutGroup>();
    row->Spacing = 10;
    row->SetChildAlignment(ChildAlignment::MiddleLeft);
    std::vector<SceneObject*> icons;
    for (int i = 0; i < 3; ++i) icons.push_back(&AddChild("icon" + std::to_string(i), {40, 40}).GetSceneObject());
    World.Tick();
    // Two icons and two spacings come before it, 2 * (40 + 10), and it is centred in the height:
    // (400 - 40) / 2.
    EXPECT_TRUE(Near(Min(RectOf(*icons[2])), {100, 180}));
    DestroyImmediate(icons[0]);
    World.Tick();
    EXPECT_TRUE(Near(Min(RectOf(*icons[1])), {0, 180}));
    // The remaining icons close the gap, each one place of 50 further left.
    EXPECT_TRUE(Near(Min(RectOf(*icons[2])), {50, 180}));

    // A list's content: a column that sizes itself to its rows; its top edge stays put.
    row->SetEnabled(false);
    // Added after the row is switched off, so the row does not place it and the column alone
    // decides its size.
    auto& content = AddChild("content", {200, 0});
    // With the pivot on the top edge, a change of height moves just the bottom edge.
    content.SetPivot({0.5f, 1});
    auto* list = content.GetSceneObject().AddComponent<VerticalLayoutGroup>();
    list->FitHeightToContent = true;
    list->Spacing = 4;
    list->SetPadding({0, 0, 6, 6});
    for (int i = 0; i < 5; ++i) RectOf(*CreateUiObject("entry", &content.GetSceneObject())).SetSizeDelta({200, 30});
    // Read before the tick, while the content still has no height, to compare with the top after
    // it has grown.
    float top = content.WorldCorners()[1].y;
    World.Tick();
    // Top padding, five rows of 30, four gaps of 4 between them and bottom padding: 178.
    EXPECT_TRUE(Near(content.Size(), {200, 6 + 5 * 30 + 4 * 4 + 6}));
    EXPECT_NEAR(content.WorldCorners()[1].y, top, 1e-3f);
    EXPECT_NEAR(list->PreferredSize().y, content.Size().y, 1e-3f);
}

TEST_F(LayoutTest, AGridFillsRowsFromTheUpperLeftWithTheColumnsItsConstraintGives) {
    auto* grid = Group->GetSceneObject().AddComponent<GridLayoutGroup>();
    grid->CellSize = {80, 50};
    grid->Spacing = {10, 20};
    std::vector<RectTransform*> cells;
    // The cells start at 1 by 1, so the size checked below can come just from CellSize.
    for (int i = 0; i < 5; ++i) cells.push_back(&AddChild("cell", {1, 1}));
    struct Case {
        GridLayoutGroup::Constraint Constraint;
        int Count;
        int Columns;
        // Where the fifth cell's lower-left corner is expected, since it is the first to show how
        // many columns were used.
        glm::vec2 FifthMin;
    };
    // Flexible fits as many as the width of 300 holds: three take 3 * 80 + 2 * 10 = 260, a fourth
    // would need 350. Two fixed rows for five cells need three columns. The fifth cell is then
    // second in the second row, at x 90 and y 350 - 70 = 280; with two columns it begins the third
    // row, at 350 - 140 = 210.
    for (const auto& c : {Case{GridLayoutGroup::Constraint::Flexible, 0, 3, {90, 280}},
                          Case{GridLayoutGroup::Constraint::FixedColumnCount, 2, 2, {0, 210}},
                          Case{GridLayoutGroup::Constraint::FixedRowCount, 2, 3, {90, 280}}}) {
        grid->GridConstraint = c.Constraint;
        grid->ConstraintCount = c.Count;
        World.Tick();
        // The argument is the number of cells, which matters where the row count is fixed.
        EXPECT_EQ(grid->Columns(5), c.Columns);
        EXPECT_TRUE(Near(cells[4]->Size(), {80, 50}));
        EXPECT_TRUE(Near(Min(*cells[0]), {0, 350}));
        EXPECT_TRUE(Near(Min(*cells[4]), c.FifthMin));
    }
}

// ---------------------------------------------------------------------------------------------
// Controls

TEST_F(UiTest, TogglesShowTheirGraphicWhileOn) {
    auto* canvas = MakeCanvas("canvas");
    auto* toggle = CreateUiObject("toggle", canvas)->AddComponent<Toggle>();
    auto* check = MakeImage("check", &toggle->GetSceneObject(), {0, 0}, {10, 10});
    std::vector<bool> seen;
    toggle->OnValueChanged().Add([&seen](bool on) { seen.push_back(on); });
    // Connecting the graphic applies the current state at once: the toggle is off, so the check is
    // disabled without any change of value.
    toggle->SetGraphic(check);
    EXPECT_FALSE(check->Enabled());
    toggle->Click();
    EXPECT_TRUE(check->Enabled());
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->Enabled());
    // The toggle is already off, so setting it off again notifies nobody.
    toggle->SetIsOn(false);
    toggle->SetInteractable(false);
    toggle->Click();
    // One entry, from the click. The silent change, the repeated value and the click on a toggle
    // that is not interactable add none.
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

TEST_F(UiTest, SlidersClampRoundAndNormalize) {
    auto* slider = CreateUiObject("slider")->AddComponent<Slider>();
    std::vector<float> seen;
    slider->OnValueChanged().Add([&seen](float v) { seen.push_back(v); });
    slider->SetMaxValue(10.0f);
    slider->SetValue(2.6f);
    // Switching to whole numbers rounds the current value of 2.6 to 3 and counts as a change.
    slider->SetWholeNumbers(true);
    EXPECT_EQ(slider->Value(), 3.0f);
    slider->SetValue(3.2f); // rounds back to 3: no change
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
    // Held to the maximum of 10.
    slider->SetValue(99.0f);
    // Minimum and maximum are now both 10, a range of zero width. The value stays at 10, so
    // nothing is reported, and the normalized value must come out as 0 instead of a division by
    // zero.
    slider->SetMinValue(10.0f);
    EXPECT_EQ(slider->NormalizedValue(), 0.0f) << "equal bounds";
    EXPECT_EQ(seen, (std::vector<float>{2.6f, 3.0f, 5.0f, 10.0f}));
}

TEST_F(UiTest, ASliderFillCoversTheNormalizedValuesShareOfItsArea) {
    auto* canvas = MakeCanvas("canvas");
    auto& area = RectOf(*CreateUiObject("area", canvas));
    area.SetPivot({0, 0});
    area.SetSizeDelta({200, 20});
    area.SetPosition({0, 0, 0});
    auto& fill = RectOf(*CreateUiObject("fill", &area.GetSceneObject()));
    // The inset lives in the offsets. The slider moves the anchors, which is why it stays the same
    // at every value.
    fill.Stretch({0, 0}, {1, 1}, {2, 2}, {-2, -2}); // a 2-pixel inset
    auto* fillImage = fill.GetSceneObject().AddComponent<Image>();
    auto* slider = area.GetSceneObject().AddComponent<Slider>();
    slider->SetMinValue(-1.0f);
    slider->SetMaxValue(3.0f);
    slider->SetValue(1.0f);
    slider->SetFillRect(&fill);
    // The slider finds the image on the fill element itself.
    EXPECT_EQ(slider->FillImage(), fillImage);
    EXPECT_TRUE(Near(XY(fill.WorldCorners()[0]), {2, 2}));
    // (1 + 1) / (3 + 1) = 0.5 puts the right anchor at 100 of 200, and the inset takes off 2.
    EXPECT_TRUE(Near(XY(fill.WorldCorners()[2]), {98, 18})) << "half the range, half the width, inset kept";

    slider->SetValueWithoutNotify(-5.0f);
    // The value is held to -1, so the right anchor is at 0 and just the inset of -2 remains. The
    // silent setter has to move the fill as well.
    EXPECT_TRUE(Near(XY(fill.WorldCorners()[2]), {-2, 18})) << "below the range: empty";
    slider->SetValue(3.0f);
    EXPECT_TRUE(Near(XY(fill.WorldCorners()[2]), {198, 18}));
    slider->SetMaxValue(7.0f);
    // The value is still 3 but is now (3 + 1) / (7 + 1) = 0.5 of the range.
    EXPECT_TRUE(Near(XY(fill.WorldCorners()[2]), {98, 18})) << "a new bound moves the fill too";
    slider->SetDirection(Slider::Direction::TopToBottom);
    // The filled half hangs from the top edge: y 10 to 20 less the inset on both sides, with the
    // full width across.
    EXPECT_TRUE(Near(XY(fill.WorldCorners()[0]), {2, 12}));
    EXPECT_TRUE(Near(XY(fill.WorldCorners()[2]), {198, 18}));
}

TEST_F(UiTest, ALineTakesNoRaysEvenWhenAskedTo) {
    auto* canvas = MakeCanvas("canvas");
    auto* below = MakeImage("below", canvas, {0, 0}, {100, 100});
    auto& lineRect = RectOf(*CreateUiObject("line", canvas));
    lineRect.SetSizeDelta({100, 100});
    // The line's rectangle now covers the same pixels as the image below it and is later in the
    // hierarchy, so it would be hit first if it took rays.
    lineRect.SetPosition({50, 50, 0});
    auto* line = lineRect.GetSceneObject().AddComponent<UiLine>();
    line->SetPoints({{0, 0}, {40, 30}});
    line->SetWidth(-3);
    EXPECT_EQ(line->Width(), 0.0f);
    // Off from the start, before anything is set.
    EXPECT_FALSE(line->RaycastTarget());
    line->SetRaycastTarget(true);
    EXPECT_EQ(HitNames({55, 55}), (std::vector<std::string>{"below"}));
    line->SetColor(Color::White().WithAlpha(0.5f));
    EXPECT_FLOAT_EQ(line->EffectiveAlpha(), 0.5f) << "it fades like any graphic";
    (void)below;
}

TEST_F(UiTest, DropdownsShowTheChosenOption) {
    auto* dropdown = CreateUiObject("dropdown")->AddComponent<Dropdown>();
    auto* caption = CreateUiObject("caption", &dropdown->GetSceneObject())->AddComponent<Text>();
    dropdown->SetCaptionText(caption);
    EXPECT_EQ(caption->GetText(), "");
    dropdown->SetOptions({"low", "medium", "high"});
    EXPECT_EQ(caption->GetText(), "low");
    std::vector<int> seen;
    dropdown->OnValueChanged().Add([&seen](int v) { seen.push_back(v); });
    // An index past the end chooses the last option, and the notification carries the corrected
    // index 2, not 7.
    dropdown->SetValue(7);
    EXPECT_EQ(caption->GetText(), "high");
    // The chosen index 2 no longer exists, so the choice falls back to 0 and the caption follows.
    dropdown->SetOptions({"only"});
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(caption->GetText(), "only");
    EXPECT_EQ(seen, (std::vector<int>{2})) << "a shorter list moves the choice without notifying";
}

TEST_F(UiTest, InputFieldsHoldOneLineWithinTheirLimit) {
    auto* field = CreateUiObject("field")->AddComponent<InputField>();
    auto* shown = CreateUiObject("text", &field->GetSceneObject())->AddComponent<Text>();
    field->SetTextComponent(shown);
    std::vector<std::string> changed, ended;
    field->OnValueChanged().Add([&changed](const std::string& t) { changed.push_back(t); });
    field->OnEndEdit().Add([&ended](const std::string& t) { ended.push_back(t); });

    // Setting text from code needs no focus. The line break is taken out and both parts are kept,
    // unlike typed text, where a break ends the edit.
    field->SetText("two\nlines");
    EXPECT_EQ(field->Text(), "twolines");
    // A new limit shortens the text already present and is reported as a change.
    field->SetCharacterLimit(4);
    EXPECT_EQ(field->Text(), "twol");
    field->SetText("");
    field->ActivateInputField();
    field->AppendText("h\xC3\xA9");        // "hé": three bytes, two characters
    field->AppendText("llo, world");
    // The limit counts characters and not bytes: these four take five bytes. What does not fit is
    // dropped.
    EXPECT_EQ(field->Text(), "h\xC3\xA9ll");
    field->Backspace();
    field->Backspace();
    EXPECT_EQ(field->Text(), "h\xC3\xA9");
    // Removes the accented character whole; taking away one byte would leave broken UTF-8.
    field->Backspace();
    EXPECT_EQ(field->Text(), "h");
    EXPECT_EQ(shown->GetText(), "h");
    // The part before the break is added and the part after it is dropped.
    field->AppendText("i\nignored");
    EXPECT_FALSE(field->IsFocused()) << "a typed line break ends the edit";
    // The field has lost its focus, so this does nothing; otherwise the list of changes would have
    // one more entry.
    field->Backspace();
    EXPECT_EQ(ended, (std::vector<std::string>{"hi"}));
    // One entry for each call that changed the text, however many characters it added or removed.
    EXPECT_EQ(changed, (std::vector<std::string>{"twolines", "twol", "", "h\xC3\xA9", "h\xC3\xA9ll", "h\xC3\xA9l",
                                                 "h\xC3\xA9", "h", "hi"}));
}

class ScrollViewTest : public UiTest {
protected:
    // A 200 by 100 viewport at the screen's origin showing a 600 by 400 content whose top-left
    // corner is its pivot.
    ScrollViewTest() {
        auto* canvas = MakeCanvas("canvas");
        auto& viewport = RectOf(*CreateUiObject("scroll", canvas));
        viewport.SetPivot({0, 0});
        viewport.SetSizeDelta({200, 100});
        viewport.SetPosition({0, 0, 0});
        Scroll = viewport.GetSceneObject().AddComponent<ScrollView>();
        Content = &RectOf(*CreateUiObject("content", &viewport.GetSceneObject()));
        // Anchored to the viewport's top-left corner with the pivot in the same corner, so the
        // anchored position is exactly how far the content has been scrolled.
        Content->SetAnchors({0, 1}, {0, 1});
        Content->SetPivot({0, 1});
        Content->SetSizeDelta({600, 400});
        Scroll->SetContent(Content);
    }
    // The content overhangs by 400 across and 300 down, so this runs from x 0 at the left end to
    // -400 at the right, and from y -300 at the top to 0 at the bottom.
    glm::vec2 ContentMin() const { return XY(Content->WorldCorners()[0]); }

    ScrollView* Scroll;
    RectTransform* Content;
};

TEST_F(ScrollViewTest, ContentFollowsTheNormalizedPosition) {
    EXPECT_TRUE(Near(Scroll->ViewportSize(), {200, 100}));
    EXPECT_TRUE(Near(Scroll->ContentSize(), {600, 400}));
    // The content's top is on the viewport's top at 100, and 100 - 400 = -300.
    EXPECT_TRUE(Near(ContentMin(), {0, -300})) << "starts at the top-left: (0, 1)";

    std::vector<glm::vec2> seen;
    Scroll->OnValueChanged().Add([&seen](glm::vec2 v) { seen.push_back(v); });
    Scroll->SetNormalizedPosition({1, 0});
    EXPECT_TRUE(Near(ContentMin(), {-400, 0})) << "right end on the viewport's right edge, bottom on its bottom";
    Scroll->SetNormalizedPosition({0.25f, 0.5f});
    // A quarter of the 400 overhang to the left, and half of the 300 below.
    EXPECT_TRUE(Near(ContentMin(), {-100, -150}));
    // Held to 0 to 1 on each axis, so this is (0, 1) again, and it is reported with the corrected
    // values.
    Scroll->SetNormalizedPosition({-3, 7});
    EXPECT_TRUE(Near(ContentMin(), {0, -300}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(Near(seen.back(), {0, 1}));

    Scroll->SetHorizontal(false);
    Scroll->SetNormalizedPosition({1, 0});
    EXPECT_TRUE(Near(ContentMin(), {0, 0})) << "an axis that does not scroll stays put";
    // The value is stored even though the content did not move along that axis.
    EXPECT_EQ(Scroll->HorizontalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollViewTest, DragsAndTheWheelMoveTheContentClampedAndTheViewportClipsDrawingAndRays) {
    auto* events = SceneObject::Create("events")->AddComponent<EventSystem>(World.World->Touch());
    Scroll->GetSceneObject().AddComponent<Image>(); // the viewport's background takes rays
    auto* inside = MakeImage("inside", &Content->GetSceneObject(), {10, 10}, {50, 50})->GetSceneObject().AddComponent<ClickCounter>();
    // It is a child of the content and inside the screen, so nothing but the clipping can keep it
    // from being hit.
    MakeImage("outside", &Content->GetSceneObject(), {300, 10}, {50, 50}); // right of the viewport
    ASSERT_TRUE(Near(ContentMin(), {0, -300}));
    EXPECT_EQ(HitNames({20, 20}), (std::vector<std::string>{"inside", "scroll"}));
    EXPECT_TRUE(HitNames({320, 20}).empty()) << "what the viewport clips takes no rays";
    UiRect clip;
    // Asked for the content's object, whose nearest clip is the viewport, given in screen pixels.
    ASSERT_TRUE(ClipRectOf(*inside->GetSceneObject().Parent(), clip));
    EXPECT_EQ(clip, (UiRect{{0, 0}, {200, 100}}));

    // A drag that starts on a clickable child scrolls and clicks nothing.
    auto& touch = World.World->Touch();
    touch.SetPointer(0, true, {30, 30});
    World.Tick();
    // The pointer leaves the viewport on the way, which does not end the drag.
    for (float x : {20.0f, 0.0f, -70.0f}) {
        touch.SetPointer(0, true, {x, 80});
        World.Tick();
    }
    touch.SetPointer(0, false, {-70, 80});
    World.Tick();
    EXPECT_EQ(inside->Clicks, 0);
    // From (30, 30) to (-70, 80) the pointer moved by (-100, 50), and the content's corner moved
    // from (0, -300) by the same amount.
    EXPECT_TRUE(Near(ContentMin(), {-100, -250})) << "the content follows the pointer";
    EXPECT_FALSE(events->IsDragging(0));

    // Dragged past the end it stops there.
    touch.SetPointer(0, true, {150, 50});
    World.Tick();
    // A pull of 1000 pixels down, far more than the 50 that are left in that direction.
    touch.SetPointer(0, true, {150, -950});
    World.Tick();
    touch.SetPointer(0, false, {150, -950});
    World.Tick();
    EXPECT_TRUE(Near(ContentMin(), {-100, -300})) << "the top stays on the viewport's top";

    // The wheel: a step toward the user moves on down the content, clamped at its bottom.
    Scroll->ScrollSensitivity = 100;
    touch.ReportScroll({50, 50}, {0, -1});
    World.Tick();
    // One step times the sensitivity of 100 lifts the content from -300 to -200.
    EXPECT_TRUE(Near(ContentMin(), {-100, -200}));
    touch.ReportScroll({50, 50}, {0, -5});
    World.Tick();
    // Five steps would lift it by 500, but just 200 were left.
    EXPECT_TRUE(Near(ContentMin(), {-100, 0}));
    // The moves by drag and wheel are carried back into the normalized position: 100 / 400 across,
    // and 0 at the bottom.
    EXPECT_TRUE(Near(Scroll->NormalizedPosition(), {0.25f, 0}));
    touch.ReportScroll({50, 50}, {0, 2});
    World.Tick();
    EXPECT_TRUE(Near(ContentMin(), {-100, -200}));
}

TEST_F(ScrollViewTest, ContentNoLargerThanTheViewportStaysPut) {
    Content->SetSizeDelta({150, 400});
    // Placed off the edge on purpose, so that any attempt to align the narrow content would be
    // seen.
    Content->SetAnchoredPosition({20, 0});
    Scroll->SetNormalizedPosition({1, 0});
    // At 150 the content fits the width of 200, so x keeps its 20, while the taller axis still
    // scrolls to the bottom.
    EXPECT_TRUE(Near(ContentMin(), {20, 0}));
    Content->SetSizeDelta({600, 400});
    // Applies the stored position (1, 0) to the new size: now that there is an overhang of 400
    // again, the content goes to its right end.
    Scroll->UpdateContentPosition();
    EXPECT_TRUE(Near(ContentMin(), {-400, 0}));
}

TEST_F(UiTest, ACastSkipsAnInactiveBranchAndSeesItAgainOnceActive) {
    auto* canvas = MakeCanvas("canvas");
    auto* branch = CreateUiObject("branch", canvas);
    RectOf(*branch).Stretch();
    auto* twig = CreateUiObject("twig", branch);
    RectOf(*twig).Stretch();
    MakeImage("leaf", twig, {0, 0}, {100, 100});
    MakeImage("base", canvas, {0, 0}, {100, 100});
    const std::vector<std::string> both{"base", "leaf"};
    EXPECT_EQ(HitNames({10, 10}), both);
    branch->SetActive(false);
    EXPECT_EQ(HitNames({10, 10}), std::vector<std::string>{"base"});
    // Switched off while its parent is inactive, so no change of its effective state happens at
    // this moment. It must still be remembered when the branch comes back.
    twig->SetActive(false);
    branch->SetActive(true);
    EXPECT_EQ(HitNames({10, 10}), std::vector<std::string>{"base"}) << "inactive itself below an active parent";
    twig->SetActive(true);
    EXPECT_EQ(HitNames({10, 10}), both);
    // Moving the branch moves where its leaf is hit, through the cached world poses.
    RectOf(*branch).SetAnchoredPosition({200, 0});
    // The leaf is two levels below the moved element and now covers x 200 to 300, where the other
    // image does not reach.
    EXPECT_EQ(HitNames({210, 10}), std::vector<std::string>{"leaf"});
}

// The cast looks only at the graphics listed as ray targets; the walk over every active object in
// drawing order is its oracle. Random switches, moves, additions and removals over a tree of
// full-screen images must leave the two agreeing on every hit and its order.
TEST_F(UiTest, TheListedRayTargetsAgreeWithAWalkOverEveryActiveObject) {
    auto* canvas = MakeCanvas("canvas");
    // A fixed seed replays the same sequence, so a failing round can be reproduced.
    std::mt19937 random(20261228);
    // The collection must not be empty, since size() - 1 would wrap around. The objects always
    // hold the canvas, and the calls with graphics check for an empty list first.
    auto pick = [&random](auto& items) { return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)]; };
    std::vector<SceneObject*> objects{canvas};
    for (int i = 0; i < 60; ++i) {
        // The parent is any object made so far, which gives a tree of random depth.
        auto* object = CreateUiObject("o" + std::to_string(i), pick(objects));
        RectOf(*object).Stretch();
        // A third of the objects carry no graphic, so the tree also has plain parents in between.
        if (i % 3 != 0) object->AddComponent<Image>();
        objects.push_back(object);
    }
    // Topmost first: the objects in reverse drawing order, each object's graphics in their own order.
    auto walked = [] {
        std::vector<std::vector<const Graphic*>> byObject;
        for (auto* object : SceneManager::Current().AllObjects(false)) {
            // Such an object still exists until the frame ends, but a cast must already leave it
            // out.
            if (object->IsDestroyRequested()) continue;
            // One group for each object, so that the objects can be reversed while two images on
            // the same object keep their own order.
            byObject.emplace_back();
            for (auto* graphic : object->GetComponents<Graphic>()) {
                if (graphic->IsActiveAndEnabled() && graphic->RaycastTarget()) byObject.back().push_back(graphic);
            }
        }
        std::vector<const Graphic*> hits;
        for (auto it = byObject.rbegin(); it != byObject.rend(); ++it) hits.insert(hits.end(), it->begin(), it->end());
        return hits;
    };
    auto cast = [] {
        std::vector<const Graphic*> hits;
        // The graphics are compared by pointer, since one object can hold several with the same
        // name.
        for (const auto& hit : GraphicRaycaster::RaycastAll({400, 300})) hits.push_back(hit.HitGraphic);
        return hits;
    };
    for (int round = 0; round < 300; ++round) {
        auto* object = pick(objects);
        // Fetched anew in each round, because earlier rounds may have added or destroyed
        // components.
        auto graphics = object->GetComponents<Graphic>();
        switch (std::uniform_int_distribution<int>(0, 7)(random)) {
        // The canvas is left alone here and in the cases below that would move or destroy it, so
        // there is always a root to cast on.
        case 0: if (object != canvas) object->SetActive(!object->ActiveSelf()); break;
        case 1: if (!graphics.empty()) { auto* g = pick(graphics); g->SetEnabled(!g->Enabled()); } break;
        case 2: if (!graphics.empty()) { auto* g = pick(graphics); g->SetRaycastTarget(!g->RaycastTarget()); } break;
        case 3: if (object != canvas) object->GetTransform().SetSiblingIndex(std::uniform_int_distribution<int>(0, 3)(random)); break;
        case 4: {
            auto* parent = pick(objects);
            bool below = false;
            // Walks from the new parent up to the root. If it meets the object itself, the move
            // would hang the object below its own subtree, so it is skipped.
            for (auto* node = parent; node; node = node->Parent()) below = below || node == object;
            if (object != canvas && !below) object->GetTransform().SetParent(&parent->GetTransform(), false);
            break;
        }
        case 5: object->AddComponent<Image>(); break;
        case 6: if (!graphics.empty()) DestroyImmediate(pick(graphics)); break;
        case 7:
            // Just childless objects are destroyed; otherwise descendants would go with them and
            // leave dead pointers in the list.
            if (object != canvas && object->ChildCount() == 0) {
                // Taken out first, so that no later round can pick an object that is gone or on
                // its way out.
                std::erase(objects, object);
                if (round % 2) DestroyImmediate(object);
                else Destroy(object); // asked for, gone at the end of the frame: no longer hit
            }
            break;
        }
        // Stops at the first difference, whose round number tells which change caused it.
        ASSERT_EQ(cast(), walked()) << "round " << round;
        // A frame ends just every tenth round, so objects asked to be destroyed stay around for
        // several comparisons before they are really removed.
        if (round % 10 == 9) World.Tick();
    }
}

} // namespace
