#include "engine/solver/ParticleSolver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/solver/ParticleEmitter.h"
#include "engine/solver/SoftBody.h"
#include "engine/solver/SolverCollider.h"
#include "engine/solver/detail/Jobs.h"
#include "engine/solver/detail/SolverImpl.h"

namespace Engine::Solver {

using Detail::Shape;

namespace {

// Where inactive particles are shown, so that nothing picks or draws them.
constexpr glm::vec4 FarAway{1.0e6f, 1.0e6f, 1.0e6f, 0.0f};
// Loops shorter than this run on the caller: handing them out would cost more than they do.
constexpr int Batch = 2048;

bool Finite(glm::vec4 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float MaxComponent(glm::vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// The rotation nearest to a matrix, found by turning a start rotation toward it a few times.
glm::quat ExtractRotation(const glm::mat3& a, glm::quat q, int iterations) {
    for (int k = 0; k < iterations; ++k) {
        glm::mat3 r = glm::mat3_cast(q);
        glm::vec3 omega = glm::cross(r[0], a[0]) + glm::cross(r[1], a[1]) + glm::cross(r[2], a[2]);
        float denominator = std::abs(glm::dot(r[0], a[0]) + glm::dot(r[1], a[1]) + glm::dot(r[2], a[2])) + 1.0e-9f;
        omega /= denominator;
        float angle = glm::length(omega);
        if (angle < 1.0e-9f) break;
        q = glm::normalize(glm::angleAxis(angle, omega / angle) * q);
    }
    return q;
}

// Mass-1 kernels of the density constraints; h is the smoothing length.
struct Kernel {
    float H = 0.0f, H2 = 0.0f, Poly6 = 0.0f, SpikyGradient = 0.0f;
    Kernel() = default;
    explicit Kernel(float h) { Set(h); }
    void Set(float h) {
        H = h;
        H2 = h * h;
        float h3 = H2 * h;
        Poly6 = 315.0f / (64.0f * std::numbers::pi_v<float> * h3 * h3 * h3);
        SpikyGradient = 45.0f / (std::numbers::pi_v<float> * h3 * h3);
    }
    // Most particles share one smoothing length: recompute only when it changes.
    const Kernel& For(float h) {
        if (h != H) Set(h);
        return *this;
    }
};

// The density of a particle inside a cubic lattice two radii apart, which is the fluid at rest.
float LatticeRestDensity(float radius) {
    Kernel kernel(4.0f * radius);
    float spacing = 2.0f * radius, density = 0.0f;
    for (int z = -3; z <= 3; ++z)
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x) {
                float r2 = spacing * spacing * static_cast<float>(x * x + y * y + z * z);
                if (r2 < kernel.H2) density += kernel.Poly6 * std::pow(kernel.H2 - r2, 3.0f);
            }
    return density;
}

} // namespace

// ----------------------------------------------------------------------------------------------
// Handles and the solver lookup.

Component* ColliderHandle::Owner() const {
    if (auto* collider = PhysicsCollider.Get()) return collider;
    if (auto* own = Own.Get()) return own;
    return nullptr;
}

SceneObject* ColliderHandle::OwnerObject() const {
    auto* owner = Owner();
    return owner ? &owner->GetSceneObject() : nullptr;
}

ParticleSolver* FindSolverFor(const SceneObject& object) {
    if (auto* above = object.GetComponentInParent<ParticleSolver>()) return above;
    if (auto* scenes = SceneManager::TryCurrent()) return scenes->FindComponent<ParticleSolver>();
    return nullptr;
}

// ----------------------------------------------------------------------------------------------
// Particle management.

void ParticleSolver::Impl::Grow(int count) {
    auto size = static_cast<size_t>(count);
    Positions.resize(size, glm::vec4(0.0f));
    StartPositions.resize(size, glm::vec4(0.0f));
    Renderable.resize(size, FarAway);
    Velocities.resize(size, glm::vec4(0.0f));
    Radii.resize(size, glm::vec4(0.0f));
    Forces.resize(size, glm::vec4(0.0f));
    Predicted.resize(size, glm::vec3(0.0f));
    SubstepStart.resize(size, glm::vec3(0.0f));
    Corrections.resize(size, glm::vec3(0.0f));
    InverseMasses.resize(size, 0.0f);
    Lambdas.resize(size, 0.0f);
    Ages.resize(size, 0.0f);
    Lifespans.resize(size, 0.0f);
    Smoothing.resize(size, 0.0f);
    RestDensity.resize(size, 1.0f);
    Colors.resize(size, Color::White());
    Filters.resize(size, Filters::Default);
    Active.resize(size, 0);
    Kinds.resize(size, ParticleKind::Free);
    Owners.resize(size, nullptr);
    BodyIds.resize(size, -1);
    size_t old = Simplices.size();
    Simplices.resize(size);
    for (size_t k = old; k < size; ++k) Simplices[k] = static_cast<int>(k);
}

int ParticleSolver::Impl::Allocate() {
    if (!FreeIndices.empty()) {
        std::pop_heap(FreeIndices.begin(), FreeIndices.end(), std::greater<>());
        int index = FreeIndices.back();
        FreeIndices.pop_back();
        return index;
    }
    int index = static_cast<int>(Positions.size());
    Grow(index + 1);
    return index;
}

void ParticleSolver::Impl::Release(int index) {
    auto k = static_cast<size_t>(index);
    Active[k] = 0;
    Kinds[k] = ParticleKind::Free;
    Owners[k] = nullptr;
    BodyIds[k] = -1;
    Radii[k] = glm::vec4(0.0f);
    Velocities[k] = glm::vec4(0.0f);
    Forces[k] = glm::vec4(0.0f);
    Renderable[k] = FarAway;
    FreeIndices.push_back(index);
    std::push_heap(FreeIndices.begin(), FreeIndices.end(), std::greater<>());
    ActiveDirty = true;
}

void ParticleSolver::Impl::RefreshActive() {
    if (!ActiveDirty) return;
    ActiveList.clear();
    for (size_t k = 0; k < Active.size(); ++k)
        if (Active[k]) ActiveList.push_back(static_cast<int>(k));
    ActiveDirty = false;
}

void ParticleSolver::Impl::Check(int index) const {
    if (index < 0 || index >= static_cast<int>(Positions.size()))
        throw ArgumentOutOfRangeException("index", "Particle index " + std::to_string(index) + " is outside 0.." +
                                                       std::to_string(static_cast<int>(Positions.size()) - 1));
}

void ParticleSolver::Impl::CaptureFrame() {
    const Transform& transform = Owner.GetTransform();
    Scale = MaxComponent(transform.LossyScale());
    if (!(Scale > 0.0f) || !std::isfinite(Scale)) Scale = 1.0f;
    Rotation = transform.Rotation();
    ToWorld = glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(Rotation) *
              glm::scale(glm::mat4(1.0f), glm::vec3(Scale));
    ToSolver = glm::inverse(ToWorld);
}

// ----------------------------------------------------------------------------------------------
// The component.

ParticleSolver::ParticleSolver() : _impl(std::make_unique<Impl>(*this)) {}
ParticleSolver::~ParticleSolver() = default;

void ParticleSolver::SetSettings(const SolverSettings& settings) {
    if (settings.Capacity < 1) throw ArgumentOutOfRangeException("Capacity", "The capacity must be at least 1");
    if (settings.Capacity < ActiveParticleCount())
        throw ArgumentException("The capacity is below the " + std::to_string(ActiveParticleCount()) + " particles in use",
                                "Capacity");
    if (settings.Iterations < 1 || settings.Iterations > 64)
        throw ArgumentOutOfRangeException("Iterations", "Iterations must be 1 to 64");
    if (!Finite(settings.Gravity)) throw ArgumentException("Gravity must be finite", "Gravity");
    auto nonNegative = [](float value) { return std::isfinite(value) && value >= 0.0f; };
    if (!nonNegative(settings.Damping) || !nonNegative(settings.ContactReportDistance) || !nonNegative(settings.Viscosity) ||
        !nonNegative(settings.Friction) || settings.Friction > 1.0f || settings.Viscosity > 1.0f)
        throw ArgumentException("Damping, contact distance, viscosity and friction must be finite and not negative "
                                "(friction and viscosity at most 1)");
    _settings = settings;
}

int ParticleSolver::ParticleCount() const { return static_cast<int>(_impl->Positions.size()); }

int ParticleSolver::ActiveParticleCount() const {
    _impl->RefreshActive();
    return static_cast<int>(_impl->ActiveList.size());
}

bool ParticleSolver::IsActive(int index) const {
    _impl->Check(index);
    return _impl->Active[static_cast<size_t>(index)] != 0;
}

std::span<const glm::vec4> ParticleSolver::RenderablePositions() const { return _impl->Renderable; }
glm::vec4 ParticleSolver::RenderablePosition(int index) const {
    _impl->Check(index);
    return _impl->Renderable[static_cast<size_t>(index)];
}

glm::vec4 ParticleSolver::Position(int index) const {
    _impl->Check(index);
    return _impl->Positions[static_cast<size_t>(index)];
}

void ParticleSolver::SetPosition(int index, glm::vec4 position) {
    _impl->Check(index);
    if (!Finite(position)) throw ArgumentException("A particle position must be finite", "position");
    auto k = static_cast<size_t>(index);
    _impl->Positions[k] = position;
    // A placed particle is not dragged from where it was by the interpolation.
    _impl->StartPositions[k] = position;
    if (_impl->Active[k]) _impl->Renderable[k] = position;
}

glm::vec4 ParticleSolver::Velocity(int index) const {
    _impl->Check(index);
    return _impl->Velocities[static_cast<size_t>(index)];
}

void ParticleSolver::SetVelocity(int index, glm::vec4 velocity) {
    _impl->Check(index);
    if (!Finite(velocity)) throw ArgumentException("A particle velocity must be finite", "velocity");
    _impl->Velocities[static_cast<size_t>(index)] = velocity;
}

glm::vec4 ParticleSolver::PrincipalRadii(int index) const {
    _impl->Check(index);
    return _impl->Radii[static_cast<size_t>(index)];
}

void ParticleSolver::SetPrincipalRadii(int index, glm::vec4 radii) {
    _impl->Check(index);
    if (!Finite(radii) || !(radii.x > 0.0f) || radii.y < 0.0f || radii.z < 0.0f || radii.w < 0.0f)
        throw ArgumentException("Particle radii must be finite, the first positive and none negative", "radii");
    _impl->Radii[static_cast<size_t>(index)] = radii;
}

float ParticleSolver::InverseMass(int index) const {
    _impl->Check(index);
    return _impl->InverseMasses[static_cast<size_t>(index)];
}

void ParticleSolver::SetInverseMass(int index, float inverseMass) {
    _impl->Check(index);
    if (!std::isfinite(inverseMass) || inverseMass < 0.0f)
        throw ArgumentException("An inverse mass must be finite and not negative", "inverseMass");
    _impl->InverseMasses[static_cast<size_t>(index)] = inverseMass;
}

glm::vec4 ParticleSolver::ExternalForce(int index) const {
    _impl->Check(index);
    return _impl->Forces[static_cast<size_t>(index)];
}

void ParticleSolver::SetExternalForce(int index, glm::vec4 force) {
    _impl->Check(index);
    if (!Finite(force)) throw ArgumentException("An external force must be finite", "force");
    _impl->Forces[static_cast<size_t>(index)] = force;
}

Color ParticleSolver::ParticleColor(int index) const {
    _impl->Check(index);
    return _impl->Colors[static_cast<size_t>(index)];
}

void ParticleSolver::SetParticleColor(int index, Color color) {
    _impl->Check(index);
    _impl->Colors[static_cast<size_t>(index)] = color;
}

std::span<const Color> ParticleSolver::Colors() const { return _impl->Colors; }

std::uint32_t ParticleSolver::Filter(int index) const {
    _impl->Check(index);
    return _impl->Filters[static_cast<size_t>(index)];
}

void ParticleSolver::SetFilter(int index, std::uint32_t filter) {
    _impl->Check(index);
    _impl->Filters[static_cast<size_t>(index)] = filter;
}

ParticleActor* ParticleSolver::ActorOfParticle(int index) const {
    _impl->Check(index);
    return _impl->Owners[static_cast<size_t>(index)];
}

SoftBody* ParticleSolver::SoftBodyOfParticle(int index) const { return dynamic_cast<SoftBody*>(ActorOfParticle(index)); }

std::span<const int> ParticleSolver::Simplices() const { return _impl->Simplices; }

int ParticleSolver::SimplexStart(int simplex) const {
    _impl->Check(simplex);
    return simplex;
}

int ParticleSolver::SimplexSize(int simplex) const {
    _impl->Check(simplex);
    return 1;
}

glm::mat4 ParticleSolver::SolverToWorld() const {
    _impl->CaptureFrame();
    return _impl->ToWorld;
}

glm::mat4 ParticleSolver::WorldToSolver() const {
    _impl->CaptureFrame();
    return _impl->ToSolver;
}

glm::vec3 ParticleSolver::PointToWorld(glm::vec3 point) const { return glm::vec3(SolverToWorld() * glm::vec4(point, 1.0f)); }
glm::vec3 ParticleSolver::PointToSolver(glm::vec3 point) const { return glm::vec3(WorldToSolver() * glm::vec4(point, 1.0f)); }

std::span<const SolverContact> ParticleSolver::Contacts() const { return _impl->Contacts; }

ColliderHandle ParticleSolver::GetColliderHandle(int index) const {
    if (index < 0 || index >= static_cast<int>(_impl->Handles.size())) return {};
    return _impl->Handles[static_cast<size_t>(index)];
}

int ParticleSolver::ColliderHandleCount() const { return static_cast<int>(_impl->Handles.size()); }

long long ParticleSolver::StepCount() const { return _impl->StepCount; }

void ParticleSolver::OnDestroy() {
    auto& s = *_impl;
    for (auto& body : s.Bodies)
        if (auto* live = body.Get()) {
            live->_inSolver = false;
            live->_indices.clear();
            live->_solver = nullptr;
        }
    for (auto& emitter : s.Emitters)
        if (auto* live = emitter.Get()) {
            live->_indices.clear();
            live->_joined = false;
            live->_solver = nullptr;
        }
    s.Bodies.clear();
    s.Emitters.clear();
}

// ----------------------------------------------------------------------------------------------
// Actors.

int ParticleSolver::Impl::AddBody(SoftBody& body) {
    for (size_t slot = 0; slot < Bodies.size(); ++slot)
        if (Bodies[slot].Raw() == &body && Bodies[slot].IsAlive()) return static_cast<int>(slot);
    const auto& blueprint = *body.Blueprint();
    RefreshActive();
    int needed = static_cast<int>(blueprint.RestPositions.size());
    if (static_cast<int>(ActiveList.size()) + needed > Owner._settings.Capacity)
        throw InvalidOperationException("The soft body '" + body.Name() + "' needs " + std::to_string(needed) +
                                        " particles, but the solver holds only " + std::to_string(Owner._settings.Capacity) +
                                        " and " + std::to_string(ActiveList.size()) + " are in use");
    int slot = static_cast<int>(Bodies.size());
    Bodies.emplace_back(&body);
    body._indices.clear();
    for (int k = 0; k < needed; ++k) {
        int index = Allocate();
        auto i = static_cast<size_t>(index);
        Kinds[i] = ParticleKind::Body;
        Owners[i] = &body;
        BodyIds[i] = slot;
        body._indices.push_back(index);
    }
    return slot;
}

void ParticleSolver::Impl::RemoveBody(SoftBody& body) {
    for (auto& held : Bodies)
        if (held.Raw() == &body) held = nullptr;
    for (int index : body._indices) Release(index);
    body._indices.clear();
    body._inSolver = false;
}

void ParticleSolver::Impl::PlaceBody(SoftBody& body) {
    RefreshActive();
    const auto& blueprint = *body.Blueprint();
    int inactive = 0;
    for (int index : body._indices) inactive += Active[static_cast<size_t>(index)] ? 0 : 1;
    if (static_cast<int>(ActiveList.size()) + inactive > Owner._settings.Capacity)
        throw InvalidOperationException("The soft body '" + body.Name() + "' does not fit: the solver holds only " +
                                        std::to_string(Owner._settings.Capacity) + " particles");
    CaptureFrame();
    const Transform& transform = body.GetTransform();
    glm::vec3 scale = transform.LossyScale();
    glm::quat rotation = transform.Rotation();
    glm::vec3 origin = transform.Position();
    float radius = blueprint.ParticleRadius / Scale;
    float inverseMass = 1.0f / blueprint.ParticleMass;
    auto& rest = body.ScaledRest();
    rest.resize(blueprint.RestPositions.size());
    for (size_t k = 0; k < body._indices.size(); ++k) {
        auto i = static_cast<size_t>(body._indices[k]);
        // Rest positions in the solver's axes, unrotated by the body, scaled by the object.
        rest[k] = blueprint.RestPositions[k] * scale / Scale;
        glm::vec3 world = origin + rotation * (blueprint.RestPositions[k] * scale);
        glm::vec4 p(glm::vec3(ToSolver * glm::vec4(world, 1.0f)), 0.0f);
        Positions[i] = StartPositions[i] = Renderable[i] = p;
        Predicted[i] = SubstepStart[i] = glm::vec3(p);
        Velocities[i] = Forces[i] = glm::vec4(0.0f);
        Radii[i] = glm::vec4(radius, radius, radius, 0.0f);
        InverseMasses[i] = inverseMass;
        Colors[i] = body.ParticleColor();
        Filters[i] = body.Filter();
        Ages[i] = 0.0f;
        Lifespans[i] = std::numeric_limits<float>::infinity();
        Active[i] = 1;
    }
    glm::quat start = glm::inverse(Rotation) * rotation;
    body.Clusters().assign(blueprint.ClusterStarts.empty() ? 0 : blueprint.ClusterStarts.size() - 1, SoftBody::ClusterState{});
    for (auto& cluster : body.Clusters()) cluster.Rotation = start;
    body._inSolver = true;
    body.PushParticleProperties();
    ActiveDirty = true;
}

void ParticleSolver::Impl::TakeOutBody(SoftBody& body) {
    for (int index : body._indices) {
        auto i = static_cast<size_t>(index);
        Active[i] = 0;
        Renderable[i] = FarAway;
        Velocities[i] = Forces[i] = glm::vec4(0.0f);
    }
    body._inSolver = false;
    ActiveDirty = true;
}

void ParticleSolver::Impl::AddEmitter(ParticleEmitter& emitter) {
    for (auto& held : Emitters)
        if (held.Raw() == &emitter && held.IsAlive()) return;
    Emitters.emplace_back(&emitter);
}

void ParticleSolver::Impl::RemoveEmitter(ParticleEmitter& emitter, bool freeParticles) {
    std::erase_if(Emitters, [&](const Ref<ParticleEmitter>& held) { return held.Raw() == &emitter || !held.IsAlive(); });
    if (freeParticles) {
        for (int index : emitter._indices) Release(index);
        emitter._indices.clear();
    }
}

// ----------------------------------------------------------------------------------------------
// Emission.

int ParticleSolver::Impl::EmitOne(ParticleEmitter& emitter, glm::vec3 p, glm::vec3 velocity, Color color, float smoothing,
                                  float restDensity) {
    int index = Allocate();
    auto i = static_cast<size_t>(index);
    const float radius = emitter._radius / Scale;
    Kinds[i] = ParticleKind::Fluid;
    Owners[i] = &emitter;
    BodyIds[i] = -1;
    Positions[i] = StartPositions[i] = Renderable[i] = glm::vec4(p, 0.0f);
    Predicted[i] = SubstepStart[i] = p;
    Velocities[i] = glm::vec4(velocity, 0.0f);
    Forces[i] = glm::vec4(0.0f);
    Radii[i] = glm::vec4(radius, radius, radius, 0.0f);
    InverseMasses[i] = 1.0f;
    Colors[i] = color;
    Filters[i] = emitter._filter;
    Ages[i] = 0.0f;
    Lifespans[i] = emitter._lifespan;
    Smoothing[i] = smoothing;
    RestDensity[i] = restDensity;
    Active[i] = 1;
    ActiveDirty = true;
    emitter._indices.push_back(index);
    return index;
}

int ParticleSolver::Impl::EmitAt(ParticleEmitter& emitter, glm::vec3 worldPosition, glm::vec3 worldVelocity) {
    if (!Finite(worldPosition) || !Finite(worldVelocity))
        throw ArgumentException("An emitted particle's position and velocity must be finite", "worldPosition");
    RefreshActive();
    if (static_cast<int>(ActiveList.size()) >= Owner._settings.Capacity ||
        static_cast<int>(emitter._indices.size()) >= emitter._maxParticles) {
        EngineLog::Warning("Particle emitter '" + emitter.Name() + "' is full: the particle was not emitted");
        return -1;
    }
    CaptureFrame();
    const float radius = emitter._radius / Scale;
    EmitterShape* shape = emitter.Shape();
    glm::vec3 p = glm::vec3(ToSolver * glm::vec4(worldPosition, 1.0f));
    glm::vec3 v = glm::mat3(ToSolver) * worldVelocity;
    int index = EmitOne(emitter, p, v, shape ? shape->ShapeColor : Color::White(), 4.0f * radius, LatticeRestDensity(radius));
    RefreshActive();
    return index;
}

void ParticleSolver::Impl::Emit(float stepTime) {
    std::erase_if(Emitters, [](const Ref<ParticleEmitter>& held) { return !held.IsAlive(); });
    RefreshActive();
    int alive = static_cast<int>(ActiveList.size());
    for (auto& held : Emitters) {
        ParticleEmitter& emitter = *held;
        EmitterShape* shape = emitter.Shape();
        if (!emitter.IsActiveAndEnabled() || !shape || !(emitter._speed > 0.0f)) {
            emitter._pending = 0.0f;
            continue;
        }
        const float radius = emitter._radius / Scale;
        const float spacing = 2.0f * radius;
        const Transform& nozzle = shape->GetTransform();
        glm::vec3 forward = glm::normalize(glm::mat3(ToSolver) * nozzle.Forward());
        glm::vec3 right = glm::normalize(glm::mat3(ToSolver) * nozzle.Right());
        glm::vec3 up = glm::normalize(glm::cross(forward, right));
        glm::vec3 origin = glm::vec3(ToSolver * glm::vec4(nozzle.Position(), 1.0f));
        float speed = emitter._speed / Scale;
        // The nozzle's points one spacing apart.
        auto& points = NozzlePoints;
        points.clear();
        float extent = shape->Shape == EmitterShape::Kind::Point ? 0.0f : std::max(0.0f, shape->Size / Scale);
        int steps = static_cast<int>(std::floor(extent / spacing));
        for (int y = -steps; y <= steps; ++y)
            for (int x = -steps; x <= steps; ++x) {
                glm::vec2 p(static_cast<float>(x) * spacing, static_cast<float>(y) * spacing);
                if (shape->Shape == EmitterShape::Kind::Disk && glm::length(p) > extent + 1e-6f) continue;
                points.push_back(p);
            }
        const float smoothing = 4.0f * radius;
        float restDensity = LatticeRestDensity(radius);
        emitter._pending += speed * stepTime;
        int layers = 0;
        bool full = false;
        while (!full && emitter._pending >= spacing && layers < 16) {
            emitter._pending -= spacing;
            ++layers;
            ++emitter._layers;
            for (size_t k = 0; k < points.size(); ++k) {
                if (alive >= Owner._settings.Capacity || static_cast<int>(emitter._indices.size()) >= emitter._maxParticles) {
                    if (!emitter._warnedFull)
                        EngineLog::Warning("Particle emitter '" + emitter.Name() + "' is full (" +
                                           std::to_string(emitter._indices.size()) + " alive, solver capacity " +
                                           std::to_string(Owner._settings.Capacity) + "): emission held back");
                    emitter._warnedFull = true;
                    full = true;
                    break;
                }
                // A small fixed jitter keeps the layers from stacking into columns.
                std::uint32_t hash = (emitter._layers * 2654435761u) ^ (static_cast<std::uint32_t>(k) * 40503u);
                float jitterX = (static_cast<float>(hash & 1023u) / 1023.0f - 0.5f) * 0.1f * radius;
                float jitterY = (static_cast<float>((hash >> 10) & 1023u) / 1023.0f - 0.5f) * 0.1f * radius;
                glm::vec3 p = origin + right * (points[k].x + jitterX) + up * (points[k].y + jitterY) + forward * emitter._pending;
                EmitOne(emitter, p, forward * speed, shape->ShapeColor, smoothing, restDensity);
                ++alive;
            }
            if (!full) emitter._warnedFull = false;
        }
        if (full) emitter._pending = 0.0f;
    }
    RefreshActive();
}

// ----------------------------------------------------------------------------------------------
// Colliders of the step.

int ParticleSolver::Impl::HandleFor(Collider* physics, SolverCollider* own) {
    const void* key = physics ? static_cast<const void*>(physics) : static_cast<const void*>(own);
    if (auto found = HandleOf.find(key); found != HandleOf.end()) {
        const auto& handle = Handles[static_cast<size_t>(found->second)];
        // The same address may belong to a newer component once the old one is gone.
        if ((physics && handle.PhysicsCollider.IsAlive()) || (own && handle.Own.IsAlive())) return found->second;
    }
    int index = static_cast<int>(Handles.size());
    ColliderHandle handle;
    handle.PhysicsCollider = physics;
    handle.Own = own;
    Handles.push_back(handle);
    HandleOf[key] = index;
    return index;
}

void ParticleSolver::Impl::GatherShapes() {
    Shapes.clear();
    const float inverseScale = 1.0f / Scale;
    const glm::quat toSolverRotation = glm::inverse(Rotation);
    auto place = [&](Shape& shape, glm::vec3 worldCenter, glm::quat worldRotation) {
        shape.Center = glm::vec3(ToSolver * glm::vec4(worldCenter, 1.0f));
        shape.Rotation = glm::normalize(toSolverRotation * worldRotation);
        shape.Inverse = glm::inverse(shape.Rotation);
    };
    auto boxBounds = [](Shape& shape) {
        glm::mat3 r = glm::mat3_cast(shape.Rotation);
        glm::vec3 extent = glm::abs(r[0]) * shape.Half.x + glm::abs(r[1]) * shape.Half.y + glm::abs(r[2]) * shape.Half.z;
        shape.Low = shape.Center - extent;
        shape.High = shape.Center + extent;
    };
    auto roundBounds = [](Shape& shape) {
        glm::vec3 reach = glm::abs(shape.Axis) * shape.HalfLength + glm::vec3(shape.Radius);
        shape.Low = shape.Center - reach;
        shape.High = shape.Center + reach;
    };
    auto valid = [](const Shape& shape) { return Finite(shape.Low) && Finite(shape.High); };

    if (auto* physics = PhysicsWorld::TryCurrent()) {
        physics->CollectColliders(ColliderScratch);
        for (auto* collider : ColliderScratch) {
            if (collider->IsTrigger() || !collider->IsActiveAndEnabled()) continue;
            if (!((Owner._settings.ColliderLayerMask >> collider->GetSceneObject().Layer()) & 1u)) continue;
            const Transform& transform = collider->GetTransform();
            Shape shape;
            shape.Filter = Filters::Default;
            shape.Friction = Owner._settings.Friction;
            glm::vec3 scale = glm::abs(transform.LossyScale());
            if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
                shape.Type = Shape::Kind::Box;
                shape.Half = glm::abs(box->Size()) * 0.5f * scale * inverseScale;
                place(shape, transform.TransformPoint(box->Center()), transform.Rotation());
                boxBounds(shape);
            } else if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
                shape.Type = Shape::Kind::Sphere;
                shape.Radius = sphere->WorldRadius() * inverseScale;
                place(shape, transform.TransformPoint(sphere->Center()), transform.Rotation());
                roundBounds(shape);
            } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
                shape.Type = Shape::Kind::Capsule;
                shape.Radius = capsule->WorldRadius() * inverseScale;
                shape.HalfLength = std::max(0.0f, capsule->WorldHeight() * 0.5f * inverseScale - shape.Radius);
                place(shape, transform.TransformPoint(capsule->Center()), transform.Rotation());
                glm::vec3 axis(0.0f);
                axis[static_cast<int>(capsule->Direction())] = 1.0f;
                shape.Axis = glm::normalize(shape.Rotation * axis);
                roundBounds(shape);
            } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(collider)) {
                const auto& mesh = meshCollider->SharedMesh();
                if (!mesh || mesh->Triangles().empty()) continue;
                auto& entry = MeshGrids[mesh.get()];
                if (entry.Mesh.lock() != mesh || entry.Version != mesh->Version() || entry.Grid.Triangles.empty()) {
                    entry.Mesh = mesh;
                    entry.Version = mesh->Version();
                    entry.Grid.Build(mesh->Vertices(), mesh->Triangles());
                }
                shape.Type = Shape::Kind::Mesh;
                shape.Mesh = &entry.Grid;
                shape.ToSolver = ToSolver * transform.LocalToWorldMatrix();
                shape.ToLocal = glm::inverse(shape.ToSolver);
                // A sphere of one solver unit is at most this many local units across.
                glm::mat3 linear(shape.ToLocal);
                shape.LocalPerSolver = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
                glm::vec3 low(0.0f), high(0.0f);
                for (int corner = 0; corner < 8; ++corner) {
                    glm::vec3 local((corner & 1) ? entry.Grid.High.x : entry.Grid.Low.x, (corner & 2) ? entry.Grid.High.y : entry.Grid.Low.y,
                                    (corner & 4) ? entry.Grid.High.z : entry.Grid.Low.z);
                    glm::vec3 p = glm::vec3(shape.ToSolver * glm::vec4(local, 1.0f));
                    low = corner == 0 ? p : glm::min(low, p);
                    high = corner == 0 ? p : glm::max(high, p);
                }
                shape.Low = low;
                shape.High = high;
            } else {
                continue;
            }
            if (!valid(shape)) continue;
            shape.Handle = HandleFor(collider, nullptr);
            Shapes.push_back(shape);
        }
    }
    // Meshes no longer alive leave the cache.
    for (auto entry = MeshGrids.begin(); entry != MeshGrids.end();)
        entry = entry->second.Mesh.expired() ? MeshGrids.erase(entry) : std::next(entry);

    auto& registry = Detail::SolverColliderRegistry();
    std::erase_if(registry, [](const Ref<SolverCollider>& held) { return !held.IsAlive(); });
    for (auto& held : registry) {
        SolverCollider* own = held.Get();
        if (!own || !own->IsActiveAndEnabled()) continue;
        const Transform& transform = own->GetTransform();
        glm::vec3 scale = glm::abs(transform.LossyScale());
        Shape shape;
        shape.Filter = own->Filter;
        shape.Friction = own->Friction >= 0.0f ? std::min(own->Friction, 1.0f) : Owner._settings.Friction;
        switch (own->Shape) {
        case SolverCollider::Kind::Sphere:
            shape.Type = Shape::Kind::Sphere;
            shape.Radius = std::abs(own->Size.x) * MaxComponent(scale) * inverseScale;
            place(shape, transform.TransformPoint(own->Center), transform.Rotation());
            roundBounds(shape);
            break;
        case SolverCollider::Kind::Box:
            shape.Type = Shape::Kind::Box;
            shape.Half = glm::abs(own->Size) * 0.5f * scale * inverseScale;
            place(shape, transform.TransformPoint(own->Center), transform.Rotation());
            boxBounds(shape);
            break;
        case SolverCollider::Kind::Capsule:
            shape.Type = Shape::Kind::Capsule;
            shape.Radius = std::abs(own->Size.x) * std::max(scale.x, scale.z) * inverseScale;
            shape.HalfLength = std::max(0.0f, std::abs(own->Size.y) * scale.y * 0.5f * inverseScale - shape.Radius);
            place(shape, transform.TransformPoint(own->Center), transform.Rotation());
            shape.Axis = glm::normalize(shape.Rotation * glm::vec3(0, 1, 0));
            roundBounds(shape);
            break;
        }
        if (!valid(shape)) continue;
        shape.Handle = HandleFor(nullptr, own);
        Shapes.push_back(shape);
    }
}

