/*
 * Registers the game module by handing its traits type and content callback to the skeleton's
 * shared registration.
 */
#include "engine/modules/CodeModules.h"
#include "games/Pelloch/PellochModule.h"
#include "games/skeleton/Skeleton/Registration.h"

void GamehostRegisterCodeModules_game_pelloch(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Pelloch::ModuleTraits>(registry, &Games::Pelloch::Content::RegisterContent);
}
