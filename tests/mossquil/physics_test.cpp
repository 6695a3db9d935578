#include <gtest/gtest.h>

#include <vector>

#include "MossquilFixture.h"
#include "engine/physics/Physics.h"

namespace {

using namespace MossquilTesting;

// The park's triggers seen through real physics steps: the suction reaches trash and dirt but
// neither the bare ground nor the stations, so one visit of the dump is one unloading run.
class ParkPhysicsTest : public MossquilTest {
protected:
    ParkPhysicsTest()
        : MossquilTest(Options({{"Definitions/Mossquil/Characters",
                                 CharactersText({{"A", "CarpetCharacter_1", 20, 4.0, 0, 3, 0.5, "00:00:00.5"}})}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }
    bool EffectOn() { return Vehicle().MeshRendererSucker()->Enabled(); }
    void Teleport(glm::vec3 point) { Root().SetPosition(point); }
};

TEST_F(ParkPhysicsTest, TheSuctionIgnoresTheBareGroundAndTheStationsButTakesTrashAndDirt) {
    LaunchAndStart();
    Frames(30);
    EXPECT_FALSE(EffectOn());
    EXPECT_EQ(Sucker().Count(), 0u);
    // Onto the dump's yard and the upgrade pad: still nothing for the suction.
    Teleport(Provider().TrashFacility().GetTransform().Position());
    Frames(10);
    Teleport(Provider().UpgradeFacility().GetTransform().Position());
    Frames(10);
    EXPECT_FALSE(EffectOn());
    // Into the first dirt area: its ground switches the effect on and its trash is taken.
    Teleport(Provider().DirtBehaviours().at(0).Get()->GetTransform().Position() - glm::vec3(0.0f, 0.0f, 1.5f));
    Frames(10);
    EXPECT_TRUE(EffectOn());
    EXPECT_GT(Sucker().Count(), 0u);
}

TEST_F(ParkPhysicsTest, DrivingIntoTheDumpStartsOneRunThatUnloadsAtTheVehiclesPace) {
    LaunchAndStart();
    Frames(30);
    auto loose = LooseTrash();
    for (int i = 0; i < 4; ++i) Suck(*loose[static_cast<std::size_t>(i)]);
    Teleport(Provider().TrashFacility().GetTransform().Position());
    std::vector<int> leaves;
    std::size_t count = Sucker().Count();
    for (int frame = 0; frame < 200 && count > 0; ++frame) {
        Frames(1);
        if (Sucker().Count() < count) leaves.push_back(frame);
        // Two runs would take two items at the first frame, and then one every half interval.
        EXPECT_GE(Sucker().Count() + 1, count);
        count = Sucker().Count();
    }
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_NEAR(leaves[3] - leaves[0], 90, 1);
}

TEST_F(ParkPhysicsTest, TheLayerRulesLastAsLongAsTheirObjectAndLeaveRulesSetByOthers) {
    LaunchAndStart();
    EXPECT_TRUE(Engine::Physics::GetIgnoreLayerCollision(8, 9));
    Engine::Physics::IgnoreLayerCollision(20, 21, true);
    auto* object = Engine::SceneObject::Create("Rules");
    object->AddComponent<Mq::Behaviours::CollisionLayerRules>()->SetTemplateFields({{20, 21}, {22, 23}});
    EXPECT_TRUE(Engine::Physics::GetIgnoreLayerCollision(22, 23));
    Engine::DestroyImmediate(object);
    EXPECT_FALSE(Engine::Physics::GetIgnoreLayerCollision(22, 23));
    EXPECT_TRUE(Engine::Physics::GetIgnoreLayerCollision(20, 21));
    Engine::Physics::IgnoreLayerCollision(20, 21, false);
}

} // namespace
