/*
 * Hands the skeleton the game's traits and its content callback, through which the module enters
 * the registry.
 */
#include "engine/modules/CodeModules.h"
#include "games/Tessaly/TessalyModule.h"
#include "games/skeleton/Skeleton/Registration.h"

void GamehostRegisterCodeModules_game_tessaly(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Tessaly::ModuleTraits>(registry, &Games::Tessaly::Content::RegisterContent);
}
