/*
 * Checks on a headless world that a line's points go through the whole transform of its element
 * and that the line stays out of ray casts. The fixture sets the shared screen size to 800 by 600
 * and puts the earlier size back when it is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLine.h"
#include "support/HeadlessWorld.h"

namespace {

using namespace Engine;
using namespace Engine::Ui;

class UiLineTest : public ::testing::Test {
protected:
    UiLineTest() { CanvasScreen::SetSize({800.0f, 600.0f}); }
    ~UiLineTest() override { CanvasScreen::SetSize(_savedScreen); }

    // Initialised before the constructor body runs, so it holds the size from before SetSize.
    glm::vec2 _savedScreen = CanvasScreen::Size();
    Testing::HeadlessWorld World;
};

// The points follow the element: placed, scaled and rotated with it; and a line never takes a
// ray, whatever its raycast flag, so what lies under it stays reachable.
TEST_F(UiLineTest, PointsFollowTheElementAndTheLineTakesNoRays) {
    auto* canvas = CreateUiObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    auto& under = RectOf(*CreateUiObject("Under", canvas));
    under.SetPivot({0.0f, 0.0f});
    under.SetSizeDelta({800.0f, 600.0f});
    under.SetPosition({0.0f, 0.0f, 0.0f});
    under.GetSceneObject().AddComponent<Image>();
    auto* object = CreateUiObject("Line", canvas);
    auto& rect = RectOf(*object);
    rect.SetSizeDelta({400.0f, 400.0f});
    rect.SetPosition({100.0f, 200.0f, 0.0f});
    auto* line = object->AddComponent<UiLine>();
    line->SetPoints({{0.0f, 0.0f}, {50.0f, 10.0f}});
    line->SetRaycastTarget(true);
    auto points = line->WorldPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].x, 100.0f);
    EXPECT_FLOAT_EQ(points[0].y, 200.0f);
    EXPECT_FLOAT_EQ(points[1].x, 150.0f);
    EXPECT_FLOAT_EQ(points[1].y, 210.0f);
    rect.SetLocalScale({2.0f, 2.0f, 1.0f});
    rect.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    points = line->WorldPoints();
    // Doubling turns (50, 10) into (100, 20), the quarter turn makes that (-20, 100), and the
    // element's position (100, 200) is added last.
    EXPECT_NEAR(points[1].x, 100.0f - 20.0f, 1e-3f);
    EXPECT_NEAR(points[1].y, 200.0f + 100.0f, 1e-3f);
    // The point lies inside the line's own rectangle as well, so a single hit named Under shows
    // that the line was passed over.
    auto hits = GraphicRaycaster::RaycastAll({110.0f, 205.0f});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().Object->Name(), "Under");
    // A negative width is stored as zero.
    line->SetWidth(-3.0f);
    EXPECT_EQ(line->Width(), 0.0f);
}

} // namespace
