#pragma once
// A soft body: particles held near their rest shape by shape matching over overlapping
// clusters. The rest shape comes from a blueprint, made from a particle cluster or by filling a
// closed mesh. Switching the body off takes its particles out of the simulation (they keep their
// indices); switching it on puts them back in the rest shape at the object's current pose, at
// rest, with the blueprint's inverse masses.
//
// A MeshFilter on the body's object follows the particles: each vertex is bound to the nearest
// clusters at rest and carried along with their motion every frame (while the object's
// MeshRenderer is enabled). The mesh is written in the object's local space.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/Color.h"
#include "engine/solver/ParticleActor.h"
#include "engine/solver/SolverTypes.h"

namespace Engine::Render {
class Mesh;
}

namespace Engine::Solver {

struct SoftBodyBlueprint {
    // Rest positions in the body object's local space.
    std::vector<glm::vec3> RestPositions;
    // Collision radius of every particle, world units.
    float ParticleRadius = 0.05f;
    // Mass of every particle (inverse mass 1 / mass).
    float ParticleMass = 1.0f;
    // Cluster centres lie at least this far apart at rest, and a cluster takes the particles this
    // close to its centre; 0: 4.4 particle radii.
    float ClusterRadius = 0.0f;

    // The clusters: members of cluster c are ClusterMembers[ClusterStarts[c] .. ClusterStarts[c+1]).
    std::vector<int> ClusterStarts;
    std::vector<int> ClusterMembers;

    // Refused with ArgumentException: no points, a radius that is not positive, a point that is
    // not finite.
    static std::shared_ptr<SoftBodyBlueprint> FromCluster(std::vector<glm::vec3> points, float particleRadius,
                                                          float clusterRadius = 0.0f);
    // Fills the closed mesh with particles on a cubic lattice (spacing two radii, coarsened until
    // at most maxParticles fit). Refused with ArgumentException for a mesh without triangles, or
    // when no lattice point lies inside.
    static std::shared_ptr<SoftBodyBlueprint> FromMesh(const Render::Mesh& mesh, float particleRadius, int maxParticles = 512);

    void BuildClusters();
};

class SoftBody : public ParticleActor {
public:
    const std::shared_ptr<const SoftBodyBlueprint>& Blueprint() const { return _blueprint; }
    // Set before the body is enabled; a new blueprint on an enabled body takes effect when it is
    // switched off and on.
    void SetBlueprint(std::shared_ptr<const SoftBodyBlueprint> blueprint);

    // 0..1: how strongly the clusters pull toward their rest shape each iteration.
    float Stiffness() const { return _stiffness; }
    void SetStiffness(float stiffness);
    std::uint32_t Filter() const { return _filter; }
    void SetFilter(std::uint32_t filter);
    Color ParticleColor() const { return _color; }
    void SetParticleColor(Color color) { _color = color; }

    // Reads the particles' inverse masses back into the shape matching, so that pinned particles
    // (inverse mass 0) hold their clusters; call after writing inverse masses.
    void PushParticleProperties();
    // The same force on every particle of the body for the next step.
    void SetExternalForce(glm::vec4 force);
    bool IsSimulated() const { return _inSolver; }
    // Mean of the particles' simulated positions, world space.
    glm::vec3 CenterOfMass() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Per cluster, solver space: its latest rotation and the weights' data (used by the solver).
    struct ClusterState {
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 RestCenter{0.0f};
        float TotalWeight = 0.0f;
    };
    std::vector<ClusterState>& Clusters() { return _clusters; }
    std::vector<float>& Weights() { return _weights; }
    // Blueprint rest positions scaled by the object's scale at the last switch-on.
    std::vector<glm::vec3>& ScaledRest() { return _scaledRest; }

private:
    friend class ParticleSolver;
    void UpdateSkin();
    void BindSkin();

    std::shared_ptr<const SoftBodyBlueprint> _blueprint;
    float _stiffness = 0.8f;
    std::uint32_t _filter = Filters::Default;
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    bool _inSolver = false;
    std::vector<ClusterState> _clusters;
    std::vector<float> _weights;
    std::vector<glm::vec3> _scaledRest;
    // Per member: the cluster entries that hold it, in ascending order; per entry: the pull of
    // its cluster in the current iteration.
    std::vector<int> _entryStarts, _entries;
    std::vector<glm::vec4> _pulls;
    // The shape matching's view of the current substep, made once before its iterations: per
    // cluster entry, the member's place in the solver's sorted copy, its weight and its rest offset
    // from the cluster's rest centre; per member, its place.
    std::vector<int> _entryAt, _memberAt;
    std::vector<float> _entryWeight;
    std::vector<glm::vec3> _entryOffset;

    // Skin: up to four clusters per vertex.
    std::shared_ptr<Render::Mesh> _skinMesh;
    std::vector<glm::vec3> _skinRestVertices;
    std::vector<glm::ivec4> _skinClusters;
    std::vector<glm::vec4> _skinWeights;
    std::vector<glm::vec3> _skinCenters;
    std::uint64_t _skinnedVersion = ~0ull;
};

} // namespace Engine::Solver

GAMEHOST_TYPE_NAME(Engine::Solver::SoftBody, "Engine.Solver.SoftBody", "Engine");
