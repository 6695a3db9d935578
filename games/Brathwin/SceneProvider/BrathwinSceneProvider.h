/*
 * Hands out scene objects that are wired in through SetTemplateFields, and splits them by how a
 * missing one is treated. The two cameras and the move plane come back as pointers that may be
 * null, so the caller has to check them. The pivots and shelf places come back as Transform
 * references, and asking for an absent one fails with a message naming it. Each getter looks at
 * its Ref again on every call, so a lost object shows up at the next use, not during set-up.
 */
#pragma once
// The scene's references for Brathwin's logic: the camera through which finger rays are cast,
// the plane the dragged pack moves on, the points where jars and packs are made, poured and
// returned, the shelf places and the virtual camera on the shelf.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/base/TypeName.h"
#include "engine/render/Camera.h"
#include "engine/render/TouchPlane.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Games::Brathwin::SceneProvider {

class BrathwinSceneProvider : public Engine::Component {
public:
    // Carries the wiring into SetTemplateFields and is not kept afterwards. A field left null is
    // accepted there and shows only when its getter is called.
    struct Parts {
        Engine::Render::Camera* Camera = nullptr;
        Engine::Input::TouchPlane* PlaneForMove = nullptr;
        Engine::SceneObject* PivotJarBirth = nullptr;
        Engine::SceneObject* PivotPackBirth = nullptr;
        Engine::SceneObject* PivotJarSpilling = nullptr;
        Engine::SceneObject* PivotPackSpilling = nullptr;
        std::vector<Engine::SceneObject*> PivotShelfJarPlaces;
        Engine::Render::VirtualCamera* ShelfCamera = nullptr;
    };

    // Scene set-up.
    void SetTemplateFields(const Parts& parts) {
        _camera = parts.Camera;
        _planeForMove = parts.PlaneForMove;
        _pivotJarBirth = parts.PivotJarBirth;
        _pivotPackBirth = parts.PivotPackBirth;
        _pivotJarSpilling = parts.PivotJarSpilling;
        _pivotPackSpilling = parts.PivotPackSpilling;
        // Clearing first makes a second call replace the places: three old and three new ones
        // leave 3, not 6. Null entries are kept, so the places after them keep their index.
        _pivotShelfJarPlaces.clear();
        for (auto* place : parts.PivotShelfJarPlaces) _pivotShelfJarPlaces.emplace_back(place);
        _shelfCamera = parts.ShelfCamera;
    }

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    Engine::Input::TouchPlane* PlaneForMove() const { return _planeForMove.Get(); }
    Engine::Transform& PivotJarBirth() const { return Required(_pivotJarBirth, "PivotJarBirth"); }
    Engine::Transform& PivotPackBirth() const { return Required(_pivotPackBirth, "PivotPackBirth"); }
    Engine::Transform& PivotJarSpilling() const { return Required(_pivotJarSpilling, "PivotJarSpilling"); }
    Engine::Transform& PivotPackSpilling() const { return Required(_pivotPackSpilling, "PivotPackSpilling"); }
    // Counts slots, including those whose object is null or gone, so an index below this number
    // can still make PivotShelfJarPlace throw.
    std::int32_t ShelfPlaceCount() const { return static_cast<std::int32_t>(_pivotShelfJarPlaces.size()); }
    // A checked index: outside the places (or a place that is gone) fails with
    // ArgumentOutOfRangeException naming it.
    Engine::Transform& PivotShelfJarPlace(std::int32_t index) const {
        // The range tests must stay ahead of the element read. With 3 places, -1 and 3 throw
        // without touching the vector, while 2 goes on to the null test.
        if (index < 0 || index >= ShelfPlaceCount() || !_pivotShelfJarPlaces[static_cast<std::size_t>(index)].Get()) {
            throw Engine::ArgumentOutOfRangeException("ShelfPivotIndex", "Shelf place " + std::to_string(index) +
                                                                             " is not one of the " + std::to_string(ShelfPlaceCount()) +
                                                                             " places of the shelf");
        }
        return _pivotShelfJarPlaces[static_cast<std::size_t>(index)].Get()->GetTransform();
    }
    Engine::Render::VirtualCamera* ShelfCamera() const { return _shelfCamera.Get(); }

private:
    // The joined message is a temporary that lives until the end of the full expression, long
    // enough for Deref to read it; keeping its c_str() in a variable beforehand would leave a
    // dangling pointer.
    static Engine::Transform& Required(const Engine::Ref<Engine::SceneObject>& pivot, const char* name) {
        return Engine::Deref(pivot.Get(), (std::string("The scene has no ") + name).c_str()).GetTransform();
    }

    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::Input::TouchPlane> _planeForMove;
    Engine::Ref<Engine::SceneObject> _pivotJarBirth;
    Engine::Ref<Engine::SceneObject> _pivotPackBirth;
    Engine::Ref<Engine::SceneObject> _pivotJarSpilling;
    Engine::Ref<Engine::SceneObject> _pivotPackSpilling;
    // The order given in Parts is the shelf index that callers pass.
    std::vector<Engine::Ref<Engine::SceneObject>> _pivotShelfJarPlaces;
    Engine::Ref<Engine::Render::VirtualCamera> _shelfCamera;
};

} // namespace Games::Brathwin::SceneProvider

GAMEHOST_TYPE_NAME(Games::Brathwin::SceneProvider::BrathwinSceneProvider, "Games.Brathwin.SceneProvider.BrathwinSceneProvider",
                   "Brathwin");
