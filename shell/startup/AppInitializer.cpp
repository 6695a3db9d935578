/*
 * Drives one run of the application from creation to quit. OnCreate hooks up the soft restart,
 * keeps the listed objects alive and then has Init build and start the manager; Quit, called by
 * the restart or by OnApplicationQuit, ends it. The component owns the manager, while a
 * process-wide weak pointer lets CurrentManager find it.
 */
#include "shell/startup/AppInitializer.h"

#include "core/systemstate/GameRestarter.h"
#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"
#include "shell/startup/AppManager.h"

namespace App::Runtime {

namespace {
std::weak_ptr<AppManager>& Current() {
    static std::weak_ptr<AppManager> current;
    return current;
}

std::optional<std::string>& StartupFailureSlot() {
    static std::optional<std::string> failure;
    return failure;
}
} // namespace

// The returned pointer does not keep the manager alive, so it must not be stored past Quit.
AppManager* AppInitializer::CurrentManager() { return Current().lock().get(); }

std::optional<std::string> AppInitializer::TakeStartupFailure() {
    auto failure = std::move(StartupFailureSlot());
    // A moved-from optional still holds a value, so only this reset makes a second call return
    // nothing.
    StartupFailureSlot().reset();
    return failure;
}

void AppInitializer::SetDontDestroyObjects(std::vector<Engine::SceneObject*> objects) {
    _dontDestroyObjects.clear();
    for (auto* object : objects) _dontDestroyObjects.emplace_back(object);
}

void AppInitializer::OnCreate() {
    Engine::EngineLog::Log("Game Created");
    Core::Runtime::SystemState::GameRestarter::Initialize({TweenRootName, "-DebugRoutineProcessor", NotificationDispatcherName},
                                                          [this] { Quit(); });
    Engine::KeepAlive(&GetSceneObject());
    for (auto& object : _dontDestroyObjects) {
        if (auto* live = object.Get()) Engine::KeepAlive(live);
    }
    try {
        Init();
    } catch (...) {
        _startupFailed = true;
        auto details = Engine::Describe(std::current_exception());
        StartupFailureSlot() = details.ShortTypeName + ": " + details.Message;
        throw;
    }
    Engine::Time::SetVSyncCount(0);
    Engine::Time::SetTargetFrameRate(144);
}

void AppInitializer::Init() {
    if (_instance) throw Engine::InvalidOperationException("Can't initialize Application Manager twice");
    // Stored before it starts, so that if Initialize throws, OnApplicationQuit can still end what
    // was set up.
    _instance = std::make_shared<AppManager>();
    Current() = _instance;
    _instance->Initialize();
}

void AppInitializer::Quit() {
    if (!_instance) throw Engine::InvalidOperationException("Can't terminate Application Manager twice");
    // Moved out first, so a Quit that comes in while Terminate runs throws instead of ending the
    // manager twice.
    auto instance = std::move(_instance);
    _instance.reset();
    instance->Terminate();
    Engine::EngineLog::Log("App Destroyed");
}

void AppInitializer::OnApplicationQuit() {
    // A start-up that failed was reported already; quitting after it is no second failure.
    if (_startupFailed && !_instance) return;
    Quit();
}

} // namespace App::Runtime
