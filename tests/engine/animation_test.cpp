/*
 * Exercises the state-machine Animator, the validation of its controllers, the single-clip
 * Animation component, curve-driven clips and the AimSolver. The tests build small controllers or
 * clips in code, step a headless world by fixed frames, and compare states, normalized times,
 * events and transforms with values worked out by hand. Normalized time is seconds times speed
 * divided by the state's length, so most expectations follow from counting quarter-second frames.
 * Controllers are built anew for each use, which lets tests alter one without touching another.
 */
#include <gtest/gtest.h>

#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AimSolver.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "support/HeadlessWorld.h"

using Engine::SceneObject;
using Engine::Time;
using namespace Engine::Animation;

namespace {

// Quarter-second frames keep every normalized time exact in binary floating point.
constexpr float Step = 0.25f;

// Idle loops; Jump plays once and lands by exit time; Land returns to Idle by exit time; Hit
// interrupts anything.
std::shared_ptr<AnimatorController> HeroController() {
    // Tests reach into this by index, so the order matters: States[0] is Idle, States[1] Jump,
    // States[3] Hit, and Transitions[3] is the one into Hit. With no default named, the first
    // state added is where the animator starts. The transition into Hit has no From, which makes
    // it open from any state.
    auto controller = std::make_shared<AnimatorController>();
    controller->Name = "Hero";
    controller->AddLayer("Base")
        .AddState({.Name = "Idle", .Length = 1.0f, .Loop = true})
        .AddState({.Name = "Jump", .Length = 0.5f, .Loop = false})
        .AddState({.Name = "Land", .Length = 1.0f, .Loop = false})
        .AddState({.Name = "Hit", .Length = 0.5f, .Loop = false})
        .AddTransition({.From = "Idle", .To = "Jump", .Trigger = "Jump"})
        .AddTransition({.From = "Jump", .To = "Land", .ExitTime = 1.0f})
        .AddTransition({.From = "Land", .To = "Idle", .ExitTime = 1.0f})
        .AddTransition({.To = "Hit", .Trigger = "Hit"})
        .AddTransition({.From = "Hit", .To = "Idle", .ExitTime = 1.0f});
    return controller;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The listener is added after the component, and the expected lists begin with the first
    // change of state, not with the starting state. Entries read as layer and name, such as
    // "0:Jump". Animators made in the same test share the one list.
    Animator* Make(std::shared_ptr<const AnimatorController> controller = HeroController()) {
        auto* animator = SceneObject::Create("hero")->AddComponent<Animator>(std::move(controller));
        animator->OnStateEntered.Add([this](int layer, const std::string& name) {
            Entered.push_back(std::to_string(layer) + ":" + name);
        });
        return animator;
    }
    void Tick(int frames = 1) { World.Tick(frames, Step); }

    Testing::HeadlessWorld World;
    std::vector<std::string> Entered;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndLoopingTimeGrowsPastOne) {
    auto* animator = Make();
    Tick(6);
    auto info = animator->GetCurrentStateInfo(0);
    EXPECT_EQ(info.Name, "Idle");
    EXPECT_TRUE(info.IsName("Idle"));
    // Six frames of 0.25 s are 1.5 s, over a length of 1 s. A looping state counts passes instead
    // of wrapping back to 0.
    EXPECT_FLOAT_EQ(info.NormalizedTime, 1.5f);
    EXPECT_FLOAT_EQ(info.Length, 1.0f);
    EXPECT_TRUE(info.Loop);
}

TEST_F(AnimatorTest, TriggerThenExitTimesRunThroughTheChain) {
    auto* animator = Make();
    Tick(1);
    animator->SetTrigger("Jump");
    Tick(1);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Jump");
    // The frame that takes the transition leaves the new state at 0; its time starts to run in the
    // next frame. Jump lasts 0.5 s, so one more frame gives 0.5 and a second reaches the exit
    // time.
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().NormalizedTime, 0.0f);
    EXPECT_FALSE(animator->IsTriggerSet("Jump")) << "a firing transition consumes its trigger";

