/*
 * Adds the Brunvik module to the registry it is given, pairing its traits with its content
 * registration function.
 */
#include "engine/modules/CodeModules.h"
#include "games/Brunvik/BrunvikModule.h"
#include "games/skeleton/Skeleton/Registration.h"

void GamehostRegisterCodeModules_game_brunvik(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Brunvik::ModuleTraits>(registry, &Games::Brunvik::Content::RegisterContent);
}
