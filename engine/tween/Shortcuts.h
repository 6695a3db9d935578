#pragma once
// Tweens of engine properties and of any value behind a getter and a setter. Each is made with
// the current world's manager and plays from the next tween update on. Property tweens take the
// component (or the transform's object) as their target, so Kill(target) stops them and they
// end quietly when it is destroyed.
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/Color.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
class Rigidbody;
}

namespace Engine::Tweening {

// ---- transforms (target: the transform; they die with its object)
Tweener<glm::vec3> DoMove(Transform& transform, glm::vec3 endValue, float duration);
Tweener<float> DoMoveX(Transform& transform, float endValue, float duration);
Tweener<float> DoMoveY(Transform& transform, float endValue, float duration);
Tweener<float> DoMoveZ(Transform& transform, float endValue, float duration);
Tweener<glm::vec3> DoLocalMove(Transform& transform, glm::vec3 endValue, float duration);
Tweener<float> DoLocalMoveX(Transform& transform, float endValue, float duration);
Tweener<float> DoLocalMoveY(Transform& transform, float endValue, float duration);
Tweener<float> DoLocalMoveZ(Transform& transform, float endValue, float duration);
// Local scale.
Tweener<glm::vec3> DoScale(Transform& transform, glm::vec3 endValue, float duration);
Tweener<glm::vec3> DoScale(Transform& transform, float endValue, float duration);
// Local Euler angles in degrees, read back from the transform as they were set.
Tweener<glm::vec3> DoLocalRotate(Transform& transform, glm::vec3 endValue, float duration,
                                 RotateMode mode = RotateMode::Fast);
// World and local rotation, the short way.
Tweener<glm::quat> DoRotate(Transform& transform, glm::quat endValue, float duration);
Tweener<glm::quat> DoLocalRotateQuaternion(Transform& transform, glm::quat endValue, float duration);

// ---- rigid bodies (target: the body; they die with it). They move the body's pose, so a
// kinematic body carries its colliders along.
Tweener<glm::vec3> DoMove(Rigidbody& body, glm::vec3 endValue, float duration);
// World Euler angles in degrees, reached along the shortest rotation.
Tweener<glm::quat> DoRotate(Rigidbody& body, glm::vec3 endEulerAngles, float duration);

// ---- canvas (target: the component)
Tweener<Engine::Color> DoColor(Ui::Graphic& graphic, Engine::Color endValue, float duration);
// The colour's alpha only: red, green and blue stay whatever they are at each step.
Tweener<float> DoFade(Ui::Graphic& graphic, float endAlpha, float duration);
Tweener<float> DoFade(Ui::CanvasGroup& group, float endAlpha, float duration);
Tweener<glm::vec2> DoAnchorPos(Ui::RectTransform& rect, glm::vec2 endValue, float duration);
Tweener<float> DoAnchorPosX(Ui::RectTransform& rect, float endValue, float duration);
Tweener<float> DoAnchorPosY(Ui::RectTransform& rect, float endValue, float duration);

// ---- any value (no target; give one with SetTarget or SetLink when the value lives in an object)
Tweener<float> To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
Tweener<glm::vec2> To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue,
                      float duration);
Tweener<glm::vec3> To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue,
                      float duration);
Tweener<glm::vec4> To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 endValue,
                      float duration);
Tweener<Engine::Color> To(std::function<Engine::Color()> getter, std::function<void(Engine::Color)> setter,
                          Engine::Color endValue, float duration);
Tweener<glm::quat> To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat endValue,
                      float duration);
// A whole number: the eased value taken to the nearest whole number, an exact half to the even
// neighbour.
Tweener<int> To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration);
// The alpha of a colour behind a getter and a setter; the other channels are read back at each step.
Tweener<float> ToAlpha(std::function<Engine::Color()> getter, std::function<void(Engine::Color)> setter, float endAlpha,
                       float duration);

} // namespace Engine::Tweening
