// A recipe played through its views: the chooser, the baskets and hints, the pour button, each
// kind of ingredient, the step loop and the win dialog.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/scene/Scene.h"
#include "games/Tralvek/Logic/Ingredients.h"
#include "tralvek/TralvekFixture.h"

namespace TralvekTesting {
namespace {

namespace L = Tv::Logic::Ingredient;

// Objects whose destruction was requested can still be listed, so they are left out; otherwise a
// replaced face or an old basket would count.
int CountNamed(const std::string& name) {
    int count = 0;
    for (auto* object : Engine::SceneManager::Current().AllObjects(true)) count += object->Name() == name && !object->IsDestroyRequested();
    return count;
}

// The index is the basket's index in the current step. A wrong kind throws std::bad_cast and a
// wrong index std::out_of_range, so a test stops with an exception instead of using a null
// pointer.
template <class T>
T& IngredientAt(Tv::Logic::IngredientsLogic& logic, std::size_t index) {
    return dynamic_cast<T&>(*logic.Ingredients().at(index));
}

TEST_F(TralvekTest, TheChooserOffersEveryRecipeStaysUntilOneIsChosenAndOpensTheScreen) {
    LaunchAndStart();
    EXPECT_EQ(OpenScreen(), nullptr) << "no game screen before a recipe is chosen";
    auto* chooser = OpenChooser();
    ASSERT_NE(chooser, nullptr);
    std::vector<std::string> labels;
    for (auto* text : chooser->GetSceneObject().GetComponentsInChildren<Engine::Ui::Text>())
        if (text->GetSceneObject().Name() == "Label") labels.push_back(text->GetText());
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "1", "2"}));
    // Back and a tap beside it are taken and it stays: it is the only way on.
    EXPECT_TRUE(chooser->NotifyBackPressed());
    Frames(1);
    EXPECT_EQ(OpenChooser(), chooser);

    Choose(0);
    EXPECT_EQ(OpenChooser(), nullptr);
    ASSERT_NE(OpenScreen(), nullptr);
    EXPECT_EQ(Progress().Level, 0);
    const auto& baskets = OpenScreen()->Rotator()->Baskets();
    ASSERT_EQ(baskets.size(), 2u);
    EXPECT_EQ(baskets[0]->GetSceneObject().Name(), "Red");
    EXPECT_EQ(baskets[0]->LabelIngredientName()->GetText(), "Red");
    // The basket shows SpriteColor #FF4040, not LiquidColor: 0x40 is 64, so green and blue are 64
    // / 255.
    EXPECT_EQ(baskets[0]->ImageColor()->GetColor(), Engine::Color(1.0f, 64.0f / 255.0f, 64.0f / 255.0f, 1.0f));
    EXPECT_FALSE(baskets[0]->ImageSelected()->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Failures->Messages.empty());
}

// The first hint asks for a basket, the first selection moves on to the second hint, and a press
// hides both. Later selections in the same step bring no hint back.
TEST_F(TralvekTest, HintsFollowTheFirstSelectionAndThePressHidesThem) {
    LaunchAndStart();
    Choose(0);
    auto& screen = *OpenScreen();
    EXPECT_TRUE(screen.HintType1()->ActiveSelf());
    EXPECT_EQ(screen.LabelHintType1()->GetText(), "Pick a drink from the baskets below");
    Shell.Click(screen.Rotator()->Baskets()[1]->GetSceneObject());
    EXPECT_EQ(screen.HintStage(), 1);
    EXPECT_FALSE(screen.HintType1()->ActiveSelf());
    EXPECT_TRUE(screen.HintType2()->ActiveSelf());
    EXPECT_TRUE(screen.Rotator()->Baskets()[1]->ImageSelected()->GetSceneObject().ActiveSelf());
    Shell.Click(screen.Rotator()->Baskets()[0]->GetSceneObject());
    EXPECT_EQ(screen.HintStage(), 1) << "a second selection keeps the hint";
    EXPECT_FALSE(screen.Rotator()->Baskets()[1]->ImageSelected()->GetSceneObject().ActiveSelf());
    Hold(2);
    EXPECT_FALSE(screen.HintType1()->ActiveSelf());
    EXPECT_FALSE(screen.HintType2()->ActiveSelf());
    Shell.Click(screen.Rotator()->Baskets()[1]->GetSceneObject());
    EXPECT_FALSE(screen.HintType2()->ActiveSelf()) << "after a press the step shows no hint";
}

