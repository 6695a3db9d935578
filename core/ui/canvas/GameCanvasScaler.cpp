#include "core/ui/canvas/GameCanvasScaler.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace Core::Runtime::Ui::Behaviours {

void GameCanvasScaler::Handle() {
    glm::vec2 screen = Engine::Ui::CanvasScreen::Size();
    // A zero reference size would divide by zero; such a scaler leaves the canvas as it is.
    if (_referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f) return;
    float factor = std::min(screen.x / _referenceResolution.x, screen.y / _referenceResolution.y);
    if (factor > 0.0f) SetScaleFactor(factor);
    SetReferencePixelsPerUnit(static_cast<float>(_referencePixelsPerUnit));
}

void MockAutoDisabled::OnCreate() {
    auto* scene = GetSceneObject().GetScene();
    if (!scene || scene->Name().rfind("EditUi", 0) != 0) GetSceneObject().SetActive(false);
}

} // namespace Core::Runtime::Ui::Behaviours
