/*
 * Runs the hand's looping sequence under one id, the view's Object address.
 */
#include "shell/ui/widgets/WidgetTutorialHand.h"

#include "engine/tween/TweenManager.h"

namespace App::Runtime::Ui::Widgets {

void WidgetTutorialHand::PlayAnimation() {
    // Killing the running loop first keeps repeated calls from stacking loops; -1 repeats without
    // end.
    Engine::Tweening::TweenManager::Current().Kill(AnimationId());
    _nodwickAnimator->BuildSequence(static_cast<const Engine::Object*>(this)).SetLoops(-1);
}

bool WidgetTutorialHand::IsAnimating() const { return Engine::Tweening::TweenManager::Current().IsTweening(AnimationId()); }

void WidgetTutorialHand::OnDisable() {
    WidgetGameBase::OnDisable();
    Engine::Tweening::TweenManager::Current().Kill(AnimationId());
}

} // namespace App::Runtime::Ui::Widgets
