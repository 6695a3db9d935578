/*
 * Adds the Zintra game, with its content function, to the registry of code modules.
 */
#include "engine/modules/CodeModules.h"
#include "games/Zintra/ZintraModule.h"

void GamehostRegisterCodeModules_game_zintra(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Zintra::ModuleTraits>(registry, &Games::Zintra::Content::RegisterContent);
}
