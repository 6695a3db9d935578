/*
 * Hands the module registry this game's traits together with the address of the function that
 * registers its content.
 */
#include "engine/modules/CodeModules.h"
#include "games/Tralvek/TralvekModule.h"
#include "games/skeleton/Skeleton/Registration.h"

void GamehostRegisterCodeModules_game_tralvek(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Tralvek::ModuleTraits>(registry, &Games::Tralvek::Content::RegisterContent);
}
