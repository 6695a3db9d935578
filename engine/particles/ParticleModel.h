#pragma once
// The model shared by the scene's particle systems and the particles drawn inside the canvas UI:
// settings in modules (main, emission, shape), the live particles and a simulation stepped by the
// owner. Nothing is drawn here; the window backend reads the particles, tests inspect them.
//
// Every draw of a playback comes from the simulation's own generator, seeded once per playback
// (from the engine's random source unless a fixed seed is set), so a playback repeats exactly for
// the same seed whatever else draws from the engine's source meanwhile.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/base/Color.h"

namespace Engine::Particles {

// A value picked uniformly between two bounds for each new particle; a constant when they agree.
struct FloatRange {
    float Min = 0.0f;
    float Max = 0.0f;

    constexpr FloatRange() = default;
    constexpr FloatRange(float constant) : Min(constant), Max(constant) {}
    constexpr FloatRange(float min, float max) : Min(min), Max(max) {}
    constexpr bool IsConstant() const { return Min == Max; }
    friend constexpr bool operator==(const FloatRange&, const FloatRange&) = default;
};

// A colour blended between two colours by one uniform pick per particle.
struct ColorRange {
    Color Min = Color::White();
    Color Max = Color::White();

    constexpr ColorRange() = default;
    constexpr ColorRange(Color constant) : Min(constant), Max(constant) {}
    constexpr ColorRange(Color min, Color max) : Min(min), Max(max) {}
    constexpr bool IsConstant() const { return Min == Max; }
    friend constexpr bool operator==(const ColorRange&, const ColorRange&) = default;
};

// Particles emitted at once at a time of each cycle of the system. A burst repeats Cycles times
// (0: as often as fits into the duration) every RepeatInterval seconds; the count is picked
// between MinCount and MaxCount, both included. Bursts at or after the duration never fire.
struct Burst {
    float Time = 0.0f;
    int MinCount = 30;
    int MaxCount = 30;
    int Cycles = 1;
    float RepeatInterval = 0.01f;

    Burst() = default;
    Burst(float time, int count) : Time(time), MinCount(count), MaxCount(count) {}
    Burst(float time, int minCount, int maxCount, int cycles = 1, float repeatInterval = 0.01f)
        : Time(time), MinCount(minCount), MaxCount(maxCount), Cycles(cycles), RepeatInterval(repeatInterval) {}
};

// Local: the particles live in the emitter's space and move, turn and scale with it. World: they
// are placed in the world when emitted and stay there.
enum class SimulationSpace { Local, World };

enum class StopBehavior {
    // Emission ends; the particles already out live out their lifetimes.
    StopEmitting,
    StopEmittingAndClear,
};

struct MainModule {
    // Length of one cycle in seconds; a shorter value than MinimumDuration counts as that.
    float Duration = 5.0f;
    bool Loop = true;
    // Plays when the component is enabled (also when it is created on an active object).
    bool PlayOnEnable = true;
    FloatRange StartLifetime{5.0f};
    FloatRange StartSpeed{5.0f};
    FloatRange StartSize{1.0f};
    ColorRange StartColor{};
    // Times the standard gravity (9.81 down the world's Y axis).
    float GravityModifier = 0.0f;
    SimulationSpace Space = SimulationSpace::Local;
    // Multiplies the frame time; negative values count as 0.
    float SimulationSpeed = 1.0f;
    // Steps with unscaled frame time, so the particles run on while the time scale pauses the game.
    bool UseUnscaledTime = false;
    // New particles beyond this many are not emitted.
    int MaxParticles = 1000;

    static constexpr float MinimumDuration = 0.05f;
};

struct EmissionModule {
    // Off: nothing is emitted by rate or burst, but the system's time runs on.
    bool Enabled = true;
    // Particles per second; the multiplier scales it (the authored rate stays as set).
    float RateOverTime = 10.0f;
    float RateOverTimeMultiplier = 1.0f;
    std::vector<Burst> Bursts;

