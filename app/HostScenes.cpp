#include "app/HostScenes.h"

namespace App {

void RegisterHostScenes(Engine::SceneManager& scenes) {
    scenes.RegisterScene(EmptySceneName, [](Engine::Scene&) {});
    // Start-up components join this scene as the shell grows.
    scenes.RegisterScene(StartSceneName, [](Engine::Scene&) {});
}

} // namespace App
