/*
 * Gives scene objects copy-on-first-write access to their mesh and material. MeshFilter holds one
 * mesh and a flag telling whether it may be changed in place; MeshRenderer keeps its material in
 * the object's first MeshMaterial and remembers the copy it made itself. The shared getters never
 * copy, while GetMesh and GetMaterial do so when needed, and setting a shared one makes the next
 * such call copy again.
 */
#include "engine/render/MeshFilter.h"

#include <glm/common.hpp>

#include "engine/assets/AssetTypes.h"
#include "engine/render/Camera.h"

namespace Engine::Render {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    _ownInstance = false;
}

Mesh& MeshFilter::GetMesh() {
    if (!_mesh) {
        _mesh = std::make_shared<Mesh>();
    } else if (!_ownInstance) {
        // The copy carries over the shared mesh's Version too, so that number alone does not tell
        // the two apart.
        auto copy = std::make_shared<Mesh>(*_mesh);
        copy->SetName(_mesh->Name() + " Instance");
        _mesh = std::move(copy);
    }
    _ownInstance = true;
    return *_mesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    // Null leaves nothing to own; GetMesh then creates an empty mesh.
    _ownInstance = _mesh != nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const auto& transform = GetTransform();
    auto* filter = Filter();
    if (!filter || !filter->SharedMesh() || filter->SharedMesh()->VertexCount() == 0) {
        return {transform.Position(), glm::vec3(0.0f)};
    }
    const Bounds& local = filter->SharedMesh()->GetBounds();
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    // All eight corners are transformed because rotation can make any of them the outermost: a
    // cube with extents 1 turned 45 degrees about Y reaches about 1.41 along X. The bits of corner
    // choose the signs, so 5 means +X, -Y, +Z.
    for (int corner = 0; corner < 8; ++corner) {
        glm::vec3 offset((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        glm::vec3 point = transform.TransformPoint(local.Center + offset * local.Extents);
        // The first corner starts both limits; starting from zero would pull the world origin into
        // the box.
        low = corner == 0 ? point : glm::min(low, point);
        high = corner == 0 ? point : glm::max(high, point);
    }
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

std::vector<std::shared_ptr<const Assets::Material>> MeshRenderer::Materials() const {
    std::vector<std::shared_ptr<const Assets::Material>> materials;
    for (auto* material : GetSceneObject().GetComponents<MeshMaterial>()) materials.push_back(material->Material);
    return materials;
}

void MeshRenderer::SetMaterial(std::shared_ptr<const Assets::Material> material) {
    auto* holder = GetComponent<MeshMaterial>();
    if (!holder) holder = GetSceneObject().AddComponent<MeshMaterial>();
    holder->Material = std::move(material);
    // Forgetting the copy makes the next GetMaterial copy the new material.
    _ownMaterial.reset();
}

std::shared_ptr<const Assets::Material> MeshRenderer::SharedMaterial() const {
    auto* holder = GetComponent<MeshMaterial>();
    return holder ? holder->Material : nullptr;
}

bool MeshRenderer::HasOwnMaterial() const {
    // Someone may have put another material into the slot directly since the copy was made.
    auto* holder = GetComponent<MeshMaterial>();
    return _ownMaterial && holder && holder->Material == _ownMaterial;
}

Assets::Material& MeshRenderer::GetMaterial() {
    if (HasOwnMaterial()) return *_ownMaterial;
    auto* holder = GetComponent<MeshMaterial>();
    if (!holder) holder = GetSceneObject().AddComponent<MeshMaterial>();
    if (holder->Material) {
        _ownMaterial = std::make_shared<Assets::Material>(*holder->Material);
        _ownMaterial->Name = holder->Material->Name + " Instance";
    } else {
        _ownMaterial = std::make_shared<Assets::Material>();
    }
    // The slot sees the copy as const, while _ownMaterial keeps the writable handle to the same
    // object.
    holder->Material = _ownMaterial;
    return *_ownMaterial;
}

} // namespace Engine::Render
