#include "shell/startup/TouchScaling.h"

#include <algorithm>

#include "engine/loop/FrameLoop.h"
#include "engine/ui/Canvas.h"

namespace App::Runtime {

float TouchScaling::FactorFor(glm::vec2 screen) {
    // The canvases' own rule: the side that is short of the reference sets the scale.
    const float scale = std::min(screen.x / ReferenceResolution.x, screen.y / ReferenceResolution.y);
    return scale > 0.0f ? 1.0f / scale : 1.0f;
}

void TouchScaling::OnEnable() {
    Engine::Ui::CanvasScreen::OnSizeChanged().Add({this, &TouchScaling::Apply});
    Apply();
}

void TouchScaling::OnDisable() { Engine::Ui::CanvasScreen::OnSizeChanged().Remove({this, &TouchScaling::Apply}); }

void TouchScaling::Apply() { Engine::World::Current().Touch().SetScalingFactor(FactorFor(Engine::Ui::CanvasScreen::Size())); }

} // namespace App::Runtime