    float EffectiveRate() const;
};

enum class ShapeType {
    // From inside a ball of Radius, straight outward.
    Sphere,
    // From a disc of Radius across the local X and Y axes, within Angle degrees of local +Z.
    Cone,
    // From inside a box of BoxSize centred on the emitter, along local +Z.
    Box,
};

struct ShapeModule {
    // Off: every particle starts at the emitter's origin along local +Z.
    bool Enabled = true;
    ShapeType Type = ShapeType::Cone;
    float Radius = 1.0f;
    // Degrees, 0 .. 90.
    float Angle = 25.0f;
    glm::vec3 BoxSize{1.0f};
};

struct ParticleSettings {
    MainModule Main;
    EmissionModule Emission;
    ShapeModule Shape;
    // On: each playback draws its seed from the engine's random source. Off: every playback uses
    // RandomSeed and so repeats the same particles.
    bool AutoRandomSeed = true;
    std::uint32_t RandomSeed = 0;
};

struct Particle {
    // In the system's simulation space.
    glm::vec3 Position{0.0f};
    glm::vec3 Velocity{0.0f};
    float Age = 0.0f;
    float Lifetime = 0.0f;
    float Size = 1.0f;
    Color Tint = Color::White();

    float NormalizedAge() const { return Lifetime > 0.0f ? Age / Lifetime : 1.0f; }
};

// A small generator of its own (PCG32) so that a playback's draws depend on its seed alone and
// repeat on every standard library.
class ParticleRandom {
public:
    void Seed(std::uint32_t seed);
    std::uint32_t Next();
    // Uniform over [0, 1).
    float Value();
    // Uniform over [min, max); min when they agree.
    float Range(float min, float max);
    // Uniform over min .. max, both included (in either order).
    int RangeInclusive(int min, int max);

private:
    std::uint64_t _state = 0x853c49e6748fea9bull;
    std::uint64_t _increment = 0xda3e39cb94b95bdbull;
};

class ParticleSimulation {
public:
    explicit ParticleSimulation(ParticleSettings settings = {});

    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }
    MainModule& Main() { return _settings.Main; }
    const MainModule& Main() const { return _settings.Main; }
    EmissionModule& Emission() { return _settings.Emission; }
    const EmissionModule& Emission() const { return _settings.Emission; }
    ShapeModule& Shape() { return _settings.Shape; }
    const ShapeModule& Shape() const { return _settings.Shape; }

    // Resumes a paused playback; otherwise, unless already playing, starts a new one from time 0
    // with a new seed. Particles still out from an earlier playback stay.
    void Play();
    void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
    // Freezes everything, particles included, until Play.
    void Pause();
    // Removes every particle; the playback state stays.
    void Clear();
    // Emits this many particles now, outside the rate and the bursts.
    void Emit(int count, const glm::mat4& emitterToWorld);
    // Emits one particle from the shape placed at the world point instead of the emitter's origin
    // (the emitter's turn and scale kept). Refused like any emission when the system is full.
    void EmitAt(glm::vec3 worldPoint, const glm::mat4& emitterToWorld);

    // Advances by dt seconds of simulation time: the particles age and move, then the playback
    // emits what its rate and bursts owe for that span. emitterToWorld places the emitter.
    void Step(float dt, const glm::mat4& emitterToWorld);

    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    bool IsStopped() const { return !_playing && !_paused; }
    // Playing or paused with emission time left (a finished non-looping cycle has none).
    bool IsEmitting() const { return _playing && _emitting; }
    // Particles are out, or more may come.
    bool IsAlive() const { return !_particles.empty() || IsEmitting(); }

    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Position in the current cycle, in seconds.
    float Time() const { return _time; }
    // The seed of the current playback.
    std::uint32_t CurrentSeed() const { return _seed; }

private:
    void Restart();
    void Reseed();
    void AdvanceParticles(float dt, const glm::mat4& emitterToWorld);
    void EmitOverTime(float dt, const glm::mat4& emitterToWorld);
    // Emission owed for the part of the cycle from _time to end.
    void EmitSpan(float end, const glm::mat4& emitterToWorld);
    void Spawn(const glm::mat4& emitterToWorld);
    float Pick(const FloatRange& range);
    float Duration() const;

    ParticleSettings _settings;
    ParticleRandom _random;
    std::vector<Particle> _particles;
    std::vector<int> _burstCyclesFired;
    std::uint32_t _seed = 0;
    bool _seeded = false;
    bool _playing = false;
    bool _paused = false;
    bool _emitting = false;
    float _time = 0.0f;
    float _rateCarry = 0.0f;
};

} // namespace Engine::Particles
