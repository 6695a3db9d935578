// The wave sequence on the frame loop: props coming and going, the bucket's colour, the rides,
// the dip while the press area is held, the final flight and the sequence's failures.
#include <gtest/gtest.h>

#include "QuendraFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"

namespace {

using namespace QuendraTesting;
using Qd::Logic::Conveyor::ConveyorBucketMode;
using Qd::Logic::Conveyor::ConveyorFinalMode;
using Qd::Logic::Conveyor::ConveyorPipeMode;

// The four waves cover each kind of transition: bucket to bucket, bucket to pipe, and pipe to the
// final flight.
class WaveSequenceTest : public QuendraTest {
protected:
    WaveSequenceTest()
        : QuendraTest(WithConveyor(ConveyorText(BucketWave("red") + "," + BucketWave("yellow", "QuendraTargetTop", 180.0f) + "," +
                                                PipeWave(R"("darkblue")", "Left") + "," + FinalWave()))) {}

public:
    // Public because each test body is a class derived from this one, and C++ does not let a
    // derived class form a pointer to a protected member through the base's name.
    void Started(std::shared_ptr<const Qd::Definitions::ConveyorWaveDef> wave) { StartedWaves.push_back(std::move(wave)); }
    std::vector<std::shared_ptr<const Qd::Definitions::ConveyorWaveDef>> StartedWaves;
};

TEST_F(WaveSequenceTest, WavesChangeTheirPropsWithTheConfiguredPausesAndTheFinalFlightEndsAtTheStand) {
    LaunchAndStart();
    // Subscribed before the first frame, because the first wave starts in it and would otherwise
    // be missed.
    ConveyorLogic().OnWaveStarted.Subscribe(Conveyor::WaveEvent::Handler(static_cast<WaveSequenceTest*>(this), &WaveSequenceTest::Started));
    auto* bucketObject = &Provider().BehaviourPaintBucket()->GetSceneObject();
    // Taken while the bucket is still at rest; the first frame already moves it down for its
    // entrance.
    const glm::vec3 bucketHome = bucketObject->GetTransform().Position();
    EXPECT_FALSE(bucketObject->ActiveSelf()) << "every prop is hidden at start";
    EXPECT_FALSE(Provider().GoPaintTap()->ActiveSelf());
    EXPECT_EQ(ConveyorLogic().CurrentMode(), nullptr) << "the sequence starts at the next frame";

    Frames(1);
    ASSERT_NE(dynamic_cast<ConveyorBucketMode*>(ConveyorLogic().CurrentMode().get()), nullptr);
    ASSERT_EQ(StartedWaves.size(), 1u);
    EXPECT_TRUE(bucketObject->ActiveSelf());
    EXPECT_NEAR(bucketObject->GetTransform().Position().y, bucketHome.y - 2.0f, 0.05f) << "the bucket comes up from 2 below";
    EXPECT_EQ(Provider().BehaviourPaintBucket()->Color(), Engine::Color::FromBytes(255, 0, 0));
    EXPECT_TRUE(BucketPaint().IsActivated());
    Seconds(1.1);
    EXPECT_NEAR(bucketObject->GetTransform().Position().y, bucketHome.y, 1e-3f);
    // The objects start one interval apart and ride linearly to the finish.
    const float startX = Provider().PivotStart()->Position().x, finishX = Provider().PivotFinish()->Position().x;
    // After 1.1 s of a 4 s ride the first object has covered 27.5% of the way. The second starts
    // at 1.2 s and so has not moved.
    EXPECT_NEAR(Object(0).GetTransform().Position().x, startX + (finishX - startX) * 1.1f / 4.0f, 0.1f);
    EXPECT_NEAR(Object(1).GetTransform().Position().x, startX, 1e-3f) << "the second waits for its interval";

    // Same kind: after DelayBeforeDeactivateWave alone the bucket changes colour and stays up.
    Seconds(3.6 - 1.1 + 3.0 - 0.05);
    EXPECT_EQ(StartedWaves.size(), 1u);
    Seconds(0.1);
    ASSERT_EQ(StartedWaves.size(), 2u);
    EXPECT_EQ(Provider().BehaviourPaintBucket()->Color(), Engine::Color::FromBytes(255, 255, 0));
    EXPECT_TRUE(bucketObject->ActiveSelf());
    EXPECT_NEAR(bucketObject->GetTransform().Position().y, bucketHome.y, 1e-3f);

    // Kind change: the bucket leaves and is hidden after 1 s, the tap and belt come after
    // DelayBeforeActivateWave from 2 above and 2 below.
    Seconds(3.6 + 3.0 + 0.05);
    EXPECT_EQ(StartedWaves.size(), 2u);
    EXPECT_FALSE(BucketPaint().IsActivated());
    EXPECT_TRUE(bucketObject->ActiveSelf());
    Seconds(1.0);
    EXPECT_FALSE(bucketObject->ActiveSelf());
    ASSERT_EQ(StartedWaves.size(), 3u);
    EXPECT_NE(dynamic_cast<ConveyorPipeMode*>(ConveyorLogic().CurrentMode().get()), nullptr);
    EXPECT_TRUE(Provider().GoPaintTap()->ActiveSelf());
    EXPECT_TRUE(PipePaint().IsActivated());
    EXPECT_GT(Provider().GoPaintTap()->GetTransform().Position().y, 2.5f);
    EXPECT_LT(Provider().GoConveyorLine()->GetTransform().Position().y, -1.5f);

    // The final wave flies every object from the start to its place in 2 s.
    Seconds(3.6 + 3.0 + 1.0);
    ASSERT_EQ(StartedWaves.size(), 4u);
    EXPECT_NE(dynamic_cast<ConveyorFinalMode*>(ConveyorLogic().CurrentMode().get()), nullptr);
    EXPECT_TRUE(ConveyorLogic().IsDone());
    EXPECT_TRUE(Provider().GoFinalPostament()->ActiveSelf());
    Seconds(2.1);
    const auto places = Provider().PivotsFinalPostament();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::distance(Object(i).GetTransform().Position(), places[static_cast<std::size_t>(i)]->Position()), 0.0f, 1e-3f);
        // The angle of the rotation between the two poses, which should be close to zero.
        EXPECT_LT(glm::angle(glm::inverse(places[static_cast<std::size_t>(i)]->Rotation()) * Object(i).GetTransform().Rotation()), 1e-2f);
        EXPECT_EQ(Object(i).MeshTransform().LocalPosition(), glm::vec3(0.0f)) << "the final pose has no offset";
    }
    EXPECT_FALSE(Provider().GoPaintTap()->ActiveSelf());
    Seconds(5.0);
    EXPECT_EQ(StartedWaves.size(), 4u) << "nothing happens after the final wave";
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors->Messages.empty()) << Errors->Messages.front();
}

