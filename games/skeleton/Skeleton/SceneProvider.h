#pragma once
// The scene component through which module code reaches the objects of the module's scene; the
// scene step binds the scene's instance in DependencyScope::Game. The skeleton's scene holds
// one reference, the camera (the scene's camera object).
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Games::Skeleton::SceneProvider {

class SceneProviderBase : public Engine::Component {
public:
    // Scene set-up.
    void SetTemplateFields(Engine::SceneObject* camera) { _camera = camera; }

    Engine::SceneObject* Camera() const { return _camera.Get(); }

protected:
    Engine::Ref<Engine::SceneObject> _camera;
};

// A provider whose camera may also be replaced at run time.
template <class M>
class ModuleSceneProvider : public SceneProviderBase {
public:
    void SetCamera(Engine::SceneObject* camera) { _camera = camera; }
};

} // namespace Games::Skeleton::SceneProvider