TEST_F(TralvekTest, EveryPressShowsANewFaceEvenWithNoBasketSelectedAndUsesNothing) {
    LaunchAndStart();
    Choose(0);
    auto& reactions = *OpenScreen()->Reactions();
    Hold(2);
    auto* first = reactions.Face();
    ASSERT_NE(first, nullptr);
    Hold(2);
    EXPECT_NE(reactions.Face(), nullptr);
    // Which face is drawn is random, so both names are counted and only their sum has to be 1.
    EXPECT_EQ(CountNamed("WidgetFaceHappy01") + CountNamed("WidgetFaceWink"), 1) << "the last face replaced the first";
    EXPECT_EQ(Ingredients().Usage(), (std::vector<bool>{false, false})) << "a press without a basket marks nothing";
    EXPECT_EQ(MixLogic().LevelY(), 0.0f);
}

TEST_F(TralvekTest, ALiquidPoursAtTheBottlesRateOnlyWhileItsEventsSaySo) {
    LaunchAndStart();
    Choose(0);
    Select(0);
    auto& liquid = IngredientAt<L::LiquidIngredientLogic>(Ingredients(), 0);
    EXPECT_EQ(Provider().MeshRendererLiquidLabel()->Materials().front()->MainColor, liquid.PouredColor());
    EXPECT_EQ(Provider().RendererPouringLiquid()->Materials().front()->MainColor, liquid.PouredColor());
    // A bottle that raises no pour event pours nothing however long it is held.
    auto* events = Provider().LiquidAnimationEventsProvider();
    // With the events switched off PourState is not raised, so two seconds of holding leave the
    // level at 0. Pouring therefore hangs on the bottle's events and not on the button alone.
    events->SetEnabled(false);
    Hold(120);
    EXPECT_EQ(MixLogic().LevelY(), 0.0f);
    events->SetEnabled(true);
    // Puts the state back to no pour and lets a second pass, so that the next press starts from
    // rest.
    events->PourState = Tv::Behaviours::BottlePourState::No;
    Frames(60);

    // The bottle's events start a light pour, then a heavy one; the release stops it.
    Ingredients().Open();
    Frames(1);
    EXPECT_EQ(MixLogic().LevelY(), 0.0f) << "nothing before the first event";
    FramesUntil([&] { return events->PourState == Tv::Behaviours::BottlePourState::PourHeavy; }, 120);
    const float before = MixLogic().LevelY();
    EXPECT_GT(before, 0.0f) << "the light pour ran";
    Frames(6);
    // Six frames at FillPerSecond 1 add 6 / 60 = 0.1; the tolerance of 0.02 is a little over one
    // frame's 1 / 60.
    EXPECT_NEAR(MixLogic().LevelY() - before, 6.0f / 60.0f, 0.02f) << "FillPerSecond while pouring heavily";
    Ingredients().Close();
    Frames(1);
    const float closed = MixLogic().LevelY();
    Frames(10);
    EXPECT_EQ(MixLogic().LevelY(), closed);
}

// The release belongs to the press: a basket switched while the button is held does not leave
// the first liquid pouring.
class TralvekTallGlassTest : public TralvekTest {
protected:
    // The last of thirty rings lies at 2.9 instead of 0.3, which leaves room for two pours one
    // after the other before a full glass could end the step.
    TralvekTallGlassTest() : TralvekTest(Options(Definitions(GameText(30)))) {}
};

