#pragma once
// The scene components of Marrowby's templates: the tile, the figure and the obstacle marker, and
// the two small visual components that turn the tile's and the figure's animation state into
// movement of their models.
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Games::Marrowby::Behaviours {

// On the root of every tile template.
class HexBehaviour : public Engine::Component {
public:
    // Template set-up: the tile's warning animation (kept disabled) and where a figure stands.
    void SetTemplateFields(Engine::Animation::Animation* animator, Engine::SceneObject* pivotForCharacter) {
        _animator = animator;
        _pivotForCharacter = pivotForCharacter;
    }

    Engine::Transform& PivotForCharacter() const {
        return Engine::Deref(_pivotForCharacter.Get(), "The tile has no pivot for a character").GetTransform();
    }
    Engine::Animation::Animation* Animator() const { return _animator.Get(); }

    // Plays the tile's animation as authored; nothing disables it again.
    void Rotate();

private:
    Engine::Ref<Engine::Animation::Animation> _animator;
    Engine::Ref<Engine::SceneObject> _pivotForCharacter;
};

// On the root of every figure template, enemies and the defender alike.
class CharacterBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Animation::Animator* animator) { _animator = animator; }
    Engine::Animation::Animator* Animator() const { return _animator.Get(); }

    // The figure's authored animation from its start, each time.
    void PlayAnimation();
    // The pose of a figure that took a hit and lives on.
    void PlayHit();

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
};

// Marks the root of an obstacle template.
class ObstacleBehaviour : public Engine::Component {};

// Tilts and lifts the tile's model while the tile's animation plays: a dying wobble.
class HexWobbleBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Animation::Animation* animation, Engine::SceneObject* model) {
        _animation = animation;
        _model = model;
        _resting = false;
    }
    // Degrees of the first swing and metres of the lift.
    float Amplitude = 14.0f;
    float Lift = 0.12f;
    float Swings = 3.0f;

    void LateUpdate() override;

private:
    Engine::Ref<Engine::Animation::Animation> _animation;
    Engine::Ref<Engine::SceneObject> _model;
    // The model was put at rest and nothing moved it since: only this behaviour moves it, and
    // putting it there again every frame made every tile's collider be looked at every step.
    bool _resting = false;
};

// Squashes and hops the figure's model through its animator's "Action" state, lets it breathe
// in "Idle", shakes it for a while after a hit, and turns it to face the way the figure moves.
class FigureMotionBehaviour : public Engine::Component {
public:
    static constexpr const char* ActionState = "Action";
    static constexpr const char* IdleState = "Idle";
    static constexpr float HitSeconds = 0.6f;

    void SetTemplateFields(Engine::Animation::Animator* animator, Engine::SceneObject* model) {
        _animator = animator;
        _model = model;
    }
    float HopHeight = 0.35f;
    // The model's face looks along -X; the yaw in degrees it shows before it first moves.
    float FacingYaw = 0.0f;
    // Degrees a second the model turns toward a new heading.
    float TurnSpeed = 720.0f;

    void OnEnable() override;
    void LateUpdate() override;
    float CurrentYaw() const { return _yaw; }
    void ShowHit() { _hitRemaining = HitSeconds; }
    bool IsShowingHit() const { return _hitRemaining > 0.0f; }

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Engine::SceneObject> _model;
    glm::vec3 _lastPosition{0.0f};
    bool _hasLastPosition = false;
    float _yaw = 0.0f;
    float _targetYaw = 0.0f;
    bool _yawSet = false;
    float _hitRemaining = 0.0f;
};

} // namespace Games::Marrowby::Behaviours

GAMEHOST_TYPE_NAME(Games::Marrowby::Behaviours::HexBehaviour, "Games.Marrowby.Behaviours.HexBehaviour", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Behaviours::CharacterBehaviour, "Games.Marrowby.Behaviours.CharacterBehaviour", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Behaviours::ObstacleBehaviour, "Games.Marrowby.Behaviours.ObstacleBehaviour", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Behaviours::HexWobbleBehaviour, "Games.Marrowby.Behaviours.HexWobbleBehaviour", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Behaviours::FigureMotionBehaviour, "Games.Marrowby.Behaviours.FigureMotionBehaviour",
                   "Marrowby");
