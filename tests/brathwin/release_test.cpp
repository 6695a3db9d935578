#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BrathwinFixture.h"
#include "engine/physics/Rigidbody.h"
#include "games/Brathwin/Content/Layout.h"

namespace {

using namespace BrathwinTesting;
using Release = Games::Brathwin::Logic::ItemReleasingLogic;
namespace Layout = Games::Brathwin::Content::Layout;

TEST(BrathwinRelease, TheQuotaIsCutTowardZeroAndTheSmallestIntegerWhenTheQuotientIsNoNumber) {
    struct Case {
        float Jar, Item, Multiplier;
        std::int32_t Expected;
    };
    constexpr auto Smallest = std::numeric_limits<std::int32_t>::min();
    const std::vector<Case> cases{
        {10.0f, 0.5f, 1.5f, 30},      {29.99f, 1.0f, 1.0f, 29},   {1.2f, 0.05f, 1.0f, 24}, {1.0f, 0.0f, 1.0f, Smallest},
        {0.0f, 0.0f, 1.0f, Smallest}, {1e30f, 1e-10f, 1.0f, Smallest}, {-5.5f, 1.0f, 1.0f, -5}};
    for (const auto& c : cases) EXPECT_EQ(Release::Quota(c.Jar, c.Item, c.Multiplier), c.Expected) << c.Jar << " / " << c.Item;
}

// The pack faces the player (yaw 180) and is rolled about its own forward axis: it pours while
// the roll lies strictly between 90 and 225 degrees.
class BrathwinTiltTest : public BrathwinTest {};

TEST_F(BrathwinTiltTest, ThePackCountsAsTippedOverBetweenNinetyAndTwoHundredTwentyFiveDegreesOfRoll) {
    struct Case {
        float Roll;
        bool Tipped;
    };
    const std::vector<Case> cases{{0.0f, false}, {60.0f, false}, {89.0f, false}, {90.0f, false}, {91.0f, true},
                                  {150.0f, true}, {180.0f, true}, {224.0f, true}, {226.0f, false}, {300.0f, false}};
    auto* object = Engine::SceneObject::Create("pack");
    for (const auto& c : cases) {
        object->GetTransform().SetEulerAngles({0.0f, 180.0f, c.Roll});
        EXPECT_EQ(Release::IsTippedOver(object->GetTransform()), c.Tipped) << c.Roll;
    }
    Engine::DestroyImmediate(object);
    EXPECT_FLOAT_EQ(Release::SignedAngle({0, 0, 0}, {0, -1, 0}, {0, 0, 1}), 0.0f);
}

// A pack that is always fully over (a curve of constant 1 and a roll of 180) and a jar that takes
// a hundred items of ten a second, so the release runs from the first frame of pouring.
class BrathwinReleaseFlowTest : public BrathwinTest {
protected:
    static ShellOptions Options() {
        ShellOptions options = ShellOptions::WithAnalytics();
        options.Resources["Definitions/Brathwin/Packs"] =
            R"({"Packs": {"P": {"ObjectTemplate": "Pack_01", "Height": 0.9}}, "MaxRotation": 180,
                "RotationCurve": {"Keyframes": [{"Time": 0, "Value": 1}]}})";
        options.Resources["Definitions/Brathwin/Jars"] = R"({"Jars": {"J": {"ObjectTemplate": "Jar_02", "Height": 1.2, "Volume": 100}}})";
        options.Resources["Definitions/Brathwin/Items"] =
            R"({"Items": {"I": {"ObjectTemplates": ["Candy_01", "Penne"], "ItemsPerSecond": 10, "Volume": 1}}})";
        options.Resources["Definitions/Brathwin/Levels"] = R"({"Levels": [{"Steps": [{"Jar": "J", "Pack": "P", "Item": "I", "ShelfPivotIndex": 0}]}]})";
        return options;
    }
    BrathwinReleaseFlowTest() : BrathwinTest(Options()) {}
};

TEST_F(BrathwinReleaseFlowTest, ATippedPackGetsOneItemAFrameTheFrameTimeWorthAndNoMoreThanTwiceTheRate) {
    StoreConfirmed(true);
    LaunchAndStart();
    ASSERT_GE(FramesUntil([this] { return Switching().CurrentMode() == Mode::Spilling; }), 0);
    Frames(2);
    auto& pack = Engine::Deref(Switching().CurrentPack());
    ASSERT_TRUE(Release::IsTippedOver(pack.GetTransform()));
    // At 60 frames a second, one item each frame.
    for (int frame = 0; frame < 5; ++frame) {
        const int before = Release().Created();
        Frames(1);
        EXPECT_EQ(Release().Created(), before + 1);
    }
    // A frame of a quarter second: 0.25 x 10, cut down, and one more.
    const int before = Release().Created();
    ASSERT_LE(pack.ItemsCount() + 3, 20);
    Shell.World.Tick(1, 0.25f);
    EXPECT_EQ(Release().Created(), before + 3);
    // Never more than twice the rate inside the pack.
    for (int frame = 0; frame < 8; ++frame) {
        const int earlier = Release().Created();
        Shell.World.Tick(1, 0.25f);
        EXPECT_LE(Release().Created() - earlier, 3);
        EXPECT_LE(pack.ItemsCount(), 20);
    }
    // Items are made inside the pack's volume and belong to it until they fall out.
    for (auto& item : SceneBuild().GoItems()) ASSERT_TRUE(item.Get());
}