    Tick(1);
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().NormalizedTime, 0.5f);
    Tick(1); // Jump reaches its end and hands over to Land
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Land");
    Tick(4);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Idle");
    // The trigger brings in Jump, and the exit times then bring Land and Idle without further
    // input.
    EXPECT_EQ(Entered, (std::vector<std::string>{"0:Jump", "0:Land", "0:Idle"}));
}

TEST_F(AnimatorTest, NonLoopingTimeStopsAtOne) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState({.Name = "Once", .Length = 0.5f});
    auto* animator = Make(controller);
    // 1.25 s over a length of 0.5 s would be 2.5, but without Loop the time is held at 1 and the
    // state stays current.
    Tick(5);
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().NormalizedTime, 1.0f);
    EXPECT_FALSE(animator->GetCurrentStateInfo().Loop);
}

TEST_F(AnimatorTest, TriggerWaitsUntilAStateUsesItOrItIsReset) {
    auto* animator = Make();
    animator->Play("Land");
    animator->SetTrigger("Jump"); // Land has no Jump transition: the trigger waits
    // Land needs four frames to reach its exit. The waiting trigger is not used in that same
    // frame: Idle is current first, and Jump follows one frame later.
    Tick(4);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Idle");
    Tick(1);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Jump");

    animator->Play("Land");
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    // Four frames leave Land and two more pass in Idle, so a trigger that survived the reset would
    // have had time to fire.
    Tick(6);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Idle");
    EXPECT_FALSE(animator->IsTriggerSet("Jump"));
}

TEST_F(AnimatorTest, AnyStateTransitionInterruptsAndRestartsItselfOnlyWhenAllowed) {
    for (bool canTransitionToSelf : {false, true}) {
        SCOPED_TRACE(canTransitionToSelf);
        auto controller = HeroController();
        // Index 3 is the transition into Hit from any state in HeroController.
        controller->Layers[0].Transitions[3].CanTransitionToSelf = canTransitionToSelf;
        controller->Layers[0].States[3].Length = 1.0f; // long enough not to end on its own here
        auto* animator = Make(controller);
        animator->Play("Land");
        Tick(1);
        animator->SetTrigger("Hit");
        Tick(1);
        EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Hit");
        Tick(1);
        animator->SetTrigger("Hit");
        Tick(1);
        EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Hit");
        // Restarted: back at 0. Not restarted: the trigger is left for later and time went on.
        EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().NormalizedTime, canTransitionToSelf ? 0.0f : 0.5f);
        EXPECT_EQ(animator->IsTriggerSet("Hit"), !canTransitionToSelf);
        // Both passes share one world, so the animator is removed before the next is made.
        Engine::DestroyImmediate(&animator->GetSceneObject());
    }
}

TEST_F(AnimatorTest, PlayAndRebind) {
    auto* animator = Make();
    // The third argument is a normalized starting time, which is why 0.5 reads back unchanged
    // before any frame runs.
    animator->Play("Land", 0, 0.5f);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Land");
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().NormalizedTime, 0.5f);
    // An unknown state and a layer out of range raise different exceptions, and neither leaves an
    // entry in the list checked at the end.
    EXPECT_THROW(animator->Play("Fly"), Engine::ArgumentException);
    EXPECT_THROW(animator->Play("Idle", 1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(animator->GetCurrentStateInfo(-1), Engine::ArgumentOutOfRangeException);

    animator->SetTrigger("Hit");
    // Rebind goes back to the default state at time 0 and drops pending triggers. It also reports
    // entering Idle, unlike the first start.
    animator->Rebind();
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Idle");
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().NormalizedTime, 0.0f);
    EXPECT_FALSE(animator->IsTriggerSet("Hit"));
    EXPECT_EQ(Entered, (std::vector<std::string>{"0:Land", "0:Idle"}));
}

