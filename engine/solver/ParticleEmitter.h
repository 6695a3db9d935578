#pragma once
// An emitter of fluid particles. Its shape (an EmitterShape on its own object, or one set here)
// gives the nozzle: particles leave it along the shape's forward axis (+Z) at the emission speed,
// in layers one particle spacing apart, so the speed sets the rate; speed 0 stops it. New
// particles take the shape's colour at the moment they are emitted. A particle ends after its
// lifetime or when it falls below the kill height (world y).
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/base/Color.h"
#include "engine/solver/ParticleActor.h"
#include "engine/solver/SolverTypes.h"

namespace Engine::Solver {

class EmitterShape : public Component {
public:
    enum class Kind { Point, Disk, Square };

    Kind Shape = Kind::Disk;
    // Disk: radius; square: half the side; world units.
    float Size = 0.1f;
    Color ShapeColor{1.0f, 1.0f, 1.0f, 1.0f};

    Color GetColor() const { return ShapeColor; }
    void SetColor(Color color) { ShapeColor = color; }
};

class ParticleEmitter : public ParticleActor {
public:
    // Metres per second along the nozzle; 0: off. Refused with ArgumentException when negative
    // or not finite.
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    // Seconds a particle lives.
    float Lifespan() const { return _lifespan; }
    void SetLifespan(float seconds);
    float KillHeight() const { return _killHeight; }
    void SetKillHeight(float worldY);
    // The particles' radius, world units; refused unless positive and finite.
    float ParticleRadius() const { return _radius; }
    void SetParticleRadius(float radius);
    // At most this many alive from this emitter.
    int MaxParticles() const { return _maxParticles; }
    void SetMaxParticles(int count);
    std::uint32_t Filter() const { return _filter; }
    void SetFilter(std::uint32_t filter) { _filter = filter; }

    EmitterShape* Shape() const;
    void SetShape(EmitterShape* shape) { _shape = shape; }
    int AliveCount() const { return static_cast<int>(_indices.size()); }
    // One particle at a world point with a world velocity, in the shape's colour, whatever the
    // speed; its index, or -1 with a warning when the emitter or the solver is full (or the
    // emitter is in no solver).
    int EmitParticle(glm::vec3 worldPosition, glm::vec3 worldVelocity = glm::vec3(0.0f));

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ParticleSolver;
    float _speed = 0.0f;
    float _lifespan = 4.0f;
    float _killHeight = -10.0f;
    float _radius = 0.05f;
    int _maxParticles = 2000;
    std::uint32_t _filter = Filters::Default;
    Ref<EmitterShape> _shape;
    // Distance travelled by the stream since the last layer.
    float _pending = 0.0f;
    std::uint32_t _layers = 0;
    bool _warnedFull = false;
    bool _joined = false;
};

} // namespace Engine::Solver

GAMEHOST_TYPE_NAME(Engine::Solver::EmitterShape, "Engine.Solver.EmitterShape", "Engine");
GAMEHOST_TYPE_NAME(Engine::Solver::ParticleEmitter, "Engine.Solver.ParticleEmitter", "Engine");
