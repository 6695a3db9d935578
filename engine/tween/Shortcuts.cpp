/*
 * Builds tweeners that animate transforms, rigid bodies, UI elements or a caller's own getter and
 * setter. Each object shortcut wraps its property in a pair of lambdas holding a Ref and passes
 * them to Make, which builds the core and ties it to a target and the life of an owner.
 * Single-axis moves share AxisMove and AnchorAxis, which rewrite one component of the current
 * position. The To overloads and ToAlpha go through MakeFree instead, which sets no target or
 * life.
 */
#include "engine/tween/Shortcuts.h"

#include <cmath>
#include <utility>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace Engine::Tweening {

namespace {

// The property's owner is held by a Ref: a tween never touches a destroyed object, and the
// transform is looked up at each step because an object may swap its transform for a
// RectTransform.
template <class T>
Tweener<T> Make(std::function<T()> getter, std::function<void(const T&)> setter, const T& endValue, float duration,
                const void* target, const Object& owner) {
    auto core = Detail::MakeTweenerCore<T>(std::move(getter), std::move(setter), endValue, duration);
    // The target is the address the shortcut was called with, while the life comes from the owner.
    // For transforms these differ: the target is the transform and the owner is its scene object,
    // so the life does not hang on a transform that may be swapped.
    core->Target = target;
    core->TargetLife = owner.Life();
    return Tweener<T>(std::move(core));
}

// Wraps a by-value setter in the const reference form the core takes. Neither Target nor
// TargetLife is set here, so whatever the caller's functions refer to must stay valid for as long
// as the tween can call them.
template <class T>
Tweener<T> MakeFree(std::function<T()> getter, std::function<void(T)> setter, const T& endValue, float duration) {
    // Checked before wrapping: the lambda below makes a non-empty function even around an empty
    // setter, so a later test for emptiness would pass and the failure would come at the first
    // write.
    if (!setter) throw ArgumentNullException("setter");
    std::function<void(const T&)> set = [setter = std::move(setter)](const T& value) { setter(value); };
    return Tweener<T>(Detail::MakeTweenerCore<T>(std::move(getter), std::move(set), endValue, duration));
}

// Answers the signed turn in (-180, 180] that leads from one angle to the other in degrees. From
// 350 to 10 the difference -340 becomes 20; from 10 to 350 it becomes -20. A half turn comes out
// as +180 in either direction, because -180 is moved up as well.
float ShortTurn(float from, float to) {
    // fmod keeps the sign of the difference and drops whole turns, leaving a value strictly
    // between -360 and 360, so one correction below is enough.
    float difference = std::fmod(to - from, 360.0f);
    if (difference > 180.0f) difference -= 360.0f;
    if (difference <= -180.0f) difference += 360.0f;
    return difference;
}

// Axis 0, 1 or 2 picks x, y or z, and local chooses between the position relative to the parent
// and the world position. The lambdas copy these values and the Ref, so they do not depend on the
// transform reference after the call.
Tweener<float> AxisMove(Transform& transform, int axis, bool local, float endValue, float duration) {
    Ref<SceneObject> owner(&transform.GetSceneObject());
    auto get = [owner, axis, local] {
        Transform& t = owner->GetTransform();
        return (local ? t.LocalPosition() : t.Position())[axis];
    };
    auto set = [owner, axis, local](const float& value) {
        Transform& t = owner->GetTransform();
        // The position is read afresh at each write and one component replaced, so tweens on
        // different axes, or other code moving the object, keep their changes to the remaining
        // components.
        glm::vec3 position = local ? t.LocalPosition() : t.Position();
        position[axis] = value;
        if (local) t.SetLocalPosition(position);
        else t.SetPosition(position);
    };
    return Make<float>(get, set, endValue, duration, &transform, *owner.Get());
}

// The same read, replace and write as AxisMove, for the two components of the anchored position.
// The scene object's transform must still be a RectTransform at each step, since it is looked up
// as one.
Tweener<float> AnchorAxis(Ui::RectTransform& rect, int axis, float endValue, float duration) {
    Ref<SceneObject> owner(&rect.GetSceneObject());
    auto get = [owner, axis] { return owner->GetTransformAs<Ui::RectTransform>().AnchoredPosition()[axis]; };
    auto set = [owner, axis](const float& value) {
        auto& r = owner->GetTransformAs<Ui::RectTransform>();
        glm::vec2 position = r.AnchoredPosition();
        position[axis] = value;
        r.SetAnchoredPosition(position);
    };
    return Make<float>(get, set, endValue, duration, &rect, *owner.Get());
}

} // namespace

// Writes all three world components at each step, so it overrides a single-axis move running on
// the same object, unlike two single-axis moves side by side.
Tweener<glm::vec3> DoMove(Transform& transform, glm::vec3 endValue, float duration) {
    Ref<SceneObject> owner(&transform.GetSceneObject());
    return Make<glm::vec3>([owner] { return owner->GetTransform().Position(); },
                           [owner](const glm::vec3& value) { owner->GetTransform().SetPosition(value); }, endValue,
                           duration, &transform, *owner.Get());
}