TEST_F(AnimatorTest, ScaledTimeUnscaledTimeAndSpeed) {
    auto controller = std::make_shared<AnimatorController>();
    // At state speed 2 and length 2 s, a frame of 0.25 s adds 0.25 * 2 / 2 = 0.25 of normalized
    // time.
    controller->AddLayer("Base").AddState({.Name = "Walk", .Length = 2.0f, .Loop = true, .Speed = 2.0f});
    auto* scaled = Make(controller);
    auto* unscaled = Make(controller);
    unscaled->UpdateMode = AnimatorUpdateMode::UnscaledTime;
    auto* fast = Make(controller);
    fast->Speed = 1.5f;

    Time::SetTimeScale(0.0f);
    // With the time scale at 0, scaled time stands still while unscaled time gains 2 * 0.25 = 0.5.
    Tick(2);
    EXPECT_FLOAT_EQ(scaled->GetCurrentStateInfo().NormalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(unscaled->GetCurrentStateInfo().NormalizedTime, 0.5f);
    Time::SetTimeScale(0.5f);
    // At half scale four frames add 4 * 0.125 = 0.5 to the scaled animator and 1.5 times that,
    // 0.75, to the fast one. The unscaled one gains a full 1.0 on top of its 0.5.
    Tick(4);
    EXPECT_FLOAT_EQ(scaled->GetCurrentStateInfo().NormalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(unscaled->GetCurrentStateInfo().NormalizedTime, 1.5f);
    EXPECT_FLOAT_EQ(fast->GetCurrentStateInfo().NormalizedTime, 0.75f);
    // The info reports the state's own speed of 2; the animator's factor of 1.5 is not mixed in.
    EXPECT_FLOAT_EQ(fast->GetCurrentStateInfo().Speed, 2.0f);
}

TEST_F(AnimatorTest, LayersPlayIndependently) {
    auto controller = HeroController();
    // The chain returns the layer, so the assignment at its end sets the layer's default to Blink
    // although Neutral was added first.
    controller->AddLayer("Face")
        .AddState({.Name = "Neutral", .Length = 1.0f, .Loop = true})
        .AddState({.Name = "Blink", .Length = 0.25f})
        .AddTransition({.From = "Neutral", .To = "Blink", .ExitTime = 0.5f})
        .DefaultState = "Blink";
    auto* animator = Make(controller);
    ASSERT_EQ(animator->LayerCount(), 2);
    EXPECT_EQ(animator->GetCurrentStateInfo(1).Name, "Blink");
    animator->Play("Neutral", 1);
    animator->SetTrigger("Jump");
    // Layer 0 enters Jump in the first frame and reaches 0.25 / 0.5 = 0.5 in the second. In the
    // same two frames Neutral reaches its exit time of 0.5 and hands over to Blink, so neither
    // layer holds the other back.
    Tick(2);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).Name, "Jump");
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).NormalizedTime, 0.5f);
    EXPECT_EQ(animator->GetCurrentStateInfo(1).Name, "Blink");
    EXPECT_EQ(Entered.back(), "1:Blink");
}

TEST_F(AnimatorTest, EventsFireOncePerPassIncludingTheFirstFrame) {
    auto controller = std::make_shared<AnimatorController>();
    // Event marks are in normalized time, here equal to seconds because the length is 1 s.
    controller->AddLayer("Base").AddState(
        {.Name = "Run", .Length = 1.0f, .Loop = true, .Events = {{0.0f, "StepLeft"}, {0.5f, "StepRight"}}});
    auto* animator = Make(controller);
    std::vector<std::string> events;
    animator->OnEvent.Add([&](int layer, const AnimationEvent& event) {
        events.push_back(std::to_string(layer) + ":" + event.Name);
    });
    // The first frame covers 0 to 0.25 and has to include its starting point, or the mark at 0
    // would be lost on the first pass.
    Tick(1);
    EXPECT_EQ(events, (std::vector<std::string>{"0:StepLeft"}));
    Tick(7); // up to 2.0: right at 0.5 and 1.5, left at 1.0 and 2.0
    EXPECT_EQ(events, (std::vector<std::string>{"0:StepLeft", "0:StepRight", "0:StepLeft", "0:StepRight",
                                                "0:StepLeft"}));
    events.clear();
    // Time now rests exactly on a mark, at 2.0. Frames that do not advance must not fire it again.
    animator->Speed = 0.0f;
    Tick(3);
    EXPECT_TRUE(events.empty()) << "standing still passes no marks";
}

