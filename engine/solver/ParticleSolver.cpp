/*
 * Stores the particles of fluids and soft bodies in parallel arrays, in the solver's own space,
 * and moves them through fixed steps. BeginStep captures the frame, emits fluid and converts
 * colliders into shapes; Substep runs the simulation; EndStep clears forces, reports contacts and
 * removes what has expired; Interpolate then fills the positions that are shown. Step runs that
 * order in one call. Slots come from Allocate and go back through Release, and the active list is
 * rebuilt lazily, so code that changes the Active flags marks it dirty and code that reads it
 * calls RefreshActive first.
 */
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
#include "engine/solver/detail/Kernels.h"
#include "engine/solver/detail/SolverImpl.h"

namespace Engine::Solver {

using Detail::Kernel;
using Detail::Shape;

namespace {

// Where inactive particles are shown, so that nothing picks or draws them.
constexpr glm::vec4 FarAway{1.0e6f, 1.0e6f, 1.0e6f, 0.0f};
bool Finite(glm::vec4 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Takes magnitudes, so a mirrored scale counts by its size: (-3, 1, 2) gives 3.
float MaxComponent(glm::vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// The density of a particle inside a cubic lattice two radii apart, which is the fluid at rest.
float LatticeRestDensity(float radius) {
    // Four radii are two lattice spacings, so three cells each way go beyond the kernel's reach.
    // Emit and EmitAt give particles the same smoothing length of four radii; change them
    // together, or the rest density no longer fits the fluid.
    Kernel kernel(4.0f * radius);
    float spacing = 2.0f * radius, density = 0.0f;
    for (int z = -3; z <= 3; ++z)
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x) {
                float r2 = spacing * spacing * static_cast<float>(x * x + y * y + z * z);
                // The centre cell counts as well, so the particle's own share is included. There
                // is no mass factor, which matches the inverse mass of 1 that EmitOne gives to
                // fluid.
                if (r2 < kernel.H2) density += kernel.Poly6 * std::pow(kernel.H2 - r2, 3.0f);
            }
    return density;
}

} // namespace

// ----------------------------------------------------------------------------------------------
// Handles and the solver lookup.

Component* ColliderHandle::Owner() const {
    // A handle made by HandleFor has one of the two references set. The result is null once that
    // component is gone, so callers must be ready for it.
    if (auto* collider = PhysicsCollider.Get()) return collider;
    if (auto* own = Own.Get()) return own;
    return nullptr;
}

SceneObject* ColliderHandle::OwnerObject() const {
    auto* owner = Owner();
    return owner ? &owner->GetSceneObject() : nullptr;
}

ParticleSolver* FindSolverFor(const SceneObject& object) {
    // A solver in the object's parent chain wins over one found elsewhere in the scenes. The
    // result is null when there is neither, or no scene manager to ask.
    if (auto* above = object.GetComponentInParent<ParticleSolver>()) return above;
    if (auto* scenes = SceneManager::TryCurrent()) return scenes->FindComponent<ParticleSolver>();
    return nullptr;
}

// ----------------------------------------------------------------------------------------------
// Particle management.

void ParticleSolver::Impl::Grow(int count) {
    // The per-particle arrays grow together, so an index valid for Positions is valid for the
    // others, and Check can test that one size. A new per-particle array has to be added here too.
    auto size = static_cast<size_t>(count);
    Positions.resize(size, glm::vec4(0.0f));
    StartPositions.resize(size, glm::vec4(0.0f));
    Renderable.resize(size, FarAway);
    Velocities.resize(size, glm::vec4(0.0f));
    Radii.resize(size, glm::vec4(0.0f));
    Forces.resize(size, glm::vec4(0.0f));
    Predicted.resize(size, glm::vec3(0.0f));
    SubstepStart.resize(size, glm::vec3(0.0f));
    InverseMasses.resize(size, 0.0f);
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
    // Each simplex is a single particle, and simplex k is particle k. That is why SimplexStart can
    // return its argument and SimplexSize 1.
    for (size_t k = old; k < size; ++k) Simplices[k] = static_cast<int>(k);
}

int ParticleSolver::Impl::Allocate() {
    if (!FreeIndices.empty()) {
        // The greater comparison makes this a min-heap, so the lowest free slot is used again
        // first: with 7 and 3 free, 3 is returned. Release must push with the same comparison or
        // the order breaks. The slot comes back inactive and may hold an earlier particle's
        // position, colour and age.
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
    // The caller drops the index from its actor's list itself. An index released twice would sit
    // in the heap twice and later be handed to two particles.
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
    // Walking the slots in order leaves the list in ascending order, which EmitOne relies on when
    // it compares a new index with the last entry.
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
    // The frame has one uniform scale, the largest component, so a sphere in the solver is still a
    // sphere in the world. An object scaled (1, 2, 3) gives 3. World lengths are divided by this
    // value on the way in.
    Scale = MaxComponent(transform.LossyScale());
    // Written as a negated test so that NaN is caught along with zero. Either would leave ToWorld
    // without a usable inverse.
    if (!(Scale > 0.0f) || !std::isfinite(Scale)) Scale = 1.0f;
    Rotation = transform.Rotation();
    ToWorld = glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(Rotation) *
              glm::scale(glm::mat4(1.0f), glm::vec3(Scale));
    ToSolver = glm::inverse(ToWorld);
}

// ----------------------------------------------------------------------------------------------
// The component.

ParticleSolver::ParticleSolver() : _impl(std::make_unique<Impl>(*this)) {}
// Defined here, where Impl is a complete type, because destroying the owning pointer needs it.
ParticleSolver::~ParticleSolver() = default;

void ParticleSolver::SetSettings(const SolverSettings& settings) {
    if (settings.Capacity < 1) throw ArgumentOutOfRangeException("Capacity", "The capacity must be at least 1");
    // Particles in use are not thrown out to meet a smaller capacity; the settings are refused
    // instead.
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
    // Reached only when the checks above have passed, so a refused call leaves the old settings
    // whole.
    _settings = settings;
}

// Counts slots, used or not. After three emissions into an empty solver and one removal this is
// still 3, while ActiveParticleCount gives 2.
int ParticleSolver::ParticleCount() const { return static_cast<int>(_impl->Positions.size()); }

int ParticleSolver::ActiveParticleCount() const {
    _impl->RefreshActive();
    return static_cast<int>(_impl->ActiveList.size());
}

bool ParticleSolver::IsActive(int index) const {
    _impl->Check(index);
    return _impl->Active[static_cast<size_t>(index)] != 0;
}

// A view of the array itself, indexed by particle and with inactive slots far away. Emitting or
// adding a body can grow the array and move it, so take the span again afterwards.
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
    // An inactive slot stays far away, or placing it would make it show up.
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
    // Radii are in solver units: EmitOne divides the emitter's radius by the frame's scale, and
    // SpatialQuery multiplies the first one back. That first radius may not be zero, the others
    // may.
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
    // Zero is accepted, and as an inverse mass it stands for an infinitely heavy particle.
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
    // The force lasts for the substeps of one step. EndStep resets it to zero, so a lasting push
    // has to be set again before the next step.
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
    // Null for a free slot. A soft body's slots keep their owner while the body is taken out.
    return _impl->Owners[static_cast<size_t>(index)];
}

// The cast gives null for fluid, whose owner is an emitter, and for a free slot.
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
    // Captured anew at each call, so the matrix follows the transform as it stands now and not as
    // it was at the last step.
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
    // Unlike the particle accessors, a bad index gives an empty handle here and no exception.
    if (index < 0 || index >= static_cast<int>(_impl->Handles.size())) return {};
    return _impl->Handles[static_cast<size_t>(index)];
}

int ParticleSolver::ColliderHandleCount() const { return static_cast<int>(_impl->Handles.size()); }

long long ParticleSolver::StepCount() const { return _impl->StepCount; }

void ParticleSolver::OnDestroy() {
    // Actors may outlive the solver. Clearing their indices, flags and solver reference stops them
    // from using slots that are about to vanish or calling back on their own destruction. The
    // slots are not released one by one, since the arrays go with the solver.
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
    // A body already held gets its slot back and no second set of particles. The alive test
    // matters because a new body may have the address of a destroyed one.
    for (size_t slot = 0; slot < Bodies.size(); ++slot)
        if (Bodies[slot].Raw() == &body && Bodies[slot].IsAlive()) return static_cast<int>(slot);
    const auto& blueprint = *body.Blueprint();
    RefreshActive();
    int needed = static_cast<int>(blueprint.RestPositions.size());
    // Tested before anything is allocated, so a refusal leaves the solver and the body as they
    // were.
    if (static_cast<int>(ActiveList.size()) + needed > Owner._settings.Capacity)
        throw InvalidOperationException("The soft body '" + body.Name() + "' needs " + std::to_string(needed) +
                                        " particles, but the solver holds only " + std::to_string(Owner._settings.Capacity) +
                                        " and " + std::to_string(ActiveList.size()) + " are in use");
    int slot = static_cast<int>(Bodies.size());
    Bodies.emplace_back(&body);
    body._indices.clear();
    for (int k = 0; k < needed; ++k) {
        // The slots are reserved but stay inactive until PlaceBody fills them. Reserved slots do
        // not count against the capacity, which is why PlaceBody tests it again.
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
    // Counts just the particles this call would switch on, so placing an active body again is not
    // charged twice. With capacity 100 and 100 active, 20 of them this body's, nothing is added
    // and the call passes.
    for (int index : body._indices) inactive += Active[static_cast<size_t>(index)] ? 0 : 1;
    if (static_cast<int>(ActiveList.size()) + inactive > Owner._settings.Capacity)
        throw InvalidOperationException("The soft body '" + body.Name() + "' does not fit: the solver holds only " +
                                        std::to_string(Owner._settings.Capacity) + " particles");
    CaptureFrame();
    const Transform& transform = body.GetTransform();
    glm::vec3 scale = transform.LossyScale();
    glm::quat rotation = transform.Rotation();
    glm::vec3 origin = transform.Position();
    // From world to solver units: 0.1 at a frame scale of 2 becomes 0.05.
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
        // The arrays that hold a position get the same value, so neither the interpolation nor the
        // next substep starts from where the slot's last particle was.
        Positions[i] = StartPositions[i] = Renderable[i] = p;
        Predicted[i] = SubstepStart[i] = glm::vec3(p);
        Velocities[i] = Forces[i] = glm::vec4(0.0f);
        Radii[i] = glm::vec4(radius, radius, radius, 0.0f);
        InverseMasses[i] = inverseMass;
        Colors[i] = body.ParticleColor();
        Filters[i] = body.Filter();
        Ages[i] = 0.0f;
        // No age reaches infinity, so a body's particles do not end by lifetime as fluid does.
        Lifespans[i] = std::numeric_limits<float>::infinity();
        Active[i] = 1;
    }
    // The rest positions above are not turned by the body, so the clusters start from the body's
    // rotation as seen from the solver's axes.
    glm::quat start = glm::inverse(Rotation) * rotation;
    // The starts hold one entry more than there are clusters: {0, 4, 9} describes two. An empty
    // list gives none, and the test keeps the subtraction from wrapping round.
    body.Clusters().assign(blueprint.ClusterStarts.empty() ? 0 : blueprint.ClusterStarts.size() - 1, SoftBody::ClusterState{});
    for (auto& cluster : body.Clusters()) cluster.Rotation = start;
    // Which entries hold each member, so the clusters' pulls can be summed per particle in
    // cluster order once every cluster has computed its own.
    const size_t members = body._indices.size();
    body._entryStarts.assign(members + 1, 0);
    // Counts go one place to the right so that the running sum below turns them into start
    // offsets. For two particles and members {1, 0, 1} the counts are {0, 1, 2} and the starts {0,
    // 1, 3}.
    for (int member : blueprint.ClusterMembers)
        if (member >= 0 && static_cast<size_t>(member) < members) ++body._entryStarts[static_cast<size_t>(member) + 1];
    for (size_t m = 0; m < members; ++m) body._entryStarts[m + 1] += body._entryStarts[m];
    body._entries.resize(static_cast<size_t>(body._entryStarts[members]));
    {
        // A copy of the starts that moves on as entries are filed, leaving _entryStarts intact. In
        // the same example _entries becomes {1, 0, 2}: entry 1 for particle 0, entries 0 and 2 for
        // particle 1.
        std::vector<int> cursor(body._entryStarts.begin(), body._entryStarts.end() - 1);
        for (size_t e = 0; e < blueprint.ClusterMembers.size(); ++e) {
            int member = blueprint.ClusterMembers[e];
            // Must be the same test as in the counting pass, or entries would be written outside
            // the room counted for them.
            if (member >= 0 && static_cast<size_t>(member) < members)
                body._entries[static_cast<size_t>(cursor[static_cast<size_t>(member)]++)] = static_cast<int>(e);
        }
    }
    body._pulls.assign(blueprint.ClusterMembers.size(), glm::vec4(0.0f));
    body._inSolver = true;
    body.PushParticleProperties();
    ActiveDirty = true;
}

void ParticleSolver::Impl::TakeOutBody(SoftBody& body) {
    // The slots stay reserved, with their owner and body id, so PlaceBody can switch the same
    // indices on again. RemoveBody is the call that gives them up.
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
    // Erasing is fine here, unlike for bodies, because no particle stores an emitter's place in
    // the list. Dead references go at the same time.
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
    // Capacity is the caller's to check, and position and velocity must already be in solver
    // space. The fields are written in full because a reused slot still holds values of its last
    // particle.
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
    // A new highest index keeps the active list in order without walking every particle again.
    if (!ActiveDirty && (ActiveList.empty() || ActiveList.back() < index))
        ActiveList.push_back(index);
    else
        ActiveDirty = true;
    emitter._indices.push_back(index);
    return index;
}

int ParticleSolver::Impl::EmitAt(ParticleEmitter& emitter, glm::vec3 worldPosition, glm::vec3 worldVelocity) {
    if (!Finite(worldPosition) || !Finite(worldVelocity))
        throw ArgumentException("An emitted particle's position and velocity must be finite", "worldPosition");
    // The capacity test below counts the active list, which may be stale after a removal.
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
    // The 3x3 part leaves out the translation but keeps the scale: 4 units per second in the world
    // become 2 at a frame scale of 2.
    glm::vec3 v = glm::mat3(ToSolver) * worldVelocity;
    // A single particle needs no shape and is white without one, whereas the stream in Emit does
    // not run without a shape.
    int index = EmitOne(emitter, p, v, shape ? shape->ShapeColor : Color::White(), 4.0f * radius, LatticeRestDensity(radius));
    RefreshActive();
    return index;
}

void ParticleSolver::Impl::Emit(float stepTime) {
    // Dead references must go first, since the loop below dereferences each one without a test.
    std::erase_if(Emitters, [](const Ref<ParticleEmitter>& held) { return !held.IsAlive(); });
    RefreshActive();
    // Kept by hand during the loop, because an emission into a reused slot may leave the active
    // list out of date until the end.
    int alive = static_cast<int>(ActiveList.size());
    for (auto& held : Emitters) {
        ParticleEmitter& emitter = *held;
        EmitterShape* shape = emitter.Shape();
        if (!emitter.IsActiveAndEnabled() || !shape || !(emitter._speed > 0.0f)) {
            // Distance does not build up while the emitter is off, so switching it on does not
            // release a burst.
            emitter._pending = 0.0f;
            continue;
        }
        const float radius = emitter._radius / Scale;
        const float spacing = 2.0f * radius;
        const Transform& nozzle = shape->GetTransform();
        glm::vec3 forward = glm::normalize(glm::mat3(ToSolver) * nozzle.Forward());
        glm::vec3 right = glm::normalize(glm::mat3(ToSolver) * nozzle.Right());
        // Forward cross right gives up for these axes, as Z cross X gives Y.
        glm::vec3 up = glm::normalize(glm::cross(forward, right));
        glm::vec3 origin = glm::vec3(ToSolver * glm::vec4(nozzle.Position(), 1.0f));
        float speed = emitter._speed / Scale;
        // The nozzle's points one spacing apart.
        auto& points = NozzlePoints;
        points.clear();
        float extent = shape->Shape == EmitterShape::Kind::Point ? 0.0f : std::max(0.0f, shape->Size / Scale);
        // With a size of 0.1, a radius of 0.05 and no scaling, the spacing is 0.1 and steps is 1.
        // That makes a 3 by 3 grid: a square keeps 9 points, and a disk drops the corners at 0.141
        // and keeps 5. A point shape has extent 0 and a single point.
        int steps = static_cast<int>(std::floor(extent / spacing));
        for (int y = -steps; y <= steps; ++y)
            for (int x = -steps; x <= steps; ++x) {
                glm::vec2 p(static_cast<float>(x) * spacing, static_cast<float>(y) * spacing);
                if (shape->Shape == EmitterShape::Kind::Disk && glm::length(p) > extent + 1e-6f) continue;
                points.push_back(p);
            }
        const float smoothing = 4.0f * radius;
        float restDensity = LatticeRestDensity(radius);
        // Layers follow distance, not steps. At speed 2 and a step of 0.02 the stream moves 0.04 a
        // step, so with a spacing of 0.1 the third step reaches 0.12, emits a layer and keeps
        // 0.02.
        emitter._pending += speed * stepTime;
        int layers = 0;
        bool full = false;
        // At most 16 layers come out in one step, which bounds the work for a fast stream.
        // Distance beyond that stays in _pending for the next step.
        while (!full && emitter._pending >= spacing && layers < 16) {
            emitter._pending -= spacing;
            ++layers;
            ++emitter._layers;
            for (size_t k = 0; k < points.size(); ++k) {
                if (alive >= Owner._settings.Capacity || static_cast<int>(emitter._indices.size()) >= emitter._maxParticles) {
                    // Warned once, then silent until a whole layer fits again and resets the flag.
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
                // Ten bits of the hash serve each axis and shift the point by at most 0.05 radii
                // either way. The hash depends on the layer number and the point alone, so the
                // same sequence of layers gives the same pattern.
                float jitterX = (static_cast<float>(hash & 1023u) / 1023.0f - 0.5f) * 0.1f * radius;
                float jitterY = (static_cast<float>((hash >> 10) & 1023u) / 1023.0f - 0.5f) * 0.1f * radius;
                // The remaining distance pushes the layer forward to where it would be had it left
                // the nozzle at the exact moment. In the example above that is 0.02 past the
                // nozzle.
                glm::vec3 p = origin + right * (points[k].x + jitterX) + up * (points[k].y + jitterY) + forward * emitter._pending;
                EmitOne(emitter, p, forward * speed, shape->ShapeColor, smoothing, restDensity);
                ++alive;
            }
            if (!full) emitter._warnedFull = false;
        }
        // The held-back distance is dropped, or the stream would catch up in a rush once there is
        // room.
        if (full) emitter._pending = 0.0f;
    }
    RefreshActive();
}

// ----------------------------------------------------------------------------------------------
// Colliders of the step.

int ParticleSolver::Impl::HandleFor(Collider* physics, SolverCollider* own) {
    // One of the two pointers is set and the other null; its address is the key.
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
    // A new entry is appended and the old one stays, so an index given out earlier does not come
    // to mean another collider. The map then points the address at the newer component.
    Handles.push_back(handle);
    HandleOf[key] = index;
    return index;
}

void ParticleSolver::Impl::GatherShapes() {
    // Rebuilt from nothing each step, in solver space, so moved, disabled or destroyed colliders
    // need no tracking.
    Shapes.clear();
    const float inverseScale = 1.0f / Scale;
    const glm::quat toSolverRotation = glm::inverse(Rotation);
    auto place = [&](Shape& shape, glm::vec3 worldCenter, glm::quat worldRotation) {
        // The bounds helpers read the centre and rotation set here, so this must run before them.
        shape.Center = glm::vec3(ToSolver * glm::vec4(worldCenter, 1.0f));
        shape.Rotation = glm::normalize(toSolverRotation * worldRotation);
        shape.Inverse = glm::inverse(shape.Rotation);
    };
    auto boxBounds = [](Shape& shape) {
        glm::mat3 r = glm::mat3_cast(shape.Rotation);
        // The absolute axes give the smallest upright box round the turned one: with half sizes of
        // 1 and a turn of 45 degrees about Y, the reach along X is 1.414.
        glm::vec3 extent = glm::abs(r[0]) * shape.Half.x + glm::abs(r[1]) * shape.Half.y + glm::abs(r[2]) * shape.Half.z;
        shape.Low = shape.Center - extent;
        shape.High = shape.Center + extent;
    };
    auto roundBounds = [](Shape& shape) {
        // A capsule's axis must be set before this is called. With axis (0, 1, 0), half length 1
        // and radius 0.5 the reach is (0.5, 1.5, 0.5).
        glm::vec3 reach = glm::abs(shape.Axis) * shape.HalfLength + glm::vec3(shape.Radius);
        shape.Low = shape.Center - reach;
        shape.High = shape.Center + reach;
    };
    // A shape with bounds that are not finite, for instance from a broken transform, is left out
    // before it gets a handle.
    auto valid = [](const Shape& shape) { return Finite(shape.Low) && Finite(shape.High); };

    if (auto* physics = PhysicsWorld::TryCurrent()) {
        physics->CollectColliders(ColliderScratch);
        for (auto* collider : ColliderScratch) {
            if (collider->IsTrigger() || !collider->IsActiveAndEnabled()) continue;
            // One bit per layer: a mask of 5 lets layers 0 and 2 through.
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
                // The height includes the round ends: height 2 and radius 0.5 leave a half length
                // of 0.5. A capsule shorter than its ends is clamped to 0 and acts as a sphere.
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
                // The cache is keyed by address, so the weak reference tells a new mesh at an old
                // address from the one the grid was built for, and the version catches edits to
                // the same mesh.
                if (entry.Mesh.lock() != mesh || entry.Version != mesh->Version() || entry.Grid.Triangles.empty()) {
                    entry.Mesh = mesh;
                    entry.Version = mesh->Version();
                    entry.Grid.Build(mesh->Vertices(), mesh->Triangles());
                }
                shape.Type = Shape::Kind::Mesh;
                // Points into the cache entry, so the entry must stay in place while Shapes is in
                // use. The clean-up further down removes just the meshes that nobody holds.
                shape.Mesh = &entry.Grid;
                // A mesh keeps the full matrix, so uneven scale and shear carry over, which the
                // rounded and box shapes reduce to a few lengths.
                shape.ToSolver = ToSolver * transform.LocalToWorldMatrix();
                shape.ToLocal = glm::inverse(shape.ToSolver);
                // A sphere of one solver unit is at most this many local units across.
                glm::mat3 linear(shape.ToLocal);
                shape.LocalPerSolver = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
                glm::vec3 low(0.0f), high(0.0f);
                for (int corner = 0; corner < 8; ++corner) {
                    // The bits of the corner number choose high or low per axis: corner 5 takes
                    // high x, low y and high z.
                    glm::vec3 local((corner & 1) ? entry.Grid.High.x : entry.Grid.Low.x, (corner & 2) ? entry.Grid.High.y : entry.Grid.Low.y,
                                    (corner & 4) ? entry.Grid.High.z : entry.Grid.Low.z);
                    glm::vec3 p = glm::vec3(shape.ToSolver * glm::vec4(local, 1.0f));
                    // The first corner starts the bounds; starting from zero would stretch them to
                    // the solver's origin.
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
        // A negative friction means the solver's own value is used, and one above 1 is cut to 1.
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
            // The capsule stands along its local Y, so its height follows the Y scale and its
            // radius the larger of the other two.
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
// Stepping.

void ParticleSolver::PrepareFrame() {}

void ParticleSolver::BeginStep(float stepTime) {
    auto& s = *_impl;
    // First, because emission and the shapes below convert with this frame.
    s.CaptureFrame();
    s.InStep = true;
    s.SubstepsInStep = 0;
    s.WarnedNotFinite = false;
    s.WorkValid = false;
    if (!(stepTime > 0.0f) || !std::isfinite(stepTime)) return;
    s.Emit(stepTime);
    s.GatherShapes();
    s.RefreshActive();
    Detail::ParallelChunks(static_cast<int>(s.ActiveList.size()), [&s](int, int begin, int end) {
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<size_t>(s.ActiveList[static_cast<size_t>(k)]);
            // Remembers where the step began, which is the near end for Interpolate. Each active
            // index is in the list once, so chunks write to different slots.
            s.StartPositions[i] = s.Positions[i];
        }
    });
}

void ParticleSolver::Substep(float stepTime, float dt, int substepsLeft) {
    (void)stepTime;
    (void)substepsLeft;
    auto& s = *_impl;
    // Does nothing outside a BeginStep and EndStep pair or for a useless time.
    if (!s.InStep || !(dt > 0.0f) || !std::isfinite(dt)) return;
    ++s.SubstepsInStep;
    s.RunSubstep(dt);
    int refused = 0;
    s.FinishSubstep(refused);
    // One warning a step at most, since BeginStep resets the flag; later substeps stay silent.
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
    // If no substep ran, forces are kept for the next step, nothing ages and StepCount stands
    // still.
    if (s.SubstepsInStep == 0) return;
    // The whole step's time is put together again for ageing: four substeps of 0.005 make 0.02.
    float stepTime = substepTime * static_cast<float>(s.SubstepsInStep);
    Detail::ParallelChunks(static_cast<int>(s.ActiveList.size()), [&s](int, int begin, int end) {
        for (int k = begin; k < end; ++k) s.Forces[static_cast<size_t>(s.ActiveList[static_cast<size_t>(k)])] = glm::vec4(0.0f);
    });
    s.ReportContacts();
    s.KillExpired(stepTime);
    s.RefreshActive();
    ++s.StepCount;
    // Listeners come last, when the step is closed, expired particles are handled and the active
    // list is fresh.
    if (!_onCollision.Empty()) _onCollision.Invoke(*this, std::span<const SolverContact>(s.Contacts));
}

void ParticleSolver::Interpolate(float stepTime, float accumulatedTime) {
    auto& s = *_impl;
    s.RefreshActive();
    float alpha = 1.0f;
    if (_settings.Interpolate && stepTime > 0.0f && std::isfinite(accumulatedTime))
        alpha = std::clamp(accumulatedTime / stepTime, 0.0f, 1.0f);
    Detail::ParallelChunks(static_cast<int>(s.ActiveList.size()), [&s, alpha](int, int begin, int end) {
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<size_t>(s.ActiveList[static_cast<size_t>(k)]);
            s.Renderable[i] = s.StartPositions[i] + (s.Positions[i] - s.StartPositions[i]) * alpha;
        }
    });
}

void ParticleSolver::Step(float stepTime, int substeps) {
    // Throws on a bad time, where BeginStep would quietly skip its work.
    if (!(stepTime > 0.0f) || !std::isfinite(stepTime)) throw ArgumentOutOfRangeException("stepTime", "A step must be positive");
    substeps = std::max(substeps, 1);
    float substepTime = stepTime / static_cast<float>(substeps);
    PrepareFrame();
    BeginStep(stepTime);
    for (int k = 0; k < substeps; ++k) Substep(stepTime, substepTime, substeps - k);
    EndStep(substepTime);
    // Passing the full step as accumulated time makes alpha 1, so the particles show exactly where
    // the step left them.
    Interpolate(stepTime, stepTime);
}

// ----------------------------------------------------------------------------------------------
// The spatial query.

int ParticleSolver::SpatialQuery(const QueryShape& query, const QueryTransform& transform, std::vector<QueryResult>& results) const {
    // Cleared before the checks, so old results do not survive a refused query.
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
    // The query is placed in world space and particles are brought to it, so distances come out in
    // world units whatever the solver's scale.
    glm::vec3 center = transform.Position + rotation * (transform.Scale * query.Center);
    if (query.Type == QueryShape::Kind::Sphere) {
        shape.Type = Shape::Kind::Sphere;
        shape.Radius = std::abs(query.Size.x) * MaxComponent(transform.Scale);
    } else {
        shape.Type = Shape::Kind::Box;
        // Size is the full edge length of a box, but the radius of a sphere.
        shape.Half = glm::abs(query.Size * transform.Scale) * 0.5f;
    }
    shape.Center = center;
    shape.Rotation = rotation;
    shape.Inverse = glm::inverse(rotation);
    const float limit = query.ContactOffset + query.MaxDistance;
    // Goes through the whole active list, so the cost grows with the number of active particles.
    // Results come in ascending particle order, not by distance.
    for (int i : s.ActiveList) {
        auto k = static_cast<size_t>(i);
        if (!Filters::Meet(query.Filter, s.Filters[k])) continue;
        glm::vec3 world = glm::vec3(s.ToWorld * glm::vec4(glm::vec3(s.Positions[k]), 1.0f));
        float distance;
        glm::vec3 normal, closest;
        Detail::SignedDistance(shape, world, 0.0f, distance, normal, closest);
        // Measured from the particle's surface and negative on overlap. A centre 0.3 from the
        // shape with a world radius of 0.05 has a gap of 0.25, so a limit of 0.2 leaves it out.
        float gap = distance - s.Radii[k].x * s.Scale;
        if (gap > limit) continue;
        results.push_back({i, gap, closest});
    }
    return static_cast<int>(results.size());
}

} // namespace Engine::Solver