Tweener<float> DoMoveX(Transform& transform, float endValue, float duration) {
    return AxisMove(transform, 0, false, endValue, duration);
}
Tweener<float> DoMoveY(Transform& transform, float endValue, float duration) {
    return AxisMove(transform, 1, false, endValue, duration);
}
Tweener<float> DoMoveZ(Transform& transform, float endValue, float duration) {
    return AxisMove(transform, 2, false, endValue, duration);
}

// Follows the parent: the end value is in the parent's space, so a parent that moves during the
// tween carries the object along.
Tweener<glm::vec3> DoLocalMove(Transform& transform, glm::vec3 endValue, float duration) {
    Ref<SceneObject> owner(&transform.GetSceneObject());
    return Make<glm::vec3>([owner] { return owner->GetTransform().LocalPosition(); },
                           [owner](const glm::vec3& value) { owner->GetTransform().SetLocalPosition(value); }, endValue,
                           duration, &transform, *owner.Get());
}

Tweener<float> DoLocalMoveX(Transform& transform, float endValue, float duration) {
    return AxisMove(transform, 0, true, endValue, duration);
}
Tweener<float> DoLocalMoveY(Transform& transform, float endValue, float duration) {
    return AxisMove(transform, 1, true, endValue, duration);
}
Tweener<float> DoLocalMoveZ(Transform& transform, float endValue, float duration) {
    return AxisMove(transform, 2, true, endValue, duration);
}

Tweener<glm::vec3> DoScale(Transform& transform, glm::vec3 endValue, float duration) {
    Ref<SceneObject> owner(&transform.GetSceneObject());
    return Make<glm::vec3>([owner] { return owner->GetTransform().LocalScale(); },
                           [owner](const glm::vec3& value) { owner->GetTransform().SetLocalScale(value); }, endValue,
                           duration, &transform, *owner.Get());
}

Tweener<glm::vec3> DoScale(Transform& transform, float endValue, float duration) {
    // The one number fills all three axes: 2 ends at (2, 2, 2), whatever the proportions were at
    // the start.
    return DoScale(transform, glm::vec3(endValue), duration);
}

// Animates Euler angles, not a quaternion. Fast replaces the interpolation so that each axis takes
// its shorter way round; another mode keeps the interpolation the core was built with.
Tweener<glm::vec3> DoLocalRotate(Transform& transform, glm::vec3 endValue, float duration, RotateMode mode) {
    Ref<SceneObject> owner(&transform.GetSceneObject());
    auto tween = Make<glm::vec3>([owner] { return owner->GetTransform().LocalEulerAngles(); },
                                 [owner](const glm::vec3& value) { owner->GetTransform().SetLocalEulerAngles(value); },
                                 endValue, duration, &transform, *owner.Get());
    if (mode == RotateMode::Fast) {
        // The cast relies on Make having been called for glm::vec3 just above; the value types
        // must be changed together.
        auto& core = static_cast<Detail::TweenerCore<glm::vec3>&>(*tween.Core());
        core.Interpolate = [](const glm::vec3& from, const glm::vec3& to, float eased) {
            // The short way can finish a whole turn away from the requested angle: from 350 to 10
            // it would reach 370. Returning the end value itself lands on 10.
            if (eased == 1.0f) return to;
            glm::vec3 value;
            // Half-way from 350 to 10 this gives 350 + 20 * 0.5 = 360. Eased values outside [0,
            // 1], as the Back eases produce, carry on past the ends.
            for (int axis = 0; axis < 3; ++axis) value[axis] = from[axis] + ShortTurn(from[axis], to[axis]) * eased;
            return value;
        };
    }
    return tween;
}

// Takes the world rotation as a quaternion, so there are no separate axis angles and whole extra
// turns cannot be expressed.
Tweener<glm::quat> DoRotate(Transform& transform, glm::quat endValue, float duration) {
    Ref<SceneObject> owner(&transform.GetSceneObject());
    return Make<glm::quat>([owner] { return owner->GetTransform().Rotation(); },
                           [owner](const glm::quat& value) { owner->GetTransform().SetRotation(value); }, endValue,
                           duration, &transform, *owner.Get());
}

// The body itself is the owner as well as the target, so the Ref and the life follow the component
// rather than its scene object. Steps go through MovePosition instead of writing the transform.
Tweener<glm::vec3> DoMove(Rigidbody& body, glm::vec3 endValue, float duration) {
    Ref<Rigidbody> owner(&body);
    return Make<glm::vec3>([owner] { return owner->Position(); }, [owner](const glm::vec3& value) { owner->MovePosition(value); },
                           endValue, duration, &body, body);
}

Tweener<glm::quat> DoRotate(Rigidbody& body, glm::vec3 endEulerAngles, float duration) {
    Ref<Rigidbody> owner(&body);
    // Converted once, up front. A quaternion holds an orientation and no count of turns, so 370
    // degrees about an axis ends where 10 degrees does.
    const glm::quat end = QuaternionFromEuler(endEulerAngles);
    return Make<glm::quat>([owner] { return owner->Rotation(); }, [owner](const glm::quat& value) { owner->MoveRotation(value); },
                           end, duration, &body, body);
}