TEST_F(AnimatorTest, ReplacingTheControllerFromAnEventIsSafe) {
    auto controller = std::make_shared<AnimatorController>();
    // The state lasts a single 0.25 s frame, so both marks fall due in one advance and the swap
    // happens between them.
    controller->AddLayer("Base").AddState(
        {.Name = "Once", .Length = 0.25f, .Events = {{0.5f, "Swap"}, {1.0f, "End"}}});
    auto* animator = Make(controller);
    std::vector<std::string> events;
    animator->OnEvent.Add([&](int, const AnimationEvent& event) {
        events.push_back(event.Name);
        if (event.Name == "Swap") animator->SetController(HeroController());
    });
    // Once SetController replaces it, nothing in the test keeps the old controller alive, while
    // its second mark has yet to be delivered. The animator has to hold on to what it is still
    // reading until that frame is done.
    controller.reset(); // the animator holds the only reference now
    Tick(1);
    // Both marks were passed in the same frame; the frame ends on the new controller.
    EXPECT_EQ(events, (std::vector<std::string>{"Swap", "End"}));
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Idle");
}

TEST_F(AnimatorTest, EnablingAgainStartsOverUnlessStateIsKept) {
    for (bool keepState : {false, true}) {
        SCOPED_TRACE(keepState);
        auto* animator = Make();
        animator->KeepStateOnDisable = keepState;
        animator->Play("Land");
        Tick(1);
        animator->SetEnabled(false);
        // The two frames spent disabled add no time: a kept state is still at the 0.25 it had
        // before.
        Tick(2);
        animator->SetEnabled(true);
        // Checked before another frame runs, so the reset or the kept state is in place as soon as
        // the animator is enabled.
        EXPECT_EQ(animator->GetCurrentStateInfo().Name, keepState ? "Land" : "Idle");
        EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().NormalizedTime, keepState ? 0.25f : 0.0f);
        Engine::DestroyImmediate(&animator->GetSceneObject());
    }
}

TEST_F(AnimatorTest, WithoutAControllerNothingPlays) {
    auto* animator = SceneObject::Create("empty")->AddComponent<Animator>();
    Tick(2);
    EXPECT_EQ(animator->LayerCount(), 0);
    // Asking for layer 0 without a controller gives an empty info, whereas Play on that same layer
    // throws.
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "");
    EXPECT_THROW(animator->Play("Idle"), Engine::ArgumentOutOfRangeException);
}

TEST_F(AnimatorTest, UnknownTriggerIsReported) {
    auto* animator = Make();
    animator->SetTrigger("Jmup");
    animator->SetTrigger("Jump");
    // One warning for two calls: the known name logs nothing. The newest entry is therefore the
    // one that quotes the misspelt name.
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Warning), 1);
    ASSERT_FALSE(World.EngineLogEntries.empty());
    EXPECT_NE(World.EngineLogEntries.back().Condition.find("'Jmup'"), std::string::npos);
}

// Idle and Run switch on the bool "Run" both ways; Slide leaves Run by trigger and returns by exit
// time, but only while Run still holds.
std::shared_ptr<AnimatorController> RunnerController() {
    // The last condition leaves out Value and waits for the bool to be true. Parameters are not
    // declared anywhere: naming one in a transition is what makes it known. Run and Slide carry a
    // forward speed for the root motion test, while Idle has none.
    auto controller = std::make_shared<AnimatorController>();
    controller->Name = "Runner";
    controller->AddLayer("Base")
        .AddState({.Name = "Idle", .Length = 1.0f, .Loop = true})
        .AddState({.Name = "Run", .Length = 1.0f, .Loop = true, .ForwardSpeed = 2.0f})
        .AddState({.Name = "Slide", .Length = 0.5f, .Loop = false, .ForwardSpeed = 4.0f})
        .AddTransition({.From = "Idle", .To = "Run", .Conditions = {{.Parameter = "Run", .Value = true}}})
        .AddTransition({.From = "Run", .To = "Idle", .Conditions = {{.Parameter = "Run", .Value = false}}})
        .AddTransition({.From = "Run", .To = "Slide", .Trigger = "Slide"})
        .AddTransition({.From = "Slide", .To = "Run", .ExitTime = 1.0f, .Conditions = {{.Parameter = "Run"}}});
    return controller;
}

