/*
 * Rounds local positions, destroys children and reorders siblings. Each job works directly on the
 * transforms it is given, and the recursive rounding goes through the scene object's hierarchy
 * walk.
 */
#include "core/helpers/TransformExtensions.h"

#include <cmath>

namespace Core::Runtime::Helpers {

namespace {

void Round(Engine::Transform& transform) {
    glm::vec3 position = transform.LocalPosition();
    // nearbyint rounds halves to even in the default rounding mode.
    transform.SetLocalPosition({std::nearbyint(position.x), std::nearbyint(position.y), std::nearbyint(position.z)});
}

} // namespace

void TransformExtensions::RoundPosition(Engine::Transform& transform, bool includeChildren) {
    if (!includeChildren) {
        Round(transform);
        return;
    }
    transform.GetSceneObject().ForEachInHierarchy([](Engine::SceneObject& object) { Round(object.GetTransform()); });
}

void TransformExtensions::DestroyChildren(Engine::Transform& parent, bool immediately) {
    // Counting down keeps the remaining indexes valid when an immediate destruction shortens the
    // child list.
    for (int i = parent.ChildCount() - 1; i >= 0; --i) {
        auto& child = parent.GetChild(i)->GetSceneObject();
        if (immediately) Engine::DestroyImmediate(&child);
        else Engine::Destroy(&child);
    }
}

void TransformExtensions::SetTransformAfterOrBefore(Engine::Transform& current, Engine::Transform& target, bool isBefore) {
    // Sibling indexes can be compared only under one parent, so this comes before they are read.
    if (current.Parent() != target.Parent()) current.SetParent(target.Parent(), true);
    int t = target.GetSiblingIndex();
    int c = current.GetSiblingIndex();
    int wanted = isBefore ? t - 1 : t + 1;
    if (wanted == c) return;
    // Taking current out from in front of target moves target down by one. Among A B C D, A goes
    // before C at index 1 but after C at index 2, and D goes before B at index 1.
    current.SetSiblingIndex((isBefore && t < c) || (!isBefore && c < t) ? t : wanted);
}

} // namespace Core::Runtime::Helpers
