#pragma once
// The scene's references for Vextrane's logic: the camera that renders the scene, the kill and
// bullet virtual cameras, the point the kill camera frames and the player's rifle.
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/base/TypeName.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/Vextrane/Behaviours/Behaviours.h"

namespace Games::Vextrane::SceneProvider {

class VextraneSceneProvider : public Engine::Component {
public:
    struct Parts {
        Engine::Render::Camera* MainCamera = nullptr;
        Engine::Render::VirtualCamera* KillcamCamera = nullptr;
        Engine::Render::VirtualCamera* BulletCamera = nullptr;
        Engine::SceneObject* TransformKillcamTargetGroup = nullptr;
        Behaviours::PlayerWeaponBehaviour* PlayerWeapon = nullptr;
    };

    void SetTemplateFields(const Parts& parts) {
        _mainCamera = parts.MainCamera;
        _killcamCamera = parts.KillcamCamera;
        _bulletCamera = parts.BulletCamera;
        _transformKillcamTargetGroup = parts.TransformKillcamTargetGroup;
        _playerWeapon = parts.PlayerWeapon;
    }

    // Each checked: a reference the scene lacks fails with InvalidOperationException naming it.
    Engine::Render::Camera& MainCamera() const { return Required(_mainCamera.Get(), "MainCamera"); }
    Engine::Render::VirtualCamera& KillcamCamera() const { return Required(_killcamCamera.Get(), "KillcamCamera"); }
    Engine::Render::VirtualCamera& BulletCamera() const { return Required(_bulletCamera.Get(), "BulletCamera"); }
    Engine::Transform& TransformKillcamTargetGroup() const {
        return Required(_transformKillcamTargetGroup.Get(), "TransformKillcamTargetGroup").GetTransform();
    }
    Behaviours::PlayerWeaponBehaviour& PlayerWeapon() const { return Required(_playerWeapon.Get(), "PlayerWeapon"); }
    // The rifle's virtual camera, whose transform is the player's eye.
    Engine::Render::VirtualCamera& RifleCamera() const { return Required(PlayerWeapon().Camera(), "PlayerWeapon.Camera"); }

private:
    template <class T>
    static T& Required(T* part, const char* name) {
        return Engine::Deref(part, (std::string("The scene has no ") + name).c_str());
    }

    Engine::Ref<Engine::Render::Camera> _mainCamera;
    Engine::Ref<Engine::Render::VirtualCamera> _killcamCamera;
    Engine::Ref<Engine::Render::VirtualCamera> _bulletCamera;
    Engine::Ref<Engine::SceneObject> _transformKillcamTargetGroup;
    Engine::Ref<Behaviours::PlayerWeaponBehaviour> _playerWeapon;
};

} // namespace Games::Vextrane::SceneProvider

GAMEHOST_TYPE_NAME(Games::Vextrane::SceneProvider::VextraneSceneProvider, "Games.Vextrane.SceneProvider.VextraneSceneProvider",
                   "Vextrane");
