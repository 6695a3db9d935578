/*
 * Exercises the mixer group tree, the audio sources and the audio clock without a sound device.
 * The fixture installs a recording backend on the current world's audio system, and its tests move
 * time forward in fixed frames, then compare source state, playback position and the backend's
 * journal. The mixer tests need no world, because groups hold only paths and volumes there. The
 * last test builds its own worlds to show that audio state belongs to a world and is made on
 * demand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessWorld.h"

using namespace Engine::Audio;

namespace {

// At 1000 samples per second, one sample is one millisecond, so 0.25 s becomes 250 silent samples.
// The cast drops any fraction of a sample.
std::shared_ptr<const Engine::Assets::AudioClip> MakeClip(std::string name, double seconds) {
    auto clip = std::make_shared<Engine::Assets::AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = 1000;
    clip->Samples.assign(static_cast<size_t>(seconds * 1000.0), 0.0f);
    return clip;
}

// Keeps the null backend's clock and writes down what was started and stopped.
class RecordingBackend : public NullAudioBackend {
public:
    // For a start, At is the time handed to the backend; for a stop, it is the clock at the moment
    // of the call.
    struct Entry {
        std::string Event;
        std::string Object;
        double At = 0.0;
    };
    void SourceStarted(const AudioSource& source, double startDspTime) override {
        Journal.push_back({"start", source.GetSceneObject().Name(), startDspTime});
    }
    void SourceStopped(const AudioSource& source) override {
        Journal.push_back({"stop", source.GetSceneObject().Name(), DspTime()});
    }
    std::vector<Entry> Journal;
};

// The members below are initialised before the constructor body runs, so a world and a backend
// both exist when the body asks for the current audio system.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() { AudioSystem::Current().SetBackend(Backend); }

    // Play-on-awake is turned off so that a start in the journal comes from an explicit play call
    // in the test. The scene object holds the component; the reference is only borrowed.
    AudioSource& NewSource(const char* name) {
        auto* source = Engine::SceneObject::Create(name)->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        return *source;
    }

    // 0.1 s frames, so the clock reads n / 10 after n frames.
    void Frames(int count) { World.Tick(count, 0.1f); }

    // Must stay the first member: it is then built before anything that needs a current world and
    // destroyed last.
    Testing::HeadlessWorld World;
    std::shared_ptr<RecordingBackend> Backend = std::make_shared<RecordingBackend>();
};

} // namespace

TEST(AudioMixer, GroupsAreFoundByPathPartsInDeclarationOrder) {
    AudioMixer mixer("AudioMixer", {"Master", "Master/Music", "Master/PlayAndForget", "Master/Music/Jingles"});
    // Any part of a path may match, not just the last: "Music" is the end of "Master/Music" and
    // the middle of "Master/Music/Jingles", hence two results.
    auto music = mixer.FindMatchingGroups("Music");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0]->Path(), "Master/Music");
    EXPECT_EQ(music[1]->Name(), "Jingles");
    EXPECT_EQ(mixer.FindMatchingGroups("").size(), 4u);
    EXPECT_TRUE(mixer.FindMatchingGroups("music").empty()) << "matching is case-sensitive";
    EXPECT_EQ(mixer.FindGroup("Master/PlayAndForget")->Parent()->Name(), "Master");
    EXPECT_EQ(mixer.FindGroup("Music"), nullptr) << "FindGroup takes the whole path";
}

TEST(AudioMixer, GroupVolumesMultiplyDownTheTreeAndOutliveTheMixer) {
    std::shared_ptr<AudioMixerGroup> jingles;
    {
        // The block ends the mixer's life before the checks, so the group handle alone must keep
        // the parents' volumes reachable.
        AudioMixer mixer("AudioMixer", {"Master", "Master/Music", "Master/Music/Jingles"});
        mixer.FindGroup("Master")->SetVolume(0.5f);
        mixer.FindGroup("Master/Music")->SetVolume(2.0f); // clamped to 1
        jingles = mixer.FindGroup("Master/Music/Jingles");
        jingles->SetVolume(0.5f);
    }
    // 0.5 for Master, 1 for the clamped Music and 0.5 for Jingles multiply to 0.25. Without the
    // clamp the product would be 0.5.
    EXPECT_FLOAT_EQ(jingles->EffectiveVolume(), 0.25f) << "a source may hold its group after the mixer is gone";
    EXPECT_EQ(jingles->MixerName(), "AudioMixer");
}

TEST(AudioMixer, MalformedGroupListsAreRefused) {
    // In order: no groups, an empty part in the middle, an empty part at the end, a duplicate, a
    // second root, and a child listed before its parent.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"Master", "Master//Music"},
        {"Master", "Master/Music/"},
        {"Master", "Master"},
        {"Master", "Other"},
        {"Master", "Master/Music/Jingles", "Master/Music"},
    };
    for (const auto& paths : cases) {
        EXPECT_THROW(AudioMixer("m", paths), Engine::ArgumentException) << testing::PrintToString(paths);
    }
}

TEST_F(AudioTest, APlayedClipLastsItsLengthOverPitchOnTheAudioClock) {
    auto& source = NewSource("voice");
    source.SetClip(MakeClip("half", 0.5));
    source.SetPitch(2.0f);
    // Moves the clock off zero first, so that the start time check cannot pass with a start time
    // that was never set.
    Frames(1);
    source.Play();
    EXPECT_EQ(source.State(), PlaybackState::Playing);
    EXPECT_DOUBLE_EQ(source.StartDspTime(), AudioSystem::Current().DspTime());
    Frames(2); // 0.2 s later: 0.4 s of the clip played at double speed
    EXPECT_NEAR(source.PlaybackTime(), 0.4, 1e-6);
    Frames(1); // 0.3 s later: past the 0.25 s it lasts
    EXPECT_EQ(source.State(), PlaybackState::Stopped);
    // A source that has run out reports position 0, not the point where it ended.
    EXPECT_DOUBLE_EQ(source.PlaybackTime(), 0.0);
}

TEST_F(AudioTest, ALoopingOrFrozenClipPlaysUntilStopped) {
    auto& looping = NewSource("loop");
    looping.SetClip(MakeClip("short", 0.25));
    looping.SetLoop(true);
    auto& frozen = NewSource("frozen");
    frozen.SetClip(MakeClip("short", 0.25));
    // At pitch 0 the position never advances, so the clip cannot reach its end, although six
    // frames are well past its 0.25 s.
    frozen.SetPitch(0.0f);
    looping.Play();
    frozen.Play();
    Frames(6);
    EXPECT_TRUE(looping.IsPlaying());
    // Two full loops take 0.5 s, which leaves 0.1 s of the third.
    EXPECT_NEAR(looping.PlaybackTime(), 0.1, 1e-6) << "0.6 s into a 0.25 s loop";
    EXPECT_TRUE(frozen.IsPlaying());
    looping.Stop();
    EXPECT_FALSE(looping.IsPlaying());
}

TEST_F(AudioTest, PlayScheduledWaitsForItsTimeAndAPastTimeStartsNow) {
    auto& later = NewSource("later");
    later.SetClip(MakeClip("c", 1.0));
    // 0.35 lies between the third frame (0.3) and the fourth (0.4), so the source is still waiting
    // after three frames and playing after four.
    later.PlayScheduled(0.35);
    EXPECT_EQ(later.State(), PlaybackState::Scheduled);
    EXPECT_TRUE(later.IsPlaying()) << "scheduled counts as playing for the caller";
    Frames(3);
    EXPECT_EQ(later.State(), PlaybackState::Scheduled);
    Frames(1);
    EXPECT_EQ(later.State(), PlaybackState::Playing);

    auto& late = NewSource("late");
    late.SetClip(MakeClip("c", 1.0));
    // The clock already reads 0.4 here. The start is moved up to now, so the clip plays from its
    // beginning and does not skip the 0.3 s it is late.
    late.PlayScheduled(0.1);
    EXPECT_EQ(late.State(), PlaybackState::Playing);
    EXPECT_DOUBLE_EQ(late.StartDspTime(), AudioSystem::Current().DspTime());
}

TEST_F(AudioTest, PlayingAgainCutsOffAndTheBackendHearsEveryStartAndStop) {
    auto& source = NewSource("fx");
    source.SetClip(MakeClip("a", 1.0));
    source.Play();
    Frames(2);
    // Restarting a playing source reports a stop and then a start. That start is journal entry 2,
    // made after two frames, which is why its time is checked against 0.2.
    source.Play();
    source.SetClip(MakeClip("b", 1.0)); // a new clip stops the old one
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    source.SetEnabled(false);
    // An ASSERT, because the loop and the check after it index the journal up to entry 5.
    ASSERT_EQ(Backend->Journal.size(), 6u);
    const char* events[] = {"start", "stop", "start", "stop", "start", "stop"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Backend->Journal[i].Event, events[i]) << i;
    EXPECT_NEAR(Backend->Journal[2].At, 0.2, 1e-6);
}

TEST_F(AudioTest, NothingPlaysWithoutAClipOrFromADisabledSource) {
    auto& empty = NewSource("empty");
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());

    auto& disabled = NewSource("disabled");
    disabled.SetClip(MakeClip("c", 1.0));
    disabled.SetEnabled(false);
    disabled.Play();
    EXPECT_FALSE(disabled.IsPlaying());
    // The two refused plays together log one warning, and neither reaches the backend.
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Warning), 1);
    EXPECT_TRUE(Backend->Journal.empty());
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenTheSourceIsEnabled) {
    auto* object = Engine::SceneObject::Create("awake");
    // The object is inactive while the source is put together, so the clip is in place before the
    // source is first enabled. NewSource is not used because it turns play-on-awake off.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(MakeClip("c", 1.0));
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, TheClockRunsOnRealTimeAndKnowsTheLiveSources) {
    Engine::Time::SetTimeScale(0.0f);
    Frames(5);
    EXPECT_NEAR(AudioSystem::Current().DspTime(), 0.5, 1e-6) << "a paused game does not stop the audio clock";

    auto& a = NewSource("a");
    auto& b = NewSource("b");
    EXPECT_EQ(AudioSystem::Current().Sources(), (std::vector<AudioSource*>{&a, &b}));
    Engine::Destroy(&a.GetSceneObject());
    // The list is checked one frame after Destroy; what it holds in between is not pinned down
    // here.
    Frames(1);
    EXPECT_EQ(AudioSystem::Current().Sources(), (std::vector<AudioSource*>{&b}));
    EXPECT_THROW(AudioSystem::Current().SetBackend(nullptr), Engine::ArgumentNullException);
}

TEST(AudioSystem, EachWorldHasItsOwnAudio) {
    Testing::HeadlessWorld first;
    EXPECT_EQ(AudioSystem::TryCurrent(), nullptr) << "made on first use";
    // These three frames pass before any audio exists and must not count: the final reading is
    // 0.1, from the single frame after creation, not 0.4.
    first.Tick(3, 0.1f);
    AudioSystem::Current();
    first.Tick(1, 0.1f);
    {
        // While this world lives it is the current one, with no audio until asked. When the block
        // ends, the first world's audio is current again and its clock is unchanged.
        Testing::HeadlessWorld second;
        EXPECT_EQ(AudioSystem::TryCurrent(), nullptr);
        EXPECT_DOUBLE_EQ(AudioSystem::Current().DspTime(), 0.0);
    }
    EXPECT_NEAR(AudioSystem::Current().DspTime(), 0.1, 1e-6) << "the clock starts when the audio is made";
}
