#pragma once
// The mesh of a scene object. A filter starts out sharing a mesh (with a template, with other
// objects); the first call of GetMesh gives the filter a copy of its own, so changes made
// through it never reach the others. SharedMesh is the mesh as it is, shared or not.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

namespace Engine::Assets {
struct Material;
}

namespace Engine::Render {

class MeshMaterial;

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> sharedMesh) : _mesh(std::move(sharedMesh)) {}

    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // This filter's own instance of its mesh (a new empty one when it has none).
    Mesh& GetMesh();
    // Takes the mesh as this filter's own.
    void SetMesh(std::shared_ptr<Mesh> mesh);
    bool HasOwnInstance() const { return _ownInstance; }

private:
    std::shared_ptr<Mesh> _mesh;
    bool _ownInstance = false;
};

// Draws the mesh of its object's MeshFilter; the drawing itself is the backend's.
class MeshRenderer : public Component {
public:
    MeshFilter* Filter() const { return GetComponent<MeshFilter>(); }
    // The world-space box around the drawn mesh; empty at the object's position without a mesh.
    Bounds WorldBounds() const;
    // The materials the mesh is drawn with: those of the MeshMaterial components on this object,
    // in their order (an unset one as null); empty without any.
    std::vector<std::shared_ptr<const Assets::Material>> Materials() const;
    // The first of them, given to a MeshMaterial that is added when the object has none.
    void SetMaterial(std::shared_ptr<const Assets::Material> material);
    // The first material as drawn now: the shared one until GetMaterial made a copy; null without any.
    std::shared_ptr<const Assets::Material> SharedMaterial() const;
    // This renderer's own instance of its first material, copied from the shared one at the first
    // call (a new default one without any), so writes through it reach no other renderer. A
    // material set afterwards is shared again until the next call.
    Assets::Material& GetMaterial();
    bool HasOwnMaterial() const;

private:
    std::shared_ptr<Assets::Material> _ownMaterial;
};

} // namespace Engine::Render

GAMEHOST_TYPE_NAME(Engine::Render::MeshFilter, "Engine.Render.MeshFilter", "Engine");
GAMEHOST_TYPE_NAME(Engine::Render::MeshRenderer, "Engine.Render.MeshRenderer", "Engine");
