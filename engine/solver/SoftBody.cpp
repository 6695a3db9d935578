/*
 * Holds groups of particles near a rest shape and drags a mesh after them. A blueprint supplies
 * rest points and overlapping clusters; switching the body on hands it to the solver, and
 * PushParticleProperties turns inverse masses into the weights and rest centres the clusters need.
 * In a substep PlanShapeMatching must run first, because SolveShapeMatching reads the task lists
 * and gathered tables it leaves behind. The solve writes each cluster's rotation into the body,
 * and UpdateSkin later combines those rotations with the drawn particle positions to move the
 * mesh's vertices.
 */
#include "engine/solver/SoftBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>
#include <glm/matrix.hpp>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/jobs/Jobs.h"
#include "engine/solver/detail/Kernels.h"
#include "engine/solver/detail/SolverImpl.h"

namespace Engine::Solver {

namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whether a point lies inside a closed mesh: crossings of a ray along +x, counted by parity. The
// ray is tilted a little so that it does not run along edges of axis-aligned meshes.
bool Inside(const Render::Mesh& mesh, glm::vec3 p) {
    const glm::vec3 direction = glm::normalize(glm::vec3(1.0f, 0.000137f, 0.000291f));
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Triangles();
    int crossings = 0;
    for (size_t k = 0; k + 2 < t.size(); k += 3) {
        glm::vec3 a = v[static_cast<size_t>(t[k])], b = v[static_cast<size_t>(t[k + 1])], c = v[static_cast<size_t>(t[k + 2])];
        glm::vec3 e1 = b - a, e2 = c - a;
        // Möller-Trumbore test: u and w are the hit point's barycentric weights for b and c, so a
        // hit needs both to be at least 0 and their sum at most 1.
        glm::vec3 h = glm::cross(direction, e2);
        float det = glm::dot(e1, h);
        // A determinant near zero means the ray runs parallel to the triangle or the triangle has
        // no area; skipping it here keeps the division below finite.
        if (std::abs(det) < 1e-12f) continue;
        float inv = 1.0f / det;
        glm::vec3 s = p - a;
        float u = glm::dot(s, h) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        glm::vec3 q = glm::cross(s, e1);
        float w = glm::dot(direction, q) * inv;
        if (w < 0.0f || u + w > 1.0f) continue;
        // This is the distance along the ray, so triangles behind the point do not count. The
        // determinant keeps its sign throughout, which makes the winding of the triangles
        // irrelevant.
        if (glm::dot(e2, q) * inv > 0.0f) ++crossings;
    }
    // From inside a cube the ray leaves through one face, giving an odd count; from outside it
    // meets none, or enters and leaves.
    return (crossings & 1) == 1;
}

} // namespace

// ----------------------------------------------------------------------------------------------
// Blueprints.

std::shared_ptr<SoftBodyBlueprint> SoftBodyBlueprint::FromCluster(std::vector<glm::vec3> points, float particleRadius,
                                                                   float clusterRadius) {
    if (points.empty()) throw ArgumentException("A soft body needs at least one particle", "points");
    if (!std::isfinite(particleRadius) || particleRadius <= 0.0f)
        throw ArgumentException("A particle radius must be positive and finite", "particleRadius");
    if (!std::isfinite(clusterRadius) || clusterRadius < 0.0f)
        throw ArgumentException("A cluster radius must be finite and not negative", "clusterRadius");
    for (auto p : points)
        if (!Finite(p)) throw ArgumentException("Soft body points must be finite", "points");
    auto blueprint = std::make_shared<SoftBodyBlueprint>();
    blueprint->RestPositions = std::move(points);
    blueprint->ParticleRadius = particleRadius;
    blueprint->ClusterRadius = clusterRadius;
    // The clusters come last because their reach is derived from the positions and radii set
    // above.
    blueprint->BuildClusters();
    return blueprint;
}

