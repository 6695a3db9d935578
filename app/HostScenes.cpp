/*
 * Registers two scenes by name: one whose callback adds nothing, and one whose callback creates
 * the object carrying HostStartup.
 */
#include "app/HostScenes.h"

#include "app/HostStartup.h"

namespace App {

void RegisterHostScenes(Engine::SceneManager& scenes) {
    scenes.RegisterScene(EmptySceneName, [](Engine::Scene&) {});
    scenes.RegisterScene(StartSceneName, [](Engine::Scene&) {
        Engine::SceneObject::Create("-HostStartup")->AddComponent<HostStartup>();
    });
}

} // namespace App
