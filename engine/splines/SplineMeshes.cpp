/*
 * Turns a spline into mesh geometry and keeps that mesh in step with the spline. Rings() samples
 * the curve into evenly spaced cross-section frames, the two builders put a profile or a circle on
 * each frame and join neighbouring rings with triangles, and Store() hands the finished arrays to
 * the mesh. The builders make their checks before Store(), so a refused build leaves the mesh as
 * it was. For a component, LateUpdate() calls Refresh(), which compares the spline's version and
 * relative placement with the last build and calls Rebuild() when either differs.
 */
#include "engine/splines/SplineMeshes.h"

#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine::Splines {

namespace {
// One cross-section in mesh space. The frame's columns carry any scale of the spline-to-mesh
// matrix, so they need not be unit length, while Distance stays in the spline's local units and
// only feeds V.
struct Ring {
    glm::vec3 Centre;
    glm::mat3 Frame; // columns: right, up, along
    float Distance;
};

// Rings at equal arc-length steps, placed in mesh space.
std::vector<Ring> Rings(const Spline& spline, int segments, const glm::mat4& splineToMesh) {
    // Gives segments + 1 rings, both ends included: 4 segments put them at t = 0, 0.25, 0.5, 0.75
    // and 1. Segments must be at least 1, because t divides by it.
    spline.Validate();
    const float length = spline.LocalLength();
    // The 3x3 part leaves out the translation: directions turn and scale with the matrix but must
    // not be shifted by it.
    const glm::mat3 directions(splineToMesh);
    std::vector<Ring> rings(static_cast<size_t>(segments + 1));
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        SplineSample sample = spline.EvaluateLocal(t);
        glm::mat3 frame = glm::mat3_cast(sample.Rotation);
        Ring& ring = rings[static_cast<size_t>(i)];
        ring.Centre = glm::vec3(splineToMesh * glm::vec4(sample.Position, 1.0f));
        ring.Frame = directions * frame;
        // t is proportional to arc length, so this is the distance travelled: on a curve 8 long, t
        // = 0.25 lies at 2, which becomes V = 4 with tiles of 0.5.
        ring.Distance = t * length;
    }
    return rings;
}

void CheckTile(float tileLength) {
    // The negated comparison also refuses NaN, which is not greater than 0.
    if (!(tileLength > 0.0f) || !std::isfinite(tileLength))
        throw ArgumentOutOfRangeException("TileLength", "A texture tile must be longer than 0");
}

void Store(Render::Mesh& mesh, std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals, std::vector<glm::vec2> uvs,
           std::vector<int> triangles) {
    // The old indices go first, so none of them can point past the end of a shorter new vertex
    // array while the arrays are replaced one by one.
    mesh.SetTriangles({});
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUvs(std::move(uvs));
    mesh.SetTriangles(std::move(triangles));
}

// A vector too short to have a usable direction gives the fallback, as does one whose length is
// NaN, since the comparison is false then.
glm::vec3 SafeNormalize(glm::vec3 v, glm::vec3 fallback) {
    float length = glm::length(v);
    return length > 1e-12f ? v / length : fallback;
}
} // namespace