std::shared_ptr<SoftBodyBlueprint> SoftBodyBlueprint::FromMesh(const Render::Mesh& mesh, float particleRadius, int maxParticles) {
    if (mesh.Triangles().empty() || mesh.VertexCount() == 0)
        throw ArgumentException("A soft body mesh needs vertices and triangles", "mesh");
    if (!std::isfinite(particleRadius) || particleRadius <= 0.0f)
        throw ArgumentException("A particle radius must be positive and finite", "particleRadius");
    if (maxParticles < 1) throw ArgumentOutOfRangeException("maxParticles", "At least one particle is needed");
    const auto& bounds = mesh.GetBounds();
    float spacing = 2.0f * particleRadius;
    std::vector<glm::vec3> points;
    // Each round tries one lattice and, if it holds too many particles, widens the spacing by 12
    // percent for the next one, for 40 rounds at most.
    for (int attempt = 0; attempt < 40; ++attempt) {
        points.clear();
        glm::vec3 size = bounds.Size();
        // Points a spacing apart, centred in the bounds, so that the particles fill the mesh
        // evenly without sitting on its faces.
        glm::ivec3 counts = glm::max(glm::ivec3(glm::floor(size / spacing + 1e-3f)), glm::ivec3(1));
        // Bounds 1.0 wide with a spacing of 0.1 give 10 points and 9 cells, so the row starts 0.45
        // before the centre and its end points sit 0.05, one radius, inside the bounds. The small
        // addition above keeps rounding from losing a layer, and the minimum of 1 leaves a thin
        // axis with one layer through the centre.
        glm::ivec3 cells = counts - 1;
        glm::vec3 start = bounds.Center - glm::vec3(cells) * spacing * 0.5f;
        bool tooMany = false;
        for (int z = 0; z <= cells.z && !tooMany; ++z)
            for (int y = 0; y <= cells.y && !tooMany; ++y)
                for (int x = 0; x <= cells.x; ++x) {
                    glm::vec3 p = start + glm::vec3(x, y, z) * spacing;
                    if (!Inside(mesh, p)) continue;
                    points.push_back(p);
                    // Counting stops at the first particle over the limit. The break leaves the x
                    // loop and the flag ends the other two.
                    if (static_cast<int>(points.size()) > maxParticles) {
                        tooMany = true;
                        break;
                    }
                }
        // A lattice with no points inside also ends the search here, since a coarser one is tried
        // only after too many points.
        if (!tooMany) break;
        spacing *= 1.12f;
    }
    // If the last round was still too full, points holds one more than maxParticles, which is how
    // that failure shows here.
    if (points.empty() || static_cast<int>(points.size()) > maxParticles)
        throw ArgumentException("No particle lattice fits inside the mesh '" + mesh.Name() + "'", "mesh");
    // The radius grows with the spacing so that neighbours in a coarsened lattice still touch: a
    // spacing of 0.112 turns a radius of 0.05 into 0.056.
    return FromCluster(std::move(points), std::max(particleRadius, spacing * 0.5f));
}

void SoftBodyBlueprint::BuildClusters() {
    // Cluster centres are picked greedily at least this far apart, and each cluster takes the
    // particles within the same distance of its centre: every particle is in one cluster at least,
    // neighbouring clusters overlap, and a lattice two radii apart gets about one cluster per
    // ten particles.
    float reach = ClusterRadius > 0.0f ? ClusterRadius : 4.4f * ParticleRadius;
    // Both tables are emptied first, so this may be called again after the rest positions or radii
    // have been changed by hand.
    ClusterStarts.clear();
    ClusterMembers.clear();
    const size_t count = RestPositions.size();
    std::vector<size_t> centres;
    // Particles are visited in index order, so their order decides the centres. With points at 0,
    // 1, 2 and 3 on a line and a reach of 1.5, points 0 and 2 become centres, the members are 0, 1
    // and 1, 2, 3, and ClusterStarts ends up as 0, 2, 5.
    for (size_t p = 0; p < count; ++p) {
        bool covered = false;
        for (size_t c : centres)
            if (glm::distance2(RestPositions[p], RestPositions[c]) < reach * reach) {
                covered = true;
                break;
            }
        if (!covered) centres.push_back(p);
    }
    for (size_t c : centres) {
        ClusterStarts.push_back(static_cast<int>(ClusterMembers.size()));
        for (size_t m = 0; m < count; ++m)
            if (glm::distance2(RestPositions[c], RestPositions[m]) <= reach * reach) ClusterMembers.push_back(static_cast<int>(m));
    }
    // The closing entry gives the last cluster an end, so ClusterStarts is one longer than the
    // number of clusters.
    ClusterStarts.push_back(static_cast<int>(ClusterMembers.size()));
}