TEST_F(AnimatorTest, BoolsOpenTransitionsBothWaysAndAreNotConsumed) {
    auto* animator = Make(RunnerController());
    EXPECT_FALSE(animator->GetBool("Run")) << "an unset bool reads false";
    Tick(2);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Idle");

    animator->SetBool("Run", true);
    Tick(1);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Run");
    EXPECT_TRUE(animator->GetBool("Run")) << "a transition does not consume a bool";
    // With the bool still true Run stays current, since its way back to Idle needs false.
    Tick(3);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Run");

    animator->SetTrigger("Slide");
    Tick(1);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Slide");
    animator->SetBool("Run", false);
    // Slide lasts two frames, so for two more it stands at its end with the exit time met and the
    // condition not. Setting the bool again lets it leave in the next frame.
    Tick(4);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Slide") << "the exit waits on its condition too";
    animator->SetBool("Run", true);
    Tick(1);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Run");
    // A bool works in both directions: setting it to false opens the transition back to Idle.
    animator->SetBool("Run", false);
    Tick(1);
    EXPECT_EQ(animator->GetCurrentStateInfo().Name, "Idle");

    animator->SetBool("Run", true);
    animator->Rebind();
    EXPECT_FALSE(animator->GetBool("Run")) << "starting over clears the bools";
}

TEST_F(AnimatorTest, ParameterIdsStandForTheirNames) {
    auto* animator = Make(RunnerController());
    // The hash has to be the same on repeated calls, because callers may keep it and use it in
    // place of the name. Setting by id and reading by name must then reach the same parameter.
    const int run = Animator::StringToHash("Run");
    EXPECT_EQ(run, Animator::StringToHash("Run"));
    EXPECT_NE(run, Animator::StringToHash("Slide"));
    animator->SetBool(run, true);
    EXPECT_TRUE(animator->GetBool("Run"));
    EXPECT_TRUE(animator->GetBool(run));
    Tick(1);
    animator->SetTrigger(Animator::StringToHash("Slide"));
    EXPECT_TRUE(animator->IsTriggerSet("Slide"));
    animator->ResetTrigger(Animator::StringToHash("Slide"));
    EXPECT_FALSE(animator->IsTriggerSet("Slide"));

    // Warnings are counted from here on. The unknown id adds one for the set and one for the read,
    // which still answers false; a known name that no transition uses adds the third.
    const int before = World.CountEngineLog(Engine::LogType::Warning);
    animator->SetTrigger(12345); // no name was turned into it
    EXPECT_FALSE(animator->GetBool(12345));
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Warning), before + 2);
    animator->SetBool("Walk", true); // no transition reads it
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Warning), before + 3);
}

