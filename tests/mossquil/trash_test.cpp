/*
 * Starts the module with a replaced trash file and then checks the scene it builds, the way it
 * fails, and how a puddle reacts to cleaning. The JSON passed to the fixture's constructor decides
 * which kinds can be drawn, so each derived fixture is one bad or good file. A confirmed record is
 * stored before the launch, because the tests start the module without answering any dialog. The
 * failure tests split launch and start, while the others run both in one call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "MossquilFixture.h"

namespace {

using namespace MossquilTesting;

class TrashTest : public MossquilTest {
protected:
    // The weights are 0, 2 and 1. The kind with weight 0 is also the one big object, so a
    // Watermelon or a set BigObject in the scene shows that a weightless kind was drawn.
    explicit TrashTest(std::string trash = R"({"TrashItems": {"A": {"ObjectTemplate": "Watermelon", "Probability": 0, "BigObject": true},
                                                              "B": {"ObjectTemplate": "Bottle", "Probability": 2},
                                                              "C": {"ObjectTemplate": "SodaCan", "Probability": 1}}})")
        : MossquilTest(Options({{"Definitions/Mossquil/TrashItems", std::move(trash)},
                                {"Definitions/Mossquil/Game", GameText(3, 10, "00:00:00.5", "00:00:00.3", 0.8, 0.8)}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }
};

TEST_F(TrashTest, EveryAreaAndPuddleGetsItsItemsOfDrawnKindsAtTheOneScaleAndPuddleItemsStartAMetreUp) {
    LaunchAndStart();
    int expected = 0;
    for (const auto& dirt : Provider().DirtBehaviours()) expected += dirt.Get()->ItemsToGenerate;
    int puddleItems = 0;
    for (const auto& puddle : Provider().PuddleBehaviours()) puddleItems += puddle.Get()->ItemsToGenerate;
    auto items = Engine::SceneManager::Current().FindComponents<Mq::Behaviours::TrashBehaviour>();
    ASSERT_EQ(static_cast<int>(items.size()), expected + puddleItems);
    std::map<std::string, int> names;
    int raised = 0;
    for (auto* item : items) {
        ++names[item->GetSceneObject().Name()];
        EXPECT_FALSE(item->BigObject);
        EXPECT_NEAR(item->GetTransform().LocalScale().x, 0.8f, 1e-6f);
        EXPECT_NEAR(item->GetTransform().LocalScale().z, 0.8f, 1e-6f);
        // The areas' volumes lie half a metre up, the puddles' on the ground.
        raised += std::abs(item->GetTransform().Position().y - 1.0f) < 1e-4f;
    }
    // Uses count, since operator[] would insert the missing name. Below it, operator[] is harmless
    // because an absent kind reads as 0.
    EXPECT_EQ(names.count("Watermelon"), 0u);
    EXPECT_GT(names["Bottle"], names["SodaCan"]);
    EXPECT_EQ(raised, puddleItems);
    // They fall and lie on the ground of their area.
    Seconds(2.0);
    for (auto* item : Engine::SceneManager::Current().FindComponents<Mq::Behaviours::TrashBehaviour>())
        EXPECT_LT(item->GetTransform().Position().y, 0.6f) << item->GetSceneObject().Name();
}

class NoWeightTest : public TrashTest {
protected:
    NoWeightTest() : TrashTest(R"({"TrashItems": {"A": {"ObjectTemplate": "Bottle", "Probability": 0}}})") {}
};

TEST_F(NoWeightTest, KindsWithoutAPositiveWeightFailTheStartNamingTheFile) {
    Launch();
    // Launch stays outside the try, so an exception from loading is not taken for the expected one
    // from Start.
    try {
        Start();
        FAIL() << "trash was spawned without a kind to draw";
    } catch (const Engine::InvalidOperationException& failure) {
        EXPECT_NE(std::string(failure.what()).find("TrashItems"), std::string::npos);
    }
}

class MissingTemplateTest : public TrashTest {
protected:
    MissingTemplateTest() : TrashTest(R"({"TrashItems": {"Ghost": {"ObjectTemplate": "NoSuchThing", "Probability": 1}}})") {}
};

TEST_F(MissingTemplateTest, AKindNamingNoPreloadedTemplateFailsWithTheResourceMessage) {
    Launch();
    try {
        Start();
        FAIL() << "an unknown template was spawned";
    } catch (const std::exception& failure) {
        EXPECT_NE(std::string(failure.what()).find("Can't found preloaded resource for NoSuchThing"), std::string::npos) << failure.what();
    }
}

TEST_F(TrashTest, APuddleShrinksWithItsLevelClampedBetweenNothingAndAll) {
    LaunchAndStart();
    auto& puddle = *Provider().PuddleBehaviours().at(0).Get();
    auto& visual = *puddle.GetSceneObject().FindChild("Visual");
    // UpdateLevel adds its argument to the level and clamps the sum to 0..1: -0.3 gives 0, then
    // 0.5, then 0.5 + 0.7 gives 1. The expected scales follow 1 - 0.8 * level, that is 1.0, 0.6
    // and 0.2, so a full level still leaves a fifth of the size. The result is true just for the
    // call that reaches 1.
    EXPECT_FALSE(puddle.UpdateLevel(-0.3f));
    EXPECT_FLOAT_EQ(puddle.Level(), 0.0f);
    EXPECT_FLOAT_EQ(visual.GetTransform().LocalScale().x, 1.0f);
    EXPECT_FALSE(puddle.UpdateLevel(0.5f));
    EXPECT_FLOAT_EQ(puddle.Level(), 0.5f);
    EXPECT_NEAR(visual.GetTransform().LocalScale().y, 0.6f, 1e-6f);
    EXPECT_TRUE(puddle.UpdateLevel(0.7f));
    EXPECT_FLOAT_EQ(puddle.Level(), 1.0f);
    EXPECT_NEAR(visual.GetTransform().LocalScale().z, 0.2f, 1e-6f);
}

} // namespace
