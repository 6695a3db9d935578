/*
 * Tests the sound manager against a backend that plays nothing and notes each start with its
 * channel, clip and time. The manager owns three players, for music, one-shot sounds and the tile
 * sound, which exist between Initialize and Terminate; the calls tried outside that span throw.
 * Audio time moves on only when a test runs frames of 0.1 s, so start times can be worked out
 * exactly. Initialize reads the mixer resource, which the fixture therefore registers before a
 * test body runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/resources/TextResources.h"
#include "engine/scene/Scene.h"
#include "shell/sound/SoundManager.h"
#include "support/HeadlessWorld.h"

using namespace App::Runtime::SoundSystem;
using Engine::Audio::AudioSource;
using Engine::Audio::PlaybackState;
using Engine::Resources::TextResources;

namespace {

// Groups are written as full paths. Initialize needs the music and one-shot groups, and the last
// test shows that it fails when one is missing.
constexpr const char* MixerText = R"({"Groups": ["Master", "Master/Music", "Master/PlayAndForget"]})";

// Makes a silent clip in which one sample lasts a millisecond, so 0.35 s gives 350 samples. The
// tests care about the length, not the content.
AudioClipRef MakeClip(std::string name, double seconds) {
    auto clip = std::make_shared<Engine::Assets::AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = 1000;
    clip->Samples.assign(static_cast<size_t>(seconds * 1000.0), 0.0f);
    return clip;
}

// Every start as "object:clip@time", so a test reads which channel played what, and when.
class RecordingBackend : public Engine::Audio::NullAudioBackend {
public:
    void SourceStarted(const AudioSource& source, double at) override {
        char time[16];
        std::snprintf(time, sizeof(time), "%.2f", at);
        Starts.push_back(source.GetSceneObject().Name() + ":" + source.Clip()->Name + "@" + time);
    }
    std::vector<std::string> Starts;
};

class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        TextResources::AddForTests(SoundManager::MixerResourceName, MixerText);
        Engine::Audio::AudioSystem::Current().SetBackend(Backend);
    }
    ~SoundTest() override { TextResources::ClearForTests(); }

    void Frames(int count) { World.Tick(count, 0.1f); }

    // Declared first so that it is built before the sound manager and destroyed after it.
    Testing::HeadlessWorld World;
    std::shared_ptr<RecordingBackend> Backend = std::make_shared<RecordingBackend>();
    SoundManager Sound;
};

} // namespace

TEST_F(SoundTest, InitializeBuildsThreeKeptPlayersOnTheirMixerGroups) {
    Sound.Initialize();
    auto& kept = World.Scenes().KeptScene();
    std::vector<std::string> roots;
    for (auto* root : kept.RootObjects()) roots.push_back(root->Name());
    EXPECT_EQ(roots, (std::vector<std::string>{"Audio-Music", "Audio-PlayAndForgetSounds", "Audio-TileSound"}));

    auto music = Sound.Music().Source();
    EXPECT_EQ(music->GetSceneObject().Name(), "AudioSource-Music");
    EXPECT_TRUE(music->Loop());
    EXPECT_FALSE(music->PlayOnAwake());
    EXPECT_EQ(music->OutputAudioMixerGroup()->Path(), "Master/Music");
    EXPECT_FLOAT_EQ(music->SpatialBlend(), 0.0f);

    auto& oneShots = Sound.PlayAndForgetSounds();
    // Ten channels, so the valid indices run from 0 to 9.
    EXPECT_EQ(oneShots.Root()->ChildCount(), 10);
    EXPECT_EQ(oneShots.Source(9)->GetSceneObject().Name(), "AudioSource-9");
    EXPECT_FALSE(oneShots.Source(0)->Loop());
    EXPECT_EQ(oneShots.Source(0)->OutputAudioMixerGroup()->Name(), "PlayAndForget");

    auto& tile = Sound.TileSound();
    EXPECT_EQ(tile.StartSource()->GetSceneObject().Name(), "AudioSource-Start");
    EXPECT_EQ(tile.StartSource()->Loop(), false);
    EXPECT_EQ(tile.LoopSource()->Loop(), true);
    EXPECT_EQ(tile.StopSource()->Loop(), false);
    EXPECT_EQ(tile.LoopSource()->OutputAudioMixerGroup()->Name(), "PlayAndForget");

    World.Scenes().RegisterScene("Level", [](Engine::Scene&) {});
    // Loading an empty level replaces the ordinary scene. The players live in the kept scene and
    // must not go with it.
    World.Scenes().LoadSceneNow("Level");
    EXPECT_TRUE(Sound.Music().Root().IsAlive()) << "the players survive scene loads";
}

TEST_F(SoundTest, OneShotsTakeTheTenChannelsInTurn) {
    Sound.Initialize();
    // No frame runs in this loop and each clip lasts 5 s, so all ten channels are still busy when
    // the eleventh sound arrives. Its pitch, 1 + 0.1 * 10 = 2, tells it apart from the first.
    for (int i = 0; i < 11; ++i) Sound.PlayAndForget(MakeClip("fx" + std::to_string(i), 5.0), 1.0f, 1.0f + 0.1f * static_cast<float>(i));
    ASSERT_EQ(Backend->Starts.size(), 11u);
    EXPECT_EQ(Backend->Starts[0], "AudioSource-0:fx0@0.00");
    EXPECT_EQ(Backend->Starts[9], "AudioSource-9:fx9@0.00");
    EXPECT_EQ(Backend->Starts[10], "AudioSource-0:fx10@0.00") << "the eleventh reuses the first channel";
    auto first = Sound.PlayAndForgetSounds().Source(0);
    EXPECT_EQ(first->Clip()->Name, "fx10") << "cutting off what it played";
    EXPECT_FLOAT_EQ(first->Pitch(), 2.0f);
    EXPECT_TRUE(Sound.PlayAndForgetSounds().Source(1)->IsPlaying());
}

TEST_F(SoundTest, TheTileSoundStartsLoopsSeamlesslyAndEndsWithItsStopClip) {
    Sound.Initialize();
    // Moves the audio clock to 0.1, so that a start time measured from zero instead of from now
    // would be noticed.
    Frames(1);
    TileSoundConfig config(MakeClip("start", 0.35), MakeClip("loop", 0.2), MakeClip("stop", 0.3));
    Sound.PlayTile(config, 0.5f, 1.0f);
    auto& tile = Sound.TileSound();
    EXPECT_TRUE(tile.IsTileInPlay());
    EXPECT_EQ(tile.StartSource()->State(), PlaybackState::Playing);
    // The loop is scheduled as soon as the tile starts, so the join does not depend on when a
    // frame happens to run.
    EXPECT_EQ(tile.LoopSource()->State(), PlaybackState::Scheduled);
    EXPECT_NEAR(tile.LoopSource()->StartDspTime(), 0.1 + 0.35, 1e-6) << "on the audio clock, where the start clip ends";
    EXPECT_FALSE(tile.StopSource()->IsPlaying());
    EXPECT_EQ(tile.StopSource()->Clip()->Name, "stop") << "armed, not playing";
    EXPECT_FLOAT_EQ(tile.StopSource()->Volume(), 0.5f);

    Frames(4); // 0.5 s: the start clip is over, the loop plays
    EXPECT_EQ(tile.StartSource()->State(), PlaybackState::Stopped);
    EXPECT_EQ(tile.LoopSource()->State(), PlaybackState::Playing);
    // The clock now stands at 0.1 + 0.4 + 1.0 = 1.5. The 0.2 s loop clip has been through about
    // five rounds since 0.45.
    Frames(10);
    EXPECT_EQ(tile.LoopSource()->State(), PlaybackState::Playing) << "the loop lasts until stopped";

    Sound.StopTile();
    EXPECT_FALSE(tile.LoopSource()->IsPlaying());
    EXPECT_TRUE(tile.StopSource()->IsPlaying());
    // The tile counts as out of play from the moment it is stopped, although its stop clip is
    // still sounding.
    EXPECT_FALSE(tile.IsTileInPlay());
    Sound.StopTile();
    EXPECT_EQ(Backend->Starts, (std::vector<std::string>{"AudioSource-Start:start@0.10", "AudioSource-Loop:loop@0.45",
                                                         "AudioSource-Stop:stop@1.50"}))
        << "a second StopTile plays nothing";
}

TEST_F(SoundTest, AtAnotherPitchTheLoopStillJoinsWhereTheStartClipEnds) {
    Sound.Initialize();
    Sound.PlayTile(TileSoundConfig(MakeClip("start", 0.4), MakeClip("loop", 0.2), MakeClip("stop", 0.1)), 1.0f, 2.0f);
    auto& tile = Sound.TileSound();
    EXPECT_NEAR(tile.LoopSource()->StartDspTime(), 0.2, 1e-9) << "0.4 s played at double speed";
    // Ends exactly at 0.2, the moment of the join: the start clip must already be over and the
    // loop already playing.
    Frames(2);
    EXPECT_EQ(tile.StartSource()->State(), PlaybackState::Stopped);
    EXPECT_EQ(tile.LoopSource()->State(), PlaybackState::Playing);
    EXPECT_FLOAT_EQ(tile.LoopSource()->Pitch(), 2.0f);
}

TEST_F(SoundTest, StopTileWithoutATilePlaysNothing) {
    Sound.Initialize();
    // Stopping with no tile in play is allowed once the manager is initialized. Before Initialize
    // or after Terminate it would throw.
    Sound.StopTile();
    EXPECT_TRUE(Backend->Starts.empty());
}

TEST_F(SoundTest, NewMusicReplacesTheOldAtOnce) {
    Sound.Initialize();
    Sound.PlayMusic(MakeClip("menu", 30.0), 0.2f);
    Frames(3);
    Sound.PlayMusic(MakeClip("level", 30.0), 0.4f);
    auto music = Sound.Music().Source();
    EXPECT_EQ(music->Clip()->Name, "level");
    EXPECT_FLOAT_EQ(music->Volume(), 0.4f);
    EXPECT_DOUBLE_EQ(music->PlaybackTime(), 0.0) << "from its beginning";
    // Three frames of 0.1 s have passed, so the new clip starts at 0.30 without waiting for the
    // old one to end.
    EXPECT_EQ(Backend->Starts.back(), "AudioSource-Music:level@0.30");
}

TEST_F(SoundTest, ClearingStopsEverythingAndLetsGoOfTheClips) {
    Sound.Initialize();
    // A weak pointer does not keep the clip alive, so it shows whether the player let go of it.
    std::weak_ptr<const Engine::Assets::AudioClip> music;
    {
        // The inner scope drops the test's own reference. The backend keeps only names, so after
        // clearing nothing should hold the clip.
        auto clip = MakeClip("menu", 30.0);
        music = clip;
        Sound.PlayMusic(clip, 1.0f);
        Sound.PlayAndForget(MakeClip("fx", 5.0), 1.0f, 1.0f);
        Sound.PlayTile(TileSoundConfig(MakeClip("a", 1.0), MakeClip("b", 1.0), MakeClip("c", 1.0)), 1.0f, 1.0f);
    }
    Sound.ClearFromUnusedResources();
    EXPECT_TRUE(music.expired());
    EXPECT_FALSE(Sound.Music().Source()->IsPlaying());
    EXPECT_EQ(Sound.PlayAndForgetSounds().Source(0)->Clip(), nullptr);
    EXPECT_FALSE(Sound.TileSound().IsTileInPlay());
    auto starts = Backend->Starts.size();
    // The stop clip was armed by PlayTile. Clearing must disarm it too, or this call would add a
    // start.
    Sound.StopTile();
    EXPECT_EQ(Backend->Starts.size(), starts);
}

TEST_F(SoundTest, TerminateTakesThePlayersAndTheirObjects) {
    EXPECT_THROW(Sound.PlayMusic(MakeClip("m", 1.0), 1.0f), Engine::InvalidOperationException);
    Sound.Initialize();
    // Both handles are taken before Terminate, since the players cannot be asked for them
    // afterwards. They can still be queried once their objects are gone.
    auto root = Sound.PlayAndForgetSounds().Root();
    auto source = Sound.PlayAndForgetSounds().Source(3);
    Sound.Terminate();
    // Runs a frame so that the destruction has been carried out before the handles are checked.
    Frames(1);
    EXPECT_FALSE(root.IsAlive());
    EXPECT_FALSE(source.IsAlive());
    EXPECT_EQ(World.Scenes().KeptScene().RootCount(), 0);
    EXPECT_THROW(Sound.StopTile(), Engine::InvalidOperationException);
}

TEST_F(SoundTest, AMixerWithoutTheGroupsOrNoMixerFailsTheStart) {
    // Replaces the fixture's mixer with one that lacks "Master/PlayAndForget". The fixture's
    // destructor clears it again.
    TextResources::AddForTests(SoundManager::MixerResourceName, R"({"Groups": ["Master", "Master/Music"]})");
    EXPECT_THROW(Sound.Initialize(), Engine::InvalidOperationException);
    TextResources::RemoveForTests(SoundManager::MixerResourceName);
    // Tried on the same manager, so the failed first attempt must not make a second one pass.
    EXPECT_THROW(Sound.Initialize(), Engine::InvalidOperationException);
}
