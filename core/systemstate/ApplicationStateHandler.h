#pragma once
// Turns the engine's application signals into the system's own: pause and resume, the back key
// (Escape, which the platform delivers for the device's back button) and low memory.
#include "engine/base/Signal.h"
#include "engine/base/TypeName.h"
#include "engine/log/Logger.h"
#include "engine/scene/Component.h"

namespace Core::Runtime::SystemState {

class ApplicationStateHandler : public Engine::Component {
public:
    ApplicationStateHandler();

    // True when the application pauses, false when it resumes.
    Engine::Signal<bool>& OnAppPaused() { return _onAppPaused; }
    Engine::Signal<>& OnBackPressed() { return _onBackPressed; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void Update() override;

private:
    void HandleLowMemory();

    Engine::Logging::Logger _logger;
    Engine::Signal<bool> _onAppPaused;
    Engine::Signal<> _onBackPressed;
};

} // namespace Core::Runtime::SystemState

GAMEHOST_TYPE_NAME(Core::Runtime::SystemState::ApplicationStateHandler, "Core.Runtime.SystemState.ApplicationStateHandler", "Core");
