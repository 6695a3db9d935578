#include <gtest/gtest.h>

#include <vector>

#include "GulvaneFixture.h"
#include "engine/render/MeshFilter.h"

namespace {

using namespace GulvaneTesting;

class HolesTest : public GulvaneTest {
protected:
    HolesTest()
        : GulvaneTest(Options({{"Definitions/Gulvane/Levels", LevelsText(6, 3)},
                               {"Definitions/Gulvane/Game", GameText(5.0, "00:00:00.5")},
                               {"Definitions/Gulvane/ChickenAi", CalmChickensText()}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }

    // Every chicken of the flock out of every trigger, in the middle of the field.
    void ParkFlock() {
        for (std::size_t i = 0; i < Chickens().Chickens().size(); ++i)
            PlaceChicken(i, {-3.0f + static_cast<float>(i) * 1.2f, 0.0f, 0.0f});
        Frames(3);
    }
    void Feed(int group) {
        auto* chicken = Chickens().Chickens().front()->Behaviour();
        chicken->GetTransform().SetPosition(Hole(group).GetTransform().Position());
        Frames(3);
    }
    std::vector<bool> capacityEvents;
};

TEST_F(HolesTest, AHoleSwallowsUpToItsCapacityAndTellsWhenItIsFullAndNoLonger) {
    LaunchAndStart();
    ParkFlock();
    Holes().OnPlayerAtMaxCapacity.Subscribe([this](bool full) { capacityEvents.push_back(full); });
    auto& hole = Hole(0);
    hole.GetTransform().SetPosition({0.0f, 0.0f, -3.0f});
    Frames(3);
    for (int i = 0; i < 3; ++i) Feed(0);
    EXPECT_EQ(Sucking(0).GatheredChickens(), 3);
    EXPECT_EQ(capacityEvents, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(hole.ImageProgressbarFill()->FillAmount(), 1.0f);
    EXPECT_EQ(Chickens().Chickens().size(), 3u);
    // A fourth in the swallowing trigger is ignored: it stays in the flock.
    Feed(0);
    EXPECT_EQ(Sucking(0).GatheredChickens(), 3);
    EXPECT_EQ(Chickens().Chickens().size(), 3u);
    // The swallowed ones fly for a second into the hole and are gone.
    Seconds(1.2);
    EXPECT_EQ(Chickens().Chickens().size(), 3u);

    // At home the hole releases one chicken per interval, the first one ending "full".
    hole.GetTransform().SetPosition(Henhouse(0).GetTransform().Position());
    int frames = FramesUntil([this] { return Sucking(0).GatheredChickens() == 2; }, 120);
    ASSERT_GE(frames, 0);
    EXPECT_EQ(capacityEvents, (std::vector<bool>{true, false}));
    EXPECT_EQ(Chickens().Chickens().size(), 4u);
    EXPECT_EQ(Chickens().Chickens().back()->CageZone(), &Henhouse(0).CageZone());
    // 0.5 s apart in game time: 30 frames.
    int next = FramesUntil([this] { return Sucking(0).GatheredChickens() == 1; }, 120);
    EXPECT_GE(next, 29);
    EXPECT_LE(next, 31);
    FramesUntil([this] { return Sucking(0).GatheredChickens() == 0; }, 120);
    Seconds(1.5);
    // The three landed in the cage, wander there and are counted for the player.
    EXPECT_EQ(Counted(0), 3);
    auto results = Holes().GetGameResults();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].PlayerDef.Name, "You");
    EXPECT_FLOAT_EQ(results[0].Progress, 3.0f / 6.0f);
    EXPECT_FLOAT_EQ(results[1].Progress, 0.0f);
}

TEST_F(HolesTest, AChickenSwallowedFromACageLeavesItsCountAndAHoleInAnotherPenTakesCagedChickens) {
    LaunchAndStart();
    ParkFlock();
    // A chicken walked into the first computer hole's pen counts there.
    auto* chicken = PlaceChicken(0, Henhouse(1).CageZone().GetTransform().Position());
    Frames(3);
    EXPECT_EQ(Counted(1), 1);
    // The player's hole in that pen is not releasing there: it swallows the chicken.
    Hole(0).GetTransform().SetPosition(chicken->GetTransform().Position());
    Frames(3);
    EXPECT_FALSE(Sucking(0).Unsucking());
    EXPECT_EQ(Sucking(0).GatheredChickens(), 1);
    EXPECT_EQ(Counted(1), 0);
    // Its own pen puts the hole into release mode, leaving it ends it.
    Hole(1).GetTransform().SetPosition(Henhouse(1).GetTransform().Position());
    Frames(3);
    EXPECT_TRUE(Sucking(1).Unsucking());
    Hole(1).GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    Frames(3);
    EXPECT_FALSE(Sucking(1).Unsucking());
}

TEST_F(HolesTest, TheHolePositionsReachEveryCopyOfTheListedMaterialsEachFrame) {
    Launch();
    auto& provider = Provider();
    ASSERT_EQ(provider.Materials.size(), 1u);
    auto listed = provider.Materials.front();
    // A scene of two groups: the other slots point far away.
    provider.Groups.resize(2);
    auto other = std::make_shared<Engine::Assets::Material>();
    auto* extra = Engine::SceneObject::Create("Extra");
    extra->AddComponent<Engine::Render::MeshFilter>();
    extra->AddComponent<Engine::Render::MeshRenderer>()->SetMaterial(other);
    Start();
    auto& materials = *Get<Gv::Logic::HoleMaterialLogic>();
    auto copy = materials.CopyOf(listed.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), listed.get());
    int onCopy = 0;
    for (auto* renderer : Engine::SceneManager::Current().FindComponents<Engine::Render::MeshRenderer>(true))
        for (const auto& material : renderer->Materials()) onCopy += material == copy;
    EXPECT_EQ(onCopy, 2);
    EXPECT_EQ(extra->GetComponent<Engine::Render::MeshRenderer>()->Materials().front(), other);

    Hole(1).GetTransform().SetPosition({3.0f, 0.0f, 4.0f});
    Frames(1);
    using Logic = Gv::Logic::HoleMaterialLogic;
    EXPECT_EQ(copy->GetVector(Logic::HolePosition2()), glm::vec4(3.0f, 0.0f, 4.0f, 0.0f));
    EXPECT_EQ(copy->GetVector(Logic::HolePosition1()), glm::vec4(Hole(0).GetTransform().Position(), 0.0f));
    EXPECT_EQ(copy->GetVector(Logic::HolePosition3()), glm::vec4(1000.0f, 1000.0f, 1000.0f, 0.0f));
    EXPECT_EQ(copy->GetVector(Logic::HolePosition4()), glm::vec4(1000.0f, 1000.0f, 1000.0f, 0.0f));
    // The listed material itself is never written.
    EXPECT_FALSE(listed->HasVector(Logic::HolePosition1()));
}

TEST_F(HolesTest, AMaterialListedTwiceFailsTheStart) {
    Launch();
    Provider().Materials.push_back(Provider().Materials.front());
    EXPECT_THROW(Start(), Engine::ArgumentException);
}

TEST_F(HolesTest, FewerPlayersThanGroupsFailTheStart) {
    Launch();
    Provider().Groups.push_back(Provider().Groups.front());
    EXPECT_THROW(Get<Gv::Logic::HolesLogic>()->Initialize(), Engine::InvalidOperationException);
}

} // namespace