// ----------------------------------------------------------------------------------------------
// Neighbours and collider pairs.

void ParticleSolver::Impl::BuildNeighbours() {
    const int n = static_cast<int>(ActiveList.size());
    float cell = 1.0e-3f;
    for (int i : ActiveList) {
        auto k = static_cast<size_t>(i);
        cell = std::max(cell, Kinds[k] == ParticleKind::Fluid ? Smoothing[k] : 0.0f);
        cell = std::max(cell, 2.2f * Radii[k].x);
    }
    Grid.Build(cell, ActiveList, Predicted.data());
    Neighbours.resize(static_cast<size_t>(n) * MaxNeighbours);
    NeighbourCounts.resize(static_cast<size_t>(n));
    // The cells are walked in a fixed order and each bucket holds its particles in ascending
    // order, so equal positions give equal lists.
    Detail::ParallelRanges(n, Batch, [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            int i = ActiveList[static_cast<size_t>(k)];
            auto ii = static_cast<size_t>(i);
            glm::vec3 p = Predicted[ii];
            bool fluid = Kinds[ii] == ParticleKind::Fluid;
            float ri = Radii[ii].x;
            float h2 = Smoothing[ii] * Smoothing[ii];
            int* list = &Neighbours[static_cast<size_t>(k) * MaxNeighbours];
            int count = 0;
            Detail::CellCoord c = Grid.CellOf(p);
            for (int dz = -1; dz <= 1; ++dz)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        Grid.ForCell({c.X + dx, c.Y + dy, c.Z + dz}, [&](int j, const glm::vec3& q) {
                            if (j == i || count >= MaxNeighbours) return;
                            auto jj = static_cast<size_t>(j);
                            float d2 = glm::distance2(p, q);
                            if (fluid && Kinds[jj] == ParticleKind::Fluid) {
                                if (d2 < h2) list[count++] = j;
                            } else {
                                float reach = 1.1f * (ri + Radii[jj].x);
                                if (d2 < reach * reach) list[count++] = j;
                            }
                        });
            NeighbourCounts[static_cast<size_t>(k)] = count;
        }
    });
}