TEST_F(AnimatorTest, ForwardSpeedMovesTheObjectAlongItsFacingInAnimatorTime) {
    auto* animator = Make(RunnerController());
    auto& transform = animator->GetTransform();
    transform.SetPosition({1.0f, 0.0f, 0.0f});
    // A yaw of 90 degrees turns the forward axis from +Z to +X, so motion shows up in x and z must
    // stay at 0.
    transform.SetRotation(Engine::QuaternionFromEuler({0.0f, 90.0f, 0.0f})); // facing +X
    Tick(2);
    EXPECT_NEAR(transform.Position().x, 1.0f, 1e-5f) << "Idle carries no speed";

    animator->SetBool("Run", true);
    Tick(1); // enters Run at the end of this frame's advance
    // 2 frames * 0.25 s * 2 m/s = 1 m, from x = 1 to x = 2. The frame that entered Run moved
    // nothing.
    Tick(2); // two quarter seconds at 2 m/s
    EXPECT_NEAR(transform.Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(transform.Position().z, 0.0f, 1e-4f);

    Time::SetTimeScale(0.5f);
    // At half scale the same two frames cover 2 * 0.125 * 2 = 0.5 m.
    Tick(2);
    EXPECT_NEAR(transform.Position().x, 2.5f, 1e-4f) << "slow motion slows the run";
    Time::SetTimeScale(1.0f);

    animator->ApplyRootMotion = false;
    // Run is still current and would move the object another metre here, so standing still is the
    // effect of the flag alone.
    Tick(2);
    EXPECT_NEAR(transform.Position().x, 2.5f, 1e-4f);
}

TEST(AnimatorControllerTest, BrokenDescriptionsAreRejected) {
    // A label for the trace and a function that spoils one thing in a valid controller. Break is a
    // plain function pointer, so the lambdas below cannot capture anything.
    struct Case {
        const char* What;
        void (*Break)(AnimatorController&);
    };
    const Case cases[] = {
        {"no layers", [](AnimatorController& c) { c.Layers.clear(); }},
        {"empty layer", [](AnimatorController& c) { c.AddLayer("Empty"); }},
        {"duplicate state", [](AnimatorController& c) { c.Layers[0].AddState({.Name = "Idle"}); }},
        {"negative length", [](AnimatorController& c) { c.Layers[0].States[1].Length = -1.0f; }},
        {"looping with no length",
         [](AnimatorController& c) {
             // Idle is the looping state of the hero controller; a loop of no length could never
             // advance through a pass.
             c.Layers[0].States[0].Length = 0.0f;
         }},
        {"unknown default", [](AnimatorController& c) { c.Layers[0].DefaultState = "Fly"; }},
        {"unknown source", [](AnimatorController& c) { c.Layers[0].Transitions[0].From = "Fly"; }},
        {"unknown target", [](AnimatorController& c) { c.Layers[0].Transitions[0].To = "Fly"; }},
        {"no condition",
         [](AnimatorController& c) {
             // This transition has no trigger, no exit time and no condition, so nothing would say
             // when to take it.
             c.Layers[0].AddTransition({.From = "Idle", .To = "Land"});
         }},
        {"condition on no parameter",
         [](AnimatorController& c) {
             c.Layers[0].AddTransition({.From = "Idle", .To = "Land", .Conditions = {{.Parameter = ""}}});
         }},
        {"one name as trigger and bool",
         [](AnimatorController& c) {
             // Jump is already the trigger of the transition from Idle, and one name cannot also
             // be a bool.
             c.Layers[0].AddTransition({.From = "Land", .To = "Jump", .Conditions = {{.Parameter = "Jump"}}});
         }},
        {"forward speed not finite", [](AnimatorController& c) { c.Layers[0].States[0].ForwardSpeed = NAN; }},
    };
    Testing::HeadlessWorld world;
    // The unspoiled controller has to pass first; otherwise the rejections below would prove
    // nothing about the single change made.
    EXPECT_NO_THROW(HeroController()->Validate());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.What);
        auto controller = HeroController();
        testCase.Break(*controller);
        EXPECT_THROW(controller->Validate(), Engine::ArgumentException);
        auto* animator = SceneObject::Create("hero")->AddComponent<Animator>();
        EXPECT_THROW(animator->SetController(controller), Engine::ArgumentException);
        // SetController validates before it takes the controller over, so a rejected one leaves
        // the animator without any.
        EXPECT_EQ(animator->Controller(), nullptr);
    }
}

class AnimationTest : public ::testing::Test {
protected:
    // The object's active state is set before the component is added, so a clip made with enabled
    // false does not start until the object is activated. Finished counts the completions that the
    // component reports.
    Animation* Make(AnimationClip clip, bool enabled = true) {
        auto* object = SceneObject::Create("door");
        object->SetActive(enabled);
        auto* animation = object->AddComponent<Animation>(std::move(clip));
        animation->OnFinished.Add([this] { ++Finished; });
        return animation;
    }
    void Tick(int frames = 1) { World.Tick(frames, Step); }

    Testing::HeadlessWorld World;
    int Finished = 0;
};

