/*
 * Passes pause changes and Escape presses on through the component's own signals and logs
 * low-memory warnings. Low memory comes from an application-wide signal, so it needs subscribing
 * in OnCreate; the other two arrive through overridden component methods.
 */
#include "core/systemstate/ApplicationStateHandler.h"

#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"

namespace Core::Runtime::SystemState {

ApplicationStateHandler::ApplicationStateHandler()
    : _logger(Engine::Logging::Log::ForContext<ApplicationStateHandler>()) {}

void ApplicationStateHandler::OnCreate() {
    Engine::Application::OnLowMemory().Add(Engine::Delegate<void()>(this, &ApplicationStateHandler::HandleLowMemory));
}

void ApplicationStateHandler::OnDestroy() {
    // Names the same object and method as OnCreate; left subscribed, the signal would still point
    // at a destroyed component.
    Engine::Application::OnLowMemory().Remove(Engine::Delegate<void()>(this, &ApplicationStateHandler::HandleLowMemory));
}

void ApplicationStateHandler::HandleLowMemory() { _logger.Warning("System generated Low Memory warning"); }

void ApplicationStateHandler::OnApplicationPause(bool paused) { _onAppPaused.Invoke(paused); }

void ApplicationStateHandler::Update() {
    if (Engine::Input::CurrentKeyboard().GetKeyDown(Engine::Input::KeyCode::Escape)) _onBackPressed.Invoke();
}

} // namespace Core::Runtime::SystemState