void ParticleSolver::Impl::BuildPairs(float reach) {
    const int n = static_cast<int>(ActiveList.size());
    ActivePosition.resize(Positions.size());
    for (int k = 0; k < n; ++k) ActivePosition[static_cast<size_t>(ActiveList[static_cast<size_t>(k)])] = k;
    PairScratch.clear();
    for (int s = 0; s < static_cast<int>(Shapes.size()); ++s) {
        const Shape& shape = Shapes[static_cast<size_t>(s)];
        glm::vec3 low = shape.Low - glm::vec3(reach), high = shape.High + glm::vec3(reach);
        Grid.ForBox(low, high, [&](int i) {
            auto ii = static_cast<size_t>(i);
            glm::vec3 p = Predicted[ii];
            if (glm::any(glm::lessThan(p, low)) || glm::any(glm::greaterThan(p, high))) return;
            if (!Filters::Meet(Filters[ii], shape.Filter)) return;
            PairScratch.emplace_back(ActivePosition[ii], s);
        });
    }
    // A counting sort by particle; shapes stay in their order within a particle.
    PairStarts.assign(static_cast<size_t>(n) + 1, 0);
    for (const auto& pair : PairScratch) ++PairStarts[static_cast<size_t>(pair.first) + 1];
    for (int k = 0; k < n; ++k) PairStarts[static_cast<size_t>(k) + 1] += PairStarts[static_cast<size_t>(k)];
    PairShapes.resize(PairScratch.size());
    PairCursor.assign(PairStarts.begin(), PairStarts.end() - 1);
    for (const auto& pair : PairScratch) PairShapes[static_cast<size_t>(PairCursor[static_cast<size_t>(pair.first)]++)] = pair.second;
}

