/*
 * Registers the game in the code module registry by handing the skeleton its traits and its
 * content function.
 */
#include "engine/modules/CodeModules.h"
#include "games/Pendrix/Content/Content.h"
#include "games/Pendrix/PendrixModule.h"
#include "games/skeleton/Skeleton/Registration.h"

void GamehostRegisterCodeModules_game_pendrix(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Pendrix::ModuleTraits>(registry, &Games::Pendrix::Content::RegisterContent);
}
