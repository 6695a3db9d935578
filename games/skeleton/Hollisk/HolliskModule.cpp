/*
 * Registers the module Hollisk, passing the skeleton a title, colour and melody to build its
 * content from.
 */
#include "games/skeleton/Hollisk/HolliskModule.h"

#include "engine/modules/CodeModules.h"

namespace Games::Hollisk::Content {

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = Engine::Color::FromBytes(3, 155, 229);
    style.Melody = {12, 7, 9, 4, 5, 0, 2, 7};
    Skeleton::Content::RegisterSkeletonContent<ModuleTraits>(catalogue, style);
}

} // namespace Games::Hollisk::Content

void GamehostRegisterCodeModules_game_hollisk(Engine::Modules::CodeModuleRegistry& registry) {
    // The content function is only handed over as a pointer here, not called.
    Games::Skeleton::RegisterGameModule<Games::Hollisk::ModuleTraits>(registry, &Games::Hollisk::Content::RegisterContent);
}