// ----------------------------------------------------------------------------------------------
// Constraints. A pass reads the predicted positions and writes each particle's result into the
// other buffer, so the outcome does not depend on the order the particles are visited in.

void ParticleSolver::Impl::ComputeLambdas() {
    const int n = static_cast<int>(ActiveList.size());
    Detail::ParallelRanges(n, Batch, [&](int begin, int end) {
        Kernel cached;
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<size_t>(ActiveList[static_cast<size_t>(k)]);
            if (Kinds[i] != ParticleKind::Fluid) continue;
            const Kernel& kernel = cached.For(Smoothing[i]);
            float rest = RestDensity[i];
            glm::vec3 p = Predicted[i];
            float density = kernel.Poly6 * kernel.H2 * kernel.H2 * kernel.H2;
            glm::vec3 gradientSum(0.0f);
            float gradientSquares = 0.0f;
            const int* list = &Neighbours[static_cast<size_t>(k) * MaxNeighbours];
            for (int m = 0; m < NeighbourCounts[static_cast<size_t>(k)]; ++m) {
                auto j = static_cast<size_t>(list[m]);
                if (Kinds[j] != ParticleKind::Fluid) continue;
                glm::vec3 d = p - Predicted[j];
                float r2 = glm::dot(d, d);
                if (r2 >= kernel.H2) continue;
                float w = kernel.H2 - r2;
                density += kernel.Poly6 * w * w * w;
                float r = std::sqrt(r2);
                if (r > 1.0e-9f) {
                    float f = kernel.H - r;
                    glm::vec3 gradient = (kernel.SpikyGradient * f * f / (rest * r)) * d;
                    gradientSum += gradient;
                    gradientSquares += glm::dot(gradient, gradient);
                }
            }
            // Only compression is resisted: a free surface does not pull particles together.
            float constraint = std::max(density / rest - 1.0f, 0.0f);
            float denominator = gradientSquares + glm::dot(gradientSum, gradientSum) +
                                1.0e-2f * (kernel.SpikyGradient * kernel.SpikyGradient) * kernel.H2 * kernel.H2 / (rest * rest);
            Lambdas[i] = constraint > 0.0f ? -constraint / denominator : 0.0f;
        }
    });
}

