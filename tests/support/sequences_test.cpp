/*
 * Plays tween animations on scene objects in a headless world and checks their values frame by
 * frame, then converts curve definitions read from JSON. A NodwickAnimator holds named animations
 * made of TweenData entries; BuildSequence picks one, turns its entries into a sequence tagged
 * with a responsible object, and the sequence starts playing without a further call. Time moves
 * only when a test calls Tick, a quarter of a second per frame. Particle entries go through two
 * static handlers, which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessWorld.h"
#include "engine/base/Exceptions.h"
#include "engine/json/Json.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Graphics.h"
#include "support/definitions/CurveDef.h"
#include "support/sequences/NodwickAnimator.h"

namespace SequencesTests {

using namespace NodwickAnimations;
using Engine::SceneObject;
using Engine::Tweening::Sequence;

// A quarter is exact in binary, so summed frame times carry no rounding error and four ticks make
// exactly 1 s. Several checks compare with plain equality.
constexpr float Step = 0.25f;

class NodwickAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Object = SceneObject::Create("DialogWin");
        Animator = Object->AddComponent<NodwickAnimator>();
    }
    // The handlers are static and outlive the test, while the lambdas set in the particle test
    // capture a local vector by reference. Left in place, they would refer to a destroyed object.
    void TearDown() override {
        ParticlesPlayback::UiParticles() = nullptr;
        ParticlesPlayback::ParticleSystem() = nullptr;
    }

    void Tick(int frames = 1) { World.Tick(frames, Step); }

    // A linear uniform scale of the object: the end value tells entries apart.
    TweenData Scale(float delay, float duration, float end, StartValueType startType = StartValueType::DontChange,
                    float start = 0.0f) {
        // Linear easing keeps expected values easy to work out: from 1 to 2 over 1 s, the scale
        // after 0.75 s is 1.75.
        return TweenData()
            .SetTarget(Object)
            .SetDelay(delay)
            .SetDuration(duration)
            .SetAnimationType(AnimationType::TransformScale)
            .SetStartValueType(startType)
            .SetStartValue(start)
            .SetEndValue(end)
            .SetEase(EaseWrapper::Linear);
    }
    float ScaleX() const { return Object->GetTransform().LocalScale().x; }

    // As a member it is constructed before SetUp runs, so the world already exists when the first
    // scene object is created.
    Testing::HeadlessWorld World;
    SceneObject* Object = nullptr;
    NodwickAnimator* Animator = nullptr;
};

TEST_F(NodwickAnimatorTest, ChoosesTheFirstAnimationOrTheFirstWithTheName) {
    // Two animations share the name "Hide" but end at 3 and 4, so the final scale tells which one
    // was built.
    Animator->AddAnimation(TweenAnimation("Show").Add(Scale(0.0f, 0.5f, 2.0f)))
        .AddAnimation(TweenAnimation("Hide").Add(Scale(0.0f, 0.5f, 3.0f)))
        .AddAnimation(TweenAnimation("Hide").Add(Scale(0.0f, 0.5f, 4.0f)));
    // Only the address matters: it serves as the id of the responsible object, and the value is
    // not looked at.
    int responsible = 0;
    auto show = Animator->BuildSequence(&responsible);
    // Two frames of 0.25 s cover the whole 0.5 s tween, so the sequence has finished and is no
    // longer active.
    Tick(2);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f) << "no name builds the first animation, and it plays at once";
    EXPECT_FALSE(show.IsActive());

    Animator->BuildSequence(&responsible, "Hide");
    Tick(2);
    EXPECT_FLOAT_EQ(ScaleX(), 3.0f);
}

TEST_F(NodwickAnimatorTest, AMissingAnimationNamesItAndTheObject) {
    try {
        Animator->BuildSequence(Animator);
        FAIL() << "an animator without animations has nothing to build";
    } catch (const Engine::ArgumentOutOfRangeException& error) {
        EXPECT_NE(error.Message().find("'DialogWin'"), std::string::npos) << error.Message();
    }
    // With one animation present, the second attempt fails on the name rather than on an empty
    // list, and the message has to give both the name and the object.
    Animator->AddAnimation(TweenAnimation("Show"));
    try {
        Animator->BuildSequence(Animator, "Hide");
        FAIL() << "no animation is named Hide";
    } catch (const Engine::ArgumentOutOfRangeException& error) {
        EXPECT_NE(error.Message().find("'Hide'"), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("'DialogWin'"), std::string::npos) << error.Message();
    }
    EXPECT_EQ(Engine::Tweening::TweenManager::Current().ActiveCount(), 0) << "no sequence was left behind";
}

TEST_F(NodwickAnimatorTest, EntriesSitAtTheirDelaysAndOverlap) {
    auto* other = SceneObject::Create("Other");
    Animator->AddAnimation(TweenAnimation("Show"))
        .AddAnimation(TweenAnimation("Pulse").Add(Scale(0.0f, 1.0f, 2.0f)).Add(Scale(0.5f, 1.0f, 3.0f).SetTarget(other)));
    auto empty = Animator->BuildSequence(Animator);
    EXPECT_FLOAT_EQ(empty.Duration(), 0.0f);
    auto pulse = Animator->BuildSequence(Animator, "Pulse");
    // The length is the latest end among the entries: the second starts at 0.5 s and runs for 1 s,
    // which gives 1.5 s.
    EXPECT_FLOAT_EQ(pulse.Duration(), 1.5f);
    Tick(3); // 0.75 s: both move
    // The first entry is at 1 + 0.75 * (2 - 1) = 1.75. The other started at 0.5 s and is a quarter
    // of the way through, so it stands at 1 + 0.25 * (3 - 1) = 1.5.
    EXPECT_FLOAT_EQ(ScaleX(), 1.75f);
    EXPECT_FLOAT_EQ(other->GetTransform().LocalScale().x, 1.5f);
    EXPECT_FALSE(empty.IsActive()) << "an animation without entries ends at the first update";
    Tick(3);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(other->GetTransform().LocalScale().x, 3.0f);
    EXPECT_FALSE(pulse.IsActive());
}

TEST_F(NodwickAnimatorTest, StartValueTypes) {
    auto* early = SceneObject::Create("Early");
    auto* late = SceneObject::Create("Late");
    Animator->AddAnimation(TweenAnimation("Show")
                               .Add(Scale(0.0f, 1.0f, 1.0f, StartValueType::ApplyOnSequenceStart, 0.0f).SetTarget(early))
                               .Add(Scale(1.0f, 1.0f, 1.0f, StartValueType::ApplyOnTweenStart, 0.0f).SetTarget(late))
                               .Add(Scale(0.0f, 1.0f, 3.0f)));
    // Set before building, so the DontChange entry starts from 2 rather than from the default
    // scale of 1.
    Object->GetTransform().SetLocalScale(glm::vec3(2.0f));
    Animator->BuildSequence(Animator);
    // ApplyOnSequenceStart writes its start value during the build itself, as no frame has passed
    // yet.
    EXPECT_EQ(early->GetTransform().LocalScale(), glm::vec3(0.0f)) << "invisible at once, before the sequence plays";
    EXPECT_EQ(late->GetTransform().LocalScale(), glm::vec3(1.0f));
    Tick(2);
    EXPECT_EQ(late->GetTransform().LocalScale(), glm::vec3(1.0f)) << "keeps its size until its tween begins";
    // After 0.5 s the scale is halfway from 2 to 3.
    EXPECT_FLOAT_EQ(ScaleX(), 2.5f) << "DontChange begins from the value at that moment";
    Tick(2); // 1 s: the late tween begins from its start value
    EXPECT_EQ(late->GetTransform().LocalScale(), glm::vec3(0.0f));
    Tick(2);
    // At 1.5 s the late tween is half done on its way from 0 to 1.
    EXPECT_EQ(late->GetTransform().LocalScale(), glm::vec3(0.5f));
}

TEST_F(NodwickAnimatorTest, FadesChangeOnlyTheOpacityAndRotationsTurnThroughTheFullAngle) {
    auto* image = Object->AddComponent<Engine::Ui::Image>();
    auto* label = SceneObject::Create("Label")->AddComponent<Engine::Ui::Text>();
    auto* group = SceneObject::Create("Group")->AddComponent<Engine::Ui::CanvasGroup>();
    auto* hand = SceneObject::Create("Hand");
    // Each colour channel has a different value, so a fade that touched more than the alpha would
    // show up in the comparisons below.
    image->SetColor({0.2f, 0.4f, 0.6f, 0.9f});
    label->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    auto entry = [](SceneObject* target, AnimationType type, float start, float end) {
        return TweenData()
            .SetTarget(target)
            .SetDuration(1.0f)
            .SetAnimationType(type)
            .SetStartValueType(StartValueType::ApplyOnSequenceStart)
            .SetStartValue(start)
            .SetEndValue(end)
            .SetEase(EaseWrapper::Linear);
    };
    Animator->AddAnimation(TweenAnimation("Show")
                               .Add(entry(Object, AnimationType::ImageFade, 0.0f, 1.0f))
                               .Add(entry(&label->GetSceneObject(), AnimationType::TextFade, 1.0f, 0.0f))
                               .Add(entry(&group->GetSceneObject(), AnimationType::CanvasGroupFade, 0.0f, 1.0f))
                               .Add(entry(hand, AnimationType::TransformLocalRotate, 0.0f, 720.0f)));
    Animator->BuildSequence(Animator);
    EXPECT_EQ(image->GetColor(), Engine::Color(0.2f, 0.4f, 0.6f, 0.0f));
    Tick(2);
    EXPECT_EQ(image->GetColor(), Engine::Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(label->GetColor(), Engine::Color(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    // Half of 720 degrees is 360, reported as such and not wrapped to 0. A tween along the
    // shortest way would not turn at all.
    EXPECT_EQ(hand->GetTransform().LocalEulerAngles(), glm::vec3(0.0f, 0.0f, 360.0f));
    Tick(2);
    EXPECT_EQ(image->GetColor(), Engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(hand->GetTransform().LocalEulerAngles(), glm::vec3(0.0f, 0.0f, 720.0f)) << "two full turns";
}

TEST_F(NodwickAnimatorTest, AnchoredPositionAndCurveEase) {
    auto& rect = Engine::Ui::MakeUiObject(*Object);
    // Up and back: the curve is 1 at the middle and 0 at both ends.
    Engine::AnimationCurve bump{Engine::Keyframe(0.0f, 0.0f), Engine::Keyframe(0.5f, 1.0f), Engine::Keyframe(1.0f, 0.0f)};
    // The curve's value is used as the progress between start and end. At 0.5 s it is 1, which
    // puts the position at the end value (30, 40), and at 1 s it is back to 0, which returns it to
    // the start value (10, 0).
    Animator->AddAnimation(TweenAnimation("Show").Add(TweenData()
                                                         .SetTarget(Object)
                                                         .SetDuration(1.0f)
                                                         .SetAnimationType(AnimationType::AnchoredPosition)
                                                         .SetStartValueType(StartValueType::ApplyOnTweenStart)
                                                         .SetStartValueXY({10.0f, 0.0f})
                                                         .SetEndValueXY({30.0f, 40.0f})
                                                         .SetEase(EaseWrapper::AnimationCurve)
                                                         .SetAnimationCurve(bump)));
    Animator->BuildSequence(Animator);
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(0.0f)) << "ApplyOnTweenStart writes nothing early";
    Tick(2);
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(30.0f, 40.0f));
    Tick(2);
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(10.0f, 0.0f));
}

TEST_F(NodwickAnimatorTest, ParticleEntriesPlayUiParticlesFirstAndFailWithoutAny) {
    std::vector<std::string> played;
    // Returning false means the handler found nothing to play on the object, and the next handler
    // is asked.
    ParticlesPlayback::UiParticles() = [&](SceneObject& object) {
        if (object.Name() != "UiSparks") return false;
        played.push_back("ui " + object.Name());
        return true;
    };
    // This handler would accept "UiSparks" too, so the single "ui UiSparks" record shows that the
    // UI handler is asked first and that its success ends the search.
    ParticlesPlayback::ParticleSystem() = [&](SceneObject& object) {
        if (object.Name() == "Nothing") return false;
        played.push_back("system " + object.Name());
        return true;
    };
    auto particles = [](SceneObject* target, float delay) {
        return TweenData().SetTarget(target).SetDelay(delay).SetAnimationType(AnimationType::PlayParticles);
    };
    // Entries are added out of time order, with delays of 0.5, 0 and 0.75 s; the plays must follow
    // the delays, one more being due at each tick.
    Animator->AddAnimation(TweenAnimation("Show")
                               .Add(particles(SceneObject::Create("UiSparks"), 0.5f))
                               .Add(particles(SceneObject::Create("Sparks"), 0.0f))
                               .Add(particles(SceneObject::Create("Nothing"), 0.75f)));
    Animator->BuildSequence(Animator);
    Tick();
    EXPECT_EQ(played, (std::vector<std::string>{"system Sparks"}));
    Tick();
    EXPECT_EQ(played, (std::vector<std::string>{"system Sparks", "ui UiSparks"}));
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Exception), 0);
    Tick();
    // The failure inside the callback does not come out of Tick but lands in the engine log as an
    // exception entry.
    ASSERT_EQ(World.CountEngineLog(Engine::LogType::Exception), 1);
    EXPECT_NE(World.EngineLogEntries.back().Condition.find("Not found particles on Nothing"), std::string::npos);
}

TEST_F(NodwickAnimatorTest, BrokenEntriesFailWhenBuilt) {
    // The cast yields a value that BuildTween has no case for, so it must throw instead of
    // returning an empty tween.
    TweenData unknown = Scale(0.0f, 1.0f, 1.0f).SetAnimationType(static_cast<AnimationType>(9));
    EXPECT_THROW(unknown.BuildTween(), Engine::ArgumentOutOfRangeException);
    // A scale entry is a tween and not a callback, so asking it for a callback is refused.
    EXPECT_THROW(Scale(0.0f, 1.0f, 1.0f).BuildCallback(), Engine::ArgumentOutOfRangeException);
    EXPECT_TRUE(TweenData().SetAnimationType(AnimationType::PlayParticles).IsCallback());

    // No image on the object: the failure comes while building, and nothing keeps playing.
    Animator->AddAnimation(TweenAnimation("Show")
                               .Add(Scale(0.0f, 1.0f, 2.0f))
                               .Add(Scale(0.0f, 1.0f, 1.0f).SetAnimationType(AnimationType::ImageFade)));
    EXPECT_THROW(Animator->BuildSequence(Animator), Engine::NullReferenceException);
    // Gives a leftover scale tween the chance to run: had the valid first entry survived the
    // failed build, the scale would have moved away from 1.
    Tick();
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    EXPECT_EQ(Engine::Tweening::TweenManager::Current().ActiveCount(), 0);
}

TEST_F(NodwickAnimatorTest, TheSequenceCarriesTheResponsibleObjectAsItsId) {
    Animator->AddAnimation(TweenAnimation("Loop").Add(Scale(0.0f, 1.0f, 2.0f)));
    int caller = 0;
    // Endless loops keep the sequence from finishing by itself, so its end can only come from the
    // Kill call, which returns the number of sequences it stopped.
    auto looping = Animator->BuildSequence(&caller).SetLoops(-1);
    Tick();
    EXPECT_EQ(Engine::Tweening::Kill(&caller), 1);
    EXPECT_FALSE(looping.IsActive());

    // A responsible engine object that goes away takes its sequence with it.
    auto* view = SceneObject::Create("View");
    auto owned = Animator->BuildSequence(view).SetLoops(-1);
    Tick();
    Engine::DestroyImmediate(view);
    // The check waits for one more update after the destruction, by which time the sequence must
    // be gone even though it loops forever.
    Tick();
    EXPECT_FALSE(owned.IsActive());
}

// ---- curves in definitions -------------------------------------------------------------------

using DefinitionsCore::Runtime::Common::CurveDef;
using DefinitionsCore::Runtime::Common::CurveKeyframe;
namespace CurveDefExtensions = DefinitionsCore::Runtime::Common::CurveDefExtensions;

TEST(CurveDefTest, ReadsFromJsonAndConvertsFieldForField) {
    auto def = Engine::Json::FromText<CurveDef>(R"({"Keyframes": [
        {"Time": 0, "Value": 1, "InTangent": 0.5, "OutTangent": -0.5, "WeightedMode": 2, "InWeight": 0.25, "OutWeight": 0.75},
        {"Time": 1, "Value": 0}]})");
    ASSERT_EQ(def.Keyframes.size(), 2u);
    // The second keyframe gives only Time and Value, and the remaining five fields are filled with
    // zeros.
    EXPECT_EQ(def.Keyframes[1], (CurveKeyframe{1.0f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f})) << "missing keys are 0";

    Engine::AnimationCurve curve = CurveDefExtensions::ToAnimationCurve(def);
    ASSERT_EQ(curve.Length(), 2);
    const Engine::Keyframe& first = curve[0];
    EXPECT_EQ(first.Time, 0.0f);
    EXPECT_EQ(first.Value, 1.0f);
    EXPECT_EQ(first.InTangent, 0.5f);
    EXPECT_EQ(first.OutTangent, -0.5f);
    // The number 2 in the JSON text corresponds to the engine's Out mode.
    EXPECT_EQ(first.WeightedMode, Engine::WeightedMode::Out);
    EXPECT_EQ(first.InWeight, 0.25f);
    EXPECT_EQ(first.OutWeight, 0.75f);
    // Converting back must reproduce the definition exactly, so a field dropped or swapped in
    // either direction would be noticed.
    EXPECT_EQ(CurveDefExtensions::ConvertEngineKeyframeToDefKeyframe(first), def.Keyframes[0]);

    // A definition without keyframes is valid and gives a curve of length 0, and a JSON object
    // without the Keyframes key reads as such a definition.
    EXPECT_EQ(CurveDefExtensions::ToAnimationCurve(CurveDef{}).Length(), 0);
    EXPECT_EQ(Engine::Json::FromText<CurveDef>("{}").Keyframes.size(), 0u);
}

} // namespace SequencesTests
