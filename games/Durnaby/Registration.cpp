/*
 * Registers the Durnaby game under its module traits, with RegisterContent as the callback that
 * supplies its content.
 */
#include "engine/modules/CodeModules.h"
#include "games/Durnaby/DurnabyModule.h"
#include "games/skeleton/Skeleton/Registration.h"

void GamehostRegisterCodeModules_game_durnaby(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Durnaby::ModuleTraits>(registry, &Games::Durnaby::Content::RegisterContent);
}