// Density, particle collisions and then the particle's colliders, from one state into the next.
void ParticleSolver::Impl::Relax(bool anyFluid) {
    const int n = static_cast<int>(ActiveList.size());
    Detail::ParallelRanges(n, Batch, [&](int begin, int end) {
        Kernel cached;
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<size_t>(ActiveList[static_cast<size_t>(k)]);
            glm::vec3 p = Predicted[i];
            float wi = InverseMasses[i];
            if (wi <= 0.0f) {
                Next[i] = p;
                continue;
            }
            const bool fluid = Kinds[i] == ParticleKind::Fluid;
            const int* list = &Neighbours[static_cast<size_t>(k) * MaxNeighbours];
            const int count = NeighbourCounts[static_cast<size_t>(k)];
            glm::vec3 density(0.0f), push(0.0f);
            int pushes = 0;
            const Kernel* kernel = fluid ? &cached.For(Smoothing[i]) : nullptr;
            for (int m = 0; m < count; ++m) {
                auto j = static_cast<size_t>(list[m]);
                glm::vec3 d = p - Predicted[j];
                float r2 = glm::dot(d, d);
                if (fluid && Kinds[j] == ParticleKind::Fluid) {
                    if (!anyFluid || r2 >= kernel->H2) continue;
                    float r = std::sqrt(r2);
                    if (r <= 1.0e-9f) continue;
                    float f = kernel->H - r;
                    density -= ((Lambdas[i] + Lambdas[j]) * kernel->SpikyGradient * f * f / r) * d;
                    continue;
                }
                if (BodyIds[i] >= 0 && BodyIds[i] == BodyIds[j]) continue;
                if (!Filters::Meet(Filters[i], Filters[j])) continue;
                float target = Radii[i].x + Radii[j].x;
                if (r2 >= target * target) continue;
                float r = std::sqrt(r2);
                glm::vec3 direction = r > 1.0e-9f ? d / r : glm::vec3(0.0f, 1.0f, 0.0f);
                push += direction * ((target - r) * wi / (wi + InverseMasses[j]));
                ++pushes;
            }
            if (fluid) p += density / RestDensity[i];
            if (pushes > 0) p += push / static_cast<float>(pushes);
            // The particle's colliders push it out last, so that no other constraint leaves it inside.
            float radius = Radii[i].x;
            for (int e = PairStarts[static_cast<size_t>(k)]; e < PairStarts[static_cast<size_t>(k) + 1]; ++e) {
                const Shape& shape = Shapes[static_cast<size_t>(PairShapes[static_cast<size_t>(e)])];
                float distance;
                glm::vec3 normal, closest;
                if (!Detail::SignedDistance(shape, p, radius * 2.0f, distance, normal, closest)) continue;
                float depth = radius - distance;
                if (depth <= 0.0f) continue;
                p += normal * depth;
                // Friction: part of the motion along the surface since the substep began is taken away.
                glm::vec3 moved = p - SubstepStart[i];
                glm::vec3 tangential = moved - normal * glm::dot(moved, normal);
                p -= tangential * shape.Friction;
            }
            Next[i] = p;
        }
    });
    Predicted.swap(Next);
}

