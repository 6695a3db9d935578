#pragma once
// The start component of the start scene: prepares the soft restart, keeps its scene objects
// alive across scene loads and creates the one application manager.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace App::Runtime {

class AppManager;

class AppInitializer : public Engine::Component {
public:
    // The tween engine's and the notification service's own persistent objects.
    static constexpr const char* TweenRootName = "-TweenRunner";
    static constexpr const char* NotificationDispatcherName = "-NotificationsDispatcher";

    void SetDontDestroyObjects(std::vector<Engine::SceneObject*> objects);

    void OnCreate() override;
    void OnApplicationQuit() override;

    // Ends the application manager; also the soft restart's quit handler.
    void Quit();

    // The manager of the running start, for the host's reports; none between runs.
    static AppManager* CurrentManager();
    // Why the last start-up failed, once: the host ends the run with it instead of showing a
    // screen that nothing will ever fill.
    static std::optional<std::string> TakeStartupFailure();

private:
    void Init();

    std::vector<Engine::Ref<Engine::SceneObject>> _dontDestroyObjects;
    std::shared_ptr<AppManager> _instance;
    bool _startupFailed = false;
};

} // namespace App::Runtime

GAMEHOST_TYPE_NAME(App::Runtime::AppInitializer, "App.Runtime.AppInitializer", "App");
