#pragma once
// Paths and render layers of scene objects.
#include <string>
#include <string_view>

#include "engine/scene/SceneObject.h"

namespace Core::Runtime::Helpers {

class SceneObjectExtensions {
public:
    // The names from the root down to the object, joined by "/".
    static std::string HeirarchyPath(const Engine::SceneObject& object);

    // Sets the layer of the object and of every descendant, parents before children, children
    // in order. A layer outside 0 .. 31 is refused with ArgumentOutOfRangeException and a name
    // no layer has with ArgumentException; then nothing changes.
    static void SetLayerRecursively(Engine::SceneObject& object, int layer);
    static void SetLayerRecursively(Engine::SceneObject& object, std::string_view layerName);
};

} // namespace Core::Runtime::Helpers
