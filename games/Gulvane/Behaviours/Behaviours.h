#pragma once
// The scene components of the arena: the hole (a spinning rim, its two triggers, its label and
// fill), the henhouse (its area trigger, its cage and its steal point), the chicken of the
// template "Chicken", and the small follower that keeps a hole's label over it on the screen.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/enginetools/bypassers/TriggerBypasser.h"
#include "engine/animation/Animator.h"
#include "engine/base/TypeName.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "support/volumes/VolumeBehaviour.h"

namespace Games::Gulvane::Behaviours {

using TriggerBypasser = Core::Runtime::EngineTools::Bypassers::TriggerBypasser;
using VolumeBehaviour = Volumes::Runtime::Behaviours::VolumeBehaviour;

class HoleBehaviour : public Engine::Component {
public:
    // Scene set-up.
    void SetTemplateFields(Engine::SceneObject* holeMesh, float rotationSpeed, Engine::Ui::Text* labelName,
                           Engine::Ui::Image* imageProgressbarFill, TriggerBypasser* triggerNotifySuckBypasser,
                           TriggerBypasser* triggerSuckBypasser) {
        _holeMesh = holeMesh;
        _rotationSpeed = rotationSpeed;
        _labelName = labelName;
        _imageProgressbarFill = imageProgressbarFill;
        _triggerNotifySuckBypasser = triggerNotifySuckBypasser;
        _triggerSuckBypasser = triggerSuckBypasser;
    }

    // The outer, scaring trigger and the inner, swallowing one.
    TriggerBypasser& TriggerNotifySuckBypasser() const;
    TriggerBypasser& TriggerSuckBypasser() const;
    Engine::Ui::Text* LabelName() const { return _labelName.Get(); }
    Engine::Ui::Image* ImageProgressbarFill() const { return _imageProgressbarFill.Get(); }
    float RotationSpeed() const { return _rotationSpeed; }

    void SetName(const std::string& name);
    void SetProgress(float progress);

    // Turns the rim about its own vertical axis.
    void Update() override;

private:
    Engine::Ref<Engine::SceneObject> _holeMesh;
    float _rotationSpeed = 0.0f;
    Engine::Ref<Engine::Ui::Text> _labelName;
    Engine::Ref<Engine::Ui::Image> _imageProgressbarFill;
    Engine::Ref<TriggerBypasser> _triggerNotifySuckBypasser;
    Engine::Ref<TriggerBypasser> _triggerSuckBypasser;
};

class HenhouseFacilityBehaviour : public Engine::Component {
public:
    void SetTemplateFields(TriggerBypasser* trigger, VolumeBehaviour* cageZone, Engine::SceneObject* pointSteal) {
        _trigger = trigger;
        _cageZone = cageZone;
        _pointSteal = pointSteal;
    }

    TriggerBypasser& Trigger() const;
    VolumeBehaviour& CageZone() const;
    Engine::Transform& PointSteal() const;

private:
    Engine::Ref<TriggerBypasser> _trigger;
    Engine::Ref<VolumeBehaviour> _cageZone;
    Engine::Ref<Engine::SceneObject> _pointSteal;
};

class ChickenBehaviour : public Engine::Component {
public:
    static constexpr const char* RunParameter = "Run";

    void SetTemplateFields(Engine::Animation::Animator* animator, Engine::Particles::ParticleSystem* particleFeathers,
                           float fearEffectTime, float featherMultiplierAtFear) {
        _animator = animator;
        _particleFeathers = particleFeathers;
        _fearEffectTime = fearEffectTime;
        _featherMultiplierAtFear = featherMultiplierAtFear;
    }

    // Every collider of the chicken and its children, inactive ones included.
    void SetPhysicsEnabled(bool enabled);
    void SetRunAnimation(bool runEnabled);
    void FearChicken();
    float FearTime() const { return _fearTime; }
    void SetFearTime(float time) { _fearTime = time; }
    Engine::Animation::Animator* Animator() const { return _animator.Get(); }
    Engine::Particles::ParticleSystem* Feathers() const { return _particleFeathers.Get(); }

    // Puts the animator out of step with the other chickens.
    void OnCreate() override;
    // The feather burst of a scare, fading out over the fear effect time.
    void Update() override;

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Engine::Particles::ParticleSystem> _particleFeathers;
    float _fearEffectTime = 1.0f;
    float _featherMultiplierAtFear = 1.0f;
    float _fearTime = -100.0f;
    bool _started = false;
};

// Poses the chicken's model from its animator: a quick bob while "Run" plays, a slow peck
// otherwise.
class ChickenMotionBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Animation::Animator* animator, Engine::SceneObject* model) {
        _animator = animator;
        _model = model;
    }
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Engine::SceneObject> _model;
};

// Keeps a screen-space element over a point of the scene: each late update it puts its
// rectangle at the camera's screen point of the target plus a fixed offset in pixels, and hides
// its graphics while the point is behind the camera.
class ScreenFollowerBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Render::Camera* camera, Engine::SceneObject* target, glm::vec3 worldOffset) {
        _camera = camera;
        _target = target;
        _worldOffset = worldOffset;
    }
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::SceneObject> _target;
    glm::vec3 _worldOffset{0.0f};
};

} // namespace Games::Gulvane::Behaviours

GAMEHOST_TYPE_NAME(Games::Gulvane::Behaviours::HoleBehaviour, "Games.Gulvane.Behaviours.HoleBehaviour", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Behaviours::HenhouseFacilityBehaviour, "Games.Gulvane.Behaviours.HenhouseFacilityBehaviour", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Behaviours::ChickenBehaviour, "Games.Gulvane.Behaviours.ChickenBehaviour", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Behaviours::ChickenMotionBehaviour, "Games.Gulvane.Behaviours.ChickenMotionBehaviour", "Gulvane");
GAMEHOST_TYPE_NAME(Games::Gulvane::Behaviours::ScreenFollowerBehaviour, "Games.Gulvane.Behaviours.ScreenFollowerBehaviour", "Gulvane");
