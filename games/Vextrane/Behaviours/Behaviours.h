#pragma once
// The scene components of Vextrane's scene and templates: the player's rifle, the enemies (their
// animated body, aim solver, ragdoll, weapon, head and the points the screen and the cover run
// use), the shots of both sides and the floating score text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AimSolver.h"
#include "engine/animation/Animator.h"
#include "engine/base/TypeName.h"
#include "engine/physics/ActiveRagdoll.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"

namespace Games::Vextrane::SceneProvider {
class VextraneSceneProvider;
}

namespace Games::Vextrane::Behaviours {

// The rifle: its own virtual camera (the eye the bullet, the enemies and the scope use) and the
// model moved between the hip and aim poses, hidden behind the scope overlay.
class PlayerWeaponBehaviour : public Engine::Component {
public:
    static constexpr const char* BoltTrigger = "Bolt";

    void SetTemplateFields(Engine::Render::VirtualCamera* camera, Engine::Animation::Animator* animator) {
        _camera = camera;
        _animator = animator;
    }

    Engine::Render::VirtualCamera* Camera() const { return _camera.Get(); }
    Engine::Animation::Animator* Animator() const { return _animator.Get(); }
    // The renderers of the rifle object and its active descendants, as they were at creation.
    std::vector<Engine::Render::MeshRenderer*> MeshRenderers() const;

    void HideRenderers(bool hide);
    bool RenderersHidden() const;

    void OnCreate() override;

private:
    Engine::Ref<Engine::Render::VirtualCamera> _camera;
    Engine::Ref<Engine::Animation::Animator> _animator;
    std::vector<Engine::Ref<Engine::Render::MeshRenderer>> _meshRenderers;
};

enum class EnemyAlertType : std::int32_t { Run = 0, Slide = 1 };

class EnemyWeaponBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Collider* collider, Engine::Rigidbody* rigidbody) {
        _collider = collider;
        _rigidbody = rigidbody;
    }
    Engine::Collider* Collider() const { return _collider.Get(); }
    Engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }

private:
    Engine::Ref<Engine::Collider> _collider;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
};

// An enemy placed in the scene. Its own transform is where the bullet measures its spawn distance
// from; the animator's transform is the body that turns and runs.
class EnemyBehaviour : public Engine::Component {
public:
    struct Parts {
        Engine::Animation::Animator* Animator = nullptr;
        Engine::Animation::AimSolver* AimSolver = nullptr;
        Engine::ActiveRagdoll* ActiveRagdoll = nullptr;
        EnemyWeaponBehaviour* Weapon = nullptr;
        Engine::SceneObject* Head = nullptr;
        Engine::SceneObject* PivotForUi = nullptr;
        EnemyAlertType AlertType = EnemyAlertType::Run;
        Engine::SceneObject* PivotForCover = nullptr;
    };

    void SetTemplateFields(const Parts& parts);

    Engine::Animation::Animator* Animator() const { return _animator.Get(); }
    Engine::Animation::AimSolver* AimSolver() const { return _aimSolver.Get(); }
    Engine::ActiveRagdoll* ActiveRagdoll() const { return _activeRagdoll.Get(); }
    EnemyWeaponBehaviour* Weapon() const { return _weapon.Get(); }
    // Checked: a part the scene did not set (or that is gone) fails with InvalidOperationException.
    Engine::Transform& TransformHead() const;
    Engine::Transform& PivotForUi() const;
    Engine::Transform& PivotForCover() const;
    EnemyAlertType AlertType() const { return _alertType; }

    // The enemy on the object or on its nearest ancestor that has one.
    static EnemyBehaviour* Of(Engine::SceneObject& object);

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Engine::Animation::AimSolver> _aimSolver;
    Engine::Ref<Engine::ActiveRagdoll> _activeRagdoll;
    Engine::Ref<EnemyWeaponBehaviour> _weapon;
    Engine::Ref<Engine::SceneObject> _head;
    Engine::Ref<Engine::SceneObject> _pivotForUi;
    EnemyAlertType _alertType = EnemyAlertType::Run;
    Engine::Ref<Engine::SceneObject> _pivotForCover;
};

// Marks an enemy's shot; it has no behaviour.
class EnemyBulletBehaviour : public Engine::Component {};

// The player's bullet: where the bullet camera rides, and the mesh that spins as it flies.
class PlayerBulletBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::SceneObject* pivotCamera, Engine::SceneObject* meshRoot, float rotateSpeed) {
        _pivotCamera = pivotCamera;
        _meshRoot = meshRoot;
        _rotateSpeed = rotateSpeed;
    }
    Engine::Transform& PivotCamera() const;
    Engine::SceneObject* MeshRoot() const { return _meshRoot.Get(); }
    float RotateSpeed() const { return _rotateSpeed; }

    // Spins the mesh about its forward axis in game time.
    void Update() override;

private:
    Engine::Ref<Engine::SceneObject> _pivotCamera;
    Engine::Ref<Engine::SceneObject> _meshRoot;
    float _rotateSpeed = 0.0f; // degrees per second
};

// A floating score text in the scene that keeps turning to face the main camera about the
// vertical axis.
class ScoreBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Ui::Text* labelText) { _labelText = labelText; }
    Engine::Ui::Text* LabelText() const { return _labelText.Get(); }
    void BuildView(const std::string& text);

    void OnCreate() override;
    void Update() override;

private:
    Engine::Ref<Engine::Ui::Text> _labelText;
    std::shared_ptr<SceneProvider::VextraneSceneProvider> _sceneProvider;
};

} // namespace Games::Vextrane::Behaviours

GAMEHOST_TYPE_NAME(Games::Vextrane::Behaviours::PlayerWeaponBehaviour, "Games.Vextrane.Behaviours.PlayerWeaponBehaviour", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Behaviours::EnemyWeaponBehaviour, "Games.Vextrane.Behaviours.EnemyWeaponBehaviour", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Behaviours::EnemyBehaviour, "Games.Vextrane.Behaviours.EnemyBehaviour", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Behaviours::EnemyBulletBehaviour, "Games.Vextrane.Behaviours.EnemyBulletBehaviour", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Behaviours::PlayerBulletBehaviour, "Games.Vextrane.Behaviours.PlayerBulletBehaviour", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Behaviours::ScoreBehaviour, "Games.Vextrane.Behaviours.ScoreBehaviour", "Vextrane");
