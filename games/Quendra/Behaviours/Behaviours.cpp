/*
 * Paints, poses and dips the object on the conveyor and decides whether a world point lies in the
 * bucket's box. Each painted object keeps its own colour array: OnCreate fills it from the mesh,
 * the Paint overloads change entries in it, and ApplyColors hands the whole array back to the
 * mesh. OnCreate therefore has to come before painting. PrepareForBucketWave stores the wave whose
 * pose UpdateBucketPower then approaches step by step.
 */
#include "games/Quendra/Behaviours/Behaviours.h"

#include <algorithm>

#include "engine/assets/AssetTypes.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Games::Quendra::Behaviours {

// ---- PaintableObjectBehaviour ----------------------------------------------------------------

void PaintableObjectBehaviour::OnCreate() {
    auto& mesh = GetMesh();
    _colors = mesh.Colors();
    // Paint indexes this array by vertex, so an uncoloured mesh needs one entry per vertex here;
    // left empty, the first painted vertex would throw.
    if (_colors.empty()) _colors.assign(static_cast<std::size_t>(mesh.VertexCount()), glm::vec4(1.0f));
    mesh.SetColors(_colors);
}

Engine::Render::Mesh& PaintableObjectBehaviour::GetMesh() const {
    return Engine::Deref(_meshFilter.Get(), "The paintable object has no mesh filter").GetMesh();
}

Engine::Transform& PaintableObjectBehaviour::MeshTransform() const {
    return Engine::Deref(_meshFilter.Get(), "The paintable object has no mesh filter").GetTransform();
}

glm::vec3 PaintableObjectBehaviour::GetWorldPoint(glm::vec3 localPoint) const { return MeshTransform().TransformPoint(localPoint); }

glm::mat4 PaintableObjectBehaviour::LocalToWorldMatrix() const { return MeshTransform().LocalToWorldMatrix(); }

glm::vec3 PaintableObjectBehaviour::GetLocalPoint(glm::vec3 worldPoint) const {
    return MeshTransform().InverseTransformPoint(worldPoint);
}

void PaintableObjectBehaviour::ApplyColors() { GetMesh().SetColors(_colors); }

void PaintableObjectBehaviour::Paint(const std::vector<int>& vertices, Engine::Color color) {
    const glm::vec4 paint{color.r, color.g, color.b, color.a};
    // at() throws std::out_of_range for an index past the end, and for a negative one, which the
    // cast turns into a huge value. ApplyColors is then skipped, but entries already written stay
    // and show with the next successful paint.
    for (int vertex : vertices) _colors.at(static_cast<std::size_t>(vertex)) = paint;
    ApplyColors();
}

void PaintableObjectBehaviour::Paint(const std::map<int, Engine::Color>& verticesToPaint) {
    for (const auto& [vertex, color] : verticesToPaint) _colors.at(static_cast<std::size_t>(vertex)) = {color.r, color.g, color.b, color.a};
    ApplyColors();
}

void PaintableObjectBehaviour::Paint(const Engine::Jobs::ConcurrentHashMap<int, Engine::Color>& verticesToPaint) {
    verticesToPaint.ForEach([this](int vertex, const Engine::Color& color) {
        _colors.at(static_cast<std::size_t>(vertex)) = {color.r, color.g, color.b, color.a};
    });
    ApplyColors();
}

void PaintableObjectBehaviour::EmitParticle(glm::vec3 vertex) {
    Engine::Deref(_particleSystem.Get(), "The paintable object has no particle system").EmitAt(GetWorldPoint(vertex));
}

void PaintableObjectBehaviour::PrepareForBucketWave(const Definitions::ConveyorBucketWaveDef& waveDef) {
    // Kept as an own copy, so later UpdateBucketPower calls do not depend on the caller's
    // definition staying alive.
    _waveDef = std::make_shared<Definitions::ConveyorBucketWaveDef>(waveDef);
    auto& mesh = MeshTransform();
    mesh.SetLocalPosition(waveDef.Position());
    mesh.SetLocalEulerAngles(waveDef.Rotation());
    const Engine::Color splash = Definitions::ParseColor(waveDef.Color, "The bucket wave's Color");
    auto& system = Engine::Deref(_particleSystem.Get(), "The paintable object has no particle system");
    for (auto* renderer : system.GetSceneObject().GetComponentsInChildren<Engine::Particles::ParticleSystemRenderer>(true))
        renderer->SetMaterialColor(splash);
}

// _waveDef is left as it was, so UpdateBucketPower called after this still heads for the last
// bucket wave's pose.
void PaintableObjectBehaviour::PrepareForPipeWave(const Definitions::ConveyorPipeWaveDef& waveDef) {
    auto& mesh = MeshTransform();
    mesh.SetLocalPosition(waveDef.Position());
    mesh.SetLocalEulerAngles(waveDef.Rotation());
}

void PaintableObjectBehaviour::PrepareForFinalWave() {
    auto& mesh = MeshTransform();
    mesh.SetLocalPosition(glm::vec3(0.0f));
    mesh.SetLocalEulerAngles(glm::vec3(0.0f));
}

void PaintableObjectBehaviour::UpdateBucketPower(float bucketPower, bool bucketPush) {
    // Before the first bucket wave there is no pose to approach.
    if (!_waveDef) return;
    // Only Y dips: with a bucket level of 1 and a power of 0.5 the target lies 0.5 below the
    // wave's pose; without a push it is the pose itself, so the mesh rises again.
    const float depth = bucketPush ? _bucketLevel * bucketPower : 0.0f;
    const glm::vec3 target{_waveDef->PositionX, _waveDef->PositionY - depth, _waveDef->PositionZ};
    // The share of the remaining way covered this frame: a Force of 5 at 0.02 s gives 0.1. The
    // upper clamp makes a long frame land on the target instead of passing it.
    const float step = std::clamp(_waveDef->Force * Engine::Time::DeltaTime(), 0.0f, 1.0f);
    auto& mesh = MeshTransform();
    const glm::vec3 current = mesh.LocalPosition();
    mesh.SetLocalPosition(current + (target - current) * step);
}

// ---- PaintBucketBehaviour --------------------------------------------------------------------

void PaintBucketBehaviour::SetColor(Engine::Color color) {
    _color = color;
    // The renderer's own material: the shared one (and every renderer drawing with it) keeps
    // its colour.
    if (auto* renderer = _meshRenderer.Get()) renderer->GetMaterial().MainColor = color;
}

Engine::Render::Bounds PaintBucketBehaviour::WorldBox() const {
    return Engine::Deref(_meshRenderer.Get(), "The paint bucket has no renderer").WorldBounds();
}

bool PaintBucketBehaviour::Contains(const Engine::Render::Bounds& box, glm::vec3 worldPoint) {
    const glm::vec3 min = box.Min(), max = box.Max();
    // Points exactly on a face count as inside.
    return worldPoint.x >= min.x && worldPoint.x <= max.x && worldPoint.y >= min.y && worldPoint.y <= max.y && worldPoint.z >= min.z &&
           worldPoint.z <= max.z;
}

bool PaintBucketBehaviour::IsInside(glm::vec3 worldPoint) const { return Contains(WorldBox(), worldPoint); }

} // namespace Games::Quendra::Behaviours
