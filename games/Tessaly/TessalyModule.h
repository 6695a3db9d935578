#pragma once
// The module Tessaly: the odd-item shelf game on the game module skeleton. Every level of the
// scene is filled when the module starts; the player taps the one item that differs from the
// rest, and each success hands the view over to the next level's camera.
#include <cstdint>
#include <memory>

#include "engine/assets/AssetCatalogue.h"
#include "engine/console/DebugConsole.h"
#include "games/Tessaly/Logic/Logic.h"
#include "games/Tessaly/TessalyTraits.h"
#include "games/Tessaly/Ui/ScreenTessaly.h"

namespace Games::Tessaly {

template <class Task>
void ModuleTraits::CreateManagers(Task& task) {
    task.BindAndRegisterInitializable(std::make_shared<Logic::SceneBuildLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::LevelChangingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::ItemSelectingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::HotkeyExplosionLogic>());
}

namespace Cheats {

struct CheatConsoleCommands {
    // Shows the level of that index; a value that is no level is refused in the console.
    static void ChangeLevel(std::int32_t level);
    static void ConfirmPrivacyPolicyCommand();

    static void Register(Engine::Console::DebugConsole& console, const void* owner);
    static void Unregister(Engine::Console::DebugConsole& console, const void* owner) { console.UnregisterAll(owner); }
};

} // namespace Cheats

namespace Load {
// Opens the screen and builds it; the module has no privacy dialog.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

// The module's own localization keys: none.
namespace Localizations {
class GameLocalizationManager {};
} // namespace Localizations

namespace Generated {

struct ResourceMap {
    static constexpr const char* ScreenTessaly = "ScreenTessaly";
    static constexpr const char* Tessaly_ObjectsLabel = "Tessaly_Objects";
    static constexpr const char* Tessaly = "Tessaly";
    static constexpr const char* Tessaly_ScenesLabel = "Tessaly_Scenes";
};

struct AotAuto {
    static void EnsureAot() {}
};

} // namespace Generated

namespace EntryPoint {
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

namespace Content {
// The module's screen, item templates and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
// The sixteen item templates, in look-alike pairs.
const std::vector<std::string>& ItemTemplateNames();
} // namespace Content

} // namespace Games::Tessaly

GAMEHOST_SKELETON_TYPE_NAMES(Games::Tessaly, "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::EntryPoint::GameEntry, "Games.Tessaly.EntryPoint.GameEntry", "Tessaly");
