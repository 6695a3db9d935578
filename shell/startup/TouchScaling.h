#pragma once
// Keeps the touch service's scaling factor at the reference screen over the real one (1 on the
// 1080 x 1920 screen the canvases are laid out for, 2 on a screen half that size), so a finger's
// scaled offset is the same length in canvas units on every screen, in the window and headless.
#include <glm/vec2.hpp>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace App::Runtime {

class TouchScaling : public Engine::Component {
public:
    static constexpr glm::vec2 ReferenceResolution{1080.0f, 1920.0f};

    // The factor for a screen of that many pixels; 1 for a screen of no size.
    static float FactorFor(glm::vec2 screen);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
};

} // namespace App::Runtime

GAMEHOST_TYPE_NAME(App::Runtime::TouchScaling, "App.Runtime.TouchScaling", "App");