TEST_F(AnimationTest, PlaysOnceFromTheStartWhenEnabled) {
    // Two frames on an inactive object must not start the clip or use up any of its time.
    auto* animation = Make({.Name = "Open", .Length = 1.0f}, false);
    Tick(2);
    EXPECT_FALSE(animation->IsPlaying());
    animation->GetSceneObject().SetActive(true);
    EXPECT_TRUE(animation->IsPlaying());
    Tick(2);
    EXPECT_FLOAT_EQ(animation->NormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(animation->Time(), 0.5f);
    // Two of these four frames reach the end; the other two show that the time holds at 1 and that
    // finishing is reported once.
    Tick(4);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(animation->NormalizedTime(), 1.0f);
    EXPECT_EQ(Finished, 1);

    animation->GetSceneObject().SetActive(false);
    // Activating the object again replays the clip from 0, even though it had run to its end.
    animation->GetSceneObject().SetActive(true);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(animation->NormalizedTime(), 0.0f);
}

TEST_F(AnimationTest, PlayStopAndPlayOnEnable) {
    auto* animation = Make({.Name = "Spin", .Length = 0.5f, .Loop = true});
    Tick(5);
    EXPECT_TRUE(animation->IsPlaying());
    // 1.25 s over 0.5 s: a looping clip counts its passes, just as a looping animator state does.
    EXPECT_FLOAT_EQ(animation->NormalizedTime(), 2.5f);
    animation->Stop();
    Tick(2);
    EXPECT_FALSE(animation->IsPlaying());
    // Stop also rewinds the clock, so Play begins again at 0 and one frame brings it to 0.5.
    EXPECT_FLOAT_EQ(animation->NormalizedTime(), 0.0f);
    animation->Play();
    Tick(1);
    EXPECT_FLOAT_EQ(animation->NormalizedTime(), 0.5f);
    EXPECT_EQ(Finished, 0) << "a looping clip never finishes";

    // With PlayOnEnable off, enabling the component leaves it stopped until Play is called.
    animation->PlayOnEnable = false;
    animation->SetEnabled(false);
    animation->SetEnabled(true);
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationTest, EventsAndUnscaledTime) {
    auto* animation = Make({.Name = "Open", .Length = 1.0f, .Events = {{0.5f, "Creak"}, {1.0f, "Thud"}}});
    animation->UpdateMode = AnimatorUpdateMode::UnscaledTime;
    std::vector<std::string> events;
    animation->OnEvent.Add([&](const AnimationEvent& event) { events.push_back(event.Name); });
    // A time scale of 0 would freeze a clip on scaled time. On unscaled time three frames reach
    // 0.75, past the first mark, and the fourth reaches the end, where the mark at 1.0 and the
    // finish both come.
    Time::SetTimeScale(0.0f);
    Tick(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Creak"}));
    Tick(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Creak", "Thud"}));
    EXPECT_EQ(Finished, 1);
}

} // namespace

namespace {

TEST(AnimationCurves, APlayingClipMovesTurnsScalesAndTintsItsTargetsAndStopsInPlace) {
    Testing::HeadlessWorld world;
    auto* face = Engine::Ui::CreateUiObject("face");
    auto* eye = Engine::Ui::CreateUiObject("eye", face);
    auto* image = eye->AddComponent<Engine::Ui::Image>();
    Engine::Animation::AnimationClip clip;
    clip.Length = 1.0f;
    clip.Loop = true;
    using Engine::Animation::ClipProperty;
    // The path picks the target: an empty one is the animated object itself, "eye" its child. The
    // last curve names a child that does not exist, and the others must still apply.
    clip.Curves = {{"", ClipProperty::LocalPositionY, Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 10.0f)},
                   {"", ClipProperty::LocalEulerZ, Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 90.0f)},
                   {"eye", ClipProperty::LocalScaleX, Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f)},
                   {"eye", ClipProperty::ColorA, Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f)},
                   {"missing", ClipProperty::LocalPositionX, Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)}};
    face->GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    auto* animation = face->AddComponent<Engine::Animation::Animation>(clip);
    // At a quarter of the clip, y is 10 * 0.25 = 2.5, the angle 90 * 0.25 = 22.5, the scale 1 + 2
    // * 0.25 = 1.5 and the alpha 1 - 0.25 = 0.75.
    world.Tick(15); // a quarter of a second
    EXPECT_NEAR(face->GetTransform().LocalPosition().x, 5.0f, 1e-4f) << "axes without a curve keep their values";
    EXPECT_NEAR(face->GetTransform().LocalPosition().y, 2.5f, 1e-3f);
    EXPECT_NEAR(face->GetTransform().LocalEulerAngles().z, 22.5f, 1e-2f);
    EXPECT_NEAR(eye->GetTransform().LocalScale().x, 1.5f, 1e-3f);
    EXPECT_NEAR(image->GetColor().a, 0.75f, 1e-3f);

    // Stopping does not write a pose, so the targets keep the values of the last frame played.
    animation->Stop();
    world.Tick(10);
    EXPECT_NEAR(face->GetTransform().LocalPosition().y, 2.5f, 1e-3f) << "stopped in place";
    // Sample writes the pose for a given time while the clip is stopped.
    animation->Sample(0.0f);
    EXPECT_NEAR(face->GetTransform().LocalPosition().y, 0.0f, 1e-4f) << "the first pose";
    EXPECT_NEAR(image->GetColor().a, 1.0f, 1e-4f);
    animation->Play();
    world.Tick(75); // 1.25 s: looped once
    // Play starts from 0, and 1.25 s wraps to 0.25 of the clip, which gives 2.5 again.
    EXPECT_NEAR(face->GetTransform().LocalPosition().y, 2.5f, 1e-2f);
}

} // namespace

