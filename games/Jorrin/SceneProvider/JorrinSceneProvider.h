/*
 * Holds the scene objects that Jorrin's logic works with. Scene set-up passes them in through
 * SetTemplateFields, and the getters then read them back. The two pivots come back as references
 * through Required, so they are treated as mandatory; the camera and the drop plane come back as
 * plain pointers that a caller has to test.
 */
#pragma once
// The scene's references for Jorrin's logic: the camera through which finger rays are cast, the
// drop plane they meet, the parents of the level's form and of its reference model, and the
// particle systems a debug key starts.
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/base/TypeName.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/TouchPlane.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Games::Jorrin::SceneProvider {

class JorrinSceneProvider : public Engine::Component {
public:
    struct Parts {
        Engine::Render::Camera* Camera = nullptr;
        Engine::Input::TouchPlane* PlaneForDrop = nullptr;
        Engine::SceneObject* PivotForm = nullptr;
        Engine::SceneObject* PivotFormRef = nullptr;
        std::vector<Engine::Particles::ParticleSystem*> ParticleSystems;
    };

    // Scene set-up.
    void SetTemplateFields(const Parts& parts) {
        _camera = parts.Camera;
        _planeForDrop = parts.PlaneForDrop;
        _pivotForm = parts.PivotForm;
        _pivotFormRef = parts.PivotFormRef;
        // Clearing first makes a second call replace the list: two systems set twice leave two
        // entries, not four.
        _particleSystems.clear();
        for (auto* system : parts.ParticleSystems) _particleSystems.emplace_back(system);
    }

    // Null until SetTemplateFields has run, and afterwards too if Parts left its default in place.
    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    Engine::Input::TouchPlane* PlaneForDrop() const { return _planeForDrop.Get(); }
    Engine::SceneObject& PivotForm() const { return Required(_pivotForm, "PivotForm"); }
    Engine::SceneObject& PivotFormRef() const { return Required(_pivotFormRef, "PivotFormRef"); }
    const std::vector<Engine::Ref<Engine::Particles::ParticleSystem>>& ParticleSystems() const { return _particleSystems; }

private:
    // Puts the pivot's name into the failure message, such as "The scene has no PivotForm". The
    // joined string is a temporary that lives until the whole return expression is evaluated, so
    // the pointer from c_str() is valid during the Deref call.
    static Engine::SceneObject& Required(const Engine::Ref<Engine::SceneObject>& pivot, const char* name) {
        return Engine::Deref(pivot.Get(), (std::string("The scene has no ") + name).c_str());
    }

    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::Input::TouchPlane> _planeForDrop;
    Engine::Ref<Engine::SceneObject> _pivotForm;
    Engine::Ref<Engine::SceneObject> _pivotFormRef;
    std::vector<Engine::Ref<Engine::Particles::ParticleSystem>> _particleSystems;
};

} // namespace Games::Jorrin::SceneProvider

GAMEHOST_TYPE_NAME(Games::Jorrin::SceneProvider::JorrinSceneProvider, "Games.Jorrin.SceneProvider.JorrinSceneProvider", "Jorrin");