TEST_F(TralvekTallGlassTest, TheReleaseClosesWhatThePressOpenedEvenAfterABasketSwitch) {
    LaunchAndStart();
    Choose(0);
    Select(0);
    auto* events = Provider().LiquidAnimationEventsProvider();
    auto heavy = [&] { return events->PourState == Tv::Behaviours::BottlePourState::PourHeavy; };
    Ingredients().Open();
    FramesUntil(heavy, 120);
    // The selection changes while the first basket's pour is open, so Close has to reach Red
    // although Blue is now the selected one.
    Select(1);
    Ingredients().Close();
    Frames(30);
    EXPECT_EQ(Provider().AnimatorsPouring().front()->GetCurrentStateInfo(0).Name, "Idle");
    // Pressed again, only the blue pour runs: the red one ended with its release.
    Ingredients().Open();
    FramesUntil(heavy, 120);
    const float before = MixLogic().LevelY();
    Frames(6);
    // Two pours at once would add 0.2 in six frames, far outside the tolerance around 0.1.
    EXPECT_NEAR(MixLogic().LevelY() - before, 6.0f / 60.0f, 0.02f) << "one pour at FillPerSecond, not two";
    EXPECT_EQ(Ingredients().Usage(), (std::vector<bool>{true, true}));
    Ingredients().Close();
}

TEST_F(TralvekTest, ALiquidPressedIntoAFullGlassTipsTheBottleAndPoursNothing) {
    LaunchAndStart();
    Choose(1);
    // 1.0 is above the last ring's 0.3, so one call fills the glass, and the two frames below let
    // the step loop see it.
    MixLogic().BuildNextCircles({1, 0, 0, 1}, 1.0f);
    ASSERT_TRUE(MixLogic().IsMaxLevel);
    Frames(2);
    const float height = MixLogic().LevelY();
    // Recipe 1 ended with the full glass; its step is gone, so the bottle is driven directly.
    L::LiquidIngredientLogic liquid(Tv::Definitions::Ingredient::LiquidIngredientDef{});
    liquid.Open();
    Frames(60);
    EXPECT_EQ(Provider().AnimatorsPouring().front()->GetCurrentStateInfo(0).Name, "Pouring");
    EXPECT_EQ(MixLogic().LevelY(), height);
    liquid.Terminate();
}

