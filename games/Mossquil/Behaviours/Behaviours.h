#pragma once
// The scene components of the cleaning game: dirt areas and puddles that ask for trash, the
// trash item, the vehicle (suction trigger, effect, bin volume, roof), the two stations and the
// cash pile; and the scene's own helpers (the roof's pose, the layer rules of the suction).
#include <utility>
#include <vector>

#include "core/enginetools/bypassers/TriggerBypasser.h"
#include "engine/animation/Animator.h"
#include "engine/base/TypeName.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/volumes/VolumeBehaviour.h"

namespace Games::Mossquil::Behaviours {

using TriggerBypasser = Core::Runtime::EngineTools::Bypassers::TriggerBypasser;
using VolumeBehaviour = Volumes::Runtime::Behaviours::VolumeBehaviour;

class DirtBehaviour : public Engine::Component {
public:
    void SetTemplateFields(VolumeBehaviour* volume, std::int32_t itemsToGenerate) {
        _volumeBehaviour = volume;
        ItemsToGenerate = itemsToGenerate;
    }
    VolumeBehaviour& Volume() const;

    std::int32_t ItemsToGenerate = 0;

private:
    Engine::Ref<VolumeBehaviour> _volumeBehaviour;
};

class PuddleBehaviour : public Engine::Component {
public:
    static constexpr float SmallestScale = 0.2f;

    void SetTemplateFields(Engine::SceneObject* visual, VolumeBehaviour* volume, std::int32_t itemsToGenerate) {
        _transformVisual = visual;
        _volumeBehaviour = volume;
        ItemsToGenerate = itemsToGenerate;
    }
    VolumeBehaviour& Volume() const;
    float Level() const { return _level; }

    // Adds to the level (clamped to 0..1) and shrinks the visual with it; whether it is all gone.
    bool UpdateLevel(float amount);

    std::int32_t ItemsToGenerate = 0;

private:
    Engine::Ref<Engine::SceneObject> _transformVisual;
    Engine::Ref<VolumeBehaviour> _volumeBehaviour;
    float _level = 0.0f;
};

class TrashBehaviour : public Engine::Component {
public:
    // The body of its own object and every collider of its object and below, at once, so that
    // no later physics step sees the item again.
    void RemovePhysics();

    bool BigObject = false;
};

class CarpetCharacterBehaviour : public Engine::Component {
public:
    static constexpr const char* RoofOpenedName = "RoofOpened";
    static int RoofOpened();

    void SetTemplateFields(std::vector<Engine::Particles::ParticleSystem*> particles, TriggerBypasser* sucker,
                           Engine::Render::MeshRenderer* meshRendererSucker, VolumeBehaviour* volumeTrashBin,
                           Engine::Animation::Animator* roofAnimator) {
        Particles.clear();
        for (auto* system : particles) Particles.emplace_back(system);
        _triggerBypasserSucker = sucker;
        _meshRendererSucker = meshRendererSucker;
        _volumeTrashBin = volumeTrashBin;
        _roofAnimator = roofAnimator;
    }

    TriggerBypasser& TriggerBypasserSucker() const;
    Engine::Render::MeshRenderer* MeshRendererSucker() const { return _meshRendererSucker.Get(); }
    VolumeBehaviour& VolumeTrashBin() const;
    Engine::Animation::Animator* RoofAnimator() const { return _roofAnimator.Get(); }

    void OpenRoof();
    void CloseRoof();

    std::vector<Engine::Ref<Engine::Particles::ParticleSystem>> Particles;

private:
    Engine::Ref<TriggerBypasser> _triggerBypasserSucker;
    Engine::Ref<Engine::Render::MeshRenderer> _meshRendererSucker;
    Engine::Ref<VolumeBehaviour> _volumeTrashBin;
    Engine::Ref<Engine::Animation::Animator> _roofAnimator;
};

class UpgradeFacilityBehaviour : public Engine::Component {
public:
    void SetTemplateFields(TriggerBypasser* trigger) { _triggerBypasser = trigger; }
    TriggerBypasser& Trigger() const;

private:
    Engine::Ref<TriggerBypasser> _triggerBypasser;
};

class TrashFacilityBehaviour : public Engine::Component {
public:
    void SetTemplateFields(TriggerBypasser* trigger, Engine::SceneObject* pivotTrash) {
        _triggerBypasser = trigger;
        _pivotTrash = pivotTrash;
    }
    TriggerBypasser& Trigger() const;
    Engine::Transform& PivotTrash() const;

private:
    Engine::Ref<TriggerBypasser> _triggerBypasser;
    Engine::Ref<Engine::SceneObject> _pivotTrash;
};

class CashBehaviour : public Engine::Component {
public:
    void SetTemplateFields(TriggerBypasser* trigger) { _triggerBypasser = trigger; }
    TriggerBypasser& Trigger() const;

private:
    Engine::Ref<TriggerBypasser> _triggerBypasser;
};

// Turns the roof lid about its hinge from the animator's state: up while "Opened" plays,
// down while "Closed" plays, over the state's length.
class RoofPoseBehaviour : public Engine::Component {
public:
    static constexpr const char* OpenedState = "Opened";
    static constexpr const char* ClosedState = "Closed";

    void SetTemplateFields(Engine::Animation::Animator* animator, Engine::SceneObject* lid, float openAngle) {
        _animator = animator;
        _lid = lid;
        _openAngle = openAngle;
    }
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Engine::SceneObject> _lid;
    float _openAngle = 0.0f;
};

// Pairs of collision layers that ignore each other while the scene is loaded; the matrix is the
// world's, so leaving the scene gives the pairs back.
class CollisionLayerRules : public Engine::Component {
public:
    // Applies the pairs at once; a pair that was already ignored is left to whoever set it.
    void SetTemplateFields(const std::vector<std::pair<int, int>>& ignoredPairs);
    void OnDestroy() override;

private:
    std::vector<std::pair<int, int>> _applied;
};

} // namespace Games::Mossquil::Behaviours

GAMEHOST_TYPE_NAME(Games::Mossquil::Behaviours::DirtBehaviour, "Games.Mossquil.Behaviours.DirtBehaviour", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Behaviours::PuddleBehaviour, "Games.Mossquil.Behaviours.PuddleBehaviour", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Behaviours::TrashBehaviour, "Games.Mossquil.Behaviours.TrashBehaviour", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Behaviours::CarpetCharacterBehaviour, "Games.Mossquil.Behaviours.CarpetCharacterBehaviour", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Behaviours::UpgradeFacilityBehaviour, "Games.Mossquil.Behaviours.UpgradeFacilityBehaviour", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Behaviours::TrashFacilityBehaviour, "Games.Mossquil.Behaviours.TrashFacilityBehaviour", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Behaviours::CashBehaviour, "Games.Mossquil.Behaviours.CashBehaviour", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Behaviours::RoofPoseBehaviour, "Games.Mossquil.Behaviours.RoofPoseBehaviour", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Behaviours::CollisionLayerRules, "Games.Mossquil.Behaviours.CollisionLayerRules", "Mossquil");
