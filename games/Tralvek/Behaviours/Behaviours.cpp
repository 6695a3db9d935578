/*
 * Turns animator playback into what the player sees of a bottle and a topping. Animation events
 * reach HandleEvent and set a pour state, which the bottle's LateUpdate reads to switch the
 * stream. Tilt and drop are computed afresh from the animator's state time, so no progress is
 * stored here.
 */
#include "games/Tralvek/Behaviours/Behaviours.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Games::Tralvek::Behaviours {

void LiquidAnimationEventsProvider::OnEnable() {
    if (auto* animator = _animator.Get()) animator->OnEvent.Add({this, &LiquidAnimationEventsProvider::HandleEvent});
}

void LiquidAnimationEventsProvider::OnDisable() {
    if (auto* animator = _animator.Get()) animator->OnEvent.Remove({this, &LiquidAnimationEventsProvider::HandleEvent});
}

void LiquidAnimationEventsProvider::HandleEvent(int, const Engine::Animation::AnimationEvent& event) {
    if (event.Name == PourStoppedEvent) AnimationEvent_PourStopped();
    else if (event.Name == PourLightStartedEvent) AnimationEvent_PourLightStarted();
    else if (event.Name == PourHeavyStartedEvent) AnimationEvent_PourHeavyStarted();
}

void BottlePoseBehaviour::LateUpdate() {
    auto* animator = _animator.Get();
    if (!animator || !animator->Controller()) return;
    const auto state = animator->GetCurrentStateInfo(0);
    const float t = std::clamp(state.NormalizedTime, 0.0f, 1.0f);
    // The share stays 0 in a state not named below, so the bottle stands upright. At 0.4 of Open
    // the tilt is 115 * 0.4 = 46 degrees.
    float share = 0.0f;
    if (state.IsName("Open")) share = t;
    else if (state.IsName("Pouring")) share = 1.0f;
    else if (state.IsName("Close")) share = 1.0f - t;
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, PourAngle * share});
    if (auto* stream = _stream.Get()) {
        auto* events = _events.Get();
        stream->SetActive(events && events->PourState != BottlePourState::No);
    }
}

void ToppingDropBehaviour::LateUpdate() {
    auto* animator = _animator.Get();
    auto* model = _model.Get();
    if (!animator || !model || !animator->Controller()) return;
    const float t = std::clamp(animator->GetCurrentStateInfo(0).NormalizedTime, 0.0f, 1.0f);
    // Fast at first, then slowing: at t 0.5 eased is 0.75, so a height of 2 has 0.5 left to fall.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    model->GetTransform().SetLocalPosition({0.0f, _height * (1.0f - eased), 0.0f});
}

} // namespace Games::Tralvek::Behaviours