// ----------------------------------------------------------------------------------------------
// The body.

void SoftBody::SetBlueprint(std::shared_ptr<const SoftBodyBlueprint> blueprint) {
    // A null blueprint is accepted and leaves the body without one; OnEnable then warns and does
    // nothing.
    if (blueprint) {
        // A blueprint filled by hand is checked like a made one, so that no table is read past its end.
        const auto& b = *blueprint;
        const size_t count = b.RestPositions.size();
        // The size test stands before front() and back(), which need a table that is not empty.
        // Starts that begin at 0, never fall and end at the member count keep each cluster's range
        // inside ClusterMembers.
        bool valid = count > 0 && std::isfinite(b.ParticleRadius) && b.ParticleRadius > 0.0f && std::isfinite(b.ParticleMass) &&
                     b.ParticleMass > 0.0f && b.ClusterStarts.size() >= 2 && b.ClusterStarts.front() == 0 &&
                     static_cast<size_t>(b.ClusterStarts.back()) == b.ClusterMembers.size();
        for (size_t c = 0; valid && c + 1 < b.ClusterStarts.size(); ++c) valid = b.ClusterStarts[c] <= b.ClusterStarts[c + 1];
        for (size_t e = 0; valid && e < b.ClusterMembers.size(); ++e)
            valid = b.ClusterMembers[e] >= 0 && static_cast<size_t>(b.ClusterMembers[e]) < count;
        for (size_t k = 0; valid && k < count; ++k) valid = Finite(b.RestPositions[k]);
        if (!valid)
            throw ArgumentException("A soft body blueprint needs particles, a positive radius and mass, and cluster tables "
                                    "that refer only to its particles (BuildClusters makes them)",
                                    "blueprint");
    }
    // Assigned after the checks, so a refused blueprint leaves the previous one in place.
    _blueprint = std::move(blueprint);
}

void SoftBody::SetStiffness(float stiffness) {
    // NaN passes both range comparisons, so it has to be caught by isfinite.
    if (!std::isfinite(stiffness) || stiffness < 0.0f || stiffness > 1.0f)
        throw ArgumentException("Stiffness must lie in 0..1", "stiffness");
    _stiffness = stiffness;
}

void SoftBody::SetFilter(std::uint32_t filter) {
    _filter = filter;
    // While the body is out of the simulation the value is just remembered; otherwise it is
    // written to each particle at once.
    if (auto* solver = _solver.Get(); solver && _inSolver)
        for (int index : _indices) solver->SetFilter(index, filter);
}

void SoftBody::OnEnable() {
    if (!_blueprint) {
        EngineLog::Warning("Soft body '" + Name() + "' has no blueprint and takes no part");
        return;
    }
    auto* solver = ResolveSolver();
    if (!solver) {
        EngineLog::Warning("Soft body '" + Name() + "' found no particle solver and takes no part");
        return;
    }
    auto& impl = solver->Internal();
    // Particles are added on the first switch-on and replaced when the blueprint's particle count
    // has changed. Otherwise the body keeps its indices and is only placed again.
    if (_indices.size() != _blueprint->RestPositions.size()) {
        if (!_indices.empty()) impl.RemoveBody(*this);
        impl.AddBody(*this);
    }
    impl.PlaceBody(*this);
}

void SoftBody::OnDisable() {
    // The particles are taken out but not removed, so the next OnEnable finds the indices still
    // matching the blueprint.
    if (auto* solver = _solver.Get(); solver && _inSolver) solver->Internal().TakeOutBody(*this);
}

void SoftBody::OnDestroy() {
    // Not tied to _inSolver, because a body that is switched off still holds particle indices in
    // the solver.
    if (auto* solver = _solver.Get()) solver->Internal().RemoveBody(*this);
    _indices.clear();
    _inSolver = false;
}

