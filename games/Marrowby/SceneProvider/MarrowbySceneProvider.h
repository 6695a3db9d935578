#pragma once
// The scene's references for Marrowby's logic: the camera that renders the field and through which
// taps are cast, and the close-up virtual camera on the defender.
#include "engine/base/TypeName.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Games::Marrowby::SceneProvider {

class MarrowbySceneProvider : public Engine::Component {
public:
    // Scene set-up.
    void SetTemplateFields(Engine::Render::Camera* camera, Engine::Render::VirtualCamera* virtualCameraMarrowby) {
        _camera = camera;
        _virtualCameraMarrowby = virtualCameraMarrowby;
    }

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    Engine::Render::VirtualCamera* VirtualCameraMarrowby() const { return _virtualCameraMarrowby.Get(); }

private:
    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::Render::VirtualCamera> _virtualCameraMarrowby;
};

} // namespace Games::Marrowby::SceneProvider

GAMEHOST_TYPE_NAME(Games::Marrowby::SceneProvider::MarrowbySceneProvider, "Games.Marrowby.SceneProvider.MarrowbySceneProvider",
                   "Marrowby");
