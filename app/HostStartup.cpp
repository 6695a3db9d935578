/*
 * Builds the services of the Application scope when the component is created and takes them down
 * when the application quits. OnCreate sets the global log core, then binds the error handler and
 * the state component, then adds the aggregator and logger bindings; _started lets
 * OnApplicationQuit undo this at most once per startup.
 */
#include "app/HostStartup.h"

#include "core/errors/ErrorHandler.h"
#include "core/errors/LogExceptionProcessor.h"
#include "core/lifecycle/CoreBindings.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/systemstate/ApplicationStateHandler.h"
#include "engine/log/EngineLog.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scene.h"

namespace App {

using App::Runtime::DependencyInjection::DependencyScope;

void HostStartup::OnCreate() {
    Engine::EngineLog::Log("Game Created");
    Engine::KeepAlive(&GetSceneObject());

    auto logCore = std::make_shared<Engine::Logging::LogCore>(Engine::Logging::LogLevel::Debug);
    logCore->AddSink(std::make_shared<Engine::Logging::EngineConsoleSink>());
    Engine::Logging::Log::SetGlobal(logCore);

    auto errorHandler = std::make_shared<Core::Runtime::ErrorsHandling::ErrorHandler>();
    errorHandler->RegisterProcessor(std::make_shared<Core::Runtime::ErrorsHandling::Processors::LogExceptionProcessor>(), 1);
    auto& application = DependencyScope::Application();
    application.BindInstance(errorHandler);

    auto* stateObject = Engine::SceneObject::Create("-ApplicationStateHandler");
    Engine::KeepAlive(stateObject);
    application.BindInstance(stateObject->AddComponent<Core::Runtime::SystemState::ApplicationStateHandler>());
    App::Runtime::DependencyInjection::BindAggregators(application);
    App::Runtime::DependencyInjection::BindLogger(application);
    // Set last, so that quit tears down only after a startup that reached its end.
    _started = true;
}

void HostStartup::OnApplicationQuit() {
    if (!_started) return;
    _started = false;
    DependencyScope::Clear();
    Engine::EngineLog::Log("App Destroyed");
    // Flushing last also covers what was logged while the scope was being cleared.
    if (auto core = Engine::Logging::Log::GlobalCore()) core->Flush();
}

} // namespace App