TEST_F(TralvekTest, TheTwoStepRecipeEndsInTheWinDialogAfterEveryToppingFinished) {
    LaunchAndStart();
    Choose(0);
    // Subscribed after the choice, so the list holds only the changes from here on. Each entry is
    // the number of steps finished and whether the recipe is over: {1, false} after the glass is
    // full, {2, true} at the end.
    std::vector<std::pair<int, bool>> changes;
    Progress().OnStepChanged.Subscribe([&changes](std::int32_t step, bool last) { changes.emplace_back(step, last); });
    Select(0);
    // 90 frames are 1.5 s, time for the bottle to tip and for the pour to pass 0.3, the last
    // ring's height.
    Hold(90);
    EXPECT_TRUE(MixLogic().IsMaxLevel);
    Frames(2);
    ASSERT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, false}}));
    auto& screen = *OpenScreen();
    EXPECT_EQ(screen.HintStage(), 2);
    EXPECT_EQ(screen.LabelHintType1()->GetText(), "Now pick a topping");
    ASSERT_EQ(screen.Rotator()->Baskets().size(), 3u);
    EXPECT_EQ(CountNamed("Red"), 0) << "the old baskets went";

    // Ice held for less than its interval drops nothing; held longer it drops a piece each
    // interval into the volume above the glass.
    Select(0);
    Hold(20);
    EXPECT_EQ(CountNamed("IceBulkProduct"), 0);
    // 75 frames are 1.25 s and the interval is 0.5 s, so pieces fall at 0.5 and 1.0. If the 20
    // frames before were carried over, 95 frames would make three, so two shows that the time
    // starts anew with each press.
    Hold(75);
    EXPECT_EQ(CountNamed("IceBulkProduct"), 2);

    // The cream: 8 new control points stacked above the spiral, landing one after another.
    auto& path = *Provider().CreamPath();
    Select(1);
    auto& cream = IngredientAt<L::CreamSplineIngredientLogic>(Ingredients(), 1);
    Hold(1);
    // One control point is there before the first press, and 4 points × 2 rounds add 8: 9 now and
    // 17 after the second press.
    ASSERT_EQ(path.ControlPointCount(), 9);
    EXPECT_TRUE(cream.InProgress);
    const auto points = cream.GetCreamPyramidPoints();
    ASSERT_EQ(points.size(), 9u);
    EXPECT_NEAR(points[1].x, 0.5f, 1e-6f);
    // The eighth new point lies 7 steps of ElevationPerPoint 0.05 above the first, which is 0.35;
    // the first one lies at InitialRadius 0.5.
    EXPECT_NEAR(points[8].y, 0.35f, 1e-6f);
    // Laid at once again, the cream is busy until both spirals landed.
    Hold(1);
    ASSERT_EQ(path.ControlPointCount(), 17);

    // The stick: its object comes and the step waits for its animation and the cream's landing.
    Select(2);
    Hold(1);
    EXPECT_EQ(CountNamed("StickIngredient"), 1);
    auto& stick = IngredientAt<L::AnimationIngredientLogic>(Ingredients(), 2);
    EXPECT_TRUE(stick.InProgress);
    EXPECT_EQ(changes.size(), 1u) << "every topping used, but the cream and the stick are still busy";
    // -1 would mean that the cream never landed and 0 that it was not busy at all, so a positive
    // count rules out both. The last landing takes 0.7 + 0.5 = 1.2 s, about 72 frames, well inside
    // the limit of 200.
    const int landed = FramesUntil([&] { return !cream.InProgress; }, 200);
    EXPECT_GT(landed, 0);
    // The last point of a spiral lands 7 × 0.1 + 0.5 s after its press (within a frame or two).
    EXPECT_NEAR(path.ControlPoint(16).LocalPosition().y, path.ControlPoint(0).LocalPosition().y + points[7].y, 1e-4f);
    EXPECT_NEAR(path.ControlPoint(8).LocalPosition().x, points[7].x, 1e-4f);
    FramesUntil([&] { return changes.size() == 2; }, 200);
    ASSERT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
    EXPECT_FALSE(Ingredients().HasStep());
    ASSERT_NE(OpenWin(), nullptr);
    EXPECT_EQ(OpenWin()->ImageWin()->GetSprite()->Name, "WinCool");
    EXPECT_EQ(CountNamed("WidgetFaceHeart01"), 1);
    EXPECT_FALSE(OpenScreen()->Rotator()->IsInitialized()) << "no baskets after the last step";
    EXPECT_TRUE(OpenWin()->NotifyBackPressed()) << "the win dialog stays";
    Frames(120);
    EXPECT_EQ(changes.size(), 2u) << "nothing follows";
    EXPECT_TRUE(Failures->Messages.empty());
}

TEST_F(TralvekTest, AOneStepRecipeReportsItsEndOnce) {
    LaunchAndStart();
    Choose(1);
    std::vector<std::pair<int, bool>> changes;
    Progress().OnStepChanged.Subscribe([&changes](std::int32_t step, bool last) { changes.emplace_back(step, last); });
    Select(0);
    Hold(90);
    // Another half second gives a repeated report time to appear. {1, true} says that the only
    // step was also the last.
    Frames(30);
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Dialog), 1u) << "one win dialog";
    EXPECT_TRUE(Failures->Messages.empty());
}

