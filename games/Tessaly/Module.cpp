/*
 * Connects the game to the debug console and opens its screen, passing each request on to the
 * manager, executor or view that does the work.
 */
#include "games/Tessaly/TessalyModule.h"

#include <functional>
#include <string>

#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "shell/ui/UiLayers.h"

namespace Games::Tessaly {

using App::Runtime::DependencyInjection::DependencyScope;

namespace Cheats {

void CheatConsoleCommands::ChangeLevel(std::int32_t level) {
    // Resolved at each call, so the command keeps no manager of its own between calls.
    DependencyScope::Game().Resolve<Logic::LevelChangingLogic>()->CheatChangeLevel(level);
}

void CheatConsoleCommands::ConfirmPrivacyPolicyCommand() {
    DependencyScope::Game().Resolve<UserState::CommandExecutor>()->ExecuteConfirmPrivacyPolicyCommand();
}

// The owner is the key by which Unregister removes both commands, so the same pointer must be
// passed to each.
void CheatConsoleCommands::Register(Engine::Console::DebugConsole& console, const void* owner) {
    std::function<void(std::int32_t)> changeLevel = &ChangeLevel;
    console.Register(owner, "ChangeLevel", changeLevel, {"level"}, "Shows the level of that index");
    std::function<void()> confirm = &ConfirmPrivacyPolicyCommand;
    console.Register(owner, "ConfirmPrivacyPolicyCommand", confirm, {}, "Stores the privacy-policy confirmation");
}

} // namespace Cheats

namespace Load {

void LoadUiTask::OpenViews() {
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenTessaly>(Skeleton::Names::ScreenName(ModuleTraits::Id),
                                                                        App::Runtime::Ui::Options::Screen);
    // BuildView subscribes to the managers' events, so they must exist before this task runs.
    Engine::Deref(screen, "The screen was not created").BuildView();
}

} // namespace Load

} // namespace Games::Tessaly
