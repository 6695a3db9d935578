/*
 * Hands the code module registry the game module built from ModuleTraits, together with the
 * address of RegisterContent, which fills an asset catalogue with the skeleton's content in this
 * module's own title, colour and melody.
 */
#include "games/skeleton/Template/TemplateModule.h"

#include "engine/modules/CodeModules.h"

namespace Games::Template::Content {

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = Engine::Color::FromBytes(96, 125, 139);
    style.Melody = {0, 4, 7, 12, 7, 4, 2, 5};
    Skeleton::Content::RegisterSkeletonContent<ModuleTraits>(catalogue, style);
}

} // namespace Games::Template::Content

void GamehostRegisterCodeModules_game_template(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Template::ModuleTraits>(registry, &Games::Template::Content::RegisterContent);
}
