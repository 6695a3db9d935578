#include "shell/ui/widgets/WidgetTutorialHand.h"

namespace App::Runtime::Ui::Widgets {

void WidgetTutorialHand::PlayAnimation() {
    _nodwickAnimator->BuildSequence(static_cast<const Engine::Object*>(this)).SetLoops(-1);
}

} // namespace App::Runtime::Ui::Widgets
