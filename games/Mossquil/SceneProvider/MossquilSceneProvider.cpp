/*
 * Gathers what the game's managers need from the scene: set-up hands over single references and
 * the dirt areas, and creation collects the puddles. Getters that return a reference pass through
 * Deref with a message naming the missing part, while the pointer getters in the header hand back
 * what the stored reference gives.
 */
#include "games/Mossquil/SceneProvider/MossquilSceneProvider.h"

#include "engine/base/Exceptions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Games::Mossquil::SceneProvider {

void MossquilSceneProvider::SetTemplateFields(const Fields& fields) {
    _camera = fields.Camera;
    _characterRoot = fields.CharacterRoot;
    _characterSpawn = fields.CharacterSpawn;
    _characterAnimator = fields.CharacterAnimator;
    _volumeCash = fields.VolumeCash;
    _trashFacility = fields.TrashFacility;
    _upgradeFacility = fields.UpgradeFacility;
    // Clearing first makes a second call replace the dirt list instead of extending it; the given
    // order is kept.
    _dirtBehaviours.clear();
    for (auto* dirt : fields.DirtBehaviours) _dirtBehaviours.emplace_back(dirt);
}

void MossquilSceneProvider::OnCreate() {
    // The list starts empty, so a repeated call makes no duplicates, and without a scene it stays
    // empty.
    _puddleBehaviours.clear();
    auto* scene = GetSceneObject().GetScene();
    if (!scene) return;
    // The walk happens once per call, so a puddle added to the scene later is not picked up by it.
    for (auto* root : scene->RootObjects())
        for (auto* puddle : root->GetComponentsInChildren<Behaviours::PuddleBehaviour>(false)) _puddleBehaviours.emplace_back(puddle);
}

Engine::Transform& MossquilSceneProvider::TransformCharacterRoot() const {
    return Engine::Deref(_characterRoot.Get(), "The scene has no vehicle root").GetTransform();
}

Engine::Transform& MossquilSceneProvider::TransformCharacterSpawn() const {
    return Engine::Deref(_characterSpawn.Get(), "The scene has no vehicle spawn point").GetTransform();
}

VolumeBehaviour& MossquilSceneProvider::VolumeBehaviourCash() const {
    return Engine::Deref(_volumeCash.Get(), "The scene has no cash area");
}

Behaviours::TrashFacilityBehaviour& MossquilSceneProvider::TrashFacility() const {
    return Engine::Deref(_trashFacility.Get(), "The scene has no trash facility");
}

Behaviours::UpgradeFacilityBehaviour& MossquilSceneProvider::UpgradeFacility() const {
    return Engine::Deref(_upgradeFacility.Get(), "The scene has no upgrade station");
}

} // namespace Games::Mossquil::SceneProvider
