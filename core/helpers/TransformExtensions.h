#pragma once
// Small jobs on transforms: snapping positions to whole numbers, emptying a parent, making a
// child with a component.
#include <string>

#include "engine/scene/SceneObject.h"

namespace Core::Runtime::Helpers {

class TransformExtensions {
public:
    // Rounds each local position coordinate to the nearest whole number, halves to even
    // (2.5 gives 2, 3.5 gives 4); with includeChildren every descendant too.
    static void RoundPosition(Engine::Transform& transform, bool includeChildren);

    // Moves current directly before (or after) target among target's siblings, into target's
    // parent first (keeping its world position) when it is elsewhere.
    static void SetTransformAfterOrBefore(Engine::Transform& current, Engine::Transform& target, bool isBefore);

    // Destroys every child of parent, the last first: at once, or at the end of the frame.
    static void DestroyChildren(Engine::Transform& parent, bool immediately);

    // A new object of that name under parent, with a new T on it. The object is made under
    // parent, so T's creation hooks already see it there.
    template <class T>
    static T* CreateObjectWithComponent(Engine::Transform& parent, std::string name) {
        auto* object = Engine::SceneObject::Create(std::move(name), &parent.GetSceneObject());
        return object->AddComponent<T>();
    }
};

} // namespace Core::Runtime::Helpers
