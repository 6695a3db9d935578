#pragma once
// The painting game's managers: the painted objects made at start, the bucket painting of each
// frame, the pipe painting of each solver step, and the conveyor that plays the waves through
// one mode per wave kind.
#include <map>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/jobs/ConcurrentHashMap.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Ref.h"
#include "engine/solver/ParticleSolver.h"
#include "engine/spatial/PointOctree.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/Quendra/Behaviours/Behaviours.h"
#include "games/Quendra/Definitions/Definitions.h"
#include "games/Quendra/SceneProvider/QuendraSceneProvider.h"

namespace Games::Quendra::Logic {

using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Initializable = Core::Runtime::Initializables::IInitializable;
using Token = Engine::Tasks::CancellationToken;
using PaintableObject = Behaviours::PaintableObjectBehaviour;

// ---- the objects -----------------------------------------------------------------------------

class SceneBuildLogic : public Initializable {
public:
    SceneBuildLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~SceneBuildLogic() = default;

    // Makes ObjectCount copies of the object template at the start pivot.
    void Initialize() override;
    void Terminate() override {}

    // Entry i is the i-th painted object; its index is its identity. A destroyed one reads as null.
    std::vector<PaintableObject*> Objects() const;
    int ObjectCount() const { return static_cast<int>(_objects.size()); }
    PaintableObject* Object(int index) const { return _objects.at(static_cast<std::size_t>(index)).Get(); }
    // The index of the object, or -1 when it is none of them.
    int IndexOf(const PaintableObject* object) const;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<SceneProvider::QuendraSceneProvider> _sceneProvider;
    std::vector<Engine::Ref<PaintableObject>> _objects;
};

// ---- bucket painting -------------------------------------------------------------------------

class BucketPaintLogic : public Initializable {
public:
    static constexpr int VerticesCountForParticleSpawn = 80;
    static constexpr float ParticleDelayMaxSeconds = 0.2f;

    struct TargetData {
        std::vector<int> PrevResult;
        int VerticesCountForParticleSpawnLeft = 0;
    };

    BucketPaintLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~BucketPaintLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void Activate() { _activated = true; }
    void Deactivate();
    // Forgets which vertices were inside; the countdowns run on.
    void Reset();
    bool IsActivated() const { return _activated; }

    // The painting step of one frame.
    void TryToPaintTargets();

    std::vector<TargetData>& Targets() { return _targetData; }

private:
    const std::vector<glm::vec3>& VerticesOf(const Engine::Render::Mesh& mesh);

    std::shared_ptr<SceneProvider::QuendraSceneProvider> _sceneProvider;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::map<const Engine::Render::Mesh*, std::vector<glm::vec3>> _meshCollection;
    std::vector<TargetData> _targetData;
    bool _activated = false;
};

// ---- pipe painting ---------------------------------------------------------------------------

// The contacts of one object in one solver step: world points and the colours of the particles
// that touched there, in parallel lists reused from step to step.
class PipeContactsInfo {
public:
    PipeContactsInfo() {
        Points.reserve(1024);
        Colors.reserve(1024);
    }
    int Count() const { return static_cast<int>(Points.size()); }
    void Add(glm::vec3 point, Engine::Color color) {
        Points.push_back(point);
        Colors.push_back(color);
    }
    void Clear() {
        Points.clear();
        Colors.clear();
    }

    std::vector<glm::vec3> Points;
    std::vector<Engine::Color> Colors;
};

using PipeResultMap = Engine::Jobs::ConcurrentHashMap<int, Engine::Color>;

// Offers every vertex a query reaches to the result map with one colour; the first colour a
// vertex gets stays. Never stops the query.
struct PipeOctreeNearestHashSetVisitor {
    PipeResultMap::ParallelWriter HashMap;
    Engine::Color Color;
    bool operator()(int vertex) const {
        HashMap.TryAdd(vertex, Color);
        return true;
    }
};

// The squared distance from the query point to the element's box (to the vertex itself for a
// vertex stored as a point).
struct PipeAABBDistanceSquaredProvider {
    using MeasuresPointDistance = void;
    float operator()(glm::vec3 point, int /*element*/, const Engine::Spatial::Aabb& bounds) const {
        return Engine::Spatial::AabbDistanceSquared(point, bounds);
    }
};

// The search of one object's contacts: each contact point offers the vertices within Distance
// of it to the map with its colour. Runs over the contacts on the worker threads.
struct PipeParallelSearchNearestJob {
    float Distance = 0.0f;
    std::span<const glm::vec3> Points;
    std::span<const Engine::Color> Colors;
    const Engine::Spatial::PointOctree* Octree = nullptr;
    PipeResultMap::ParallelWriter Result;

    void Execute(int index) const;
};

class PipePaintLogic : public Initializable {
public:
    // The farthest a contact may lie from the collider to count, and the search radius around
    // it, in mesh-space units.
    static constexpr float Distance = 0.05f;
    static constexpr int ResultCapacity = 8192;
    static constexpr int BatchSize = 4;

    PipePaintLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~PipePaintLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void Activate() { _activated = true; }
    void Deactivate() { _activated = false; }
    bool IsActivated() const { return _activated; }

    void HandleCollision(Engine::Solver::ParticleSolver& solver, std::span<const Engine::Solver::SolverContact> contacts);
    // The contacts of one step, as the solver reports them, with the colour of each contact's
    // particle and the object its collider belongs to (none: skipped), then painted.
    struct ResolvedContact {
        float Distance = 0.0f;
        glm::vec3 Point{0.0f};
        Engine::Color Color;
        PaintableObject* Object = nullptr;
    };
    void PaintContacts(std::span<const ResolvedContact> contacts);

    static Engine::Spatial::PointOctree BuildOctree(const Engine::Render::Mesh& mesh);
    // The search of one object's contact points (mesh space) into a cleared result map, as the
    // parallel job over the points in batches of BatchSize; a handful of points is searched on
    // the calling thread, where waking the workers would cost more than the search.
    static void Search(const Engine::Spatial::PointOctree& octree, std::span<const glm::vec3> points,
                       std::span<const Engine::Color> colors, PipeResultMap& result);
    static constexpr int InlineContacts = 4 * BatchSize;

    const std::vector<PipeContactsInfo>& ContactsInfos() const { return _contactsInfos; }
    int OctreeCount() const { return static_cast<int>(_meshOctrees.size()); }
    // Vertices left unpainted because a step's result map was full.
    long long RefusedVertices() const { return _refused; }

private:
    const Engine::Spatial::PointOctree& OctreeOf(const Engine::Render::Mesh& mesh);
    void PaintGathered();

    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneProvider::QuendraSceneProvider> _sceneProvider;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    Engine::Ref<Engine::Solver::ParticleSolver> _solver;
    std::map<const Engine::Render::Mesh*, Engine::Spatial::PointOctree> _meshOctrees;
    std::vector<PipeContactsInfo> _contactsInfos;
    // The search's points in mesh space and its result map, kept from step to step so that a
    // step's painting allocates nothing.
    std::vector<glm::vec3> _meshPoints;
    std::unique_ptr<PipeResultMap> _result;
    bool _activated = false;
    long long _refused = 0;
};

} // namespace Games::Quendra::Logic

GAMEHOST_TYPE_NAME(Games::Quendra::Logic::SceneBuildLogic, "Games.Quendra.Logic.SceneBuildLogic", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Logic::BucketPaintLogic, "Games.Quendra.Logic.BucketPaintLogic", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Logic::PipePaintLogic, "Games.Quendra.Logic.PipePaintLogic", "Quendra");