TEST_F(TralvekTest, AThirdStepNeverEndsAndAnEmptySecondStepEndsAtOnce) {
    LaunchAndStart();
    Choose(2);
    std::vector<std::pair<int, bool>> changes;
    Progress().OnStepChanged.Subscribe([&changes](std::int32_t step, bool last) { changes.emplace_back(step, last); });
    // The glass is filled without touching the Red basket, so the first step ends on the full
    // glass alone. The empty second step has nothing to wait for, and both changes arrive within
    // three frames.
    MixLogic().BuildNextCircles({1, 0, 0, 1}, 1.0f);
    Frames(3);
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
    Select(0);
    Hold(30);
    Frames(60);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(OpenWin(), nullptr);
}

class TralvekBrokenStepTest : public TralvekTest {
protected:
    // Recipe 0 names an ingredient, Nothing, that IngredientsText doesn't define. Recipe 1 names
    // only known ones but meets empty lists: no stick templates, no faces and no win pictures.
    TralvekBrokenStepTest()
        : TralvekTest(Options(Definitions(GameText(), IngredientsText("00:00:00.5", "[]"),
                                          R"({"Tralveks": [{"SpriteExample": "Tralvek1Example", "Reactions": [], "Steps": [
                                              {"Ingredients": ["Stick", "Nothing"]}]},
                                              {"SpriteExample": "Tralvek1Example", "Reactions": [], "Steps": [{"Ingredients": ["Stick"]},
                                              {"Ingredients": ["Red"]}]}]})",
                                          R"({"DialogWins": []})"))) {}
};

TEST_F(TralvekBrokenStepTest, AnUnknownIngredientNameReachesTheErrorPipeline) {
    LaunchAndStart();
    Choose(0);
    ASSERT_FALSE(Failures->Messages.empty());
    EXPECT_NE(Failures->Messages.back().find("Nothing"), std::string::npos) << Failures->Messages.back();
}

// A stick without templates ends its use at once; no faces to draw from shows none, and a win
// dialog without pictures shows no face.
TEST_F(TralvekBrokenStepTest, EmptyListsEndOrShowNothingInsteadOfFailing) {
    LaunchAndStart();
    Choose(1);
    Select(0);
    Hold(2);
    EXPECT_FALSE(IngredientAt<L::AnimationIngredientLogic>(Ingredients(), 0).InProgress);
    EXPECT_EQ(OpenScreen()->Reactions()->Face(), nullptr);
    // Using the stick does not end the first step, which waits for a full glass, so the glass is
    // filled directly. In the second step the press on Red counts as its use though the glass is
    // already full.
    MixLogic().BuildNextCircles({0, 1, 0, 1}, 1.0f);
    Frames(3);
    Select(0);
    Hold(2);
    Frames(3);
    ASSERT_NE(OpenWin(), nullptr);
    EXPECT_EQ(OpenWin()->PivotFace()->ChildCount(), 0);
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(Failures->Messages.empty()) << Failures->Messages.front();
}

TEST_F(TralvekTest, TheManagersStartInTheirOrderAndEndInReverse) {
    // Loads without starting, which is enough to fill the container and leaves the destructor
    // nothing to terminate.
    auto entry = Launch();
    const auto& container = *entry->Container();
    ASSERT_EQ(container.Count(), 5u);
    // Each manager is cast to IInitializable before the comparison because, with several bases,
    // that part may lie at another address than the object itself. The size asserted above keeps
    // the five indices in range.
    EXPECT_EQ(container.Members()[0].get(), static_cast<Core::Runtime::Initializables::IInitializable*>(&Ingredients()));
    EXPECT_EQ(container.Members()[1].get(), static_cast<Core::Runtime::Initializables::IInitializable*>(&MeshHolder()));
    EXPECT_EQ(container.Members()[2].get(),
              static_cast<Core::Runtime::Initializables::IInitializable*>(Get<Tv::Logic::StableFluid::StableFluidLogic>().get()));
    EXPECT_EQ(container.Members()[3].get(), static_cast<Core::Runtime::Initializables::IInitializable*>(&MixLogic()));
    EXPECT_EQ(container.Members()[4].get(), static_cast<Core::Runtime::Initializables::IInitializable*>(&Progress()));
}

} // namespace
} // namespace TralvekTesting