TEST_F(WaveSequenceTest, HoldingThePressAreaDipsEveryRidingObjectWhileTheCurveStandsAboveOneHalf) {
    LaunchAndStart();
    Frames(1);
    // Pressed after the first frame, when a bucket mode is current and can take the press.
    ConveyorLogic().StartObjectsPushingDown();
    // The first object is over the bucket from 0.45 to 0.55 of its 4 s ride.
    Seconds(1.6);
    EXPECT_NEAR(Object(0).MeshTransform().LocalPosition().y, 0.0f, 1e-4f);
    // 2.2 s into the ride is 0.55 of the way, the end of the stretch over the bucket.
    Seconds(0.6);
    EXPECT_LT(Object(0).MeshTransform().LocalPosition().y, -0.8f) << "dipped toward the bucket level";
    const int red = CountColor(Object(0), Engine::Color::FromBytes(255, 0, 0));
    EXPECT_GT(red, 500) << "the dipped part took the bucket's colour";
    // At 3.2 s the first object is at 0.8 of its ride, well past the bucket, although the area is
    // still held.
    Seconds(1.0);
    EXPECT_GT(Object(0).MeshTransform().LocalPosition().y, -0.05f) << "back up once the curve falls";
    ConveyorLogic().StopObjectsPushingDown();
    // Not held: the next object rides over the bucket undipped and takes no paint.
    Seconds(2.0);
    EXPECT_NEAR(Object(2).MeshTransform().LocalPosition().y, 0.0f, 1e-4f);
    EXPECT_EQ(CountColor(Object(2), Engine::Color::FromBytes(255, 0, 0)), 0);
}

