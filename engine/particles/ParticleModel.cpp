/*
 * Simulates one particle emitter. Step ages and moves the live particles, then EmitOverTime walks
 * the playback through its cycles and EmitSpan turns rate and bursts into a number of Spawn calls.
 * Emit and EmitAt reach Spawn directly, so they work while stopped too. All of them draw from
 * _random, so adding, dropping or reordering a draw changes what a given seed produces.
 */
#include "engine/particles/ParticleModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include "engine/base/Random.h"

namespace Engine::Particles {

namespace {

constexpr float TwoPi = 6.2831853f;
constexpr float DegreesToRadians = 0.017453292f;
const glm::vec3 StandardGravity{0.0f, -9.81f, 0.0f};

} // namespace

float EmissionModule::EffectiveRate() const { return std::max(0.0f, RateOverTime * RateOverTimeMultiplier); }

// ---- ParticleRandom ---------------------------------------------------------------------------

void ParticleRandom::Seed(std::uint32_t seed) {
    _state = 0;
    // The increment must be odd for the generator to reach its full period; seed 5 gives 11. Each
    // seed gets a different increment and so its own sequence.
    _increment = (static_cast<std::uint64_t>(seed) << 1u) | 1u;
    Next();
    _state += 0x853c49e6748fea9bull ^ seed;
    Next();
}

std::uint32_t ParticleRandom::Next() {
    std::uint64_t old = _state;
    _state = old * 6364136223846793005ull + _increment;
    auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a left shift of 32, undefined for a 32-bit value, into 0 when the rotation is
    // 0.
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

float ParticleRandom::Value() {
    // 24 bits: every value is exact in a float and the result stays below 1.
    return static_cast<float>(Next() >> 8u) * (1.0f / 16777216.0f);
}

float ParticleRandom::Range(float min, float max) {
    // Equal bounds use up no draw, so turning a constant into a range shifts every later pick of
    // the playback.
    if (min == max) return min;
    return min + (max - min) * Value();
}

int ParticleRandom::RangeInclusive(int min, int max) {
    if (min > max) std::swap(min, max);
    // Computed in 64 bits because the full int range holds 2^32 values; 3 .. 5 gives a span of 3.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1u;
    return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

// ---- ParticleSimulation -----------------------------------------------------------------------

ParticleSimulation::ParticleSimulation(ParticleSettings settings) : _settings(std::move(settings)) {}

// The minimum also lets EmitOverTime finish: a looping cycle of length 0 would never use up the
// remaining time.
float ParticleSimulation::Duration() const { return std::max(_settings.Main.Duration, MainModule::MinimumDuration); }

void ParticleSimulation::Play() {
    _paused = false;
    // A non-looping playback counts as playing until its last particle is gone, so Play before
    // then does not start a new one.
    if (!_playing) Restart();
}

void ParticleSimulation::Reseed() {
    _seed = _settings.AutoRandomSeed
                ? static_cast<std::uint32_t>(Random::Range(0, std::numeric_limits<int>::max()))
                : _settings.RandomSeed;
    _random.Seed(_seed);
    _seeded = true;
}

void ParticleSimulation::Restart() {
    Reseed();
    _playing = true;
    _emitting = true;
    _time = 0.0f;
    _rateCarry = 0.0f;
    _burstCyclesFired.assign(_settings.Emission.Bursts.size(), 0);
}

void ParticleSimulation::Stop(StopBehavior behavior) {
    _playing = false;
    _paused = false;
    _emitting = false;
    if (behavior == StopBehavior::StopEmittingAndClear) _particles.clear();
}

void ParticleSimulation::Pause() { _paused = true; }

void ParticleSimulation::Clear() { _particles.clear(); }

void ParticleSimulation::Emit(int count, const glm::mat4& emitterToWorld) {
    // Covers emission before the first Play. Later calls carry on with the same sequence until
    // Restart seeds again.
    if (!_seeded) Reseed();
    for (int i = 0; i < count; ++i) Spawn(emitterToWorld);
}

void ParticleSimulation::EmitAt(glm::vec3 worldPoint, const glm::mat4& emitterToWorld) {
    if (!_seeded) Reseed();
    if (_settings.Main.Space == SimulationSpace::World) {
        glm::mat4 placed = emitterToWorld;
        // The fourth column holds the translation; replacing it alone keeps the turn and scale.
        placed[3] = glm::vec4(worldPoint, 1.0f);
        Spawn(placed);
        return;
    }
    // Local particles are kept relative to the emitter, so the point goes into its space.
    const auto before = _particles.size();
    Spawn(emitterToWorld);
    // Spawn may add nothing, and back() would then be an older particle or not exist. For an
    // unturned, unscaled emitter at x = 10, a world point at x = 12 adds 2.
    if (_particles.size() > before) _particles.back().Position += glm::vec3(glm::inverse(emitterToWorld) * glm::vec4(worldPoint, 1.0f));
}

void ParticleSimulation::Step(float dt, const glm::mat4& emitterToWorld) {
    // Written as a negation so that a NaN dt is refused as well.
    if (_paused || !(dt > 0.0f)) return;
    // Moving comes before emitting, so new particles begin at age 0 and first move in the next
    // step.
    AdvanceParticles(dt, emitterToWorld);
    if (_playing && _emitting) EmitOverTime(dt, emitterToWorld);
    // A finished cycle that does not loop ends the playback once its last particle is gone.
    if (_playing && !_emitting && _particles.empty()) _playing = false;
}

void ParticleSimulation::AdvanceParticles(float dt, const glm::mat4& emitterToWorld) {
    glm::vec3 gravity = StandardGravity * _settings.Main.GravityModifier;
    if (_settings.Main.Space == SimulationSpace::Local && gravity != glm::vec3(0.0f)) {
        // Gravity pulls down the world, whichever way the emitter is turned.
        glm::mat3 toWorld(emitterToWorld);
        // The inverse undoes scale as well as turn: at a uniform scale of 2, gravity of -9.81
        // becomes -4.905 locally, which is -9.81 again in the world. A flattened emitter has no
        // inverse and keeps the unturned vector.
        if (std::abs(glm::determinant(toWorld)) > 1e-12f) gravity = glm::inverse(toWorld) * gravity;
    }
    std::erase_if(_particles, [dt](Particle& particle) {
        particle.Age += dt;
        return particle.Age >= particle.Lifetime;
    });
    for (auto& particle : _particles) {
        // Velocity changes first and the move uses the new value: from rest, gravity of -9.81 over
        // 0.1 s gives -0.981 and a move of -0.0981.
        particle.Velocity += gravity * dt;
        particle.Position += particle.Velocity * dt;
    }
}

void ParticleSimulation::EmitOverTime(float dt, const glm::mat4& emitterToWorld) {
    float remaining = dt;
    // Splits the step at cycle ends: with a duration of 5, _time at 4.9 and dt 0.3, a looping
    // system emits for 4.9 .. 5 and then 0 .. 0.2. The burst counters start over with each cycle,
    // while _rateCarry runs on so no fraction is lost.
    while (remaining > 0.0f) {
        float duration = Duration();
        float untilEnd = duration - _time;
        if (remaining < untilEnd) {
            EmitSpan(_time + remaining, emitterToWorld);
            _time += remaining;
            return;
        }
        EmitSpan(duration, emitterToWorld);
        remaining -= untilEnd;
        if (!_settings.Main.Loop) {
            _time = duration;
            _emitting = false;
            return;
        }
        _time = 0.0f;
        std::fill(_burstCyclesFired.begin(), _burstCyclesFired.end(), 0);
    }
}

void ParticleSimulation::EmitSpan(float end, const glm::mat4& emitterToWorld) {
    const auto& emission = _settings.Emission;
    if (!emission.Enabled) return;
    // Fractions add up across steps: at 10 per second and steps of 0.016, each adds 0.16, so the
    // seventh reaches 1.12, emits one particle and keeps 0.12.
    _rateCarry += emission.EffectiveRate() * (end - _time);
    auto owed = static_cast<int>(std::floor(_rateCarry));
    _rateCarry -= static_cast<float>(owed);

    // Bursts can be edited during playback; the counters are matched to them by index.
    if (_burstCyclesFired.size() != emission.Bursts.size()) _burstCyclesFired.resize(emission.Bursts.size(), 0);
    float duration = Duration();
    for (size_t i = 0; i < emission.Bursts.size(); ++i) {
        const Burst& burst = emission.Bursts[i];
        int& fired = _burstCyclesFired[i];
        // Without this floor, an unlimited burst with interval 0 would never reach the end of the
        // span.
        float interval = std::max(burst.RepeatInterval, 0.0001f);
        while (burst.Cycles <= 0 || fired < burst.Cycles) {
            float at = burst.Time + interval * static_cast<float>(fired);
            // The end is excluded because the next span starts there, so a burst on the border
            // fires once. Time 0, interval 0.5 and three cycles fire at 0, 0.5 and 1.
            if (at >= end || at >= duration) break;
            ++fired;
            if (at < _time) continue; // a burst added after its moment in this cycle waits for the next
            owed += burst.MinCount == burst.MaxCount ? burst.MinCount
                                                      : _random.RangeInclusive(burst.MinCount, burst.MaxCount);
        }
    }
    for (int i = 0; i < owed; ++i) Spawn(emitterToWorld);
}

float ParticleSimulation::Pick(const FloatRange& range) {
    return range.IsConstant() ? range.Min : _random.Range(range.Min, range.Max);
}

void ParticleSimulation::Spawn(const glm::mat4& emitterToWorld) {
    // A full system returns before any draw, so MaxParticles also affects the later picks of a
    // seed.
    if (ParticleCount() >= _settings.Main.MaxParticles) return;
    const auto& shape = _settings.Shape;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    if (shape.Enabled) {
        switch (shape.Type) {
        case ShapeType::Sphere: {
            float z = _random.Range(-1.0f, 1.0f);
            float angle = _random.Range(0.0f, TwoPi);
            float across = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {across * std::cos(angle), across * std::sin(angle), z};
            // The cube root spreads positions evenly through the volume; a plain radius would
            // crowd the centre. Half of them lie beyond about 0.79 of the radius.
            position = direction * (shape.Radius * std::cbrt(_random.Value()));
            break;
        }
        case ShapeType::Cone: {
            float radius = shape.Radius * std::sqrt(_random.Value());
            float around = _random.Range(0.0f, TwoPi);
            position = {radius * std::cos(around), radius * std::sin(around), 0.0f};
            float spread = std::clamp(shape.Angle, 0.0f, 90.0f) * DegreesToRadians;
            // Picking the cosine evenly, not the angle, spreads directions evenly over the cap
            // instead of bunching them round the axis. At 25 degrees it runs from about 0.906 to
            // 1.
            float cosTilt = _random.Range(std::cos(spread), 1.0f);
            float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
            float heading = _random.Range(0.0f, TwoPi);
            direction = {sinTilt * std::cos(heading), sinTilt * std::sin(heading), cosTilt};
            break;
        }
        case ShapeType::Box:
            position = {_random.Range(-0.5f, 0.5f) * shape.BoxSize.x, _random.Range(-0.5f, 0.5f) * shape.BoxSize.y,
                        _random.Range(-0.5f, 0.5f) * shape.BoxSize.z};
            break;
        }
    }

    const auto& main = _settings.Main;
    Particle particle;
    float speed = Pick(main.StartSpeed);
    particle.Lifetime = Pick(main.StartLifetime);
    particle.Size = Pick(main.StartSize);
    if (main.StartColor.IsConstant()) {
        particle.Tint = main.StartColor.Min;
    } else {
        // One pick serves all four channels, so the tint lies on the straight blend between the
        // two colours.
        float t = _random.Value();
        const Color& a = main.StartColor.Min;
        const Color& b = main.StartColor.Max;
        particle.Tint = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Tested after the picks, so a particle dropped for its lifetime uses the same draws as one
    // that is kept.
    if (!(particle.Lifetime > 0.0f)) return;

    if (main.Space == SimulationSpace::World) {
        position = glm::vec3(emitterToWorld * glm::vec4(position, 1.0f));
        // Only the turn and scale apply to a direction. Normalising keeps the emitter's scale out
        // of the speed, and a direction scaled to zero leaves the particle without starting
        // velocity.
        glm::vec3 turned = glm::mat3(emitterToWorld) * direction;
        float length = glm::length(turned);
        direction = length > 0.0f ? turned / length : glm::vec3(0.0f);
    }
    particle.Position = position;
    particle.Velocity = direction * speed;
    _particles.push_back(particle);
}

} // namespace Engine::Particles