// The quaternion counterpart of DoLocalRotate: it works relative to the parent and has no mode to
// choose.
Tweener<glm::quat> DoLocalRotateQuaternion(Transform& transform, glm::quat endValue, float duration) {
    Ref<SceneObject> owner(&transform.GetSceneObject());
    return Make<glm::quat>([owner] { return owner->GetTransform().LocalRotation(); },
                           [owner](const glm::quat& value) { owner->GetTransform().SetLocalRotation(value); }, endValue,
                           duration, &transform, *owner.Get());
}

// Writes the whole colour, alpha included, so a DoFade on the same graphic at the same time would
// compete with it for the alpha.
Tweener<Engine::Color> DoColor(Ui::Graphic& graphic, Engine::Color endValue, float duration) {
    Ref<Ui::Graphic> target(&graphic);
    return Make<Engine::Color>([target] { return target->GetColor(); },
                               [target](const Engine::Color& value) { target->SetColor(value); }, endValue, duration,
                               &graphic, graphic);
}

Tweener<float> DoFade(Ui::Graphic& graphic, float endAlpha, float duration) {
    Ref<Ui::Graphic> target(&graphic);
    // The setter reads the current colour again and replaces its alpha, so a change of red, green
    // or blue made during the fade is kept.
    return Make<float>([target] { return target->GetColor().a; },
                       [target](const float& alpha) { target->SetColor(target->GetColor().WithAlpha(alpha)); },
                       endAlpha, duration, &graphic, graphic);
}

// Fades the group's own alpha value, so no colour has to be read back first.
Tweener<float> DoFade(Ui::CanvasGroup& group, float endAlpha, float duration) {
    Ref<Ui::CanvasGroup> target(&group);
    return Make<float>([target] { return target->Alpha(); }, [target](const float& alpha) { target->SetAlpha(alpha); },
                       endAlpha, duration, &group, group);
}

// Drives both anchored components together; to animate them with different durations or eases, use
// DoAnchorPosX and DoAnchorPosY.
Tweener<glm::vec2> DoAnchorPos(Ui::RectTransform& rect, glm::vec2 endValue, float duration) {
    Ref<SceneObject> owner(&rect.GetSceneObject());
    return Make<glm::vec2>(
        [owner] { return owner->GetTransformAs<Ui::RectTransform>().AnchoredPosition(); },
        [owner](const glm::vec2& value) { owner->GetTransformAs<Ui::RectTransform>().SetAnchoredPosition(value); },
        endValue, duration, &rect, *owner.Get());
}

Tweener<float> DoAnchorPosX(Ui::RectTransform& rect, float endValue, float duration) {
    return AnchorAxis(rect, 0, endValue, duration);
}
Tweener<float> DoAnchorPosY(Ui::RectTransform& rect, float endValue, float duration) {
    return AnchorAxis(rect, 1, endValue, duration);
}

// The functions are taken by value and moved along into the tween, so a lambda passed here lives
// on after the caller's scope ends, though not what it captured by reference.
Tweener<float> To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return MakeFree<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tweener<int> To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration) {
    return MakeFree<int>(std::move(getter), std::move(setter), endValue, duration);
}

Tweener<glm::vec2> To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue,
                      float duration) {
    return MakeFree<glm::vec2>(std::move(getter), std::move(setter), endValue, duration);
}

Tweener<glm::vec3> To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue,
                      float duration) {
    return MakeFree<glm::vec3>(std::move(getter), std::move(setter), endValue, duration);
}

Tweener<glm::vec4> To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 endValue,
                      float duration) {
    return MakeFree<glm::vec4>(std::move(getter), std::move(setter), endValue, duration);
}

Tweener<Engine::Color> To(std::function<Engine::Color()> getter, std::function<void(Engine::Color)> setter,
                          Engine::Color endValue, float duration) {
    return MakeFree<Engine::Color>(std::move(getter), std::move(setter), endValue, duration);
}

Tweener<glm::quat> To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat endValue,
                      float duration) {
    return MakeFree<glm::quat>(std::move(getter), std::move(setter), endValue, duration);
}

Tweener<float> ToAlpha(std::function<Engine::Color()> getter, std::function<void(Engine::Color)> setter, float endAlpha,
                       float duration) {
    // Both checks must come before the lambdas below, which are never empty themselves and would
    // hide a missing function from MakeFree's own check.
    if (!getter) throw ArgumentNullException("getter");
    if (!setter) throw ArgumentNullException("setter");
    auto getAlpha = [getter] { return getter().a; };
    // Each write calls the getter first, so the other channels keep their current values. Both
    // lambdas hold their own copy of the getter; one that keeps state inside itself would have
    // that state twice.
    auto setAlpha = [getter, setter](float alpha) { setter(getter().WithAlpha(alpha)); };
    return MakeFree<float>(getAlpha, setAlpha, endAlpha, duration);
}

} // namespace Engine::Tweening