// Rebuilds the member weights from the solver's current inverse masses, then each cluster's total
// weight and weighted rest centre. Does nothing until the body has particles.
void SoftBody::PushParticleProperties() {
    auto* solver = _solver.Get();
    if (!solver || !_blueprint || _indices.empty()) return;
    const auto& blueprint = *_blueprint;
    _weights.resize(_indices.size());
    // A pinned particle weighs so much that its clusters turn about it.
    for (size_t m = 0; m < _indices.size(); ++m) {
        float inverse = solver->InverseMass(_indices[m]);
        // An inverse mass of 0.5 gives a weight of 2. With a ParticleMass of 1, one pinned
        // particle among nine free ones carries 1000 of 1009, so the cluster's centre lies almost
        // on it.
        _weights[m] = inverse > 0.0f ? 1.0f / inverse : 1000.0f * blueprint.ParticleMass;
    }
    // Resizing keeps the rotations of clusters that are already there, so writing new masses does
    // not reset their orientation.
    if (_clusters.size() + 1 != blueprint.ClusterStarts.size()) _clusters.resize(blueprint.ClusterStarts.size() - 1);
    for (size_t c = 0; c < _clusters.size(); ++c) {
        glm::vec3 center(0.0f);
        float total = 0.0f;
        for (int e = blueprint.ClusterStarts[c]; e < blueprint.ClusterStarts[c + 1]; ++e) {
            auto m = static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(e)]);
            if (m >= _scaledRest.size()) continue;
            center += _weights[m] * _scaledRest[m];
            total += _weights[m];
        }
        // The rest centre must use the same weights as the live centre in SolveShapeMatching;
        // otherwise a body already in its rest shape would be pulled about. A total of zero makes
        // the solve pass over the cluster.
        _clusters[c].TotalWeight = total;
        _clusters[c].RestCenter = total > 0.0f ? center / total : glm::vec3(0.0f);
    }
}

void SoftBody::SetExternalForce(glm::vec4 force) {
    auto* solver = _solver.Get();
    if (!solver) return;
    for (int index : _indices) solver->SetExternalForce(index, force);
}

glm::vec3 SoftBody::CenterOfMass() const {
    auto* solver = _solver.Get();
    // A body without particles reports its object's position, which also avoids dividing by zero
    // below.
    if (!solver || _indices.empty()) return GetTransform().Position();
    glm::vec3 sum(0.0f);
    // A plain mean, in which pinned particles count the same as free ones. The sum is taken in
    // solver space and converted to world space once at the end.
    for (int index : _indices) sum += glm::vec3(solver->Position(index));
    return solver->PointToWorld(sum / static_cast<float>(_indices.size()));
}

void SoftBody::LateUpdate() { UpdateSkin(); }

void SoftBody::BindSkin() {
    // Cleared first, so that an early return leaves no mesh bound and UpdateSkin stops at its null
    // check.
    _skinMesh.reset();
    auto* filter = GetComponent<Render::MeshFilter>();
    if (!filter || !filter->SharedMesh() || !_blueprint) return;
    filter->GetMesh(); // this body's own copy, so that the template's mesh stays as it is
    // Fetched again after GetMesh, because UpdateSkin compares this pointer with the filter's mesh
    // to see whether the binding still holds.
    _skinMesh = filter->SharedMesh();
    _skinRestVertices = _skinMesh->Vertices();
    const auto& blueprint = *_blueprint;
    const size_t clusterCount = blueprint.ClusterStarts.size() - 1;
    // Plain means in the blueprint's unscaled space, not the weighted RestCenter. UpdateSkin also
    // takes plain means of the drawn positions, and the two must match for the vertices to stay
    // put at rest.
    std::vector<glm::vec3> centers(clusterCount, glm::vec3(0.0f));
    for (size_t c = 0; c < clusterCount; ++c) {
        int first = blueprint.ClusterStarts[c], last = blueprint.ClusterStarts[c + 1];
        for (int e = first; e < last; ++e) centers[c] += blueprint.RestPositions[static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(e)])];
        if (last > first) centers[c] /= static_cast<float>(last - first);
    }
    _skinClusters.assign(_skinRestVertices.size(), glm::ivec4(-1));
    _skinWeights.assign(_skinRestVertices.size(), glm::vec4(0.0f));
    for (size_t v = 0; v < _skinRestVertices.size(); ++v) {
        // The four nearest clusters, weighted by inverse squared distance.
        float best[4] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::max()};
        int which[4] = {-1, -1, -1, -1};
        for (size_t c = 0; c < clusterCount; ++c) {
            float d2 = glm::distance2(_skinRestVertices[v], centers[c]);
            // An insertion into a sorted list of four. Squared distances 5, 3, 4 for clusters 0,
            // 1, 2 end as 3, 4, 5 with clusters 1, 2, 0 and one slot left at -1. The break after
            // inserting stops the same cluster from taking a second slot.
            for (int slot = 0; slot < 4; ++slot) {
                if (d2 < best[slot]) {
                    for (int move = 3; move > slot; --move) {
                        best[move] = best[move - 1];
                        which[move] = which[move - 1];
                    }
                    best[slot] = d2;
                    which[slot] = static_cast<int>(c);
                    break;
                }
            }
        }
        float total = 0.0f;
        glm::vec4 weights(0.0f);
        for (int slot = 0; slot < 4; ++slot) {
            if (which[slot] < 0) continue;
            // The small addition keeps the weight finite for a vertex lying on a cluster centre.
            // Squared distances of 1 and 4 give about 1 and 0.25, which become 0.8 and 0.2 once
            // divided by the total.
            weights[slot] = 1.0f / (best[slot] + 1e-6f);
            total += weights[slot];
        }
        _skinClusters[v] = glm::ivec4(which[0], which[1], which[2], which[3]);
        _skinWeights[v] = total > 0.0f ? weights / total : weights;
    }
    _skinCenters = std::move(centers);
}

