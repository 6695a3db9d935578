#pragma once
// The scene component through which the module reaches its scene: the camera that shows the
// boxes, the point at which the current level's box stands, and the plane onto which the 3D
// baskets are put under their strip widgets.
#include "engine/render/Camera.h"
#include "engine/render/TouchPlane.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Games::Pendrix::SceneProvider {

class PendrixSceneProvider : public Engine::Component {
public:
    // Scene set-up.
    void SetTemplateFields(Engine::Render::Camera* camera, Engine::SceneObject* pivotLunchBoxTower,
                           Engine::Input::TouchPlane* planeForBaskets) {
        _camera = camera;
        _pivotLunchBoxTower = pivotLunchBoxTower;
        _planeForBaskets = planeForBaskets;
    }

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    Engine::SceneObject* PivotLunchBoxTower() const { return _pivotLunchBoxTower.Get(); }
    Engine::Input::TouchPlane* PlaneForBaskets() const { return _planeForBaskets.Get(); }

private:
    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::SceneObject> _pivotLunchBoxTower;
    Engine::Ref<Engine::Input::TouchPlane> _planeForBaskets;
};

} // namespace Games::Pendrix::SceneProvider

GAMEHOST_TYPE_NAME(Games::Pendrix::SceneProvider::PendrixSceneProvider, "Games.Pendrix.SceneProvider.PendrixSceneProvider",
                   "Pendrix");
