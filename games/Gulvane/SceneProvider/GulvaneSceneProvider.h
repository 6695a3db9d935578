#pragma once
// The scene's references for the arena's logic: the camera whose yaw turns the joystick, the
// spawn and wandering volumes, the hole-and-henhouse groups (group 0 is the player's) and the
// materials whose copies receive the hole positions.
#include <memory>
#include <vector>

#include "engine/assets/AssetTypes.h"
#include "engine/base/TypeName.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "support/volumes/VolumeBehaviour.h"

namespace Games::Gulvane::Behaviours {
class HoleBehaviour;
class HenhouseFacilityBehaviour;
} // namespace Games::Gulvane::Behaviours

namespace Games::Gulvane::SceneProvider {

using VolumeBehaviour = Volumes::Runtime::Behaviours::VolumeBehaviour;

struct Group {
    Engine::Ref<Behaviours::HoleBehaviour> HoleBehaviour;
    Engine::Ref<Behaviours::HenhouseFacilityBehaviour> HenhouseFacilityBehaviour;
};

class GulvaneSceneProvider : public Engine::Component {
public:
    // Scene set-up.
    void SetTemplateFields(Engine::Render::Camera* camera, VolumeBehaviour* volumeSpawnChicken, VolumeBehaviour* volumeMainField,
                           std::vector<Group> groups, std::vector<std::shared_ptr<const Engine::Assets::Material>> materials) {
        _camera = camera;
        _volumeSpawnChicken = volumeSpawnChicken;
        _volumeMainField = volumeMainField;
        Groups = std::move(groups);
        Materials = std::move(materials);
    }

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    VolumeBehaviour* VolumeSpawnChicken() const { return _volumeSpawnChicken.Get(); }
    VolumeBehaviour* VolumeMainField() const { return _volumeMainField.Get(); }

    std::vector<Group> Groups;
    std::vector<std::shared_ptr<const Engine::Assets::Material>> Materials;

private:
    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<VolumeBehaviour> _volumeSpawnChicken;
    Engine::Ref<VolumeBehaviour> _volumeMainField;
};

} // namespace Games::Gulvane::SceneProvider

GAMEHOST_TYPE_NAME(Games::Gulvane::SceneProvider::GulvaneSceneProvider, "Games.Gulvane.SceneProvider.GulvaneSceneProvider", "Gulvane");
