/*
 * Follows the girl from the opening of her mouth to the end of a meal. PickAndRelease finishes a
 * drag, which starts her wait a little later; food found at the mouth is then pinned, drawn down
 * to the throat and hidden, and Like flips. The tests step frames until particles are grabbed and
 * then until she is no longer busy, since both changes happen inside the frame loop. The throw
 * logic tells whether she is busy, the suck logic which particles she holds, and the animator what
 * she shows. The last test plays the same course with real touches and the shipped definitions.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "BrunvikFixture.h"
#include "core/errors/IExceptionProcessor.h"
#include "engine/scene/SceneObject.h"

namespace {

using namespace BrunvikTesting;

// A throw of no force, a two-second wait, a radius of 0.2 and a one-second meal: the tests put
// the food where they want it and the girl's timeline runs frame by frame.
class BrunvikGirlTest : public BrunvikTest {
protected:
    BrunvikGirlTest()
        : BrunvikTest(Options({{"Definitions/Brunvik/Throw", R"({"Force": 0.0})"},
                               {"Definitions/Brunvik/Girl", GirlText("00:00:02", 0.2, "00:00:01")}})) {
        // The record and the error processor are in place before the launch, so loading finds the
        // one and early failures reach the other. Failures already exists here, because member
        // initializers run before the constructor body.
        Shell.Store->SetString(Key(), ConfirmedRecord);
        Shell.Errors->RegisterProcessor(Failures, 1);
        LaunchAndStart();
    }

    // Layer 0 has Idle, MouthOpen and Chewing. The face is on layer 1 and is read separately.
    std::string State() { return Animator().GetCurrentStateInfo(0).Name; }
    // Stays true through the meal as well as the wait, so its turning false marks the end of
    // either.
    bool Busy() { return Throw().GirlWaitingForFrumble(); }
    // A set folds the many particles into their owners; comparing it with a set of one body proves
    // that nothing of another body was taken.
    std::set<Engine::Solver::SoftBody*> GrabbedBodies() {
        std::set<Engine::Solver::SoftBody*> bodies;
        for (const auto& particle : Suck().GrabbedParticles()) bodies.insert(Solver().SoftBodyOfParticle(particle.index));
        return bodies;
    }

    class RecordingProcessor : public Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor {
    public:
        // Keeps the message and completes the handling at once, so a test can count the failures
        // afterwards.
        void ProcessException(std::exception_ptr exception, Core::Runtime::ErrorsHandling::ErrorHandler::CompletionHandler onComplete) override {
            Messages.push_back(Engine::Describe(exception).Message);
            onComplete(Core::Runtime::ErrorsHandling::ErrorHandler::ErrorHandlingEventArgs(false));
        }
        std::vector<std::string> Messages;
    };
    std::shared_ptr<RecordingProcessor> Failures = std::make_shared<RecordingProcessor>();
};

TEST_F(BrunvikGirlTest, AThrowThatNeverReachesTheMouthEndsTheWaitWithTheMouthClosedAndLikeUnchanged) {
    // With a force of 0 the item stays on the table, out of reach of the mouth, so only the
    // timeout can end this wait.
    PickAndRelease(*Frumbles()[0]);
    // The lift itself does not make her busy; the wait begins in a later frame.
    Frames(2);
    EXPECT_TRUE(Busy());
    EXPECT_EQ(State(), "MouthOpen");
    Throw().HandleFingerDown(FingerAt(ScreenPointOfParticle(Particles(*Frumbles()[1]).front())));
    EXPECT_EQ(Throw().ParticleIndex(), -1) << "no drag starts while she waits";
    // In integer division 2000 / 17 is 117, so with the extra check and the tolerance 116 to 120
    // frames pass.
    const int waited = FramesUntil([this] { return !Busy(); });
    // Two seconds of frames of 17 ms each, counted to the whole millisecond, and one more check.
    EXPECT_NEAR(waited, 2000 / 17 + 1, 2);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(Girl().LikeValue());
    EXPECT_FALSE(Animator().GetBool("Like"));
    EXPECT_TRUE(Suck().GrabbedParticles().empty());
}

TEST_F(BrunvikGirlTest, FoodAtTheMouthIsPinnedPulledToTheThroatHiddenAndReleasedAndLikeFlips) {
    auto& item = *Frumbles()[1];
    PlaceFrumble(item, Mouth());
    PickAndRelease(item);
    EXPECT_TRUE(Suck().GrabbedParticles().empty()) << "the mouth is first checked in a later frame";
    ASSERT_GE(FramesUntil([this] { return !Suck().GrabbedParticles().empty(); }, 3), 0);
    EXPECT_EQ(GrabbedBodies(), std::set<Engine::Solver::SoftBody*>{item.Softbody()});
    // A copy, because the logic's own list is emptied at the end of the meal, and the saved
    // inverse masses are compared again then.
    const auto grabbed = Suck().GrabbedParticles();
    for (const auto& particle : grabbed) {
        // An inverse mass of 0 makes a particle immovable for the solver. The old value, kept in
        // invMass, must be above 0 or there would be nothing to restore.
        EXPECT_EQ(Solver().InverseMass(particle.index), 0.0f);
        EXPECT_GT(particle.invMass, 0.0f);
    }
    // The head's collider is off and the throat channel on only for the meal; both are switched
    // back below.
    EXPECT_FALSE(Provider().ColliderHead()->Enabled());
    EXPECT_TRUE(Provider().GoThroatChannel()->ActiveSelf());
    // The animator shows the new state one frame after the particles are grabbed.
    Frames(1);
    EXPECT_EQ(State(), "Chewing");

    // Half way through the meal the attach point is half way down, every pinned particle on it.
    Seconds(0.5);
    // Half a second is 30 frames of the one-second meal, so the attach point should be near the
    // middle between mouth and throat. The frame stepped for Chewing comes on top, which the
    // tolerance allows for.
    const glm::vec3 halfWay = (Mouth() + Provider().TransformThroat()->Position()) * 0.5f;
    EXPECT_LT(glm::distance(Provider().TransformAttach()->Position(), halfWay), 0.02f);
    for (const auto& particle : grabbed)
        EXPECT_LT(glm::distance(Solver().PointToWorld(glm::vec3(Solver().Position(particle.index))), Provider().TransformAttach()->Position()),
                  0.03f);
    EXPECT_TRUE(Busy());

    ASSERT_GE(FramesUntil([this] { return !Busy(); }, 60), 0);
    // The item is only hidden, not destroyed, so a restart can bring it back.
    EXPECT_FALSE(item.SkinnedMeshRenderer()->Enabled()) << "eaten";
    EXPECT_TRUE(Suck().GrabbedParticles().empty());
    for (const auto& particle : grabbed) EXPECT_EQ(Solver().InverseMass(particle.index), particle.invMass);
    EXPECT_TRUE(Provider().ColliderHead()->Enabled());
    EXPECT_FALSE(Provider().GoThroatChannel()->ActiveSelf());
    // Compared exactly: the next meal starts from this point, so no remainder of the last one may
    // be left in it.
    EXPECT_EQ(Provider().TransformAttach()->Position(), Mouth());
    EXPECT_TRUE(Girl().LikeValue());
    EXPECT_TRUE(Animator().GetBool("Like"));
    Frames(1);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Animator().GetCurrentStateInfo(1).Name, "Like") << "the face shows it";

    // The next one eaten turns it off again.
    auto& next = *Frumbles()[2];
    PlaceFrumble(next, Mouth());
    PickAndRelease(next);
    // She must first be seen busy. Right after the lift she is not yet, so waiting for the end
    // alone would return 0 before the meal had begun.
    ASSERT_GE(FramesUntil([this] { return Busy(); }, 3), 0);
    ASSERT_GE(FramesUntil([this] { return !Busy(); }, 200), 0);
    EXPECT_FALSE(next.SkinnedMeshRenderer()->Enabled());
    EXPECT_FALSE(Animator().GetBool("Like"));
}

TEST_F(BrunvikGirlTest, OfTwoItemsAtTheMouthOnlyTheOwnerOfTheFirstFoundParticleIsEaten) {
    auto items = Frumbles();
    // Both items lie about 0.08 from the mouth, inside the radius of 0.2, one on each side of it.
    PlaceFrumble(*items[2], Mouth() + glm::vec3(0.06f, 0.0f, -0.05f));
    PlaceFrumble(*items[0], Mouth() + glm::vec3(-0.06f, 0.0f, -0.05f));
    std::vector<std::int32_t> found;
    // Runs the girl's own search beforehand, so the test learns which body comes first instead of
    // assuming it from the order of placing.
    ASSERT_TRUE(Girl().TryToFindFrumbleParticleIndex(found, Bv::Logic::GirlLogic::FrumbleCategory));
    auto* first = Solver().SoftBodyOfParticle(found.front());
    // The third item serves only to start the wait; it stays on the table.
    PickAndRelease(*items[1]);
    ASSERT_GE(FramesUntil([this] { return !Suck().GrabbedParticles().empty(); }, 3), 0);
    EXPECT_EQ(GrabbedBodies(), std::set<Engine::Solver::SoftBody*>{first});
    ASSERT_GE(FramesUntil([this] { return !Busy(); }, 200), 0);
    // Unequal flags mean that exactly one of the two was hidden.
    EXPECT_NE(items[0]->SkinnedMeshRenderer()->Enabled(), items[2]->SkinnedMeshRenderer()->Enabled());
}

// A drag may start in the frame before the wait begins; if the girl then takes its particle,
// the line stays, the lift throws nothing, and no second wait starts.
TEST_F(BrunvikGirlTest, ADragStillHoldingAParticleSheTakesThrowsNothingAndStartsNoSecondWait) {
    auto& item = *Frumbles()[1];
    PlaceFrumble(item, Mouth());
    // The lift of item 0 starts the wait, but no frame runs before the next line, so a drag on
    // item 1 can still begin.
    PickAndRelease(*Frumbles()[0]);
    Throw().HandleFingerDown(FingerAt(ScreenPointOfParticle(Particles(item).front())));
    const int held = Throw().ParticleIndex();
    ASSERT_NE(held, -1) << "she does not wait yet";
    ASSERT_GE(FramesUntil([this] { return !Suck().GrabbedParticles().empty(); }, 3), 0);
    // The held particle must be among those she pinned, otherwise the checks below would test an
    // ordinary drag.
    ASSERT_EQ(Solver().InverseMass(held), 0.0f);
    const auto line = Provider().LineRenderer()->Positions;
    Throw().HandleFingerUpdate(FingerAt(ScreenPointOf(Mouth() + glm::vec3(0.3f, 0.0f, 0.0f))));
    EXPECT_EQ(Provider().LineRenderer()->Positions, line);
    Throw().HandleFingerUp(FingerAt(ScreenPointOf(Mouth())));
    EXPECT_EQ(Solver().ExternalForce(held), glm::vec4(0.0f));
    // One event for the lift of item 0 and one for this lift, which is logged though it gives no
    // force.
    EXPECT_EQ(Events("FrumbleThrown"), 2);
    ASSERT_GE(FramesUntil([this] { return !Busy(); }, 200), 0);
    EXPECT_TRUE(Girl().LikeValue());
    // A wait begins within a few frames of a lift, so ten are enough for a second one to show.
    Frames(10);
    EXPECT_FALSE(Busy()) << "no second wait";
    EXPECT_FALSE(Girl().Waiting());
}

// The meal's end needs the item's behaviour; without one the failure reaches the error pipeline
// and the girl still lets the particles go and is ready for the next throw.
TEST_F(BrunvikGirlTest, AnEatenBodyWithoutItsBehaviourIsReportedAndLeavesNothingPinned) {
    auto& item = *Frumbles()[1];
    auto* body = item.Softbody();
    // Destroys only the behaviour and leaves its soft body in the scene. The body's pointer was
    // taken before, since item must not be used after this.
    Engine::DestroyImmediate(&item);
    // Two units above the mouth is far outside the radius, so this item can start the wait without
    // being eaten itself.
    PlaceFrumble(*Frumbles()[0], Mouth() + glm::vec3(0, 2, 0));
    // The same steps as in PlaceFrumble, which cannot be used here because it takes the behaviour
    // that is gone.
    body->SetEnabled(false);
    body->GetTransform().SetPosition(Mouth());
    body->SetEnabled(true);
    PickAndRelease(*Frumbles()[0]);
    ASSERT_GE(FramesUntil([this] { return !Suck().GrabbedParticles().empty(); }, 3), 0);
    const auto grabbed = Suck().GrabbedParticles();
    ASSERT_GE(FramesUntil([this] { return !Busy(); }, 200), 0);
    ASSERT_EQ(Failures->Messages.size(), 1u);
    EXPECT_NE(Failures->Messages.front().find("FrumbleBehaviour"), std::string::npos);
    EXPECT_TRUE(Suck().GrabbedParticles().empty());
    // Still being pinned would leave an inverse mass of 0, and the particle could not move again.
    for (const auto& particle : grabbed) EXPECT_GT(Solver().InverseMass(particle.index), 0.0f);
    EXPECT_TRUE(Provider().ColliderHead()->Enabled());
    // Like flips only when a meal is completed.
    EXPECT_FALSE(Girl().LikeValue());
    Frames(1);
    EXPECT_EQ(State(), "Idle");
}

// ---- restart ---------------------------------------------------------------------------------

TEST_F(BrunvikGirlTest, RestartBringsAnEatenItemBackWholeAtItsStartAndLeavesTheGirlAsSheIs) {
    auto items = Frumbles();
    auto& item = *items[1];
    const glm::vec3 start = item.StartPosition();
    PlaceFrumble(item, Mouth());
    PickAndRelease(item);
    ASSERT_GE(FramesUntil([this] { return Busy(); }, 3), 0);
    ASSERT_GE(FramesUntil([this] { return !Busy(); }, 200), 0);
    ASSERT_FALSE(item.SkinnedMeshRenderer()->Enabled());
    // Copied, since the body's own list could change in the restart and the comparison would then
    // prove nothing.
    const auto indices = Particles(item);
    Seconds(1);

    // A drag held on another item goes on through the restart.
    Throw().HandleFingerDown(FingerAt(ScreenPointOfParticle(Particles(*items[0]).front())));
    const int held = Throw().ParticleIndex();
    ASSERT_NE(held, -1);
    const int clicks = Shell.Audio->CountOf("ButtonClick");
    Shell.Click(OpenScreen()->ButtonRestart()->GetSceneObject());
    EXPECT_TRUE(item.SkinnedMeshRenderer()->Enabled());
    EXPECT_EQ(item.GetTransform().Position(), start);
    // If the indices changed, the index held by the drag could come to name a particle of another
    // body.
    EXPECT_EQ(Particles(item), indices) << "the same indices";
    for (int index : indices) EXPECT_LT(glm::distance(Solver().PointToWorld(glm::vec3(Solver().Position(index))), start), 0.1f);
    EXPECT_EQ(Events("ClickRestart"), 1);
    EXPECT_EQ(Shell.Audio->CountOf("ButtonClick"), clicks + 1);
    EXPECT_TRUE(Girl().LikeValue());
    EXPECT_EQ(Throw().ParticleIndex(), held);
    EXPECT_EQ(Solver().SoftBodyOfParticle(held), items[0]->Softbody());
    Frames(1);
    // The drag is still held after the restart, so her mouth is open for it.
    EXPECT_EQ(State(), "MouthOpen");
}

// With the shipped throw and girl: food dragged from the table to the mouth and let go is
// eaten within the wait.
class BrunvikShippedPlayTest : public BrunvikTest {
protected:
    BrunvikShippedPlayTest() {
        Shell.Store->SetString(Key(), ConfirmedRecord);
        LaunchAndStart();
    }
};

TEST_F(BrunvikShippedPlayTest, FoodDraggedToTheMouthAndLetGoIsEaten) {
    auto& item = *Frumbles()[1];
    // Lets the food settle on the table before its centre is used as the touch point.
    Frames(30);
    // Sets the pointer instead of calling the throw logic, so the finger events come from the
    // engine's own input. It is read in the frame loop, which is why a frame follows each change.
    auto& touch = Shell.World.World->Touch();
    const glm::vec2 from = ScreenPointOf(item.Softbody()->CenterOfMass());
    const glm::vec2 to = ScreenPointOf(Mouth() + glm::vec3(0.0f, 0.12f, 0.0f));
    touch.SetPointer(0, true, from);
    Frames(1);
    ASSERT_NE(Throw().ParticleIndex(), -1);
    for (int i = 1; i <= 20; ++i) {
        // Twenty equal steps: the first covers 5 percent of the way and the last lands exactly on
        // the target.
        touch.SetPointer(0, true, from + (to - from) * (static_cast<float>(i) / 20.0f));
        Frames(1);
    }
    touch.SetPointer(0, false, to);
    Frames(1);
    ASSERT_GE(FramesUntil([this] { return !Suck().GrabbedParticles().empty(); }, 150), 0) << "it reached her mouth";
    ASSERT_GE(FramesUntil([this] { return !Throw().GirlWaitingForFrumble(); }, 200), 0);
    EXPECT_FALSE(item.SkinnedMeshRenderer()->Enabled());
    EXPECT_TRUE(Girl().LikeValue());
}

} // namespace
