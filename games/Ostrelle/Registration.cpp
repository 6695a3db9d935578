/*
 * Registers the game with the module registry, pairing its ModuleTraits with its RegisterContent
 * function.
 */
#include "engine/modules/CodeModules.h"
#include "games/Ostrelle/OstrelleModule.h"

void GamehostRegisterCodeModules_game_ostrelle(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Ostrelle::ModuleTraits>(registry, &Games::Ostrelle::Content::RegisterContent);
}