void SoftBody::UpdateSkin() {
    auto* solver = _solver.Get();
    if (!solver || !_inSolver || !_blueprint) return;
    auto* renderer = GetComponent<Render::MeshRenderer>();
    // Only a renderer that exists and is disabled stops the update; an object without one still
    // has its mesh written.
    if (renderer && !renderer->IsActiveAndEnabled()) return;
    auto* filter = GetComponent<Render::MeshFilter>();
    if (!filter) return;
    // Binds on first use, and again when the filter has been given another mesh or the vertex
    // count no longer fits the stored rest vertices.
    if (!_skinMesh || filter->SharedMesh() != _skinMesh || _skinMesh->VertexCount() != static_cast<int>(_skinRestVertices.size())) BindSkin();
    if (!_skinMesh) return;
    const auto& blueprint = *_blueprint;
    const size_t clusterCount = _clusters.size();
    // The cluster states and the blueprint can disagree after a new blueprint is set on a running
    // body; the mesh then keeps its last shape.
    if (clusterCount + 1 != blueprint.ClusterStarts.size()) return;
    // Each cluster's centre now, from the drawn positions.
    std::vector<glm::vec3> now(clusterCount, glm::vec3(0.0f));
    auto renderable = solver->RenderablePositions();
    for (size_t c = 0; c < clusterCount; ++c) {
        int first = blueprint.ClusterStarts[c], last = blueprint.ClusterStarts[c + 1];
        for (int e = first; e < last; ++e) {
            auto member = static_cast<size_t>(blueprint.ClusterMembers[static_cast<size_t>(e)]);
            now[c] += glm::vec3(renderable[static_cast<size_t>(_indices[member])]);
        }
        if (last > first) now[c] /= static_cast<float>(last - first);
    }
    const Transform& transform = GetTransform();
    // Vertices are worked out in solver space, then taken through world space into the object's
    // local space, where the mesh is stored.
    glm::mat4 toLocal = transform.WorldToLocalMatrix() * solver->SolverToWorld();
    // Rest offsets are taken in the same scaled units as the shape matching uses.
    glm::vec3 restScale = transform.LossyScale() / std::max(1e-6f, glm::length(glm::vec3(solver->SolverToWorld()[0])));
    std::vector<glm::vec3> vertices(_skinRestVertices.size());
    for (size_t v = 0; v < vertices.size(); ++v) {
        glm::vec3 sum(0.0f);
        for (int slot = 0; slot < 4; ++slot) {
            int c = _skinClusters[v][slot];
            if (c < 0) continue;
            auto cc = static_cast<size_t>(c);
            glm::vec3 offset = (_skinRestVertices[v] - _skinCenters[cc]) * restScale;
            // Each cluster carries the vertex rigidly: its current centre plus the turned rest
            // offset. An offset of (1, 0, 0) with a quarter turn about z and a centre at (5, 0, 0)
            // lands at (5, 1, 0). The weights sum to 1, so the results blend into one point.
            sum += _skinWeights[v][slot] * (now[cc] + _clusters[cc].Rotation * offset);
        }
        vertices[v] = glm::vec3(toLocal * glm::vec4(sum, 1.0f));
    }
    _skinMesh->SetVertices(std::move(vertices));
    _skinMesh->RecalculateNormals();
}