TEST(AimSolverTest, TurnsTheAimingTransformTowardTheTargetByItsWeightWithoutAddingUp) {
    Testing::HeadlessWorld world;
    auto* body = SceneObject::Create("body");
    auto* gun = SceneObject::Create("gun", body);
    auto* target = SceneObject::Create("target");
    target->GetTransform().SetPosition({10, 0, 0});
    auto* solver = body->AddComponent<AimSolver>();
    solver->SetAimTransform(&gun->GetTransform());
    solver->SetTarget(&target->GetTransform());
    // Read afresh at each check. The gun is a child of the body and faces +Z at rest, while the
    // target lies along +X, a quarter turn away.
    auto forward = [gun] { return gun->GetTransform().Forward(); };

    solver->SetWeight(0.0f);
    world.Tick(1, 0.1f);
    EXPECT_NEAR(forward().z, 1.0f, 1e-4f) << "weight 0 keeps the animated pose";

    solver->SetWeight(1.0f);
    world.Tick(3, 0.1f);
    EXPECT_NEAR(forward().x, 1.0f, 1e-4f);

    // Half the weight, half the turn, frame after frame: the solve starts from the animated pose.
    solver->SetWeight(0.5f);
    world.Tick(3, 0.1f);
    // acos(-1) is pi, so the expected angle is 45 degrees, half of the 90 to the target. If each
    // solve began from the last result, three frames would give 45, 67.5 and then 78.75.
    EXPECT_NEAR(std::atan2(forward().x, forward().z), std::acos(-1.0f) / 4.0f, 1e-3f);

    // The body turning carries the animated pose along; the weight is clamped.
    body->GetTransform().SetEulerAngles({0, 180, 0});
    // A weight of 7 is held at 1, which turns the gun fully to +X although the body now faces -Z.
    // Back at weight 0 the gun shows the body's new direction, not the old one.
    solver->SetWeight(7.0f);
    EXPECT_EQ(solver->Weight(), 1.0f);
    world.Tick(1, 0.1f);
    EXPECT_NEAR(forward().x, 1.0f, 1e-4f);
    solver->SetWeight(0.0f);
    world.Tick(1, 0.1f);
    EXPECT_NEAR(forward().z, -1.0f, 1e-4f);

    // Looking straight up is parallel to the usual up vector, so the rotation cannot be built from
    // the two alone. The direction given has length 5, so it need not be normalized.
    EXPECT_NEAR((LookRotation({0, 5, 0}) * glm::vec3(0, 0, 1)).y, 1.0f, 1e-4f) << "straight up still has a rotation";
}
