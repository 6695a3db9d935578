#pragma once
// Meshes swept along a spline: an extrusion of a 2D profile (a belt, a rail) and a round tube
// (a line of cream). Both have texture coordinates whose V runs along the spline in tiles of
// TileLength, so a repeating texture keeps its scale however long the spline is, and moving the
// texture's offset along V scrolls it along the path. U runs across the profile (0..1) or
// around the tube (0..1).
//
// The components build into the MeshFilter of their own object (added when missing, with a
// MeshRenderer), in that object's local space, so the mesh object and the spline object may be
// the same or different ones. They rebuild at most once a frame, and only when the spline or
// its placement changed; Rebuild forces it.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/base/TypeName.h"
#include "engine/render/Mesh.h"
#include "engine/splines/Spline.h"

namespace Engine::Splines {

struct ExtrusionDef {
    // Cross-section points: x to the right of the path, y up; at least two. Listed left to
    // right, a flat profile faces up.
    std::vector<glm::vec2> Profile{{-0.5f, 0.0f}, {0.5f, 0.0f}};
    bool ClosedProfile = false;
    int Segments = 64;      // rings along the whole spline; at least 1
    float TileLength = 1.0f; // length along the spline of one V tile; above 0
};

struct TubeDef {
    float Radius = 0.05f;     // above 0
    int Sides = 8;            // at least 3
    int SegmentsPerSpan = 4;  // rings between two control points; at least 1
    float TileLength = 1.0f;  // above 0
    bool Caps = true;         // close both ends
};

// Into mesh, with splineToMesh taking the spline's local space to the mesh's. Invalid
// definitions are refused with ArgumentOutOfRangeException and a spline that cannot be
// evaluated with its own error; the mesh is left unchanged then.
void BuildExtrusion(const Spline& spline, const ExtrusionDef& def, const glm::mat4& splineToMesh, Render::Mesh& mesh);
void BuildTube(const Spline& spline, const TubeDef& def, const glm::mat4& splineToMesh, Render::Mesh& mesh);

class SplineMeshBase : public Component {
public:
    // The spline to sweep; when unset, the Spline on this object.
    Ref<Spline> Path;
    bool AutoRebuild = true;

    Spline* GetPath() const;
    const std::shared_ptr<Render::Mesh>& GetMesh() const { return _mesh; }
    // Rebuilds now, whatever changed; failures are thrown.
    void Rebuild();
    // Rebuilds when the spline changed since the last build and nothing was built in this frame
    // yet; true when it did. Failures are thrown.
    bool Refresh();
    int BuildCount() const { return _builds; }

    void OnCreate() override;
    void LateUpdate() override;

protected:
    virtual void Build(const Spline& spline, const glm::mat4& splineToMesh, Render::Mesh& mesh) const = 0;

private:
    std::shared_ptr<Render::Mesh> _mesh;
    unsigned long long _builtVersion = 0;
    glm::mat4 _builtPlacement{0.0f};
    long long _builtFrame = -1;
    int _builds = 0;
    bool _reported = false;
};

class SplineExtrusion : public SplineMeshBase {
public:
    ExtrusionDef Def;

protected:
    void Build(const Spline& spline, const glm::mat4& splineToMesh, Render::Mesh& mesh) const override {
        BuildExtrusion(spline, Def, splineToMesh, mesh);
    }
};

class SplineTube : public SplineMeshBase {
public:
    TubeDef Def;

protected:
    void Build(const Spline& spline, const glm::mat4& splineToMesh, Render::Mesh& mesh) const override {
        BuildTube(spline, Def, splineToMesh, mesh);
    }
};

} // namespace Engine::Splines

GAMEHOST_TYPE_NAME(Engine::Splines::SplineMeshBase, "Engine.Splines.SplineMeshBase", "Engine");
GAMEHOST_TYPE_NAME(Engine::Splines::SplineExtrusion, "Engine.Splines.SplineExtrusion", "Engine");
GAMEHOST_TYPE_NAME(Engine::Splines::SplineTube, "Engine.Splines.SplineTube", "Engine");