void ParticleSolver::Impl::SolveShapeMatching() {
    for (auto& held : Bodies) {
        SoftBody* body = held.Get();
        if (!body || !body->_inSolver || !body->Blueprint()) continue;
        const auto& blueprint = *body->Blueprint();
        const auto& indices = body->_indices;
        const auto& rest = body->ScaledRest();
        const auto& weights = body->Weights();
        auto& clusters = body->Clusters();
        const size_t count = indices.size();
        if (rest.size() != count || weights.size() != count || clusters.size() + 1 != blueprint.ClusterStarts.size()) continue;
        for (size_t m = 0; m < count; ++m) {
            auto i = static_cast<size_t>(indices[m]);
            Corrections[i] = glm::vec3(0.0f);
            Lambdas[i] = 0.0f; // counts the clusters that moved the particle
        }
        const float stiffness = body->Stiffness();
        for (size_t c = 0; c < clusters.size(); ++c) {
            auto& cluster = clusters[c];
            if (!(cluster.TotalWeight > 0.0f)) continue;
            int first = blueprint.ClusterStarts[c], last = blueprint.ClusterStarts[c + 1];
            glm::vec3 center(0.0f);
            for (int e = first; e < last; ++e) {
                auto member = static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(e)]);
                center += weights[member] * Predicted[static_cast<size_t>(indices[member])];
            }
            center /= cluster.TotalWeight;
            glm::mat3 moment(0.0f);
            for (int e = first; e < last; ++e) {
                auto member = static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(e)]);
                moment += weights[member] * glm::outerProduct(Predicted[static_cast<size_t>(indices[member])] - center,
                                                              rest[member] - cluster.RestCenter);
            }
            cluster.Rotation = ExtractRotation(moment, cluster.Rotation, 2);
            glm::mat3 rotation = glm::mat3_cast(cluster.Rotation);
            for (int e = first; e < last; ++e) {
                auto member = static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(e)]);
                auto i = static_cast<size_t>(indices[member]);
                glm::vec3 goal = center + rotation * (rest[member] - cluster.RestCenter);
                Corrections[i] += (goal - Predicted[i]) * stiffness;
                Lambdas[i] += 1.0f;
            }
        }
        for (size_t m = 0; m < count; ++m) {
            auto i = static_cast<size_t>(indices[m]);
            if (InverseMasses[i] > 0.0f && Lambdas[i] > 0.0f) Predicted[i] += Corrections[i] / Lambdas[i];
        }
    }
}

