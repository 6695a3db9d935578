/*
 * Creates the painted objects and colours their mesh vertices in two ways. SceneBuildLogic makes
 * the copies and fixes their order; the paint logics keep their own data per object under the same
 * index, sized in Initialize, so the objects must be built before that. BucketPaintLogic tests in
 * each frame which vertices lie in the bucket's box, while PipePaintLogic gathers the solver's
 * contacts per object and searches an octree of the mesh around them. Both do nothing until
 * activated and hand their result to the object's Paint.
 */
#include "games/Quendra/Logic/Logic.h"

#include <algorithm>
#include <string>

#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Delegate.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/jobs/Jobs.h"
#include "engine/log/EngineLog.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"

namespace Games::Quendra::Logic {

using App::Runtime::DependencyInjection::DependencyScope;

// ---- SceneBuildLogic -------------------------------------------------------------------------

SceneBuildLogic::SceneBuildLogic() { DependencyScope::Game().Inject(*this); }

void SceneBuildLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _sceneProvider = injector.Resolve<SceneProvider::QuendraSceneProvider>();
}

void SceneBuildLogic::Initialize() {
    const auto& conveyor = _defs->Conveyor;
    _objects.clear();
    // Without this check the loop below would run zero times for a negative count and leave an
    // empty scene with no error.
    if (conveyor.ObjectCount < 0) {
        throw Engine::ArgumentOutOfRangeException("ObjectCount", "Conveyor of Quendra has a negative ObjectCount");
    }
    auto objectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(conveyor.Object);
    const auto& start = Engine::Deref(_sceneProvider->PivotStart(), "The scene has no start pivot");
    for (int i = 0; i < conveyor.ObjectCount; ++i) {
        auto* copy = objectTemplate->Instantiate();
        copy->GetTransform().SetPosition(start.Position());
        // glm's constructor takes w first, so this is the identity rotation.
        copy->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        auto* paintable = copy->GetComponent<PaintableObject>();
        if (!paintable) {
            throw Engine::InvalidOperationException("The object template " + conveyor.Object + " has no PaintableObjectBehaviour on its root");
        }
        _objects.emplace_back(paintable);
    }
}

// A destroyed object stays in the list as null, so that index i keeps meaning the same object;
// callers must check each entry.
std::vector<PaintableObject*> SceneBuildLogic::Objects() const {
    std::vector<PaintableObject*> objects;
    objects.reserve(_objects.size());
    for (const auto& object : _objects) objects.push_back(object.Get());
    return objects;
}

int SceneBuildLogic::IndexOf(const PaintableObject* object) const {
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        // The address alone is not enough: a new object could be given the address of a destroyed
        // one, so the slot must also be alive.
        if (_objects[i].Raw() == object && _objects[i].IsAlive()) return static_cast<int>(i);
    }
    return -1;
}

// ---- BucketPaintLogic ------------------------------------------------------------------------

BucketPaintLogic::BucketPaintLogic() { DependencyScope::Game().Inject(*this); }

void BucketPaintLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::QuendraSceneProvider>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
}

void BucketPaintLogic::Initialize() {
    _targetData.assign(static_cast<std::size_t>(_sceneBuildLogic->ObjectCount()), TargetData{});
    // Each object gets a random starting countdown, so that the objects do not reach their
    // particles in step.
    for (auto& target : _targetData) target.VerticesCountForParticleSpawnLeft = Engine::Random::Range(0, VerticesCountForParticleSpawn);
    _taskAggregator->LaunchEachFrame([this] { TryToPaintTargets(); });
}

void BucketPaintLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    _taskAggregator->Terminate();
}

// Clearing the lists here keeps the next activation from taking this wave's vertices for ones that
// have just left the paint.
void BucketPaintLogic::Deactivate() {
    _activated = false;
    Reset();
}

// Forgets which vertices were inside but leaves each object's particle countdown running on.
void BucketPaintLogic::Reset() {
    for (auto& target : _targetData) target.PrevResult.clear();
}

