/*
 * Builds an object's path by following its parent links, and sets a render layer over a whole
 * hierarchy. The overload that takes a layer name only looks up the number and passes it on, so
 * the range check and the walk exist once.
 */
#include "core/helpers/SceneObjectExtensions.h"

#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/render/Layers.h"

namespace Core::Runtime::Helpers {

std::string SceneObjectExtensions::HeirarchyPath(const Engine::SceneObject& object) {
    std::vector<const Engine::SceneObject*> chain;
    // The walk meets the object first and the root last, which is why the names are read from the
    // back below.
    for (const auto* node = &object; node; node = node->Parent()) chain.push_back(node);
    std::string path;
    for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
        // The second test keeps the separator after a root with an empty name: its child "A" gives
        // "/A".
        if (!path.empty() || node != chain.rbegin()) path += '/';
        path += (*node)->Name();
    }
    return path;
}

void SceneObjectExtensions::SetLayerRecursively(Engine::SceneObject& object, int layer) {
    if (layer < 0 || layer >= Engine::Layers::Count) {
        throw Engine::ArgumentOutOfRangeException("layer", "A layer must be in the range [0...31], not " +
                                                               std::to_string(layer));
    }
    object.ForEachInHierarchy([layer](Engine::SceneObject& node) { node.SetLayer(layer); });
}

void SceneObjectExtensions::SetLayerRecursively(Engine::SceneObject& object, std::string_view layerName) {
    int layer = Engine::Layers::NameToLayer(layerName);
    if (layer < 0) throw Engine::ArgumentException("No layer is named '" + std::string(layerName) + "'", "layerName");
    SetLayerRecursively(object, layer);
}

} // namespace Core::Runtime::Helpers
