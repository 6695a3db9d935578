/*
 * Registers the Karvossa module with the host, pairing its traits with its content registration.
 */
#include "engine/modules/CodeModules.h"
#include "games/Karvossa/KarvossaModule.h"

void GamehostRegisterCodeModules_game_karvossa(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Karvossa::ModuleTraits>(registry, &Games::Karvossa::Content::RegisterContent);
}
