#pragma once
// The scene's references for the cleaning game's managers: the camera, the vehicle root and
// the spawn point under it, the replacement animation, the cash area, both stations, the dirt
// areas in scene order and every active puddle of the scene.
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "games/Mossquil/Behaviours/Behaviours.h"
#include "support/sequences/NodwickAnimator.h"
#include "support/volumes/VolumeBehaviour.h"

namespace Games::Mossquil::SceneProvider {

using VolumeBehaviour = Volumes::Runtime::Behaviours::VolumeBehaviour;

class MossquilSceneProvider : public Engine::Component {
public:
    struct Fields {
        Engine::Render::Camera* Camera = nullptr;
        Engine::SceneObject* CharacterRoot = nullptr;
        Engine::SceneObject* CharacterSpawn = nullptr;
        NodwickAnimations::NodwickAnimator* CharacterAnimator = nullptr;
        VolumeBehaviour* VolumeCash = nullptr;
        Behaviours::TrashFacilityBehaviour* TrashFacility = nullptr;
        Behaviours::UpgradeFacilityBehaviour* UpgradeFacility = nullptr;
        std::vector<Behaviours::DirtBehaviour*> DirtBehaviours;
    };
    // Scene set-up.
    void SetTemplateFields(const Fields& fields);

    // Every active puddle of the provider's scene, when the provider is created.
    void OnCreate() override;

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    Engine::Transform& TransformCharacterRoot() const;
    Engine::Transform& TransformCharacterSpawn() const;
    NodwickAnimations::NodwickAnimator* CharacterAnimator() const { return _characterAnimator.Get(); }
    VolumeBehaviour& VolumeBehaviourCash() const;
    Behaviours::TrashFacilityBehaviour& TrashFacility() const;
    Behaviours::UpgradeFacilityBehaviour& UpgradeFacility() const;
    const std::vector<Engine::Ref<Behaviours::DirtBehaviour>>& DirtBehaviours() const { return _dirtBehaviours; }
    const std::vector<Engine::Ref<Behaviours::PuddleBehaviour>>& PuddleBehaviours() const { return _puddleBehaviours; }

private:
    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::SceneObject> _characterRoot;
    Engine::Ref<Engine::SceneObject> _characterSpawn;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _characterAnimator;
    Engine::Ref<VolumeBehaviour> _volumeCash;
    Engine::Ref<Behaviours::TrashFacilityBehaviour> _trashFacility;
    Engine::Ref<Behaviours::UpgradeFacilityBehaviour> _upgradeFacility;
    std::vector<Engine::Ref<Behaviours::DirtBehaviour>> _dirtBehaviours;
    std::vector<Engine::Ref<Behaviours::PuddleBehaviour>> _puddleBehaviours;
};

} // namespace Games::Mossquil::SceneProvider

GAMEHOST_TYPE_NAME(Games::Mossquil::SceneProvider::MossquilSceneProvider, "Games.Mossquil.SceneProvider.MossquilSceneProvider", "Mossquil");
