#pragma once
// What a module's registration function does (the function the build generates a call of,
// GamehostRegisterCodeModules_game_<id>): registers the code module with its "GameId",
// "GameName" and company value and its entry type, registers its content in the current asset
// catalogue, and adds its render quality level when it has one. Content and quality level go in
// once: a catalogue that already holds the module's scene, or a table that already names the
// level, is left as it is.
#include "core/ModuleInfo.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/modules/CodeModules.h"
#include "games/skeleton/Skeleton/ModuleNames.h"
#include "shell/load/IGameEntry.h"

namespace Games::Skeleton {

namespace Detail {
void AddQualityLevel(const char* name);
}

template <class M>
Engine::Modules::CodeModule CodeModuleOf() {
    return {M::Id,
            Core::Runtime::CompanyValue,
            {{"GameId", M::Id}, {"GameName", M::Name}},
            {Engine::Modules::ExportType<typename M::GameEntry, App::Runtime::SelectedGame::IGameEntry>()}};
}

template <class M>
void RegisterGameModule(Engine::Modules::CodeModuleRegistry& registry, void (*registerContent)(Engine::Assets::AssetCatalogue&)) {
    registry.Register(CodeModuleOf<M>());
    auto& catalogue = Engine::Assets::AssetCatalogue::Current();
    if (!catalogue.Contains(Names::SceneAddress(M::Id))) registerContent(catalogue);
    if constexpr (M::HasQualityLevel) Detail::AddQualityLevel(M::Id);
}

} // namespace Games::Skeleton
