#pragma once
// Scales the root canvas so the reference resolution fits the screen.
#include <glm/vec2.hpp>

#include "engine/ui/CanvasScaler.h"

namespace Core::Runtime::Ui::Behaviours {

class GameCanvasScaler : public Engine::Ui::CanvasScaler {
public:
    glm::vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(glm::vec2 resolution) { _referenceResolution = resolution; }
    int ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnitValue(int pixelsPerUnit) { _referencePixelsPerUnit = pixelsPerUnit; }

    // The factor that fits the reference resolution into the screen; 0 for a reference side of 0.
    float Scale() const;
    // Set the canvas's values directly, until the next frame applies the reference values again.
    using Engine::Ui::CanvasScaler::SetReferencePixelsPerUnit;
    using Engine::Ui::CanvasScaler::SetScaleFactor;

protected:
    void Handle() override;

private:
    glm::vec2 _referenceResolution{3840.0f, 2160.0f};
    int _referencePixelsPerUnit = 100;
};

// Deactivates its object outside the scenes used for editing views.
class MockAutoDisabled : public Engine::Component {
public:
    void OnCreate() override;
};

} // namespace Core::Runtime::Ui::Behaviours
