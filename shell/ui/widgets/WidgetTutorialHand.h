#pragma once
// A tutorial hand that plays its animation in an endless loop; the loop carries the view as id,
// so it ends when the view closes, and it plays only while the hand is shown: hiding the hand
// stops it, and showing it again starts one loop, never a second beside the first.
#include "engine/scene/Ref.h"
#include "shell/ui/views/WidgetGameBase.h"
#include "support/sequences/NodwickAnimator.h"

namespace App::Runtime::Ui::Widgets {

class WidgetTutorialHand : public WidgetGameBase {
public:
    // Template set-up.
    void SetTemplateFields(NodwickAnimations::NodwickAnimator* nodwickAnimator) { _nodwickAnimator = nodwickAnimator; }

    void BuildView() {}
    // Builds the animator's first sequence for this view and loops it without end.
    void PlayAnimation();
    bool IsAnimating() const;

    void OnDisable() override;

private:
    const void* AnimationId() const { return static_cast<const Engine::Object*>(this); }

    Engine::Ref<NodwickAnimations::NodwickAnimator> _nodwickAnimator;
};

} // namespace App::Runtime::Ui::Widgets

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Widgets::WidgetTutorialHand, "App.Runtime.Ui.Widgets.WidgetTutorialHand", "App");
