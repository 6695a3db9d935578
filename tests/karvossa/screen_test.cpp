#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KarvossaFixture.h"
#include "engine/console/DebugConsole.h"

namespace {

using namespace KarvossaTesting;

class KarvossaScreenTest : public KarvossaTest {
protected:
    // Shelf 0 (left) ABCC, 1 (right) DDD, 2 empty, 3 AAA, 4 BBBB, 5 empty.
    KarvossaScreenTest() : KarvossaTest(Level({"ABCC", "DDD", "", "AAA", "BBBB", ""})) {}
};

TEST_F(KarvossaScreenTest, TheFirstLaunchShowsTheShelvesUnderTheGateAndBuildsTheItemsAFrameLater) {
    LaunchAndStart(false);
    ASSERT_NE(PrivacyDialog(), nullptr);
    auto& screen = TheScreen();
    EXPECT_EQ(screen.WidgetShelves().size(), 6u);
    EXPECT_EQ(screen.LabelMatches()->GetText(), "0");
    EXPECT_FALSE(screen.ItemsBuilt());
    // A tap before the items exist does nothing.
    screen.SelectOrMatch(0);
    EXPECT_EQ(screen.SelectedShelf(), -1);
    Frames(2);
    ASSERT_TRUE(screen.ItemsBuilt());
    ExpectAtRest();
    EXPECT_EQ(ItemAt(0, 0)->Face()->GetSceneObject().GetComponent<Engine::Ui::Image>()->GetSprite()->Name, "Face happy 01 Variant");
    EXPECT_TRUE(ItemAt(0, 0)->FaceAnimation()->IsPlaying());
    // The shelves alternate between the left and the right template.
    EXPECT_NE(PlacePosition(0, 0).x, PlacePosition(1, 0).x);
    EXPECT_LT(PlacePosition(0, 0).x, PlacePosition(0, 3).x) << "a left shelf fills from its left wall";
    EXPECT_GT(PlacePosition(1, 0).x, PlacePosition(1, 3).x) << "a right shelf fills from its right wall";
    // Even a shelf of four alike waits until it is chosen as a target.
    EXPECT_NE(ItemAt(4, 3), nullptr);
    // Confirming closes the gate and nothing else opens.
    Shell.Click(*PrivacyDialog()->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
    Shell.Click(PrivacyDialog()->ButtonPlay()->GetSceneObject());
    Frames(2);
    EXPECT_EQ(PrivacyDialog(), nullptr);
    EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Dialog), 0u);
}

TEST_F(KarvossaScreenTest, TappingTheSameShelfTwiceMarksAndUnmarksItsTopRun) {
    StartPlaying();
    TapShelf(0);
    EXPECT_EQ(TheScreen().SelectedShelf(), 0);
    EXPECT_TRUE(ItemAt(0, 3)->IsSelected());
    EXPECT_TRUE(ItemAt(0, 2)->IsSelected());
    EXPECT_FALSE(ItemAt(0, 1)->IsSelected());
    EXPECT_FALSE(ItemAt(0, 3)->FaceAnimation()->IsPlaying()) << "a marked face stands still";
    TapShelf(0);
    // Playing, the faces move; marked, a face is back at its first pose and stays there.
    Seconds(0.3);
    auto& face = ItemAt(0, 3)->Face()->GetTransform();
    auto moved = [&face] { return std::abs(face.LocalScale().x - 1.0f) > 1e-3f || std::abs(std::sin(glm::radians(face.LocalEulerAngles().z))) > 1e-3f; };
    EXPECT_TRUE(moved());
    TapShelf(0);
    Seconds(0.3);
    EXPECT_FALSE(moved());
    TapShelf(0);
    EXPECT_EQ(TheScreen().SelectedShelf(), -1);
    EXPECT_FALSE(ItemAt(0, 3)->IsSelected());
    EXPECT_TRUE(ItemAt(0, 3)->FaceAnimation()->IsPlaying());
    Seconds(1.5);
    ExpectAtRest();
}

TEST_F(KarvossaScreenTest, MovedItemsLeaveApartAndJumpAlongAnArc) {
    StartPlaying();
    // DDD of shelf 1 onto the empty shelf 2.
    auto* first = ItemAt(1, 2);
    auto* third = ItemAt(1, 0);
    const glm::vec3 start = first->GetTransform().Position();
    const glm::vec3 end = PlacePosition(2, 0);
    Move(1, 2);
    EXPECT_EQ(ItemAt(2, 0), first) << "the top item goes to the lowest place";
    EXPECT_EQ(ItemAt(2, 2), third);
    Seconds(0.3);
    EXPECT_NEAR(third->GetTransform().Position().y, PlacePosition(1, 0).y, 0.01f) << "the third leaves 0.4 s after the first";
    Seconds(0.2);
    // Half way in time (eased in and out, so half way in distance too) and 400 above the line.
    auto middle = first->GetTransform().Position();
    EXPECT_NEAR(middle.x, (start.x + end.x) / 2.0f, 2.0f);
    EXPECT_NEAR(middle.y, (start.y + end.y) / 2.0f + 400.0f, 2.0f);
    Seconds(0.86);
    EXPECT_GT(std::abs(third->GetTransform().Position().x - PlacePosition(2, 2).x), 1.0f) << "still flying at 1.36 s";
    Seconds(0.06);
    ExpectAtRest();
}

