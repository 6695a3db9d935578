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
} // namespace

AppManager* AppInitializer::CurrentManager() { return Current().lock().get(); }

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
    Init();
    Engine::Time::SetVSyncCount(0);
    Engine::Time::SetTargetFrameRate(144);
}

void AppInitializer::Init() {
    if (_instance) throw Engine::InvalidOperationException("Can't initialize Application Manager twice");
    _instance = std::make_shared<AppManager>();
    Current() = _instance;
    _instance->Initialize();
}

void AppInitializer::Quit() {
    if (!_instance) throw Engine::InvalidOperationException("Can't terminate Application Manager twice");
    auto instance = std::move(_instance);
    _instance.reset();
    instance->Terminate();
    Engine::EngineLog::Log("App Destroyed");
}

void AppInitializer::OnApplicationQuit() { Quit(); }

} // namespace App::Runtime
