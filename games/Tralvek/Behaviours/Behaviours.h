#pragma once
// The bottle's scene components: the pour state its animation raises, and the pose that shows
// it (the tilt of each animation state, and the stream while a pour runs).
#include <string>

#include "engine/animation/Animator.h"
#include "engine/base/TypeName.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Games::Tralvek::Behaviours {

enum class BottlePourState { No = 0, PourLight = 1, PourHeavy = 2 };

// Listens to the bottle's animator: only its animation events change the pour state.
class LiquidAnimationEventsProvider : public Engine::Component {
public:
    static constexpr const char* PourStoppedEvent = "AnimationEvent_PourStopped";
    static constexpr const char* PourLightStartedEvent = "AnimationEvent_PourLightStarted";
    static constexpr const char* PourHeavyStartedEvent = "AnimationEvent_PourHeavyStarted";

    void SetTemplateFields(Engine::Animation::Animator* animator) { _animator = animator; }

    BottlePourState PourState = BottlePourState::No;

    void AnimationEvent_PourStopped() { PourState = BottlePourState::No; }
    void AnimationEvent_PourLightStarted() { PourState = BottlePourState::PourLight; }
    void AnimationEvent_PourHeavyStarted() { PourState = BottlePourState::PourHeavy; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleEvent(int layer, const Engine::Animation::AnimationEvent& event);

    Engine::Ref<Engine::Animation::Animator> _animator;
};

// Tilts the bottle as its animator's state says (upright, tipping, pouring, righting) and shows
// the stream while liquid runs.
class BottlePoseBehaviour : public Engine::Component {
public:
    static constexpr float PourAngle = 115.0f;

    void SetTemplateFields(Engine::Animation::Animator* animator, LiquidAnimationEventsProvider* events,
                           Engine::SceneObject* stream) {
        _animator = animator;
        _events = events;
        _stream = stream;
    }
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<LiquidAnimationEventsProvider> _events;
    Engine::Ref<Engine::SceneObject> _stream;
};

// Lowers an animated topping into the glass as its animator's state plays: from Height above
// its place at the state's start to its place at the end.
class ToppingDropBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Animation::Animator* animator, Engine::SceneObject* model, float height) {
        _animator = animator;
        _model = model;
        _height = height;
    }
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Animation::Animator> _animator;
    Engine::Ref<Engine::SceneObject> _model;
    float _height = 1.0f;
};

} // namespace Games::Tralvek::Behaviours

GAMEHOST_TYPE_NAME(Games::Tralvek::Behaviours::LiquidAnimationEventsProvider, "Games.Tralvek.Behaviours.LiquidAnimationEventsProvider",
                   "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Behaviours::BottlePoseBehaviour, "Games.Tralvek.Behaviours.BottlePoseBehaviour", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Behaviours::ToppingDropBehaviour, "Games.Tralvek.Behaviours.ToppingDropBehaviour", "Tralvek");
