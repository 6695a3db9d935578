/*
 * Registers the game with the host, handing the skeleton its traits and its content function.
 */
#include "games/Marrowby/MarrowbyModule.h"

#include "engine/modules/CodeModules.h"

void GamehostRegisterCodeModules_game_marrowby(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Marrowby::ModuleTraits>(registry, &Games::Marrowby::Content::RegisterContent);
}
