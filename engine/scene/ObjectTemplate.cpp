#include "engine/scene/ObjectTemplate.h"

#include "engine/scene/Scene.h"

namespace Engine {

SceneObject* ObjectTemplate::Instantiate(SceneObject* parent) const {
    SceneObject* root = nullptr;
    try {
        ConstructionScope construction;
        root = SceneObject::Create(_name, parent);
        if (_builder) _builder(*root);
    } catch (...) {
        // A half-built instance must not linger in the scene.
        if (root) DestroyImmediate(root);
        throw;
    }
    return root;
}

} // namespace Engine