// The vertices are read once per mesh, under the mesh's address, and reused in later frames.
// Objects that share a mesh share the entry.
const std::vector<glm::vec3>& BucketPaintLogic::VerticesOf(const Engine::Render::Mesh& mesh) {
    auto found = _meshCollection.find(&mesh);
    if (found != _meshCollection.end()) return found->second;
    return _meshCollection.emplace(&mesh, mesh.Vertices()).first->second;
}

// Works in three steps per object: collect the vertices now inside the box, compare them with the
// list of the last pass to find those that came out and may drip, then store the new list and
// paint.
void BucketPaintLogic::TryToPaintTargets() {
    if (!_activated) return;
    auto& bucket = Engine::Deref(_sceneProvider->BehaviourPaintBucket(), "The scene has no paint bucket");
    const auto box = bucket.WorldBox();
    const auto objects = _sceneBuildLogic->Objects();
    for (std::size_t i = 0; i < objects.size() && i < _targetData.size(); ++i) {
        auto* object = objects[i];
        if (!object) continue;
        const auto& vertices = VerticesOf(object->GetMesh());
        std::vector<int> inside;
        inside.reserve(1024);
        // One pose of the object and of the bucket for the whole test: the same answers as
        // IsInside(GetWorldPoint(vertex)) without rebuilding both matrices per vertex.
        const glm::mat4 toWorld = object->LocalToWorldMatrix();
        // Walking k upward leaves the list in ascending order, which the merge walk below depends
        // on. The fourth component of 1 makes the matrix's translation apply to the point.
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            if (Behaviours::PaintBucketBehaviour::Contains(box, glm::vec3(toWorld * glm::vec4(vertices[k], 1.0f)))) inside.push_back(static_cast<int>(k));
        }

        auto& target = _targetData[i];
        // Both lists are in ascending order, so one merge walk finds the vertices that left;
        // the same index twice in the old list counts once.
        std::size_t at = 0;
        // No vertex index is negative, so the first entry is never taken for a repeat.
        int previous = -1;
        // With the old list 2, 5, 9 and the new list 5, 7: 2 is not found and has left, 5 is found
        // and stays, and for 9 the walk runs past 5 and 7 to the end, so 9 has left too.
        for (int vertex : target.PrevResult) {
            if (vertex == previous) continue;
            previous = vertex;
            while (at < inside.size() && inside[at] < vertex) ++at;
            if (at < inside.size() && inside[at] == vertex) continue;
            // The countdown spreads particles over the leaving vertices and carries on across
            // frames. From 3 it goes to 2, 1 and 0, so the third vertex emits and the count starts
            // again; a random start of 0 or 1 lets the first one emit.
            if (--target.VerticesCountForParticleSpawnLeft > 0) continue;
            target.VerticesCountForParticleSpawnLeft = VerticesCountForParticleSpawn;
            // The position is copied in mesh space, since the callback runs up to
            // ParticleDelayMaxSeconds later. The object may be gone by then, hence the Ref.
            const glm::vec3 position = vertices[static_cast<std::size_t>(vertex)];
            Engine::Ref<PaintableObject> emitter(object);
            const auto delay = Core::Runtime::EngineTools::Aggregators::DelayFromSeconds(Engine::Random::Range(0.0f, ParticleDelayMaxSeconds));
            _taskAggregator->LaunchAfterDelay(
                [emitter, position] {
                    if (auto* alive = emitter.Get()) alive->EmitParticle(position);
                },
                delay);
        }
        // Stored after the walk has used the old list, and copied because Paint still needs this
        // one.
        target.PrevResult = inside;
        object->Paint(inside, bucket.Color());
    }
}

// ---- PipePaintLogic --------------------------------------------------------------------------

