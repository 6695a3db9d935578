#pragma once
// The build's own scenes, loaded by name: an empty scene, and the start scene the host opens.
#include "engine/scene/Scene.h"

namespace App {

inline constexpr const char* EmptySceneName = "EmptyScene";
inline constexpr const char* StartSceneName = "StartScene";

void RegisterHostScenes(Engine::SceneManager& scenes);

} // namespace App