// ----------------------------------------------------------------------------------------------
// Shape matching, the soft bodies' part of the solver's substep.

namespace {

// Below this many cluster entries in all, a pass runs on the calling thread: handing a few
// thousand entries to the workers costs more than it gains.
constexpr long long InlineEntries = 4096;

template <class F>
void RunTasks(int count, int batch, F&& body) {
    // A batch as large as the count means running inline, which PlanShapeMatching arranges for
    // small loads. An empty list ends here too.
    if (batch >= count) {
        for (int k = 0; k < count; ++k) body(k);
        return;
    }
    Jobs::ParallelFor(count, batch, body);
}

} // namespace

void ParticleSolver::Impl::PlanShapeMatching() {
    // The lists are rebuilt from nothing each time. Their tasks hold plain body pointers, so the
    // bodies must stay alive and their tables unchanged until the solve is done.
    ClusterTasks.clear();
    MemberTasks.clear();
    long long entries = 0;
    for (auto& held : Bodies) {
        SoftBody* body = held.Get();
        if (!body || !body->_inSolver || !body->Blueprint()) continue;
        const auto& blueprint = *body->Blueprint();
        const size_t count = body->_indices.size();
        // A body whose tables do not fit its blueprint sits out, since the loops of the solve
        // index them without further checks.
        if (body->ScaledRest().size() != count || body->Weights().size() != count ||
            body->Clusters().size() + 1 != blueprint.ClusterStarts.size() || body->_entryStarts.size() != count + 1 ||
            body->_pulls.size() != blueprint.ClusterMembers.size())
            continue;
        // What the iterations read of each entry, gathered once: the member's sorted place, its
        // weight and its rest offset, so the cluster loops read one run of memory per cluster.
        const auto& rest = body->ScaledRest();
        const auto& weights = body->Weights();
        const auto& clusters = body->Clusters();
        const size_t entryCount = blueprint.ClusterMembers.size();
        body->_entryAt.resize(entryCount);
        body->_entryWeight.resize(entryCount);
        body->_entryOffset.resize(entryCount);
        body->_memberAt.resize(count);
        // SortedOf leads from a particle's index to its place in the sorted arrays, so it must be
        // up to date before this runs, and these places must be gathered again after another sort.
        for (size_t m = 0; m < count; ++m) body->_memberAt[m] = SortedOf[static_cast<size_t>(body->_indices[m])];
        for (size_t c = 0; c < clusters.size(); ++c) {
            const glm::vec3 restCenter = clusters[c].RestCenter;
            for (int e = blueprint.ClusterStarts[c]; e < blueprint.ClusterStarts[c + 1]; ++e) {
                const auto entry = static_cast<size_t>(e);
                const auto member = static_cast<size_t>(blueprint.ClusterMembers[entry]);
                body->_entryAt[entry] = body->_memberAt[member];
                body->_entryWeight[entry] = weights[member];
                body->_entryOffset[entry] = rest[member] - restCenter;
            }
        }
        for (int c = 0; c < static_cast<int>(clusters.size()); ++c) ClusterTasks.push_back({body, c});
        for (int m = 0; m < static_cast<int>(count); ++m) MemberTasks.push_back({body, m});
        entries += static_cast<long long>(entryCount);
    }
    const int clusterCount = static_cast<int>(ClusterTasks.size());
    const int memberCount = static_cast<int>(MemberTasks.size());
    // Inline runs get one batch covering everything, at least 1 even when empty. Otherwise a
    // cluster batch aims at about 512 entries: 100 clusters with 5000 entries give 512 * 100 /
    // 5000, or 10 clusters a batch.
    if (Jobs::MaxThreads() <= 1 || entries <= InlineEntries) {
        ClusterBatch = std::max(clusterCount, 1);
        MemberBatch = std::max(memberCount, 1);
        return;
    }
    // A cluster costs about its members; a batch of either loop should be worth handing out.
    ClusterBatch = clusterCount > 0 ? static_cast<int>(std::max<long long>(1, 512 * clusterCount / std::max<long long>(entries, 1))) : 1;
    MemberBatch = 1024;
}