void PipeParallelSearchNearestJob::Execute(int index) const {
    // Runs for one contact, possibly on several threads at once, so it reads shared input and
    // writes through the parallel writer. Vertices found near the point are given this contact's
    // colour.
    PipeOctreeNearestHashSetVisitor visitor{Result, Colors[static_cast<std::size_t>(index)]};
    Octree->Nearest(Points[static_cast<std::size_t>(index)], Distance, visitor, PipeAABBDistanceSquaredProvider{});
}

PipePaintLogic::PipePaintLogic() { DependencyScope::Game().Inject(*this); }

void PipePaintLogic::Inject(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneProvider = injector.Resolve<SceneProvider::QuendraSceneProvider>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

void PipePaintLogic::Initialize() {
    auto& solver = Engine::Deref(_sceneProvider->ParticleSolver(), "The scene has no particle solver");
    using Handler = Engine::Delegate<void(Engine::Solver::ParticleSolver&, std::span<const Engine::Solver::SolverContact>)>;
    // The handler stays subscribed until Terminate, and HandleCollision returns early while
    // inactive. Terminate removes it with an equal delegate, so both places must name the same
    // object and method.
    solver.OnCollision().Add(Handler(this, &PipePaintLogic::HandleCollision));
    _solver = &solver;
    _contactsInfos.assign(static_cast<std::size_t>(_sceneBuildLogic->ObjectCount()), PipeContactsInfo{});
}

void PipePaintLogic::Terminate() {
    using Handler = Engine::Delegate<void(Engine::Solver::ParticleSolver&, std::span<const Engine::Solver::SolverContact>)>;
    if (auto* solver = _solver.Get()) solver->OnCollision().Remove(Handler(this, &PipePaintLogic::HandleCollision));
    _solver = nullptr;
    // Freed after the handler is removed, so that no collision callback can search a freed tree.
    for (auto& [mesh, octree] : _meshOctrees) octree.Free();
    _meshOctrees.clear();
    _taskAggregator->Terminate();
    _subscribeAggregator->ClearSubscriptions();
}

// Sorts one solver step's contacts by painted object and then paints. The lists are cleared first,
// so contacts of an earlier step are not painted again.
void PipePaintLogic::HandleCollision(Engine::Solver::ParticleSolver& solver, std::span<const Engine::Solver::SolverContact> contacts) {
    if (!_activated) return;
    for (auto& info : _contactsInfos) info.Clear();
    const auto simplices = solver.Simplices();
    // The solver reports contacts grouped by collider, so a collider's object is looked up once
    // for its run of contacts rather than once a contact.
    int collider = -1, index = -1;
    for (const auto& contact : contacts) {
        // Written as a negation so that a distance that is not a number is dropped as well.
        if (!(contact.Distance <= Distance)) continue;
        // The second test forces a lookup for a negative collider, which would otherwise match the
        // starting value of -1.
        if (contact.BodyB != collider || collider < 0) {
            collider = contact.BodyB;
            index = -1;
            if (auto* owner = solver.GetColliderHandle(contact.BodyB).OwnerObject())
                if (auto* object = owner->GetComponentInParent<PaintableObject>()) index = _sceneBuildLogic->IndexOf(object);
        }
        // The -1 lasts for the collider's whole run, so contacts with things that are not painted
        // objects are skipped without another lookup.
        if (index < 0) continue;
        // BodyA is a simplex, not a particle. If its start is 6 and simplices[6] is 42, the
        // contact takes the colour of particle 42.
        const int start = solver.SimplexStart(contact.BodyA);
        if (start < 0 || start >= static_cast<int>(simplices.size())) continue;
        const int particle = simplices[static_cast<std::size_t>(start)];
        _contactsInfos[static_cast<std::size_t>(index)].Add(contact.Point, solver.ParticleColor(particle));
    }
    PaintGathered();
}

// The same path as HandleCollision for contacts whose object and colour are already known, so no
// solver is asked.
void PipePaintLogic::PaintContacts(std::span<const ResolvedContact> contacts) {
    if (!_activated) return;
    for (auto& info : _contactsInfos) info.Clear();
    for (const auto& contact : contacts) {
        if (!(contact.Distance <= Distance) || !contact.Object) continue;
        const int index = _sceneBuildLogic->IndexOf(contact.Object);
        if (index < 0) continue;
        _contactsInfos[static_cast<std::size_t>(index)].Add(contact.Point, contact.Color);
    }
    PaintGathered();
}

// Paints each object that has contacts once, with its points moved into mesh space, where the
// octree lies. The search therefore measures Distance in mesh units.
void PipePaintLogic::PaintGathered() {
    for (std::size_t i = 0; i < _contactsInfos.size(); ++i) {
        const auto& info = _contactsInfos[i];
        if (info.Count() == 0) continue;
        auto* object = _sceneBuildLogic->Object(static_cast<int>(i));
        if (!object) continue;
        const auto& octree = OctreeOf(object->GetMesh());
        // A member buffer, so that its memory is reused from object to object.
        auto& points = _meshPoints;
        points.resize(info.Points.size());
        // GetLocalPoint for every contact, with the object's pose inverted once.
        const glm::mat4 toMesh = glm::inverse(object->LocalToWorldMatrix());
        for (std::size_t k = 0; k < points.size(); ++k) points[k] = glm::vec3(toMesh * glm::vec4(info.Points[k], 1.0f));
        if (!_result) _result = std::make_unique<PipeResultMap>(ResultCapacity);
        auto& result = *_result;
        // Emptied for each object, because vertex indices of one mesh mean nothing in another.
        result.Clear();
        Search(octree, points, info.Colors, result);
        // A full map does not stop the step: the vertices it did take are still painted below.
        if (result.Refused() > 0) {
            _refused += result.Refused();
            Engine::EngineLog::Warning("Quendra: " + std::to_string(result.Refused()) + " vertices of object " + std::to_string(i) +
                                       " were left unpainted in one step: more than " + std::to_string(ResultCapacity) + " were reached");
        }
        object->Paint(result);
    }
}

void PipePaintLogic::Search(const Engine::Spatial::PointOctree& octree, std::span<const glm::vec3> points,
                            std::span<const Engine::Color> colors, PipeResultMap& result) {
    const PipeParallelSearchNearestJob job{Distance, points, colors, &octree, result.AsParallelWriter()};
    const int count = static_cast<int>(points.size());
    // A few contacts are searched on the calling thread, without the cost of scheduling; zero
    // contacts end here too.
    if (count <= InlineContacts) {
        for (int index = 0; index < count; ++index) job.Execute(index);
        return;
    }
    auto handle = Engine::Jobs::ScheduleParallelFor(count, BatchSize, [&job](int index) { job.Execute(index); });
    // The workers use the job by reference, and the job itself holds views of the caller's data,
    // so the work must be finished before this method returns.
    handle.Complete();
}

Engine::Spatial::PointOctree PipePaintLogic::BuildOctree(const Engine::Render::Mesh& mesh) {
    const auto& bounds = mesh.GetBounds();
    Engine::Spatial::PointOctree octree({bounds.Min(), bounds.Max()}, {16, 8, 0});
    const auto& vertices = mesh.Vertices();
    // The vertex index is stored as the item, so a search yields indices that Paint can use
    // directly.
    for (std::size_t i = 0; i < vertices.size(); ++i) octree.Insert(static_cast<int>(i), vertices[i]);
    return octree;
}

// Built at the first contact with a mesh and kept until Terminate, so objects sharing a mesh share
// one tree, and later contacts skip the build.
const Engine::Spatial::PointOctree& PipePaintLogic::OctreeOf(const Engine::Render::Mesh& mesh) {
    auto found = _meshOctrees.find(&mesh);
    if (found != _meshOctrees.end()) return found->second;
    return _meshOctrees.emplace(&mesh, BuildOctree(mesh)).first->second;
}

} // namespace Games::Quendra::Logic
