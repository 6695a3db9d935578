/*
 * Drives particle systems through a headless world in frames of a quarter second and reads back
 * counts, ages, positions and playback state. Tests usually take the Quiet settings, switch on
 * what they examine, and then Make, Play and Tick. Emission, ageing and motion happen inside Tick
 * or Simulate, while Emit adds particles at once. The engine's random source, the time scale and
 * the canvas size outlive a single system, so tests seed the first and put the other two back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/UiParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessWorld.h"

using namespace Engine;
using namespace Engine::Particles;

namespace {

// A quarter of a second is exact in binary, so emission counts below are exact too.
constexpr float Step = 0.25f;

// Nothing happens by itself: no rate, no motion, long-lived particles, played by hand.
ParticleSettings Quiet() {
    // The lifetime of 100 seconds outlasts the tests that keep it, so their particle counts equal
    // the number emitted. With the shape off, particles start at the emitter's origin and head
    // along its +Z.
    ParticleSettings settings;
    settings.Main.PlayOnEnable = false;
    settings.Main.StartLifetime = 100.0f;
    settings.Main.StartSpeed = 0.0f;
    settings.Emission.RateOverTime = 0.0f;
    settings.Shape.Enabled = false;
    return settings;
}

class ParticlesTest : public ::testing::Test {
protected:
    // Takes the settings by value, so a test can change its own copy and make the next system from
    // it without touching the earlier one. They go in with the component's creation because
    // PlayOnEnable is acted on right then. The returned pointer does not own the system.
    ParticleSystem* Make(ParticleSettings settings, SceneObject* parent = nullptr, const std::string& name = "sparks") {
        return SceneObject::Create(name, parent)->AddComponent<ParticleSystem>(std::move(settings));
    }

    void Tick(int frames = 1) { World.Tick(frames, Step); }

    // Positions of the particles of one playback of a 40-particle burst.
    static std::vector<glm::vec3> Positions(const ParticleSystem& system) {
        // Copies the positions out, so they can still be compared after the system has been
        // cleared or destroyed.
        std::vector<glm::vec3> positions;
        for (const auto& particle : system.Particles()) positions.push_back(particle.Position);
        return positions;
    }

    Testing::HeadlessWorld World;
};

} // namespace

TEST_F(ParticlesTest, RateOverTimeEmitsItsShareOfEachFrameScaledByTheMultiplier) {
    struct Case {
        const char* Name;
        float Rate;
        float Multiplier;
        bool Enabled;
        int Expected; // after two seconds
    };
    // With 8 frames of 0.25 s, a rate of 6 gives 1.5 particles a frame and 12 in all. A rate of 1
    // gives only 0.25 a frame, so the remainder must be carried over; rounding each frame down
    // would never emit.
    const Case cases[] = {
        {"plain rate", 6.0f, 1.0f, true, 12},
        {"halved by the multiplier", 6.0f, 0.5f, true, 6},
        {"a fraction per frame adds up", 1.0f, 1.0f, true, 2},
        {"multiplier of zero", 6.0f, 0.0f, true, 0},
        {"emission switched off", 6.0f, 1.0f, false, 0},
    };
    for (const auto& c : cases) {
        auto settings = Quiet();
        settings.Emission.RateOverTime = c.Rate;
        settings.Emission.RateOverTimeMultiplier = c.Multiplier;
        settings.Emission.Enabled = c.Enabled;
        auto* system = Make(settings);
        system->Play();
        Tick(8);
        EXPECT_EQ(system->ParticleCount(), c.Expected) << c.Name;
        // Time wraps at the duration, so this also relies on the default duration being longer
        // than two seconds.
        EXPECT_FLOAT_EQ(system->Time(), 2.0f) << c.Name << ": the cycle's time runs on without emission";
        EXPECT_FLOAT_EQ(system->Emission().RateOverTime, c.Rate) << c.Name << ": the authored rate stays";
        Destroy(&system->GetSceneObject());
        Tick();
    }
}

TEST_F(ParticlesTest, SwitchingEmissionOffAndOnStopsAndResumesTheRate) {
    auto settings = Quiet();
    settings.Emission.RateOverTime = 4.0f;
    auto* system = Make(settings);
    system->Play();
    Tick(2);
    EXPECT_EQ(system->ParticleCount(), 2);
    system->Emission().Enabled = false;
    Tick(4);
    EXPECT_EQ(system->ParticleCount(), 2);
    EXPECT_TRUE(system->IsPlaying());
    system->Emission().Enabled = true;
    Tick(2);
    // One particle a frame: 2 before the break and 2 after it. The four frames without emission
    // are not made up for, which would give 8.
    EXPECT_EQ(system->ParticleCount(), 4);
}

TEST_F(ParticlesTest, BurstsFireAtTheirTimesInEveryCycleAndNeverAtOrAfterTheDuration) {
    auto settings = Quiet();
    settings.Main.Duration = 1.0f;
    // The middle burst emits 3 particles twice, 0.25 s apart. The last one sits exactly on the
    // duration and would add 100 if it counted as the start of the next cycle.
    settings.Emission.Bursts = {Burst(0.0f, 5), Burst(0.5f, 3, 3, 2, 0.25f), Burst(1.0f, 100)};
    auto* system = Make(settings);
    system->Play();
    std::vector<int> counts;
    for (int i = 0; i < 6; ++i) {
        Tick();
        // A frame covers its start but not its end. After two frames the time is 0.5, yet the
        // burst at 0.5 shows only in the third count, as 8.
        counts.push_back(system->ParticleCount());
    }
    // Cycle one: 5 at 0, 3 at 0.5 and 0.75; cycle two starts with 5 more.
    EXPECT_EQ(counts, (std::vector<int>{5, 5, 8, 11, 16, 16}));

    // A long frame crosses the end of the cycle: both cycles' bursts fire.
    auto* late = Make(settings);
    late->Play();
    late->Simulate(1.5f);
    // One step of 1.5 s passes through 5, 3 and 3 in the first cycle and 5 in the second. The
    // second cycle's burst at 0.5 lies on the end of the step and waits for the next one.
    EXPECT_EQ(late->ParticleCount(), 5 + 3 + 3 + 5);
    EXPECT_FLOAT_EQ(late->Time(), 0.5f);
}

TEST_F(ParticlesTest, BurstCountsAreDrawnBetweenTheirBounds) {
    auto settings = Quiet();
    settings.Main.Duration = 1.0f;
    settings.Emission.Bursts = {Burst(0.0f, 2, 4)};
    // Seeded once, outside the loop, so that each Play draws a new seed while the whole sequence
    // stays the same from run to run.
    Random::SeedForTests(5);
    auto* system = Make(settings);
    std::vector<bool> seen(5, false);
    for (int i = 0; i < 40; ++i) {
        // Clearing leaves only the coming burst to be counted, and starting over puts the cycle
        // back at 0, where the burst fires.
        system->Stop(true, StopBehavior::StopEmittingAndClear);
        system->Play();
        Tick();
        int count = system->ParticleCount();
        ASSERT_GE(count, 2);
        ASSERT_LE(count, 4);
        // The assertions above keep the index within the five entries, 0 to 4.
        seen[static_cast<size_t>(count)] = true;
    }
    EXPECT_TRUE(seen[2] && seen[3] && seen[4]) << "both bounds are included";
}

TEST_F(ParticlesTest, PlayPauseStopAndClearDriveThePlayback) {
    auto settings = Quiet();
    settings.Main.StartLifetime = 1.0f;
    // One particle a frame, each living four frames. A particle does not age in the frame that
    // emits it, so the first one has ages 0, 0.25, 0.5 and 0.75 at the ends of frames one to four
    // and dies in the fifth.
    settings.Emission.RateOverTime = 4.0f;
    auto* system = Make(settings);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsAlive());

    system->Play();
    Tick(2);
    ASSERT_EQ(system->ParticleCount(), 2);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(system->IsEmitting());

    system->Pause();
    float ageBefore = system->Particles().front().Age;
    // Eight frames are two seconds, twice the lifetime, so particles that still aged would be
    // gone.
    Tick(8);
    EXPECT_TRUE(system->IsPaused());
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(system->ParticleCount(), 2) << "paused particles neither age nor die";
    EXPECT_FLOAT_EQ(system->Particles().front().Age, ageBefore);
    EXPECT_FLOAT_EQ(system->Time(), 0.5f);

    system->Play();
    Tick();
    EXPECT_FLOAT_EQ(system->Time(), 0.75f) << "play after pause resumes the cycle";
    EXPECT_EQ(system->ParticleCount(), 3);

    system->Stop();
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->IsEmitting());
    // The fourth running frame: the pause did not count, and the oldest particle is at 0.75 s.
    Tick();
    EXPECT_EQ(system->ParticleCount(), 3) << "stopping lets the particles live out";
    EXPECT_TRUE(system->IsAlive());
    Tick();
    EXPECT_EQ(system->ParticleCount(), 2) << "the oldest reached its lifetime of one second";
    Tick(2);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsAlive());

    system->Play();
    EXPECT_FLOAT_EQ(system->Time(), 0.0f) << "play after stop starts a new cycle";
    Tick(2);
    // Clear removes the particles but leaves emission going, so two more frames bring two new
    // ones.
    system->Clear();
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_TRUE(system->IsPlaying()) << "clearing keeps the playback";
    Tick(2);
    EXPECT_EQ(system->ParticleCount(), 2);
    system->Stop(true, StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticlesTest, AOneShotSystemEndsItsPlaybackWhenItsLastParticleDies) {
    auto settings = Quiet();
    settings.Main.Loop = false;
    settings.Main.Duration = 0.5f;
    settings.Main.StartLifetime = 0.5f;
    settings.Emission.Bursts = {Burst(0.0f, 10)};
    settings.Emission.RateOverTime = 4.0f;
    auto* system = Make(settings);
    system->Play();
    Tick(2);
    // The burst's 10 and one from the rate in each of the two frames that fill the cycle.
    EXPECT_EQ(system->ParticleCount(), 12);
    EXPECT_FALSE(system->IsEmitting()) << "the only cycle is over";
    // Emitting and playing end at different times: a system that does not loop stops emitting with
    // its cycle but plays on until no particle is left.
    EXPECT_TRUE(system->IsPlaying());
    Tick();
    // Burst and first rate particle both aged in frames two and three, which makes 0.5 s, their
    // lifetime. The second frame's particle is only 0.25 s old and goes one frame later.
    EXPECT_EQ(system->ParticleCount(), 1) << "the first frame's eleven died, the last one is younger";
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(system->IsAlive());
    Tick();
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticlesTest, MaxParticlesCapsEmission) {
    auto settings = Quiet();
    settings.Main.MaxParticles = 7;
    settings.Emission.Bursts = {Burst(0.0f, 5), Burst(0.25f, 5)};
    auto* system = Make(settings);
    system->Play();
    Tick(3);
    // The second burst is cut short, not dropped: 5 are alive, so 2 of its 5 fit.
    EXPECT_EQ(system->ParticleCount(), 7);
    // Emission by hand obeys the same limit.
    system->Emit(3);
    EXPECT_EQ(system->ParticleCount(), 7);
}

TEST_F(ParticlesTest, ParticlesMoveInLocalSpaceWithTheEmitterAndStayBehindInWorldSpace) {
    auto settings = Quiet();
    settings.Main.StartSpeed = 2.0f;
    auto* local = Make(settings, nullptr, "local");
    // The first system already has its own copy of the settings, so it stays in local space.
    settings.Main.Space = SimulationSpace::World;
    auto* world = Make(settings, nullptr, "world");
    for (auto* system : {local, world}) {
        auto& transform = system->GetTransform();
        // The transform has to be set before Emit: a world-space particle takes its place and
        // direction from the emitter at that moment and does not follow it later.
        transform.SetPosition({10.0f, 0.0f, 0.0f});
        transform.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f))); // +Z to +X
        transform.SetLocalScale(glm::vec3(2.0f));
        system->Emit(1);
    }
    // Particles emitted between frames move in both of them, so each covers 2 * 0.5 = 1 unit in
    // its own space.
    Tick(2); // half a second at two units a second
    auto worldOf = [](const ParticleSystem& system) {
        return glm::vec3(system.ParticlesToWorld() * glm::vec4(system.Particles().front().Position, 1.0f));
    };
    // Local particles move in local units, so the emitter's scale doubles their world path.
    EXPECT_LT(glm::distance(worldOf(*local), glm::vec3(12.0f, 0.0f, 0.0f)), 1e-4f);
    // The emitter's scale does not lengthen a world-space path: 10 + 1 = 11, against 10 + 1 * 2 =
    // 12 for the local one.
    EXPECT_LT(glm::distance(worldOf(*world), glm::vec3(11.0f, 0.0f, 0.0f)), 1e-4f);

    local->GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    world->GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    // The particle's local position is still one unit along +Z, which the emitter's turn and scale
    // carry to 2 along world X from its new place.
    EXPECT_LT(glm::distance(worldOf(*local), glm::vec3(2.0f, 5.0f, 0.0f)), 1e-4f) << "local particles follow";
    EXPECT_LT(glm::distance(worldOf(*world), glm::vec3(11.0f, 0.0f, 0.0f)), 1e-4f) << "world particles stay";
}

TEST_F(ParticlesTest, GravityPullsDownTheWorldWhicheverWayTheEmitterIsTurned) {
    auto settings = Quiet();
    settings.Main.GravityModifier = 1.0f;
    auto* system = Make(settings);
    // The turn lays the emitter's own -X along the world's down, so a local-space system has to
    // store the fall as a velocity along -X, not -Y.
    system->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    system->Emit(1);
    Tick(4);
    // Only the 3x3 part is applied, because a velocity must be turned but not shifted by the
    // emitter's position.
    glm::vec3 velocity = glm::mat3(system->ParticlesToWorld()) * system->Particles().front().Velocity;
    EXPECT_NEAR(velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(velocity.y, -9.81f, 1e-3f) << "one second of standard gravity";
    EXPECT_NEAR(velocity.z, 0.0f, 1e-4f);
}

TEST_F(ParticlesTest, StepsWithScaledOrUnscaledTimeTimesTheSimulationSpeed) {
    auto settings = Quiet();
    settings.Emission.RateOverTime = 4.0f;
    auto* scaled = Make(settings, nullptr, "scaled");
    settings.Main.UseUnscaledTime = true;
    auto* unscaled = Make(settings, nullptr, "unscaled");
    // Put back before the third system is made, so that it differs from the first by its speed
    // alone.
    settings.Main.UseUnscaledTime = false;
    settings.Main.SimulationSpeed = 2.0f;
    auto* fast = Make(settings, nullptr, "fast");
    for (auto* system : {scaled, unscaled, fast}) system->Play();

    Time::SetTimeScale(0.0f);
    Tick(4);
    EXPECT_EQ(scaled->ParticleCount(), 0) << "paused game time";
    EXPECT_EQ(fast->ParticleCount(), 0);
    EXPECT_EQ(unscaled->ParticleCount(), 4);

    Time::SetTimeScale(0.5f);
    Tick(4);
    // Four frames at half scale are 0.5 s of game time: 2 particles at a rate of 4, and 4 at
    // double speed. The unscaled system counts the full second and goes from 4 to 8.
    EXPECT_EQ(scaled->ParticleCount(), 2);
    EXPECT_EQ(fast->ParticleCount(), 4);
    EXPECT_EQ(unscaled->ParticleCount(), 8);
    // The time scale belongs to the engine and not to this fixture, so later tests would otherwise
    // run at half speed.
    Time::SetTimeScale(1.0f);
}

TEST_F(ParticlesTest, APlaybackRepeatsForTheSameSeed) {
    auto settings = Quiet();
    settings.Shape.Enabled = true;
    settings.Shape.Type = ShapeType::Sphere;
    settings.Emission.Bursts = {Burst(0.0f, 40)};

    // Seeds before Play, since that is where a playback takes its seed. The positions are compared
    // for exact equality, so a repeated playback has to make the same draws in the same order.
    auto run = [&](std::uint32_t engineSeed, const ParticleSettings& used) {
        Random::SeedForTests(engineSeed);
        auto* system = Make(used);
        system->Play();
        Tick();
        auto positions = Positions(*system);
        Destroy(&system->GetSceneObject());
        Tick();
        return positions;
    };
    EXPECT_EQ(run(7, settings), run(7, settings)) << "the engine's source seeds each playback";
    EXPECT_NE(run(7, settings), run(8, settings));

    auto fixed = settings;
    fixed.AutoRandomSeed = false;
    fixed.RandomSeed = 1234;
    EXPECT_EQ(run(7, fixed), run(8, fixed)) << "a fixed seed ignores the engine's source";

    // The seed is drawn once, at play: other draws from the engine's source do not disturb it.
    Random::SeedForTests(9);
    auto* busy = Make(settings);
    busy->Play();
    Random::Value();
    Random::InsideUnitSphere();
    Tick();
    auto disturbed = Positions(*busy);
    Destroy(&busy->GetSceneObject());
    Tick();
    EXPECT_EQ(disturbed, run(9, settings));

    // With the automatic seed every playback of one system is new.
    Random::SeedForTests(3);
    auto* system = Make(settings);
    system->Play();
    Tick();
    auto first = Positions(*system);
    // Without clearing, the first playback's particles would still be in the list and the two
    // would differ even with equal seeds.
    system->Stop(true, StopBehavior::StopEmittingAndClear);
    system->Play();
    Tick();
    EXPECT_NE(Positions(*system), first);
}

TEST_F(ParticlesTest, StartValuesAndShapesStayWithinTheirSettings) {
    struct Case {
        const char* Name;
        ShapeType Type;
    };
    const Case cases[] = {{"sphere", ShapeType::Sphere}, {"cone", ShapeType::Cone}, {"box", ShapeType::Box}};
    Random::SeedForTests(11);
    for (const auto& c : cases) {
        auto settings = Quiet();
        settings.Shape.Enabled = true;
        settings.Shape.Type = c.Type;
        settings.Shape.Radius = 2.0f;
        settings.Shape.Angle = 30.0f;
        settings.Shape.BoxSize = {2.0f, 4.0f, 6.0f};
        settings.Main.StartLifetime = FloatRange(50.0f, 60.0f);
        settings.Main.StartSpeed = FloatRange(1.0f, 3.0f);
        settings.Main.StartSize = FloatRange(0.5f, 0.75f);
        settings.Main.StartColor = ColorRange(Color(1, 0, 0, 1), Color(0, 0, 1, 0.5f));
        auto* system = Make(settings);
        // Emits without Play and without a frame in between, so the values read below are the
        // start values, not yet moved or aged.
        system->Emit(300);
        ASSERT_EQ(system->ParticleCount(), 300) << c.Name;
        float minSpeed = 10.0f, maxSpeed = 0.0f;
        for (const auto& p : system->Particles()) {
            float speed = glm::length(p.Velocity);
            minSpeed = std::min(minSpeed, speed);
            maxSpeed = std::max(maxSpeed, speed);
            ASSERT_GE(p.Lifetime, 50.0f) << c.Name;
            ASSERT_LE(p.Lifetime, 60.0f) << c.Name;
            ASSERT_GE(p.Size, 0.5f) << c.Name;
            ASSERT_LE(p.Size, 0.75f) << c.Name;
            // One factor blends all channels: at 0.25 red is 0.75 and blue 0.25. Channels drawn
            // separately would not add up to 1.
            ASSERT_NEAR(p.Tint.r + p.Tint.b, 1.0f, 1e-5f) << c.Name << ": blended between the two colours";
            ASSERT_NEAR(p.Tint.g, 0.0f, 1e-6f) << c.Name;
            // Start speeds begin at 1, so the division does not meet a zero.
            glm::vec3 direction = p.Velocity / speed;
            switch (c.Type) {
            case ShapeType::Sphere:
                ASSERT_LE(glm::length(p.Position), 2.0f + 1e-4f);
                // Very close to the centre a position has no reliable direction, so such particles
                // are left out of the comparison.
                if (glm::length(p.Position) > 1e-3f) {
                    ASSERT_GT(glm::dot(glm::normalize(p.Position), direction), 0.9999f) << "straight outward";
                }
                break;
            case ShapeType::Cone:
                // The cone emits from a flat disc at its base; the angle spreads only the
                // directions.
                ASSERT_EQ(p.Position.z, 0.0f);
                ASSERT_LE(glm::length(p.Position), 2.0f + 1e-4f);
                // A smaller angle from +Z has a larger cosine, so staying within 30 degrees means
                // a z of at least about 0.866.
                ASSERT_GE(direction.z, std::cos(glm::radians(30.0f)) - 1e-4f) << "within the cone's angle";
                break;
            case ShapeType::Box:
                // BoxSize holds full edge lengths, so a size of 2, 4, 6 reaches 1, 2 and 3 from
                // the centre.
                ASSERT_LE(std::abs(p.Position.x), 1.0f);
                ASSERT_LE(std::abs(p.Position.y), 2.0f);
                ASSERT_LE(std::abs(p.Position.z), 3.0f);
                ASSERT_GT(direction.z, 0.9999f);
                break;
            }
        }
        EXPECT_GE(minSpeed, 1.0f - 1e-4f) << c.Name;
        EXPECT_LE(maxSpeed, 3.0f + 1e-4f) << c.Name;
        // The range is 2 wide; 300 draws that cover less than 1.5 of it would hint at a value
        // drawn once and shared.
        EXPECT_GT(maxSpeed - minSpeed, 1.5f) << c.Name << ": the speeds spread over the range";
    }
}

TEST_F(ParticlesTest, PlayAndStopReachTheSystemsBelowUnlessToldOtherwise) {
    auto settings = Quiet();
    settings.Emission.RateOverTime = 4.0f;
    auto* root = Make(settings, nullptr, "effect");
    auto* child = Make(settings, &root->GetSceneObject(), "smoke");
    // Sits two levels below the root, so reaching it shows that Play goes through the whole tree
    // and not just the direct children.
    auto* inactive = Make(settings, &child->GetSceneObject(), "glow");
    inactive->GetSceneObject().SetActive(false);

    root->Play(false);
    EXPECT_TRUE(root->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    root->Play();
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(inactive->IsPlaying()) << "inactive systems below are reached too";
    Tick();
    EXPECT_EQ(inactive->ParticleCount(), 0) << "but do not run while inactive";

    root->Stop(true, StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_FALSE(root->IsAlive());
    child->Play(false);
    // The child has no particles yet; playing alone counts as alive, and the root reports it
    // because children are included by default.
    EXPECT_TRUE(root->IsAlive()) << "alive with its children";
    EXPECT_FALSE(root->IsAlive(false));
}

TEST_F(ParticlesTest, EnablingPlaysAFreshPlaybackAndDisablingClears) {
    auto settings = Quiet();
    settings.Main.PlayOnEnable = true;
    settings.Emission.RateOverTime = 4.0f;
    auto* system = Make(settings);
    EXPECT_TRUE(system->IsPlaying()) << "played when created on an active object";
    Tick(4);
    ASSERT_EQ(system->ParticleCount(), 4);

    system->GetSceneObject().SetActive(false);
    // Takes effect at once, with no frame in between.
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_TRUE(system->IsStopped());
    system->GetSceneObject().SetActive(true);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_FLOAT_EQ(system->Time(), 0.0f);

    // Without PlayOnEnable a system waits for Play, also when it comes back.
    system->Main().PlayOnEnable = false;
    // Switching the component itself off and on goes the same way as switching its object, and
    // PlayOnEnable is read at that moment, not remembered from creation.
    system->SetEnabled(false);
    system->SetEnabled(true);
    EXPECT_TRUE(system->IsStopped());
}

TEST_F(ParticlesTest, TemplatesSetTheSystemAndItsRendererBeforeItStarts) {
    ObjectTemplate effect("Confetti", [](SceneObject& root) {
        auto* system = root.AddComponent<ParticleSystem>();
        system->Main().PlayOnEnable = false;
        system->Renderer().SetSortingLayerName("Dialog");
        system->Renderer().SetSortingOrder(3);
    });
    // The builder runs on the new object before its system is enabled. If the system started
    // inside AddComponent, it would already be playing by the default before the builder could say
    // otherwise.
    auto* instance = effect.Instantiate();
    auto* system = instance->GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->IsPlaying()) << "the builder's PlayOnEnable counts, not the default";
    // Renderer() inside the builder hands out the renderer that came with the system and adds no
    // second one.
    EXPECT_EQ(instance->GetComponents<ParticleSystemRenderer>().size(), 1u);
    EXPECT_EQ(system->Renderer().SortingLayerName(), "Dialog");
    EXPECT_EQ(system->Renderer().SortingOrder(), 3);

    auto* plain = Make(Quiet());
    ASSERT_NE(plain->GetComponent<ParticleSystemRenderer>(), nullptr) << "a renderer comes with every system";
    EXPECT_EQ(plain->Renderer().SortingLayerName(), "Default");
}

TEST_F(ParticlesTest, TheRendererTakesOnlyLayersOfTheSortingTable) {
    auto& renderer = Make(Quiet())->Renderer();
    renderer.SetSortingLayerName("DevelopmentOverlay");
    EXPECT_EQ(renderer.SortingLayerIndex(), 7);
    // Names must match exactly, including case, and an empty one is refused as well.
    for (const char* wrong : {"Overlay", "dialog", ""}) {
        EXPECT_THROW(renderer.SetSortingLayerName(wrong), ArgumentException) << wrong;
    }
    // A refused name leaves the layer set before it in place.
    EXPECT_EQ(renderer.SortingLayerName(), "DevelopmentOverlay");
}

TEST_F(ParticlesTest, UiParticlesPlayInTheElementsSpaceAndLetClicksThrough) {
    glm::vec2 savedScreen = Ui::CanvasScreen::Size();
    // The canvas screen size is shared by all canvases, so the old value is kept and put back on
    // the last line.
    Ui::CanvasScreen::SetSize({800.0f, 600.0f});
    auto* canvas = Ui::CreateUiObject("canvas");
    canvas->AddComponent<Ui::Canvas>();
    canvas->AddComponent<Ui::GraphicRaycaster>();
    auto* button = Ui::CreateUiObject("button", canvas);
    Ui::RectOf(*button).SetSizeDelta({200.0f, 200.0f});
    button->AddComponent<Ui::Image>();

    auto settings = Quiet();
    settings.Main.StartSpeed = 100.0f;
    settings.Emission.Bursts = {Burst(0.0f, 6)};
    auto* sparksObject = Ui::CreateUiObject("sparks", canvas);
    Ui::RectOf(*sparksObject).SetSizeDelta({400.0f, 400.0f});
    auto* sparks = sparksObject->AddComponent<UiParticleSystem>(settings);
    // Marks the particles as a click target on purpose: that the click still passes shows it does
    // not depend on this switch.
    sparks->SetRaycastTarget(true);

    EXPECT_FALSE(sparks->IsPlaying());
    sparks->Play();
    Tick(2);
    ASSERT_EQ(sparks->ParticleCount(), 6);
    // Two frames ran, but the burst fires in the first and its particles move only from the second
    // on: 100 * 0.25 = 25.
    EXPECT_FLOAT_EQ(sparks->Particles().front().Position.z, 25.0f) << "a quarter second at 100 canvas units";
    EXPECT_EQ(sparks->GetCanvas(), canvas->GetComponent<Ui::Canvas>());

    // The middle of the 800 by 600 screen, covered by both the button and the larger particle
    // element created after it.
    auto hits = Ui::GraphicRaycaster::RaycastAll({400.0f, 300.0f});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().Object->Name(), "button") << "the particles on top never take the click";

    sparks->Stop(true, StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(sparks->IsAlive());
    Ui::CanvasScreen::SetSize(savedScreen);
}