// Velocities from the motion of the substep, then the fluid's velocities blended a little
// toward their neighbours' (viscosity), then the positions taken.
void ParticleSolver::Impl::FinishSubstep(float dt, int& refused) {
    const int n = static_cast<int>(ActiveList.size());
    const float inverseDt = 1.0f / dt;
    std::atomic<int> broken{0};
    Detail::ParallelRanges(n, Batch, [&](int begin, int end) {
        int local = 0;
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<size_t>(ActiveList[static_cast<size_t>(k)]);
            glm::vec3 x = Predicted[i];
            if (!Finite(x)) {
                // A broken value stays with its particle: it keeps its last good place, at rest.
                ++local;
                Predicted[i] = SubstepStart[i];
                Velocities[i] = glm::vec4(0.0f);
                continue;
            }
            if (InverseMasses[i] > 0.0f) Velocities[i] = glm::vec4((x - SubstepStart[i]) * inverseDt, Velocities[i].w);
        }
        if (local) broken.fetch_add(local, std::memory_order_relaxed);
    });
    refused = broken.load();
    const float viscosity = Owner._settings.Viscosity;
    if (viscosity > 0.0f) {
        Detail::ParallelRanges(n, Batch, [&](int begin, int end) {
            for (int k = begin; k < end; ++k) {
                auto i = static_cast<size_t>(ActiveList[static_cast<size_t>(k)]);
                Corrections[i] = glm::vec3(0.0f);
                if (Kinds[i] != ParticleKind::Fluid) continue;
                glm::vec3 vi(Velocities[i]);
                glm::vec3 sum(0.0f);
                float total = 0.0f;
                float h2 = Smoothing[i] * Smoothing[i];
                const int* list = &Neighbours[static_cast<size_t>(k) * MaxNeighbours];
                for (int m = 0; m < NeighbourCounts[static_cast<size_t>(k)]; ++m) {
                    auto j = static_cast<size_t>(list[m]);
                    if (Kinds[j] != ParticleKind::Fluid) continue;
                    float r2 = glm::distance2(Predicted[i], Predicted[j]);
                    if (r2 >= h2) continue;
                    float w = 1.0f - r2 / h2;
                    w = w * w * w;
                    sum += (glm::vec3(Velocities[j]) - vi) * w;
                    total += w;
                }
                if (total > 0.0f) Corrections[i] = sum / total * viscosity;
            }
        });
    }
    Detail::ParallelRanges(n, Batch, [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<size_t>(ActiveList[static_cast<size_t>(k)]);
            if (viscosity > 0.0f && Kinds[i] == ParticleKind::Fluid) Velocities[i] += glm::vec4(Corrections[i], 0.0f);
            if (!Finite(Velocities[i])) Velocities[i] = glm::vec4(0.0f);
            Positions[i] = glm::vec4(Predicted[i], Positions[i].w);
        }
    });
}

void ParticleSolver::Impl::KillExpired(float stepTime) {
    for (auto& held : Emitters) {
        ParticleEmitter* emitter = held.Get();
        if (!emitter) continue;
        auto& indices = emitter->_indices;
        float killHeight = emitter->_killHeight;
        std::erase_if(indices, [&](int index) {
            auto i = static_cast<size_t>(index);
            Ages[i] += stepTime;
            float worldY = (ToWorld * glm::vec4(glm::vec3(Positions[i]), 1.0f)).y;
            if (Ages[i] < Lifespans[i] && worldY >= killHeight) return false;
            Release(index);
            return true;
        });
    }
}

void ParticleSolver::Impl::ReportContacts() {
    Contacts.clear();
    const float reportDistance = Owner._settings.ContactReportDistance / Scale;
    const int n = static_cast<int>(ActiveList.size());
    if (PairStarts.size() != static_cast<size_t>(n) + 1) return;
    for (int k = 0; k < n; ++k) {
        auto i = static_cast<size_t>(ActiveList[static_cast<size_t>(k)]);
        if (!Active[i]) continue;
        float radius = Radii[i].x;
        glm::vec3 p(Positions[i]);
        for (int e = PairStarts[static_cast<size_t>(k)]; e < PairStarts[static_cast<size_t>(k) + 1]; ++e) {
            const Shape& shape = Shapes[static_cast<size_t>(PairShapes[static_cast<size_t>(e)])];
            float distance;
            glm::vec3 normal, closest;
            if (!Detail::SignedDistance(shape, p, radius + reportDistance, distance, normal, closest)) continue;
            float gap = distance - radius;
            if (gap > reportDistance) continue;
            SolverContact contact;
            contact.Distance = gap * Scale;
            contact.Point = glm::vec3(ToWorld * glm::vec4(closest, 1.0f));
            contact.Normal = glm::normalize(glm::mat3(ToWorld) * normal);
            contact.BodyA = static_cast<int>(i);
            contact.BodyB = shape.Handle;
            Contacts.push_back(contact);
        }
    }
    std::stable_sort(Contacts.begin(), Contacts.end(),
                     [](const SolverContact& a, const SolverContact& b) { return std::tie(a.BodyB, a.BodyA) < std::tie(b.BodyB, b.BodyA); });
}

// ----------------------------------------------------------------------------------------------
// Stepping.

void ParticleSolver::PrepareFrame() {}

void ParticleSolver::BeginStep(float stepTime) {
    auto& s = *_impl;
    s.CaptureFrame();
    s.InStep = true;
    s.SubstepsInStep = 0;
    s.WarnedNotFinite = false;
    if (!(stepTime > 0.0f) || !std::isfinite(stepTime)) return;
    s.Emit(stepTime);
    s.GatherShapes();
    s.RefreshActive();
    for (int i : s.ActiveList) s.StartPositions[static_cast<size_t>(i)] = s.Positions[static_cast<size_t>(i)];
}

