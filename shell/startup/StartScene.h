#pragma once
// The build's own scenes: the start scene, whose start component runs the application, and the
// empty scene the soft restart passes through.
#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/Scene.h"

namespace App::Runtime {

inline constexpr const char* StartSceneName = "StartScene";
inline constexpr const char* EmptySceneName = "EmptyScene";

// The start component, the UI root with its layer collection and input blocker, and the UI's
// event system; everything but the start component is kept alive across scene loads.
void BuildStartScene(Engine::Scene& scene);

// Registers both build scenes with the catalogue (once per process).
void RegisterBuildScenes(Engine::Assets::AssetCatalogue& catalogue);

} // namespace App::Runtime