TEST_F(BrathwinReleaseFlowTest, ItemsBelowTheDeadPlaneGoAndTheOthersStay) {
    StoreConfirmed(true);
    LaunchAndStart();
    auto& items = SceneBuild().GoItems();
    auto* resting = Engine::SceneObject::Create("Resting");
    resting->GetTransform().SetPosition({0.0f, -2.0f, 0.0f});
    auto* fallen = Engine::SceneObject::Create("Fallen");
    fallen->GetTransform().SetPosition({0.0f, -2.01f, 0.0f});
    items.emplace_back(resting);
    items.emplace_back(fallen);
    Engine::Ref<Engine::SceneObject> fallenRef(fallen);
    Frames(2);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Get(), resting);
    EXPECT_FALSE(fallenRef.Get());
}

// The jar's settling: every recorded item loses its body within three seconds in the jar (one
// that never sleeps after exactly that), keeps its collider, and stays recorded: losing the
// body raises no exit from the jar's trigger.
TEST_F(BrathwinReleaseFlowTest, ItemsInTheJarLoseTheirBodyByTheirTimeInItAndStayRecordedWithoutAnExit) {
    Launch();
    auto resources = DependencyScope::Application().Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    auto* jarObject = resources->LoadResourcePreloaded<Engine::ObjectTemplate>("Jar_02")->Instantiate();
    auto& jar = *jarObject->GetComponent<Bw::Behaviours::JarBehaviour>();
    jar.CollectItemsForReparent = true;
    auto drop = [&](const char* name, glm::vec3 at) {
        auto* object = resources->LoadResourcePreloaded<Engine::ObjectTemplate>(name)->Instantiate();
        object->GetTransform().SetPosition(at);
        return object->GetComponent<Bw::Behaviours::ItemBehaviour>();
    };
    auto* calm = drop("Marshmallow_01", {-0.25f, 0.4f, 0.0f});
    auto* jittery = drop("Candy_01", {0.25f, 0.4f, 0.0f});
    EXPECT_EQ(calm->Rigidbody()->SolverIterations(), 2);
    // Never slow enough to sleep.
    jittery->Rigidbody()->SetSleepThreshold(0.0f);

    int calmFrames = -1;
    int jitteryFrames = -1;
    for (int frame = 0; frame < 300 && jitteryFrames < 0; ++frame) {
        Frames(1);
        if (calmFrames < 0 && !calm->Rigidbody()) calmFrames = frame + 1;
        if (jitteryFrames < 0 && !jittery->Rigidbody()) jitteryFrames = frame + 1;
    }
    ASSERT_GT(calmFrames, 0);
    ASSERT_GT(jitteryFrames, 0);
    // The jar's kinematic body keeps what rests on it awake, so both settle by their time in
    // the jar (an item that did sleep would go after a quarter second of sleep).
    EXPECT_LE(calmFrames / 60.0, 3.0 + 0.1);
    EXPECT_NEAR(jitteryFrames / 60.0, 3.0, 0.1);
    ASSERT_NE(jar.DataOf(calm), nullptr);
    EXPECT_TRUE(jar.DataOf(calm)->Relaxed);
    EXPECT_TRUE(jar.DataOf(jittery)->Relaxed);
    EXPECT_FLOAT_EQ(jar.DataOf(jittery)->SleepTime, 0.0f);
    EXPECT_NE(calm->Collider(), nullptr);
    Frames(30);
    EXPECT_EQ(jar.ItemCount(), 2u);

    jar.CollectItemsForReparent = false;
    jar.RemovePhysicsFromItems();
    jar.ReparentItems();
    EXPECT_EQ(calm->Collider(), nullptr);
    EXPECT_EQ(calm->GetTransform().Parent(), &jarObject->GetTransform());
}

// The jar goes through its items in the order they fell in, whatever order they were made in: a
// seeded run must not depend on where the items happen to lie in memory.
TEST_F(BrathwinReleaseFlowTest, TheJarStripsAndCarriesItsItemsInTheOrderTheyFellIn) {
    Launch();
    auto resources = DependencyScope::Application().Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    auto* jarObject = resources->LoadResourcePreloaded<Engine::ObjectTemplate>("Jar_02")->Instantiate();
    auto& jar = *jarObject->GetComponent<Bw::Behaviours::JarBehaviour>();
    jar.CollectItemsForReparent = true;
    std::vector<Bw::Behaviours::ItemBehaviour*> made;
    for (int i = 0; i < 6; ++i) {
        auto* object = resources->LoadResourcePreloaded<Engine::ObjectTemplate>("Candy_01")->Instantiate();
        object->GetTransform().SetPosition({20.0f + 2.0f * static_cast<float>(i), 0.4f, 0.0f}); // beside the jar
        made.push_back(object->GetComponent<Bw::Behaviours::ItemBehaviour>());
    }
    // Dropped into the jar last-made first, one after another.
    std::vector<Bw::Behaviours::ItemBehaviour*> fellIn(made.rbegin(), made.rend());
    for (size_t i = 0; i < fellIn.size(); ++i) {
        auto& transform = fellIn[i]->GetTransform();
        transform.SetPosition({0.0f, 0.5f, 0.0f});
        for (int frame = 0; frame < 60 && jar.ItemCount() <= i; ++frame) Frames(1);
        ASSERT_EQ(jar.ItemCount(), i + 1) << "item " << i << " did not fall into the jar";
    }
    jar.CollectItemsForReparent = false;
    jar.RemovePhysicsFromItems();
    jar.ReparentItems();
    std::vector<Bw::Behaviours::ItemBehaviour*> carried;
    for (int i = 0; i < jarObject->ChildCount(); ++i) {
        if (auto* item = jarObject->Child(i)->GetComponent<Bw::Behaviours::ItemBehaviour>()) carried.push_back(item);
    }
    EXPECT_EQ(carried, fellIn);
}

} // namespace