// Every cluster fits its rotation and pulls its members toward their goals; then each particle
// takes the mean of its clusters' pulls, summed in cluster order. The same sums in the same order
// whether the loops run inline or on the workers.
void ParticleSolver::Impl::SolveShapeMatching() {
    // The first loop only reads positions and the second writes them, so each cluster sees the
    // same state whatever order the tasks run in. A cluster task writes its own rotation and its
    // own range of pulls, and a member task its own particle, so neither loop needs a lock; the
    // first must be finished before the second starts.
    glm::vec3* positions = Work.P.data();
    const float* inverseMasses = Work.W.data();
    RunTasks(static_cast<int>(ClusterTasks.size()), ClusterBatch, [&](int task) {
        SoftBody* body = ClusterTasks[static_cast<size_t>(task)].Body;
        const auto c = static_cast<size_t>(ClusterTasks[static_cast<size_t>(task)].Cluster);
        const auto& blueprint = *body->Blueprint();
        auto& cluster = body->Clusters()[c];
        const int first = blueprint.ClusterStarts[c], last = blueprint.ClusterStarts[c + 1];
        glm::vec4* pulls = body->_pulls.data();
        // Written as a negated comparison so that a NaN weight is caught as well as zero. The zero
        // pulls replace those of the previous iteration, and their w of 0 tells the member loop to
        // leave them out.
        if (!(cluster.TotalWeight > 0.0f)) {
            for (int e = first; e < last; ++e) pulls[e] = glm::vec4(0.0f);
            return;
        }
        const int* at = body->_entryAt.data();
        const float* weight = body->_entryWeight.data();
        const glm::vec3* offset = body->_entryOffset.data();
        glm::vec3 center(0.0f);
        for (int e = first; e < last; ++e) center += weight[e] * positions[at[e]];
        center /= cluster.TotalWeight;
        glm::mat3 moment(0.0f);
        // Sums the weighted outer products of current and rest offsets; the rotational part of
        // this matrix is the turn that best carries the rest offsets onto the current ones.
        for (int e = first; e < last; ++e) moment += weight[e] * glm::outerProduct(positions[at[e]] - center, offset[e]);
        // The previous rotation goes in with the moment and the result is stored back, so each fit
        // builds on the one before it.
        cluster.Rotation = Detail::ExtractRotation(moment, cluster.Rotation, 2);
        const glm::mat3 rotation = glm::mat3_cast(cluster.Rotation);
        const float stiffness = body->Stiffness();
        for (int e = first; e < last; ++e) {
            const glm::vec3 goal = center + rotation * offset[e];
            // The w of 1 marks a pull that counts. With a stiffness of 0.8, a particle 0.1 from
            // its goal is pulled 0.08 toward it.
            pulls[e] = glm::vec4((goal - positions[at[e]]) * stiffness, 1.0f);
        }
    });
    RunTasks(static_cast<int>(MemberTasks.size()), MemberBatch, [&](int task) {
        SoftBody* body = MemberTasks[static_cast<size_t>(task)].Body;
        const auto m = static_cast<size_t>(MemberTasks[static_cast<size_t>(task)].Member);
        const auto i = static_cast<size_t>(body->_memberAt[m]);
        const glm::vec4* pulls = body->_pulls.data();
        const int* entries = body->_entries.data();
        glm::vec3 correction(0.0f);
        float clusters = 0.0f;
        for (int k = body->_entryStarts[m]; k < body->_entryStarts[m + 1]; ++k) {
            const glm::vec4& pull = pulls[entries[k]];
            if (pull.w == 0.0f) continue;
            correction += glm::vec3(pull);
            clusters += 1.0f;
        }
        // Dividing by the number of clusters keeps particles in overlaps from overshooting: pulls
        // of 0.08 and 0.04 move a particle 0.06, not 0.12. A particle with inverse mass 0 stays
        // where it is, though it still took part in its clusters' fits.
        if (inverseMasses[i] > 0.0f && clusters > 0.0f) positions[i] += correction / clusters;
    });
}

} // namespace Engine::Solver
