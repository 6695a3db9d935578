#include "games/Vextrane/Behaviours/Behaviours.h"

#include <glm/geometric.hpp>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/Time.h"
#include "games/Vextrane/SceneProvider/VextraneSceneProvider.h"

namespace Games::Vextrane::Behaviours {

namespace {
Engine::Transform& RequiredPart(const Engine::Ref<Engine::SceneObject>& part, const char* name) {
    return Engine::Deref(part.Get(), (std::string("The enemy has no ") + name).c_str()).GetTransform();
}

void CollectRenderers(Engine::SceneObject& object, std::vector<Engine::Ref<Engine::Render::MeshRenderer>>& into, bool root) {
    if (!root && !object.ActiveSelf()) return;
    for (auto* renderer : object.GetComponents<Engine::Render::MeshRenderer>()) into.emplace_back(renderer);
    for (int i = 0; i < object.GetTransform().ChildCount(); ++i)
        CollectRenderers(object.GetTransform().GetChild(i)->GetSceneObject(), into, false);
}
} // namespace

// ---- PlayerWeaponBehaviour ----------------------------------------------------------------------

void PlayerWeaponBehaviour::OnCreate() {
    _meshRenderers.clear();
    CollectRenderers(GetSceneObject(), _meshRenderers, true);
}

std::vector<Engine::Render::MeshRenderer*> PlayerWeaponBehaviour::MeshRenderers() const {
    std::vector<Engine::Render::MeshRenderer*> renderers;
    for (const auto& renderer : _meshRenderers)
        if (auto* alive = renderer.Get()) renderers.push_back(alive);
    return renderers;
}

void PlayerWeaponBehaviour::HideRenderers(bool hide) {
    for (auto* renderer : MeshRenderers()) renderer->SetEnabled(!hide);
}

bool PlayerWeaponBehaviour::RenderersHidden() const {
    auto renderers = MeshRenderers();
    if (renderers.empty()) return false;
    for (auto* renderer : renderers)
        if (renderer->Enabled()) return false;
    return true;
}

// ---- EnemyBehaviour -----------------------------------------------------------------------------

void EnemyBehaviour::SetTemplateFields(const Parts& parts) {
    _animator = parts.Animator;
    _aimSolver = parts.AimSolver;
    _activeRagdoll = parts.ActiveRagdoll;
    _weapon = parts.Weapon;
    _head = parts.Head;
    _pivotForUi = parts.PivotForUi;
    _alertType = parts.AlertType;
    _pivotForCover = parts.PivotForCover;
}

Engine::Transform& EnemyBehaviour::TransformHead() const { return RequiredPart(_head, "TransformHead"); }
Engine::Transform& EnemyBehaviour::PivotForUi() const { return RequiredPart(_pivotForUi, "PivotForUi"); }
Engine::Transform& EnemyBehaviour::PivotForCover() const { return RequiredPart(_pivotForCover, "PivotForCover"); }

EnemyBehaviour* EnemyBehaviour::Of(Engine::SceneObject& object) {
    for (Engine::SceneObject* at = &object; at; at = at->Parent())
        if (auto* enemy = at->GetComponent<EnemyBehaviour>()) return enemy;
    return nullptr;
}

// ---- PlayerBulletBehaviour ----------------------------------------------------------------------

Engine::Transform& PlayerBulletBehaviour::PivotCamera() const {
    auto* pivot = _pivotCamera.Get();
    return pivot ? pivot->GetTransform() : GetTransform();
}

void PlayerBulletBehaviour::Update() {
    auto* mesh = _meshRoot.Get();
    if (!mesh) return;
    auto& transform = mesh->GetTransform();
    const glm::quat spin = glm::angleAxis(glm::radians(-_rotateSpeed * Engine::Time::DeltaTime()), glm::vec3(0.0f, 0.0f, 1.0f));
    transform.SetLocalRotation(glm::normalize(transform.LocalRotation() * spin));
}

// ---- ScoreBehaviour -----------------------------------------------------------------------------

void ScoreBehaviour::OnCreate() {
    _sceneProvider = App::Runtime::DependencyInjection::DependencyScope::Game().TryResolve<SceneProvider::VextraneSceneProvider>();
}

void ScoreBehaviour::BuildView(const std::string& text) {
    if (auto* label = _labelText.Get()) label->SetText(text);
}

void ScoreBehaviour::Update() {
    if (!_sceneProvider) return;
    auto& transform = GetTransform();
    const glm::vec3 camera = _sceneProvider->MainCamera().GetTransform().Position();
    if (glm::length(camera - transform.Position()) < 1e-5f) return;
    // The template turns its text half round, so it reads right from the camera.
    transform.LookAt(camera);
    transform.SetEulerAngles({0.0f, transform.EulerAngles().y, 0.0f});
}

} // namespace Games::Vextrane::Behaviours
