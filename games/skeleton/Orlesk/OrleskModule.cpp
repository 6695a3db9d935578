/*
 * Sets Orlesk's title, colour and melody for the skeleton's content registration, and hands the
 * module registry the traits together with a pointer to RegisterContent.
 */
#include "games/skeleton/Orlesk/OrleskModule.h"

#include "engine/modules/CodeModules.h"

namespace Games::Orlesk::Content {

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    // A local is enough, as the template callbacks capture the style by copy.
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = Engine::Color::FromBytes(104, 159, 56);
    // The highest note, 9, sounds at about 370 Hz; eight notes of 0.3 s loop every 2.4 s.
    style.Melody = {0, 2, 4, 7, 9, 7, 4, 2};
    Skeleton::Content::RegisterSkeletonContent<ModuleTraits>(catalogue, style);
}

} // namespace Games::Orlesk::Content

void GamehostRegisterCodeModules_game_orlesk(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Orlesk::ModuleTraits>(registry, &Games::Orlesk::Content::RegisterContent);
}
