/*
 * Opens the screen as the module's UI load step and offers a console command that passes the
 * privacy-policy confirmation to the user-state executor.
 */
#include <functional>

#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "games/Quendra/QuendraModule.h"
#include "shell/ui/UiLayers.h"

namespace Games::Quendra {

using App::Runtime::DependencyInjection::DependencyScope;

namespace Load {

void LoadUiTask::OpenViews() {
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenQuendra>(Generated::ResourceMap::ScreenQuendra, App::Runtime::Ui::Options::Screen);
    // Building subscribes the screen to wave starts; without it no wave would bring up its
    // control.
    Engine::Deref(screen, "The screen was not created").BuildView();
}

} // namespace Load

namespace Cheats {

void CheatConsoleCommands::ConfirmPrivacyPolicyCommand() {
    DependencyScope::Game().Resolve<UserState::CommandExecutor>()->ExecuteConfirmPrivacyPolicyCommand();
}

void CheatConsoleCommands::Register(Engine::Console::DebugConsole& console, const void* owner) {
    std::function<void()> confirm = &ConfirmPrivacyPolicyCommand;
    // Unregister removes commands by owner, so it must be given this same pointer.
    console.Register(owner, "ConfirmPrivacyPolicyCommand", confirm, {}, "Stores the privacy-policy confirmation");
}

} // namespace Cheats

} // namespace Games::Quendra
