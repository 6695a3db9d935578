// The shipped definitions against the content rules the module relies on, and what broken
// definition files do.
#include <gtest/gtest.h>

#include <set>

#include "QuendraFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ObjectTemplate.h"

namespace {

using namespace QuendraTesting;
namespace Defs = Qd::Definitions;

// Runs on the plain fixture with no conveyor text of its own, so the definitions read are the
// shipped ones. The counts below are exact: adding or removing a shipped wave means changing them
// here too.
TEST_F(QuendraTest, TheShippedDefinitionsKeepTheContentRules) {
    Launch();
    const auto defs = Get<Defs::DefinitionsHolder>();
    auto resources = DependencyScope::Application().Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    const auto& conveyor = defs->Conveyor;
    EXPECT_GT(defs->Game.EmitterSpeed, 0.0f);
    EXPECT_EQ(conveyor.ObjectCount, 3);

    // The object is a preloaded template whose root carries a body and the paintable component.
    auto objectTemplate = resources->LoadResourcePreloaded<Engine::ObjectTemplate>(conveyor.Object);
    // The components are checked on a live instance because the template only yields them once it
    // is built. The instance is destroyed at once so that it does not stay in the scene beside the
    // conveyor's own objects.
    auto* instance = objectTemplate->Instantiate();
    EXPECT_NE(instance->GetComponent<Engine::Rigidbody>(), nullptr);
    ASSERT_NE(instance->GetComponent<Qd::Behaviours::PaintableObjectBehaviour>(), nullptr);
    Engine::DestroyImmediate(instance);

    // Every wave has a preloaded target; bucket keys are colours by themselves and in the table;
    // the final wave comes last; the scene has a display place per object.
    int buckets = 0, pipes = 0, finals = 0;
    // A set, so two bucket waves of the same colour collapse into one entry and the size check
    // after the loop fails.
    std::set<std::string> bucketColors;
    bool emptyFilter = false;
    for (std::size_t i = 0; i < conveyor.Waves.size(); ++i) {
        const auto& wave = conveyor.Waves[i];
        // An assertion that stops the test, because the next lines dereference the wave.
        ASSERT_NE(wave, nullptr) << "wave " << i;
        EXPECT_NE(resources->LoadResourcePreloaded<Engine::Ui::Sprite>(wave->Target), nullptr) << wave->Target;
        // The kinds are told apart by casting. An entry of the bare base type fails both this cast
        // and the pipe cast and ends in the last branch, where the assertion rejects it.
        if (auto bucket = std::dynamic_pointer_cast<Defs::ConveyorBucketWaveDef>(wave)) {
            ++buckets;
            bucketColors.insert(bucket->Color);
            // The key has to parse as a colour because PrepareForBucketWave throws an
            // ArgumentException on a colour it cannot read.
            EXPECT_TRUE(Engine::Color::TryParseHtml(bucket->Color).has_value()) << bucket->Color;
            EXPECT_TRUE(defs->Colors.Colors.contains(bucket->Color)) << bucket->Color;
            EXPECT_GT(bucket->Force, 0.0f);
        } else if (auto pipe = std::dynamic_pointer_cast<Defs::ConveyorPipeWaveDef>(wave)) {
            ++pipes;
            // Stays true once one pipe wave has an empty filter; the position of that wave does
            // not matter.
            emptyFilter = emptyFilter || pipe->EmitterFilter.empty();
            EXPECT_FALSE(pipe->Colors.empty()) << "wave " << i << " could never pour";
            for (const auto& key : pipe->Colors) EXPECT_TRUE(defs->Colors.Colors.contains(key)) << key;
        } else {
            ASSERT_NE(std::dynamic_pointer_cast<Defs::ConveyorFinalWaveDef>(wave), nullptr) << "wave " << i << " is of no kind";
            ++finals;
            // With five waves the final one must stand at index 4, since 4 + 1 equals the size.
            EXPECT_EQ(i + 1, conveyor.Waves.size()) << "the final wave is the last";
        }
    }
    // Together the three counts fix the list at 2 + 2 + 1 = 5 waves, as every entry fell into
    // exactly one branch.
    EXPECT_EQ(buckets, 2);
    EXPECT_EQ(bucketColors.size(), 2u) << "two bucket waves of different colours";
    EXPECT_EQ(pipes, 2);
    EXPECT_TRUE(emptyFilter) << "one pipe wave pours from every emitter";
    EXPECT_EQ(finals, 1);
    for (const auto& [key, color] : defs->Colors.Colors) {
        EXPECT_TRUE(Engine::Color::TryParseHtml(color.Color).has_value()) << key;
        EXPECT_NE(resources->LoadResourcePreloaded<Engine::Ui::Sprite>(color.Sprite), nullptr) << color.Sprite;
    }
    // Spare display places are fine; fewer places than objects are not.
    EXPECT_GE(Provider().PivotsFinalPostament().size(), static_cast<std::size_t>(conveyor.ObjectCount));
    // Each pipe wave's filter picks at least one of the tap's emitters.
    for (const auto& wave : conveyor.Waves) {
        auto pipe = std::dynamic_pointer_cast<Defs::ConveyorPipeWaveDef>(wave);
        if (!pipe) continue;
        int matching = 0;
        // The filter is a case-sensitive substring of the emitter's object name, and each hit adds
        // one. "Left" matches "EmitterLeft"; an empty filter is found at position 0 of any name
        // and so matches every emitter.
        for (auto* emitter : Provider().FluidEmitters()) matching += emitter->GetSceneObject().Name().find(pipe->EmitterFilter) != std::string::npos;
        EXPECT_GE(matching, 1) << pipe->EmitterFilter;
    }
    // The rides leave room for the last object to finish before the next wave.
    const double lastRideEnds = Defs::Seconds(conveyor.IntervalBetweenObjects) * (conveyor.ObjectCount - 1) + Defs::Seconds(conveyor.TimeFromStartToFinish);
    // The object count cancels out of this comparison: it holds exactly when one ride takes no
    // longer than one interval plus the deactivation delay. Changing the number of objects
    // therefore cannot break it, but changing any of the three times can.
    EXPECT_LE(lastRideEnds, Defs::Seconds(conveyor.IntervalBetweenObjects) * conveyor.ObjectCount + Defs::Seconds(conveyor.DelayBeforeDeactivateWave));
}

// A polymorphic list read as the JSON names it: the kinds, an entry without "$type" as the bare
// base, a null entry as none.
class WaveKindsTest : public QuendraTest {
protected:
    // The entries land at fixed indices: 0 bucket, 1 pipe, 2 without a type, 3 null, 4 final. The
    // test addresses them by these positions.
    WaveKindsTest() : QuendraTest(WithConveyor(ConveyorText(BucketWave("red") + "," + PipeWave("", "Left") + R"(, {"Target": "x"}, null,)" + FinalWave()))) {}
};

TEST_F(WaveKindsTest, EachEntryIsReadAsTheKindItsTypeNames) {
    Launch();
    const auto& waves = Get<Defs::DefinitionsHolder>()->Conveyor.Waves;
    // A null entry keeps its place in the list instead of being dropped, so the size is 5. The
    // check also guards the indexing below.
    ASSERT_EQ(waves.size(), 5u);
    auto bucket = std::dynamic_pointer_cast<Defs::ConveyorBucketWaveDef>(waves[0]);
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(bucket->Color, "red");
    EXPECT_FLOAT_EQ(bucket->Force, 6.0f);
    auto pipe = std::dynamic_pointer_cast<Defs::ConveyorPipeWaveDef>(waves[1]);
    ASSERT_NE(pipe, nullptr);
    EXPECT_TRUE(pipe->Colors.empty()) << "a pipe wave without colours has an empty panel";
    // Compares the exact type, because a cast to the base would also succeed for each derived kind
    // and prove nothing.
    EXPECT_EQ(typeid(*waves[2]), typeid(Defs::ConveyorWaveDef));
    EXPECT_EQ(waves[3], nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Defs::ConveyorFinalWaveDef>(waves[4]), nullptr);
}

class UnknownKindTest : public QuendraTest {
protected:
    UnknownKindTest()
        : QuendraTest(WithConveyor(ConveyorText(R"({"$type": "Games.Quendra.Definitions.ConveyorSprayWaveDef, Quendra", "Target": "x"})"))) {}
};

// Runs the entry's load tasks itself instead of calling Launch, so that the failure can be read
// from the run. The message must name the unknown type, which lets whoever edits the file find the
// bad entry.
TEST_F(UnknownKindTest, ATypeNamingNoKnownKindFailsTheDefinitionsLoad) {
    auto entry = std::make_shared<Entry>("Quendra");
    auto run = Shell.RunLoadTasks(entry->GetLoadTasks({}));
    ASSERT_TRUE(run->Failure);
    EXPECT_NE(Engine::Describe(run->Failure).Message.find("ConveyorSprayWaveDef"), std::string::npos) << Engine::Describe(run->Failure).Message;
}

class EmptyConveyorTest : public QuendraTest {
protected:
    // The text has no wave list at all, which must read as an empty one, not as a failed load.
    // Objects are still asked for, so only the waves are missing.
    EmptyConveyorTest() : QuendraTest(WithConveyor(R"({"Object": "PaintableObject", "ObjectCount": 2})")) {}
};

TEST_F(EmptyConveyorTest, AConveyorWithoutWavesNeverStartsOneAndLeavesThePropsHidden) {
    LaunchAndStart();
    // Gives a wave time to start by mistake before the state is checked.
    Seconds(1.0);
    EXPECT_TRUE(ConveyorLogic().IsDone());
    EXPECT_EQ(ConveyorLogic().CurrentMode(), nullptr);
    EXPECT_FALSE(Provider().BehaviourPaintBucket()->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Provider().GoFinalPostament()->ActiveSelf());
    EXPECT_EQ(OpenScreen()->CurrentControl(), nullptr);
}

} // namespace
