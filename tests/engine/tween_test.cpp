/*
 * Checks tweens from the bare ease functions up through single tweens, sequences, kills and awaits
 * to the manager that steps them. Most tests bind a tween to a local float or a scene object,
 * advance a headless world by quarter-second frames and compare the value after each step with one
 * worked out by hand. Tweens do their work inside World.Tick, so creating one writes nothing
 * unless it is told to, and what an await or a cancelled token sets off usually shows one tick
 * later. Tweens hold references to the test's locals, which therefore have to outlive them.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/HeadlessWorld.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Graphics.h"

using namespace Engine;
using namespace Engine::Tweening;
using Engine::Tasks::CancellationSource;
using Engine::Tasks::CancellationToken;
using Engine::Tasks::Task;

namespace {

constexpr float Step = 0.25f; // exact in binary, below the frame loop's longest scaled step

// A fixture is built afresh for each test, so each one starts with its own world and no tweens
// left from the test before.
class TweenTest : public ::testing::Test {
protected:
    Testing::HeadlessWorld World;

    void Tick(int frames = 1, float dt = Step) { World.Tick(frames, dt); }

    // A linear tween of a plain float, so sampled values are exact.
    static Tweener<float> Linear(float& value, float end, float duration) {
        // Both lambdas capture the caller's float by reference, so it must stay alive until the
        // tween has ended or been killed. The start value is not passed in: the tween reads it
        // through the getter.
        return To([&value] { return value; }, [&value](float v) { value = v; }, end, duration).SetEase(Ease::Linear);
    }
};

// Awaits the tween and writes down how the await ended.
Task AwaitInto(Tween tween, CancellationToken token, std::vector<std::string>& outcomes) {
    // The tween and the token are taken by value and so live in the coroutine frame, while
    // outcomes is a reference and must outlive the await. Cancellation is caught ahead of the
    // general handler so that it is recorded as an outcome of its own and not as a failure.
    try {
        Task wait = tween.AwaitCompletion(token);
        co_await wait;
        outcomes.push_back("completed");
    } catch (const OperationCanceledException&) {
        outcomes.push_back("canceled");
    } catch (const Engine::Exception& failure) {
        outcomes.push_back(std::string("failed: ") + failure.what());
    }
}

} // namespace

// ---- eases -----------------------------------------------------------------------------------

TEST(EaseTest, StandardFamiliesMatchReferenceValues) {
    // Computed independently from the classic (t, b, c, d) equations with b = 0, c = 1, d = 1 and
    // their usual defaults (overshoot 1.70158, elastic amplitude 1, period 0.3 or 0.45).
    struct Row {
        Ease ease;
        std::array<float, 5> values; // at t = 0, 0.25, 0.5, 0.75, 1
    };
    // The rows can be checked against each other: an Out ease at t is 1 minus its In ease at 1 -
    // t, as OutQuad at 0.25 is 1 - 0.5625 = 0.4375. InOut at 0.25 is half of In at 0.5, except for
    // Elastic and Back, whose InOut forms use a longer period and a larger overshoot.
    const Row table[] = {
        {Ease::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {Ease::InSine, {0.0f, 0.0761204675f, 0.292893219f, 0.617316568f, 1.0f}},
        {Ease::OutSine, {0.0f, 0.382683432f, 0.707106781f, 0.923879533f, 1.0f}},
        {Ease::InOutSine, {0.0f, 0.146446609f, 0.5f, 0.853553391f, 1.0f}},
        {Ease::InQuad, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
        {Ease::OutQuad, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
        {Ease::InOutQuad, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
        {Ease::InCubic, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
        {Ease::OutCubic, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
        {Ease::InOutCubic, {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
        {Ease::InQuart, {0.0f, 0.00390625f, 0.0625f, 0.31640625f, 1.0f}},
        {Ease::OutQuart, {0.0f, 0.68359375f, 0.9375f, 0.99609375f, 1.0f}},
        {Ease::InOutQuart, {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
        {Ease::InQuint, {0.0f, 0.0009765625f, 0.03125f, 0.237304688f, 1.0f}},
        {Ease::OutQuint, {0.0f, 0.762695312f, 0.96875f, 0.999023438f, 1.0f}},
        {Ease::InOutQuint, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
        {Ease::InExpo, {0.0f, 0.00552427173f, 0.03125f, 0.176776695f, 1.0f}},
        {Ease::OutExpo, {0.0f, 0.823223305f, 0.96875f, 0.994475728f, 1.0f}},
        {Ease::InOutExpo, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
        {Ease::InCirc, {0.0f, 0.0317541634f, 0.133974596f, 0.338562172f, 1.0f}},
        {Ease::OutCirc, {0.0f, 0.661437828f, 0.866025404f, 0.968245837f, 1.0f}},
        {Ease::InOutCirc, {0.0f, 0.0669872981f, 0.5f, 0.933012702f, 1.0f}},
        {Ease::InElastic, {0.0f, -0.00552427173f, -0.015625f, 0.0883883476f, 1.0f}},
        {Ease::OutElastic, {0.0f, 0.911611652f, 1.015625f, 1.00552427f, 1.0f}},
        {Ease::InOutElastic, {0.0f, 0.0119694444f, 0.5f, 0.988030556f, 1.0f}},
        {Ease::InBack, {0.0f, -0.0641365625f, -0.0876975f, 0.182590312f, 1.0f}},
        {Ease::OutBack, {0.0f, 0.817409688f, 1.0876975f, 1.06413656f, 1.0f}},
        {Ease::InOutBack, {0.0f, -0.0996818437f, 0.5f, 1.09968184f, 1.0f}},
        {Ease::InBounce, {0.0f, 0.02734375f, 0.234375f, 0.52734375f, 1.0f}},
        {Ease::OutBounce, {0.0f, 0.47265625f, 0.765625f, 0.97265625f, 1.0f}},
        {Ease::InOutBounce, {0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f}},
    };
    const float times[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const auto& row : table) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(Evaluate(row.ease, times[i]), row.values[i], 2e-6f) << EnumName(row.ease) << " at " << times[i];
        }
        // A finished tween lands on its end value to the last bit.
        EXPECT_EQ(Evaluate(row.ease, 1.0f), 1.0f) << EnumName(row.ease);
        // The start must be exact too, which some formulas do not give by themselves: InExpo
        // follows 2^(10(t - 1)), which at t = 0 is still about 0.001 and not 0.
        EXPECT_EQ(Evaluate(row.ease, 0.0f), 0.0f) << EnumName(row.ease);
    }
}

TEST(EaseTest, ParametersAndDefaults) {
    EXPECT_EQ(Evaluate(Ease::Unset, 0.3f), Evaluate(DefaultEase, 0.3f));
    // Times outside the tween are held at its ends.
    EXPECT_EQ(Evaluate(Ease::InQuad, 1.5f), 1.0f);
    EXPECT_EQ(Evaluate(Ease::InQuad, -0.5f), 0.0f);
    // Back: overshoot 0 is a plain cubic.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    // With overshoot 3 OutBack reads 1.25 at the middle, against about 1.088 with the default. The
    // two bounds check that the parameter lifts the curve, and by less than 0.5.
    EXPECT_LT(Evaluate(Ease::OutBack, 0.5f, 3.0f), Evaluate(Ease::OutBack, 0.5f) + 0.5f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.5f, 3.0f), Evaluate(Ease::OutBack, 0.5f));
    // Elastic: amplitude 2 with period 0.3, reference from the same equations.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.25f, 2.0f, 0.3f), 0.646446609f, 1e-5f);
    // Amplitudes below 1 count as 1.
    EXPECT_EQ(Evaluate(Ease::OutElastic, 0.25f, 0.5f), Evaluate(Ease::OutElastic, 0.25f));
}

TEST(EaseTest, FlashSwingsBetweenTheEndsTheGivenNumberOfTimes) {
    // Three half swings: 0 -> 1 -> 0 -> 1, turning at thirds.
    EXPECT_EQ(Evaluate(Ease::Flash, 0.0f, 3.0f), 0.0f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 3.0f, 3.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 2.0f / 3.0f, 3.0f), 0.0f, 1e-6f);
    // Half of three swings is 1.5: one full swing up and half of the way back down, which reads
    // 0.5.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 3.0f), 0.5f, 1e-6f);
    EXPECT_EQ(Evaluate(Ease::Flash, 1.0f, 3.0f), 1.0f);
    // An even count comes back to the start; the default is two.
    EXPECT_EQ(Evaluate(Ease::Flash, 1.0f, 4.0f), 0.0f);
    // Unlike the eases in the table above, Flash with its default count ends on 0, so a tween
    // using it finishes at its start value.
    EXPECT_EQ(Evaluate(Ease::Flash, 1.0f), 0.0f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f), 1.0f, 1e-6f);
    // In, Out and InOut shape each swing: a quarter into the first swing of two.
    EXPECT_NEAR(Evaluate(Ease::InFlash, 0.25f), 0.25f, 1e-6f);
    // At 0.25 of two swings the first swing is half done, so its own time is 0.5: In squares that
    // to 0.25, Out gives 1 - 0.25 = 0.75 and InOut 0.5. At 0.125 the swing's time is 0.25 and
    // InOut gives 2 * 0.0625 = 0.125.
    EXPECT_NEAR(Evaluate(Ease::OutFlash, 0.25f), 0.75f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::InOutFlash, 0.25f), 0.5f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::InOutFlash, 0.125f), 0.125f, 1e-6f);
    // Damping pulls the middle turn toward the final value: late (positive) more than early.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 2.0f, 1.0f), 0.5f, 1e-6f);
    // Both signs agree here only because the turn lies at the middle; the four-swing cases below
    // tell them apart.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 2.0f, -1.0f), 0.5f, 1e-6f);
    // Four swings: the turns toward 1 at a quarter and three quarters.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.25f, 4.0f, 1.0f), 0.75f, 1e-6f);
    // Four swings end on 0, so damping pulls these turns down from 1. At full positive damping a
    // turn at time t keeps 1 - t, here 0.25; at full negative damping it keeps t, so the two turns
    // trade heights.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.75f, 4.0f, 1.0f), 0.25f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.25f, 4.0f, -1.0f), 0.25f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.75f, 4.0f, -1.0f), 0.75f, 1e-6f);
}

// ---- single tweens ---------------------------------------------------------------------------

TEST_F(TweenTest, PlaysFromTheNextUpdateAndLandsOnTheEndValue) {
    auto* object = SceneObject::Create("mover");
    int completions = 0;
    auto tween = DoLocalMove(object->GetTransform(), {4.0f, 0.0f, -2.0f}, 1.0f)
                     .SetEase(Ease::Linear)
                     .OnComplete([&] { ++completions; });
    // Creating the tween must leave the object alone; the first write comes with the first tick.
    EXPECT_EQ(object->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(tween.Duration(), 1.0f);

    Tick();
    // The first tick already counts with its whole step: a quarter of (4, 0, -2). Steps of 0.25
    // add up without rounding, so the fourth tick reaches exactly 1 second and no fifth is needed.
    EXPECT_EQ(object->GetTransform().LocalPosition(), glm::vec3(1.0f, 0.0f, -0.5f));
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);
    Tick(2);
    EXPECT_EQ(object->GetTransform().LocalPosition(), glm::vec3(3.0f, 0.0f, -1.5f));
    EXPECT_TRUE(tween.IsPlaying());

    Tick();
    EXPECT_EQ(object->GetTransform().LocalPosition(), glm::vec3(4.0f, 0.0f, -2.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsActive());
    // Further frames must neither run the callback again nor keep the ended tween in the manager.
    Tick(4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsUnlessForced) {
    float captured = 0.0f;
    float forced = 0.0f;
    float applied = 5.0f;
    auto delayed = Linear(captured, 10.0f, 1.0f).SetDelay(0.5f);
    Linear(forced, 10.0f, 1.0f).From(6.0f);
    Linear(applied, 10.0f, 1.0f).From(2.0f, true);
    EXPECT_EQ(applied, 2.0f) << "applyNow writes the start at once";

    // The delay is still running: the value may change before the tween reads it.
    Tick();
    // Written between the two ticks of the delay. The second tick brings the time to exactly 0.5,
    // so the tween starts with nothing left over, reads 8 and writes 8 back; two ticks later it is
    // halfway from 8 to 10.
    captured = 8.0f;
    EXPECT_FALSE(delayed.IsStarted());
    Tick();
    EXPECT_TRUE(delayed.IsStarted());
    EXPECT_EQ(captured, 8.0f);
    EXPECT_EQ(delayed.StartValue(), 8.0f);
    Tick(2);
    EXPECT_EQ(captured, 9.0f);
    EXPECT_EQ(forced, 10.0f);
    EXPECT_EQ(applied, 10.0f);
}

TEST_F(TweenTest, PausedTweensWaitAndRelativeEndsCountFromTheStart) {
    float value = 1.0f;
    auto tween = Linear(value, 2.0f, 1.0f).SetRelative();
    tween.Pause();
    // Four ticks are the tween's whole second, so it would have finished here if paused time
    // counted.
    Tick(4);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    Tick(2);
    // The relative end makes the target 1 + 2 = 3, and half a second in the value is halfway
    // there.
    EXPECT_EQ(value, 2.0f);
    Tick(2);
    EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, LoopTypes) {
    // One way of looping, with the value expected after each tick. A last sample that repeats the
    // one before it shows that an ended tween stops writing.
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> samples; // after each step of 0.25 s
    };
    // At 1 second Restart therefore reads 0, the start of its second loop, while the end of the
    // last loop has no successor and reads 1. Yoyo with two loops finishes where it began, and
    // Incremental starts each loop from the end of the one before, reaching 3 after three.
    const Case cases[] = {
        // A loop boundary belongs to the loop that begins there.
        {LoopType::Restart, 2, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {LoopType::Yoyo, 2, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}},
        {LoopType::Incremental, 3, {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f, 3.0f, 3.0f}},
    };
    for (const auto& c : cases) {
        float value = 0.0f;
        int steps = 0;
        auto tween = Linear(value, 1.0f, 1.0f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            Tick();
            EXPECT_FLOAT_EQ(value, c.samples[i]) << "loop type " << static_cast<int>(c.type) << ", step " << i;
        }
        // The last loop counts as a step as well, so the callback runs as often as there are
        // loops.
        EXPECT_EQ(steps, c.loops);
        EXPECT_FALSE(tween.IsActive());
    }

    float endless = 0.0f;
    auto forever = Linear(endless, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    // 41 ticks are 10.25 seconds, or 20.5 loops of half a second: 20 are complete, and the running
    // one goes forward, since an even number lie behind it, and stands at 0.5.
    Tick(41);
    EXPECT_TRUE(forever.IsPlaying());
    EXPECT_EQ(forever.CompletedLoops(), 20);
    EXPECT_FLOAT_EQ(endless, 0.5f);
    EXPECT_TRUE(std::isinf(forever.Duration()));
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndUnscaledOnesDoNot) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Linear(scaled, 1.0f, 1.0f);
    auto free = Linear(unscaled, 1.0f, 1.0f).SetUpdate(true);
    // Set after both tweens were made, so the scale has to be applied frame by frame and not fixed
    // at creation. Two ticks then count as 0.25 seconds for the scaled tween and 0.5 for the
    // other.
    Time::SetTimeScale(0.5f);
    Tick(2);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    Time::SetTimeScale(0.0f);
    // At scale zero the scaled tween stands still without ending, while the unscaled one plays its
    // second half and completes.
    Tick(2);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
    EXPECT_FALSE(free.IsActive());
}

TEST_F(TweenTest, FullAngleRotationRoundTripsAndTheFastModeTakesTheShortWay) {
    auto* spinner = SceneObject::Create("spinner");
    Transform& spin = spinner->GetTransform();
    DoLocalRotate(spin, {0.0f, 0.0f, 720.0f}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Tick(2);
    // A quaternion cannot tell 360 degrees from none, so these angles can be read back only if the
    // transform keeps the Euler angles it was given.
    EXPECT_EQ(spin.LocalEulerAngles(), glm::vec3(0.0f, 0.0f, 360.0f));
    Tick(2);
    EXPECT_EQ(spin.LocalEulerAngles(), glm::vec3(0.0f, 0.0f, 720.0f)) << "two full turns, read back as set";

    auto* dial = SceneObject::Create("dial");
    Transform& turn = dial->GetTransform();
    turn.SetLocalEulerAngles({0.0f, 0.0f, 350.0f});
    DoLocalRotate(turn, {0.0f, 0.0f, 10.0f}, 1.0f, RotateMode::Fast).SetEase(Ease::Linear);
    Tick(2);
    // The short way from 350 to 10 runs on to 370, so the middle is 360. The last step writes the
    // end as it was given, which is why 10 and not 370 is read afterwards.
    EXPECT_FLOAT_EQ(turn.LocalEulerAngles().z, 360.0f) << "20 degrees forward, not 340 back";
    Tick(2);
    EXPECT_EQ(turn.LocalEulerAngles(), glm::vec3(0.0f, 0.0f, 10.0f));
}

TEST_F(TweenTest, ColourTweensAndAlphaOnlyFades) {
    auto* object = SceneObject::Create("ui");
    auto* image = object->AddComponent<Ui::Image>();
    auto* group = object->AddComponent<Ui::CanvasGroup>();
    auto* label = SceneObject::Create("label")->AddComponent<Ui::Text>();
    image->SetColor({1.0f, 0.5f, 0.0f, 0.0f});
    label->SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    DoFade(*image, 1.0f, 1.0f).SetEase(Ease::Linear);
    DoFade(*group, 0.0f, 1.0f).SetEase(Ease::Linear);
    DoColor(*label, {1.0f, 1.0f, 1.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    // MakeUiObject is called again further down to read the position, so on an object that already
    // has a canvas transform it must hand back that one with its values kept.
    DoAnchorPos(Ui::MakeUiObject(*object), {100.0f, -40.0f}, 1.0f).SetEase(Ease::Linear);
    Tick(2);
    EXPECT_EQ(image->GetColor(), Color(1.0f, 0.5f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_EQ(label->GetColor(), Color(0.5f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(Ui::MakeUiObject(*object).AnchoredPosition(), glm::vec2(50.0f, -20.0f));
    // A fade owns the alpha only: a colour change made meanwhile stays.
    image->SetColor({0.0f, 1.0f, 0.0f, 0.5f});
    // The fade has to read the current colour at each step and replace only its alpha; had it kept
    // the colour seen at its start, red would come back here.
    Tick(2);
    EXPECT_EQ(image->GetColor(), Color(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(TweenTest, GetterSetterTweensOfEveryValueKind) {
    glm::vec2 point{0.0f};
    Color tint = Color::Black();
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    To([&] { return point; }, [&](glm::vec2 v) { point = v; }, glm::vec2(2.0f, 4.0f), 1.0f).SetEase(Ease::Linear);
    ToAlpha([&] { return tint; }, [&](Color c) { tint = c; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    To([&] { return rotation; }, [&](glm::quat q) { rotation = q; }, quarter, 1.0f).SetEase(Ease::Linear);
    Tick(2);
    EXPECT_EQ(point, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(tint, Color(0.0f, 0.0f, 0.0f, 0.5f));
    // Blending rotations involves rounding, so the middle is compared with a tolerance. The end
    // below must match exactly, because the last step writes the end value itself.
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45.0f, 1e-3f);
    Tick(2);
    EXPECT_EQ(rotation, quarter);
}

// ---- sequences -------------------------------------------------------------------------------

TEST_F(TweenTest, SequenceTimelineSampledAtSeveralTimes) {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f, e = 0.0f;
    std::vector<std::string> calls;
    auto sequence = Sequence::Create()
                        .Append(Linear(a, 1.0f, 1.0f))       // 0 .. 1
                        .AppendInterval(0.5f)                // 1 .. 1.5 nothing new
                        .Append(Linear(b, 1.0f, 1.0f))       // 1.5 .. 2.5
                        .Join(Linear(c, 1.0f, 0.5f))         // 1.5 .. 2
                        .Insert(0.25f, Linear(d, 2.0f, 0.5f)) // 0.25 .. 0.75
                        .InsertCallback(0.5f, [&] { calls.push_back("half"); })
                        .AppendCallback([&] { calls.push_back("end"); });
    // Called last, so it has to shift entries already placed, including those put in at a fixed
    // time: the first tween now runs from 0.5 to 1.5, the inserted one from 0.75 to 1.25 and the
    // "half" callback sits at 1. The length grows from 2.5 to 3.
    sequence.Prepend(Linear(e, 1.0f, 0.5f)); // everything else moves 0.5 later
    EXPECT_FLOAT_EQ(sequence.Duration(), 3.0f);

    // The values expected at one moment of the shifted timeline, with the number of callbacks that
    // have run by then.
    struct Sample {
        float time;
        float a, b, c, d, e;
        std::size_t calls;
    };
    const Sample samples[] = {
        {0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0},  {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0},
        {0.75f, 0.25f, 0.0f, 0.0f, 0.0f, 1.0f, 0}, {1.0f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1},
        {1.5f, 1.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1},   {2.25f, 1.0f, 0.25f, 0.5f, 2.0f, 1.0f, 1},
        {2.75f, 1.0f, 0.75f, 1.0f, 2.0f, 1.0f, 1}, {3.0f, 1.0f, 1.0f, 1.0f, 2.0f, 1.0f, 2},
    };
    float time = 0.0f;
    for (const auto& sample : samples) {
        // Ticks until the sample's time is reached. The comparison is reliable because both the
        // steps and the sample times are multiples of 0.25, which add up exactly.
        while (time < sample.time) {
            Tick();
            time += Step;
        }
        EXPECT_FLOAT_EQ(a, sample.a) << "at " << time;
        EXPECT_FLOAT_EQ(b, sample.b) << "at " << time;
        EXPECT_FLOAT_EQ(c, sample.c) << "at " << time;
        EXPECT_FLOAT_EQ(d, sample.d) << "at " << time;
        EXPECT_FLOAT_EQ(e, sample.e) << "at " << time;
        EXPECT_EQ(calls.size(), sample.calls) << "at " << time;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"half", "end"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, SequenceStepsOverCallbacksAndTweensInTimeOrder) {
    std::vector<std::string> calls;
    float value = 0.0f;
    // Inserted out of order: the later tween must read the earlier one's end as its start.
    Sequence::Create()
        .Insert(0.1f, Linear(value, 3.0f, 0.1f))
        .Insert(0.0f, Linear(value, 1.0f, 0.1f))
        .InsertCallback(0.15f, [&] { calls.push_back("second"); })
        .InsertCallback(0.0f, [&] { calls.push_back("first"); });
    // One frame of 0.3 seconds passes the whole sequence of 0.2. Played in the order of insertion,
    // the value would end on 1 and "second" would come before "first"; sorted by time, the tween
    // to 1 runs first and the one to 3 last.
    Tick(1, 0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST_F(TweenTest, SequenceLoopsRewindOrPlayBackward) {
    struct Case {
        LoopType type;
        std::vector<float> samples;
        int callbacks;
    };
    // The callback at 0.5 is expected twice in both cases, so a Yoyo sequence must also run it
    // while playing backward.
    const Case cases[] = {
        {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, 2},
        {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}, 2},
    };
    for (const auto& c : cases) {
        float value = 0.0f;
        int halfway = 0;
        Sequence::Create()
            .Append(Linear(value, 1.0f, 1.0f))
            .InsertCallback(0.5f, [&] { ++halfway; })
            .SetLoops(2, c.type);
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            Tick();
            EXPECT_FLOAT_EQ(value, c.samples[i]) << "loop type " << static_cast<int>(c.type) << ", step " << i;
        }
        EXPECT_EQ(halfway, c.callbacks);
    }

    int beats = 0;
    auto forever = Sequence::Create().AppendCallback([&] { ++beats; }).AppendInterval(0.5f).SetLoops(-1);
    // Eight ticks are 2 seconds, or four loops of 0.5. The boundary at 2 already belongs to the
    // fifth loop, whose callback sits at its very start, hence five beats and not four.
    Tick(8);
    EXPECT_EQ(beats, 5) << "at 0, 0.5, 1, 1.5 and 2 seconds";
    EXPECT_TRUE(forever.IsPlaying());
}

TEST_F(TweenTest, NestedSequencesAndLoopingNestedTweensRewindWithTheirSequence) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int inner = 0;
    auto nested = Sequence::Create().Append(Linear(a, 1.0f, 0.5f)).AppendCallback([&] { ++inner; });
    auto outer = Sequence::Create()
                     .Append(nested)
                     .Append(Linear(b, 1.0f, 0.5f))
                     .Insert(0.0f, Linear(c, 1.0f, 0.25f).SetLoops(2, LoopType::Yoyo))
                     .SetLoops(2);
    // Passing false leaves the loops out: one pass takes 1 second, though the sequence plays two.
    EXPECT_FLOAT_EQ(outer.Duration(false), 1.0f);
    struct Sample {
        float a, b, c;
        int inner;
    };
    // The Yoyo tween peaks at 0.25 and is back at 0 by 0.5, when the nested callback runs. At 1
    // second the rewind takes the other two values back to 0 without running that callback, so its
    // count stays at 1 until the second pass reaches it.
    const Sample samples[] = {
        {0.5f, 0.0f, 1.0f, 0}, {1.0f, 0.0f, 0.0f, 1}, {1.0f, 0.5f, 0.0f, 1}, {0.0f, 0.0f, 0.0f, 1}, // second loop begins
        {0.5f, 0.0f, 1.0f, 1}, {1.0f, 0.0f, 0.0f, 2}, {1.0f, 0.5f, 0.0f, 2}, {1.0f, 1.0f, 0.0f, 2},
    };
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        Tick();
        EXPECT_FLOAT_EQ(a, samples[i].a) << "step " << i;
        EXPECT_FLOAT_EQ(b, samples[i].b) << "step " << i;
        EXPECT_FLOAT_EQ(c, samples[i].c) << "step " << i;
        EXPECT_EQ(inner, samples[i].inner) << "step " << i;
    }
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(nested.IsActive()) << "nested tweens end with their sequence";
    EXPECT_TRUE(nested.IsComplete());
}

TEST_F(TweenTest, RestartRewindsToTheCapturedStartAndRunsTheDelayAgain) {
    float value = 2.0f;
    auto tween = Linear(value, 4.0f, 1.0f).SetDelay(0.25f);
    // The first tick is used up by the delay and the other two play half of the way from 2 to 4,
    // giving 3.
    Tick(3);
    EXPECT_FLOAT_EQ(value, 3.0f);
    value = 100.0f; // the start value was read when the tween started
    tween.Restart();
    // The captured start is written inside Restart, before any tick, and the 100 set from outside
    // is lost.
    EXPECT_FLOAT_EQ(value, 2.0f);
    Tick();
    EXPECT_FLOAT_EQ(value, 2.0f) << "delay";
    Tick(2);
    EXPECT_FLOAT_EQ(value, 3.0f);
    tween.Complete();
    EXPECT_FLOAT_EQ(value, 4.0f);
    tween.Restart();
    EXPECT_FLOAT_EQ(value, 4.0f) << "an ended tween stays ended";
}

TEST_F(TweenTest, SequencesRefuseChangesOnceStartedAndNestingThatCantWork) {
    float value = 0.0f;
    auto sequence = Sequence::Create().Append(Linear(value, 1.0f, 1.0f));
    auto nested = Linear(value, 2.0f, 1.0f);
    // The sequence's handle is dropped at once, yet the tween must still count as taken, as the
    // first refusal below shows.
    Sequence::Create().Append(nested);
    EXPECT_THROW(sequence.Append(nested), ArgumentException) << "already in a sequence";
    // An endless tween has no finite length, so nothing could be placed after it on the timeline.
    EXPECT_THROW(sequence.Append(Linear(value, 1.0f, 1.0f).SetLoops(-1)), ArgumentException);
    EXPECT_THROW(sequence.Append(sequence), ArgumentException);
    Tick();
    // The argument is fine this time but the sequence has started, hence the other exception type.
    // The tick above is what closes it to changes.
    EXPECT_THROW(sequence.Append(Linear(value, 1.0f, 1.0f)), InvalidOperationException);
    EXPECT_THROW(sequence.AppendInterval(1.0f), InvalidOperationException);
    EXPECT_THROW(Linear(value, 1.0f, -1.0f), ArgumentOutOfRangeException);
}

// ---- kills -----------------------------------------------------------------------------------

TEST_F(TweenTest, KillByIdOrTargetWithAndWithoutCompleting) {
    int owner = 0;
    auto* object = SceneObject::Create("target");
    Transform* transform = &object->GetTransform();
    // One way of finding a tween: how to make it on the given float, how to kill it and whether
    // that kill completes it. The loop below can then run the same checks on each.
    struct Case {
        const char* name;
        std::function<Tween(float&)> make;
        std::function<int()> kill;
        bool complete;
    };
    const Case cases[] = {
        {"int id", [](float& v) { return Tween(Linear(v, 1.0f, 1.0f).SetId(7)); }, [] { return Kill(7); }, false},
        {"text id", [](float& v) { return Tween(Linear(v, 1.0f, 1.0f).SetId("fade")); }, [] { return Kill("fade", true); },
         true},
        {"pointer id", [&](float& v) { return Tween(Linear(v, 1.0f, 1.0f).SetId(&owner)); }, [&] { return Kill(&owner); },
         false},
        {"target", [&](float& v) { return Tween(Linear(v, 1.0f, 1.0f).SetTarget(&owner)); },
         [&] { return Kill(&owner, true); }, true},
        {"transform of a shortcut",
         [&](float& v) {
             // The shortcut moves the transform and not the float, so OnUpdate copies x across for
             // the shared checks. A completing kill must run OnUpdate as well, or the float would
             // stay at 0.25 instead of reaching 1. Both are reset first because the object is
             // shared by the cases.
             v = 0.0f;
             transform->SetLocalPosition(glm::vec3(0.0f));
             return Tween(DoLocalMoveX(*transform, 1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate(
                 [&v, transform] { v = transform->LocalPosition().x; }));
         },
         [&] { return Kill(transform, true); }, true},
        {"sequence by id",
         [&](float& v) { return Tween(Sequence::Create().Append(Linear(v, 1.0f, 1.0f)).SetId(&owner)); },
         [&] { return Kill(&owner, true); }, true},
    };
    for (const auto& c : cases) {
        float value = 0.0f;
        float bystander = 0.0f;
        int completed = 0;
        int killed = 0;
        Tween tween = c.make(value);
        tween.OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
        Linear(bystander, 1.0f, 1.0f);
        Tick();
        // The kill must report exactly one tween, which also shows that the bystander, having
        // neither id nor this target, was passed over.
        EXPECT_EQ(c.kill(), 1) << c.name;
        EXPECT_FALSE(tween.IsActive()) << c.name;
        EXPECT_EQ(killed, 1) << c.name;
        EXPECT_EQ(completed, c.complete ? 1 : 0) << c.name;
        EXPECT_FLOAT_EQ(value, c.complete ? 1.0f : 0.25f) << c.name;
        Tick();
        EXPECT_FLOAT_EQ(bystander, 0.5f) << c.name << ": other tweens go on";
        EXPECT_FLOAT_EQ(value, c.complete ? 1.0f : 0.25f) << c.name;
        // The bystander is still running and refers to a float that ends with this pass of the
        // loop, so it has to be killed here.
        KillAll();
    }
}

TEST_F(TweenTest, KillAllAndTheCallbacksOfACompletingKill) {
    float a = 0.0f, b = 0.0f;
    std::vector<std::string> calls;
    Linear(a, 1.0f, 1.0f);
    Sequence::Create()
        .Append(Linear(b, 1.0f, 1.0f))
        .AppendCallback([&] { calls.push_back("inner"); })
        .OnComplete([&] { calls.push_back("complete"); });
    Tick();
    // The count is of root tweens: the plain one and the sequence, but not the tween nested in it.
    EXPECT_EQ(KillAll(true), 2);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete"})) << "callbacks inside the sequence are skipped";
    EXPECT_EQ(KillAll(), 0);
}

TEST_F(TweenTest, TweensOfADestroyedObjectEndQuietly) {
    auto* object = SceneObject::Create("doomed");
    auto* survivor = SceneObject::Create("survivor");
    int callbacks = 0;
    std::vector<std::string> outcomes;
    auto tween = DoMove(object->GetTransform(), {1.0f, 0.0f, 0.0f}, 1.0f)
                     .OnComplete([&] { ++callbacks; })
                     .OnKill([&] { ++callbacks; });
    float value = 0.0f;
    auto sequence = Sequence::Create()
                        .Append(DoScale(object->GetTransform(), 2.0f, 1.0f))
                        .Join(DoScale(survivor->GetTransform(), 3.0f, 1.0f).SetEase(Ease::Linear))
                        .Join(Linear(value, 1.0f, 1.0f));
    Tasks::Forget(AwaitInto(tween, {}, outcomes));
    Tick();
    Destroy(object);
    // Destroy takes effect only when this frame ends, so it takes one more tick before the tween
    // finds its target gone.
    Tick(); // the object lives to the end of this frame
    Tick();
    EXPECT_FALSE(tween.IsActive());
    // Neither OnComplete nor OnKill runs when the target has gone, yet the awaiter is still
    // released, as cancelled.
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"canceled"}));
    EXPECT_TRUE(sequence.IsActive()) << "a nested tween of a destroyed object is only skipped";
    // The fourth tick in all, which completes the second. The sequence's other tweens reach their
    // ends on time, so the skipped one must not hold up the timeline.
    Tick();
    EXPECT_FLOAT_EQ(survivor->GetTransform().LocalScale().x, 3.0f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(World.CountEngineLog(LogType::Exception), 0);

    // Tagging a plain tween with an engine object ties it to that object too.
    auto* owner = SceneObject::Create("owner");
    float tagged = 0.0f;
    auto linked = Linear(tagged, 1.0f, 1.0f).SetId(static_cast<const Object*>(owner));
    Tick();
    // Takes effect without waiting for the end of the frame, so the next tick already ends the
    // tween and the value stays at 0.25.
    DestroyImmediate(owner);
    Tick();
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FLOAT_EQ(tagged, 0.25f);
}

// ---- awaiting --------------------------------------------------------------------------------

TEST_F(TweenTest, AwaitEndsWithCompletionKillOrCancellation) {
    float done = 0.0f, killed = 0.0f, completedByKill = 0.0f, canceled = 0.0f, early = 0.0f;
    std::vector<std::string> outDone, outKilled, outCompletedByKill, outCanceled, outEarly;
    CancellationSource source;
    CancellationSource earlySource;
    earlySource.Cancel();

    auto tDone = Linear(done, 1.0f, 1.0f);
    auto tKilled = Linear(killed, 1.0f, 1.0f);
    auto tCompletedByKill = Linear(completedByKill, 1.0f, 1.0f);
    auto tCanceled = Linear(canceled, 1.0f, 1.0f);
    auto tEarly = Linear(early, 1.0f, 1.0f);
    Tasks::Forget(AwaitInto(tDone, {}, outDone));
    Tasks::Forget(AwaitInto(tKilled, {}, outKilled));
    Tasks::Forget(AwaitInto(tCompletedByKill, {}, outCompletedByKill));
    Tasks::Forget(AwaitInto(tCanceled, source.Token(), outCanceled));
    Tasks::Forget(AwaitInto(tEarly, earlySource.Token(), outEarly));
    // No tick has run yet: the coroutine got as far as the await inside the call itself, found the
    // token cancelled and wrote its outcome. The tween is ended along with the await.
    EXPECT_EQ(outEarly, (std::vector<std::string>{"canceled"})) << "a cancelled token ends the await at once";
    EXPECT_FALSE(tEarly.IsActive());

    Tick();
    tKilled.Kill();
    tCompletedByKill.Kill(true);
    source.Cancel();
    EXPECT_TRUE(outKilled.empty()) << "awaiters resume in the tween update, not inside Kill";
    EXPECT_TRUE(outCanceled.empty()) << "nor inside Cancel";
    // Cancelling only leaves a mark: the tween is stopped in its next update, before it moves
    // again, which is why its value is still 0.25 below.
    EXPECT_TRUE(tCanceled.IsActive());

    Tick();
    EXPECT_EQ(outKilled, (std::vector<std::string>{"canceled"}));
    // A kill that completes the tween counts as completion for the awaiter, unlike the plain kill
    // above.
    EXPECT_EQ(outCompletedByKill, (std::vector<std::string>{"completed"}));
    EXPECT_EQ(outCanceled, (std::vector<std::string>{"canceled"}));
    EXPECT_FALSE(tCanceled.IsActive());
    EXPECT_FLOAT_EQ(canceled, 0.25f) << "the value stays where the tween stopped";
    EXPECT_TRUE(outDone.empty());

    Tick(2);
    EXPECT_EQ(outDone, (std::vector<std::string>{"completed"})) << "resumed in the update that completed it";
    // No coroutine may be left waiting once all five awaits have ended.
    EXPECT_EQ(World.World->Scheduler().RoutineCount(), 0u);
}

TEST_F(TweenTest, AFailureInsideATweenGoesToItsAwaiterOrElseToTheEngineLog) {
    float awaited = 0.0f;
    float alone = 0.0f;
    std::vector<std::string> outcomes;
    // Thrown in the first update, and since an await is pending the failure goes there and stays
    // out of the log. The sequence below has no awaiter and throws a tick later, at 0.5 seconds.
    auto failing = Linear(awaited, 1.0f, 1.0f).OnUpdate([] { throw InvalidOperationException("step failed"); });
    Sequence::Create()
        .Append(Linear(alone, 1.0f, 1.0f))
        .InsertCallback(0.5f, [] { throw InvalidOperationException("callback failed"); });
    Tasks::Forget(AwaitInto(failing, {}, outcomes));
    Tick();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed: step failed"}));
    EXPECT_FALSE(failing.IsActive());
    EXPECT_EQ(World.CountEngineLog(LogType::Exception), 0);
    Tick();
    // An ASSERT, because the next line reads the last log entry and needs one to exist.
    ASSERT_EQ(World.CountEngineLog(LogType::Exception), 1);
    EXPECT_NE(World.EngineLogEntries.back().Condition.find("callback failed"), std::string::npos);
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0) << "a failed tween ends";
}

// ---- the manager -----------------------------------------------------------------------------

TEST_F(TweenTest, TheRunnerIsAKeptObjectAndTakesItsTweensWithIt) {
    float value = 0.0f;
    auto tween = Linear(value, 1.0f, 1.0f);
    SceneObject* runner = nullptr;
    // The runner is looked up by name among the roots of the kept scene, and the test stops below
    // if it is not found, since it is about to be destroyed.
    for (auto* root : World.Scenes().KeptScene().RootObjects()) {
        if (root->Name() == TweenManager::RunnerObjectName) runner = root;
    }
    ASSERT_NE(runner, nullptr);
    EXPECT_STREQ(TweenManager::RunnerObjectName.data(), "-TweenRunner");

    Destroy(runner);
    Tick();
    EXPECT_FALSE(tween.IsActive());
    // TryCurrent answers null and makes nothing, so it can show that the manager went with its
    // runner.
    EXPECT_EQ(TweenManager::TryCurrent(), nullptr);
    EXPECT_EQ(KillAll(), 0) << "nothing to kill and no new runner made for it";

    Linear(value, 2.0f, 1.0f);
    Tick();
    // 0.5 is a quarter of the way from 0 to 2, so the new tween played its first step as usual.
    EXPECT_FLOAT_EQ(value, 0.5f) << "a new tween brings a new runner";
}