// Lays the vertices out ring by ring, one for each profile column, so column k of ring i has index
// i * count + k. The triangle indices below depend on that layout.
void BuildExtrusion(const Spline& spline, const ExtrusionDef& def, const glm::mat4& splineToMesh, Render::Mesh& mesh) {
    const auto& profile = def.Profile;
    if (profile.size() < 2) throw ArgumentOutOfRangeException("Profile", "An extrusion profile needs at least two points");
    for (auto p : profile)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw ArgumentOutOfRangeException("Profile", "An extrusion profile point is not finite");
    if (def.Segments < 1) throw ArgumentOutOfRangeException("Segments", "An extrusion needs at least one segment");
    CheckTile(def.TileLength);
    const auto rings = Rings(spline, def.Segments, splineToMesh);

    // Profile columns; a closed profile repeats its first point so U can reach 1 without a seam.
    std::vector<glm::vec2> columns(profile.begin(), profile.end());
    if (def.ClosedProfile) columns.push_back(profile.front());
    const int count = static_cast<int>(columns.size());
    std::vector<float> across(static_cast<size_t>(count), 0.0f);
    // Running length along the profile, so U follows distance and not point number. A closed unit
    // square has five columns at 0, 1, 2, 3 and 4, giving U = 0, 0.25, 0.5, 0.75 and 1.
    for (int k = 1; k < count; ++k) across[static_cast<size_t>(k)] = across[static_cast<size_t>(k - 1)] + glm::distance(columns[static_cast<size_t>(k)], columns[static_cast<size_t>(k - 1)]);
    // When all profile points coincide the width is 0; dividing by 1 instead leaves U at 0.
    const float width = across.back() > 0.0f ? across.back() : 1.0f;
    // Normals of the profile: edge normals (left of travel is up for a left-to-right profile)
    // averaged at shared points.
    std::vector<glm::vec2> normals2(static_cast<size_t>(count), glm::vec2(0.0f));
    // Each edge adds its left-hand normal to both its ends. The default profile's edge (1, 0)
    // gives (0, 1), which is up. The normals are not normalised here, so a longer edge weighs more
    // at a shared point.
    for (int k = 0; k + 1 < count; ++k) {
        glm::vec2 edge = columns[static_cast<size_t>(k + 1)] - columns[static_cast<size_t>(k)];
        glm::vec2 n{-edge.y, edge.x};
        normals2[static_cast<size_t>(k)] += n;
        normals2[static_cast<size_t>(k + 1)] += n;
    }
    // The first and last columns are the same point but have each received only one of its two
    // edges. Giving both the sum makes the shading continuous across the seam.
    if (def.ClosedProfile) {
        glm::vec2 sum = normals2.front() + normals2.back();
        normals2.front() = normals2.back() = sum;
    }

    const size_t vertexCount = rings.size() * static_cast<size_t>(count);
    std::vector<glm::vec3> vertices(vertexCount), normals(vertexCount);
    std::vector<glm::vec2> uvs(vertexCount);
    for (size_t i = 0; i < rings.size(); ++i) {
        const Ring& ring = rings[i];
        for (int k = 0; k < count; ++k) {
            size_t v = i * static_cast<size_t>(count) + static_cast<size_t>(k);
            glm::vec2 p = columns[static_cast<size_t>(k)];
            glm::vec2 n = normals2[static_cast<size_t>(k)];
            vertices[v] = ring.Centre + ring.Frame[0] * p.x + ring.Frame[1] * p.y;
            // Two edges that double back on each other cancel to a zero normal; the ring's up
            // direction stands in for it.
            normals[v] = SafeNormalize(ring.Frame[0] * n.x + ring.Frame[1] * n.y, ring.Frame[1]);
            uvs[v] = {across[static_cast<size_t>(k)] / width, ring.Distance / def.TileLength};
        }
    }
    std::vector<int> triangles;
    triangles.reserve((rings.size() - 1) * static_cast<size_t>(count - 1) * 6);
    for (int i = 0; i + 1 < static_cast<int>(rings.size()); ++i) {
        for (int k = 0; k + 1 < count; ++k) {
            // One quad between two rings: a and b on this ring, c and d behind them on the next.
            // With two columns the first quad is 0, 1, 2, 3 and gives triangles 0 2 1 and 1 2 3,
            // whose right-hand normal points up for a left-to-right profile.
            int a = i * count + k, b = a + 1, c = a + count, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    }
    Store(mesh, std::move(vertices), std::move(normals), std::move(uvs), std::move(triangles));
}

void BuildTube(const Spline& spline, const TubeDef& def, const glm::mat4& splineToMesh, Render::Mesh& mesh) {
    if (!(def.Radius > 0.0f) || !std::isfinite(def.Radius)) throw ArgumentOutOfRangeException("Radius", "A tube's radius must be above 0");
    if (def.Sides < 3) throw ArgumentOutOfRangeException("Sides", "A tube needs at least three sides");
    if (def.SegmentsPerSpan < 1) throw ArgumentOutOfRangeException("SegmentsPerSpan", "A tube needs at least one segment a span");
    CheckTile(def.TileLength);
    // Must come before the point count is used: with no control points the segment count would be
    // negative, and Rings() would turn it into a huge array size.
    spline.Validate();
    // This sets only the total. Rings are spaced evenly over the whole curve, so they need not
    // fall on control points. Three points at 4 segments a span give 8 segments and 9 rings.
    const int segments = def.SegmentsPerSpan * (spline.ControlPointCount() - 1);
    const auto rings = Rings(spline, segments, splineToMesh);
    const int columns = def.Sides + 1; // the seam repeats so U reaches 1
    const size_t ringVertices = rings.size() * static_cast<size_t>(columns);
    // Each cap has its own centre and rim vertices, because its normals point along the path while
    // the wall's point outwards. With 8 sides that is 2 * 9 = 18 extra vertices.
    const size_t capVertices = def.Caps ? 2 * static_cast<size_t>(def.Sides + 1) : 0;
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uvs;
    vertices.reserve(ringVertices + capVertices);
    normals.reserve(ringVertices + capVertices);
    uvs.reserve(ringVertices + capVertices);
    std::vector<glm::vec2> circle(static_cast<size_t>(columns));
    for (int j = 0; j < columns; ++j) {
        float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(def.Sides);
        circle[static_cast<size_t>(j)] = {std::cos(angle), std::sin(angle)};
    }
    for (const Ring& ring : rings) {
        for (int j = 0; j < columns; ++j) {
            glm::vec2 c = circle[static_cast<size_t>(j)];
            glm::vec3 out = ring.Frame[0] * c.x + ring.Frame[1] * c.y;
            vertices.push_back(ring.Centre + out * def.Radius);
            normals.push_back(SafeNormalize(out, ring.Frame[1]));
            uvs.push_back({static_cast<float>(j) / static_cast<float>(def.Sides), ring.Distance / def.TileLength});
        }
    }
    std::vector<int> triangles;
    triangles.reserve((rings.size() - 1) * static_cast<size_t>(def.Sides) * 6 + (def.Caps ? 6 * static_cast<size_t>(def.Sides) : 0));
    for (int i = 0; i + 1 < static_cast<int>(rings.size()); ++i) {
        for (int j = 0; j < def.Sides; ++j) {
            int a = i * columns + j, b = a + 1, c = a + columns, d = c + 1;
            // The order is the reverse of the extrusion's: the circle runs from right towards up,
            // so a, b, c is what makes the right-hand normal point outwards.
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    }
    if (def.Caps) {
        for (int end = 0; end < 2; ++end) {
            const Ring& ring = end == 0 ? rings.front() : rings.back();
            // The start cap faces back against the path and the end cap forwards. The winding
            // below is swapped between the two for the same reason.
            glm::vec3 facing = SafeNormalize(ring.Frame[2], {0, 0, 1}) * (end == 0 ? -1.0f : 1.0f);
            int centre = static_cast<int>(vertices.size());
            vertices.push_back(ring.Centre);
            normals.push_back(facing);
            uvs.push_back({0.5f, ring.Distance / def.TileLength});
            int first = static_cast<int>(vertices.size());
            for (int j = 0; j < def.Sides; ++j) {
                glm::vec2 c = circle[static_cast<size_t>(j)];
                vertices.push_back(ring.Centre + (ring.Frame[0] * c.x + ring.Frame[1] * c.y) * def.Radius);
                normals.push_back(facing);
                uvs.push_back({0.5f + 0.5f * c.x, ring.Distance / def.TileLength});
            }
            for (int j = 0; j < def.Sides; ++j) {
                // The rim has no repeated seam vertex, so the last side wraps to the first: with 8
                // sides, j = 7 joins vertex 7 to vertex 0.
                int a = first + j, b = first + (j + 1) % def.Sides;
                if (end == 0) triangles.insert(triangles.end(), {centre, b, a});
                else triangles.insert(triangles.end(), {centre, a, b});
            }
        }
    }
    Store(mesh, std::move(vertices), std::move(normals), std::move(uvs), std::move(triangles));
}

// An explicitly set Path wins over a Spline on the same object; the result is null when there is
// neither.
Spline* SplineMeshBase::GetPath() const {
    if (auto* path = Path.Get()) return path;
    return GetComponent<Spline>();
}

void SplineMeshBase::OnCreate() {
    auto& object = GetSceneObject();
    auto* filter = object.GetComponent<Render::MeshFilter>();
    if (!filter) filter = object.AddComponent<Render::MeshFilter>();
    if (!object.GetComponent<Render::MeshRenderer>()) object.AddComponent<Render::MeshRenderer>();
    // A builder that built the mesh before the component was created (templates and scenes run
    // OnCreate after their builder) keeps it: a fresh one would stay empty, the spline unchanged.
    if (!_mesh) _mesh = std::make_shared<Render::Mesh>(object.Name() + " spline mesh");
    // The filter and this component share one mesh object, so later builds fill it in place
    // without setting it again.
    filter->SetMesh(_mesh);
}

void SplineMeshBase::Rebuild() {
    auto* spline = GetPath();
    if (!spline) throw InvalidOperationException("The spline mesh on '" + Name() + "' has no spline to follow");
    // A call before OnCreate() has run still needs a mesh to fill and a filter to show it.
    if (!_mesh) OnCreate();
    // Spline space to world, then world to mesh space. With no rotation or scale, a spline at x =
    // 5 and a mesh object at x = 2 put the spline's origin at x = 3 in the mesh.
    const glm::mat4 splineToMesh = GetTransform().WorldToLocalMatrix() * spline->GetTransform().LocalToWorldMatrix();
    Build(*spline, splineToMesh, *_mesh);
    // Recorded only after Build() has succeeded, so a throw leaves the previous record in place.
    // The version is read after the build because evaluating the spline is what may raise it.
    _builtVersion = spline->Version();
    _builtPlacement = splineToMesh;
    _builtFrame = Time::FrameCount();
    ++_builds;
    _reported = false;
}

bool SplineMeshBase::Refresh() {
    auto* spline = GetPath();
    if (!spline) return false;
    // Limits building to once a frame, counting direct Rebuild() calls and failed attempts from
    // LateUpdate(); a change made later in the frame is picked up in the next one.
    if (_builtFrame == Time::FrameCount()) return false;
    const glm::mat4 splineToMesh = GetTransform().WorldToLocalMatrix() * spline->GetTransform().LocalToWorldMatrix();
    // Only the version and the relative placement are compared, so changed definition values need
    // a Rebuild() call to show.
    if (_builds > 0 && spline->Version() == _builtVersion && splineToMesh == _builtPlacement) return false;
    Rebuild();
    return true;
}

void SplineMeshBase::LateUpdate() {
    if (!AutoRebuild) return;
    auto* spline = GetPath();
    // Too few points is the normal state of a spline still being laid: nothing to draw yet.
    if (!spline || spline->ControlPointCount() < 2) return;
    try {
        Refresh();
    } catch (const Exception& error) {
        // Warns once for a run of failures; the next successful Rebuild() clears the flag, so a
        // later failure is reported again.
        if (!_reported) EngineLog::Warning("The spline mesh on '" + Name() + "' could not be built: " + error.what());
        _reported = true;
        // Marks the frame as used, so Refresh() does not repeat the failing build until the next
        // frame.
        _builtFrame = Time::FrameCount();
    }
}

} // namespace Engine::Splines
