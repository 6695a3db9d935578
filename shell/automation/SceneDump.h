#pragma once
// The scene graph as JSON, for testers and automated checks: per loaded scene, every object,
// parents first, with its path from its root, active flag, world position, local Euler angles
// (degrees, as the transform reads them back) and components (class, enabled flag, for a mesh
// renderer the names of its materials, "" for an unset one, for a text what it shows and for a
// filled image its fill amount).
// The view dump shows what the screen offers; this shows what the game world holds.
#include <string>

#include "engine/scene/Scene.h"

namespace App::Runtime::Automation {

std::string DumpScenes(const Engine::SceneManager& scenes);

} // namespace App::Runtime::Automation