TEST_F(WaveSequenceTest, PushingOutsideABucketWaveDoesNothing) {
    LaunchAndStart();
    // Sent before the first frame, when there is no current mode. The press is not kept for the
    // mode that starts next.
    ConveyorLogic().StartObjectsPushingDown();
    Frames(1);
    auto* bucket = dynamic_cast<ConveyorBucketMode*>(ConveyorLogic().CurrentMode().get());
    ASSERT_NE(bucket, nullptr);
    EXPECT_FALSE(bucket->PushingDown()) << "no mode was current to take the press";
}

class AfterFinalTest : public QuendraTest {
protected:
    // One object and short timings: the bucket wave after the final one is there to be refused.
    AfterFinalTest() : QuendraTest(WithConveyor(ConveyorText(FinalWave() + "," + BucketWave("red"), 1, "00:00:00.1", "00:00:01", "00:00:00.5"))) {}
};

TEST_F(AfterFinalTest, AWaveAfterTheFinalWaveFailsTheSequenceAfterTheDeactivationPause) {
    LaunchAndStart();
    // 0.4 s lies within the 0.5 s deactivation pause. The 0.7 s reached next is past it, even with
    // the 0.1 s object interval added.
    Seconds(0.4);
    EXPECT_TRUE(Errors->Messages.empty());
    Seconds(0.3);
    ASSERT_EQ(Errors->Messages.size(), 1u);
    EXPECT_NE(Errors->Messages[0].find("It's mustn't be called because wave is final!"), std::string::npos) << Errors->Messages[0];
    // A final wave that ends the list makes IsDone true; a sequence that failed after it must not
    // count as finished.
    EXPECT_FALSE(ConveyorLogic().IsDone());
    EXPECT_FALSE(Provider().BehaviourPaintBucket()->GetSceneObject().ActiveSelf()) << "no later wave runs";
}

class BareWaveTest : public QuendraTest {
protected:
    // The wave has a target but no "$type", so nothing says which mode should run it.
    BareWaveTest() : QuendraTest(WithConveyor(ConveyorText(R"({"Target": "QuendraTargetBottom"})"))) {}
};

TEST_F(BareWaveTest, AWaveWithoutAKindFailsTheSequenceNamingTheRecord) {
    LaunchAndStart();
    Frames(2);
    ASSERT_EQ(Errors->Messages.size(), 1u);
    EXPECT_NE(Errors->Messages[0].find("of no known kind"), std::string::npos) << Errors->Messages[0];
    // The failure comes before a mode is set, so none is left half started.
    EXPECT_EQ(ConveyorLogic().CurrentMode(), nullptr);
}

TEST_F(WaveSequenceTest, TerminatingKillsTheRidesWithoutCompletingThem) {
    LaunchAndStart();
    Seconds(1.0);
    const glm::vec3 at = Object(0).GetTransform().Position();
    // Stops a quarter of the way through the 4 s ride. Completing the ride instead of killing it
    // would put the object at the finish.
    Stop();
    Seconds(1.0);
    EXPECT_EQ(Object(0).GetTransform().Position(), at);
    // Tweens are looked up by the address of what they move, here the object's rigidbody, so this
    // shows that the ride itself is gone and not merely paused.
    EXPECT_FALSE(Engine::Tweening::IsTweening(static_cast<const void*>(Object(0).GetComponent<Engine::Rigidbody>())));
}

} // namespace
