/*
 * Passes the module's traits and its content registration to the skeleton, which enters the game
 * in the registry.
 */
#include "engine/modules/CodeModules.h"
#include "games/Quendra/QuendraModule.h"
#include "games/skeleton/Skeleton/Registration.h"

void GamehostRegisterCodeModules_game_quendra(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Quendra::ModuleTraits>(registry, &Games::Quendra::Content::RegisterContent);
}
