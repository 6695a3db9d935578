/*
 * Registers the module described by ModuleTraits with the code module registry, together with its
 * content function.
 */
#include "engine/modules/CodeModules.h"
#include "games/Skelmar/SkelmarModule.h"

void GamehostRegisterCodeModules_game_skelmar(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Skelmar::ModuleTraits>(registry, &Games::Skelmar::Content::RegisterContent);
}
