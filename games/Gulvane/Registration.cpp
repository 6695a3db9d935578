/*
 * Hands the game's traits and its content registration function to the skeleton, which registers
 * the module.
 */
#include "engine/modules/CodeModules.h"
#include "games/Gulvane/GulvaneModule.h"
#include "games/skeleton/Skeleton/Registration.h"

void GamehostRegisterCodeModules_game_gulvane(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Gulvane::ModuleTraits>(registry, &Games::Gulvane::Content::RegisterContent);
}
