#include "core/ui/canvas/GameCanvasScaler.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace Core::Runtime::Ui::Behaviours {

float GameCanvasScaler::Scale() const {
    glm::vec2 screen = Engine::Ui::CanvasScreen::Size();
    if (_referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f) return 0.0f;
    return std::min(screen.x / _referenceResolution.x, screen.y / _referenceResolution.y);
}

void GameCanvasScaler::Handle() {
    // A zero reference size would divide by zero; such a scaler leaves the canvas as it is.
    if (_referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f) return;
    float factor = Scale();
    if (factor > 0.0f) SetScaleFactor(factor);
    SetReferencePixelsPerUnit(static_cast<float>(_referencePixelsPerUnit));
}

void MockAutoDisabled::OnCreate() {
    auto* scene = GetSceneObject().GetScene();
    if (!scene || scene->Name().rfind("EditUi", 0) != 0) GetSceneObject().SetActive(false);
}

} // namespace Core::Runtime::Ui::Behaviours