void ParticleSolver::Substep(float stepTime, float dt, int substepsLeft) {
    (void)stepTime;
    (void)substepsLeft;
    auto& s = *_impl;
    if (!s.InStep || !(dt > 0.0f) || !std::isfinite(dt)) return;
    ++s.SubstepsInStep;
    s.RefreshActive();
    const int n = static_cast<int>(s.ActiveList.size());
    const glm::vec3 gravity = glm::inverse(s.Rotation) * _settings.Gravity / s.Scale;
    const float keep = std::max(0.0f, 1.0f - _settings.Damping * dt);

    Detail::ParallelRanges(n, Batch, [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<size_t>(s.ActiveList[static_cast<size_t>(k)]);
            glm::vec3 x(s.Positions[i]);
            s.SubstepStart[i] = x;
            float w = s.InverseMasses[i];
            if (w <= 0.0f) {
                s.Predicted[i] = x;
                continue;
            }
            glm::vec3 v(s.Velocities[i]);
            v += (gravity + glm::vec3(s.Forces[i]) * w) * dt;
            v *= keep;
            s.Velocities[i] = glm::vec4(v, s.Velocities[i].w);
            s.Predicted[i] = x + v * dt;
        }
    });
    float reach = 0.0f, largest = 0.0f;
    for (int k = 0; k < n; ++k) {
        auto i = static_cast<size_t>(s.ActiveList[static_cast<size_t>(k)]);
        reach = std::max(reach, glm::distance2(s.Predicted[i], s.SubstepStart[i]));
        largest = std::max(largest, s.Radii[i].x);
    }
    reach = std::sqrt(reach) + largest + _settings.ContactReportDistance / s.Scale;
    s.BuildNeighbours();
    s.BuildPairs(reach);

    // Swept first, so a fast particle stops at a surface instead of passing through it.
    if (!s.PairShapes.empty()) {
        Detail::ParallelRanges(n, Batch, [&](int begin, int end) {
            for (int k = begin; k < end; ++k) {
                auto i = static_cast<size_t>(s.ActiveList[static_cast<size_t>(k)]);
                if (s.InverseMasses[i] <= 0.0f) continue;
                for (int e = s.PairStarts[static_cast<size_t>(k)]; e < s.PairStarts[static_cast<size_t>(k) + 1]; ++e) {
                    const Shape& shape = s.Shapes[static_cast<size_t>(s.PairShapes[static_cast<size_t>(e)])];
                    s.Predicted[i] = Detail::Sweep(shape, s.SubstepStart[i], s.Predicted[i], s.Radii[i].x);
                }
            }
        });
    }

    s.Next.resize(s.Predicted.size());
    bool anyFluid = false;
    for (int i : s.ActiveList)
        if (s.Kinds[static_cast<size_t>(i)] == ParticleKind::Fluid) {
            anyFluid = true;
            break;
        }
    for (int iteration = 0; iteration < _settings.Iterations; ++iteration) {
        s.SolveShapeMatching();
        if (anyFluid) s.ComputeLambdas();
        s.Relax(anyFluid);
    }
    int refused = 0;
    s.FinishSubstep(dt, refused);
    if (refused > 0 && !s.WarnedNotFinite) {
        s.WarnedNotFinite = true;
        EngineLog::Warning("Particle solver '" + Name() + "': " + std::to_string(refused) +
                           " particles reached a value that is not finite; they were kept where they were");
    }
}

void ParticleSolver::EndStep(float substepTime) {
    (void)substepTime;
    auto& s = *_impl;
    if (!s.InStep) return;
    s.InStep = false;
    if (s.SubstepsInStep == 0) return;
    float stepTime = substepTime * static_cast<float>(s.SubstepsInStep);
    for (int i : s.ActiveList) s.Forces[static_cast<size_t>(i)] = glm::vec4(0.0f);
    s.ReportContacts();
    s.KillExpired(stepTime);
    s.RefreshActive();
    ++s.StepCount;
    if (!_onCollision.Empty()) _onCollision.Invoke(*this, std::span<const SolverContact>(s.Contacts));
}

void ParticleSolver::Interpolate(float stepTime, float accumulatedTime) {
    auto& s = *_impl;
    s.RefreshActive();
    float alpha = 1.0f;
    if (_settings.Interpolate && stepTime > 0.0f && std::isfinite(accumulatedTime))
        alpha = std::clamp(accumulatedTime / stepTime, 0.0f, 1.0f);
    for (int i : s.ActiveList) {
        auto k = static_cast<size_t>(i);
        s.Renderable[k] = s.StartPositions[k] + (s.Positions[k] - s.StartPositions[k]) * alpha;
    }
}

void ParticleSolver::Step(float stepTime, int substeps) {
    if (!(stepTime > 0.0f) || !std::isfinite(stepTime)) throw ArgumentOutOfRangeException("stepTime", "A step must be positive");
    substeps = std::max(substeps, 1);
    float substepTime = stepTime / static_cast<float>(substeps);
    PrepareFrame();
    BeginStep(stepTime);
    for (int k = 0; k < substeps; ++k) Substep(stepTime, substepTime, substeps - k);
    EndStep(substepTime);
    Interpolate(stepTime, stepTime);
}

// ----------------------------------------------------------------------------------------------
// The spatial query.

int ParticleSolver::SpatialQuery(const QueryShape& query, const QueryTransform& transform, std::vector<QueryResult>& results) const {
    results.clear();
    if (!Finite(query.Center) || !Finite(query.Size) || !std::isfinite(query.ContactOffset) || !std::isfinite(query.MaxDistance) ||
        !Finite(transform.Position) || !Finite(transform.Scale) ||
        !Finite(glm::vec4(transform.Rotation.x, transform.Rotation.y, transform.Rotation.z, transform.Rotation.w)))
        throw ArgumentException("A spatial query must be finite", "shape");
    auto& s = *_impl;
    s.CaptureFrame();
    s.RefreshActive();
    Shape shape;
    glm::quat rotation = glm::normalize(transform.Rotation);
    glm::vec3 center = transform.Position + rotation * (transform.Scale * query.Center);
    if (query.Type == QueryShape::Kind::Sphere) {
        shape.Type = Shape::Kind::Sphere;
        shape.Radius = std::abs(query.Size.x) * MaxComponent(transform.Scale);
    } else {
        shape.Type = Shape::Kind::Box;
        shape.Half = glm::abs(query.Size * transform.Scale) * 0.5f;
    }
    shape.Center = center;
    shape.Rotation = rotation;
    shape.Inverse = glm::inverse(rotation);
    const float limit = query.ContactOffset + query.MaxDistance;
    for (int i : s.ActiveList) {
        auto k = static_cast<size_t>(i);
        if (!Filters::Meet(query.Filter, s.Filters[k])) continue;
        glm::vec3 world = glm::vec3(s.ToWorld * glm::vec4(glm::vec3(s.Positions[k]), 1.0f));
        float distance;
        glm::vec3 normal, closest;
        Detail::SignedDistance(shape, world, 0.0f, distance, normal, closest);
        float gap = distance - s.Radii[k].x * s.Scale;
        if (gap > limit) continue;
        results.push_back({i, gap, closest});
    }
    return static_cast<int>(results.size());
}

} // namespace Engine::Solver