TEST_F(KarvossaScreenTest, AClearedShelfDropsItsItemsAndSendsCopiesToTheCounter) {
    StartPlaying();
    // Uncover the A at the bottom of shelf 0, then put it onto the AAA of the right shelf 3.
    Move(0, 2);
    Move(0, 5);
    Seconds(1.5);
    std::vector<Engine::Ref<Item>> cleared{ItemAt(3, 0), ItemAt(3, 1), ItemAt(3, 2), ItemAt(0, 0)};
    std::vector<float> restY;
    for (int place = 0; place < 3; ++place) restY.push_back(PlacePosition(3, place).y);
    restY.push_back(PlacePosition(3, 3).y);
    Move(0, 3);
    for (int place = 0; place < 4; ++place) EXPECT_EQ(ItemAt(3, place), nullptr) << "the cleared widgets left the slots at once";
    EXPECT_EQ(Model().Shelf(3).GetPutableCount(), 4);
    // The move lands after 1 s; then the drops, bottom place first, 0.2 s apart.
    Seconds(1.1);
    EXPECT_LT(cleared[0]->GetTransform().Position().y, restY[0] - 1.0f);
    EXPECT_NEAR(cleared[1]->GetTransform().Position().y, restY[1], 0.01f);
    Seconds(0.12);
    EXPECT_EQ(cleared[0].Get(), nullptr) << "the dropped widget is replaced by its copy";
    EXPECT_NEAR(cleared[1]->GetTransform().Position().y, restY[1] - 40.0f * 0.01f, 1.0f);
    auto copies = [this] { return TheScreen().ContainerItems()->GetComponentsInChildren<Kv::Ui::Widgets::WidgetKarvossaCollectedItem>(true); };
    ASSERT_EQ(copies().size(), 1u);
    // Half way, the copy of an odd (right) shelf bulges 400 to the left of its straight path.
    auto* copy = copies().front();
    const glm::vec3 target = TheScreen().PivotMatchedFace()->GetTransform().Position();
    const glm::vec3 from = PlacePosition(3, 0) - glm::vec3(0.0f, 40.0f, 0.0f);
    Seconds(0.5);
    EXPECT_NEAR(copy->GetTransform().Position().x, (from.x + target.x) / 2.0f - 400.0f, 25.0f);
    EXPECT_EQ(TheScreen().Matches(), 0);
    // 1.8 s after the move landed, all four have arrived.
    Seconds(1.0);
    EXPECT_EQ(TheScreen().Matches(), 3);
    Seconds(0.12);
    EXPECT_EQ(TheScreen().Matches(), 4);
    EXPECT_EQ(TheScreen().LabelMatches()->GetText(), "4");
    Frames(2);
    EXPECT_TRUE(copies().empty());
    ExpectAtRest();
}

TEST_F(KarvossaScreenTest, EmptySourcesMoveNothingButAFullTargetOfOneKindClears) {
    StartPlaying();
    Move(2, 4);
    EXPECT_EQ(Model().Shelf(4).GetPutableCount(), 4);
    Seconds(2.0);
    EXPECT_EQ(TheScreen().Matches(), 4);
    ExpectAtRest();
}

TEST_F(KarvossaScreenTest, MovesDuringAClearingAndOfFlyingItemsEndWithEveryItemAtItsPlace) {
    StartPlaying();
    Move(2, 4); // shelf 4 clears
    Frames(3);
    Move(1, 4); // DDD onto the shelf being cleared
    Frames(10);
    Move(4, 2); // and on again while they fly
    Frames(5);
    Move(0, 1); // CC
    Seconds(3.0);
    ExpectAtRest();
    EXPECT_EQ(TheScreen().Matches(), 4);
}

TEST_F(KarvossaScreenTest, TheStoredProgressNeverChangesWhatIsPlayed) {
    Shell.Store->SetString(Key(), R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Progress": {"Level": 0}})");
    LaunchAndStart(false);
    Engine::Console::DebugConsole::Instance().RunOrThrow("ChangeLevelCommand");
    EXPECT_EQ(Model().Shelves().size(), 6u);
    EXPECT_FALSE(Engine::Console::DebugConsole::Instance().Run("SetLevelCommand 0").Ok);
}

} // namespace
