/*
 * Connects the game to its host: registers the module with its content, adds a console command and
 * opens the views on loading. The shared skeleton templates do the common work, with ModuleTraits
 * as their parameter.
 */
#include "games/Vextrane/VextraneModule.h"

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/modules/CodeModules.h"

void GamehostRegisterCodeModules_game_vextrane(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Vextrane::ModuleTraits>(registry, &Games::Vextrane::Content::RegisterContent);
}

namespace Games::Vextrane {

using App::Runtime::DependencyInjection::DependencyScope;

namespace Cheats {

// The logic is resolved at each call, so the command keeps no pointer to an earlier game's
// enemies.
void CheatConsoleCommands::AlertEnemies() { DependencyScope::Game().Resolve<Logic::EnemiesCenterLogic>()->Alert(); }

void CheatConsoleCommands::Register(Engine::Console::DebugConsole& console, const void* owner) {
    // The shared commands are registered under the same owner as the one added below.
    Skeleton::Cheats::CheatConsoleCommands<ModuleTraits>::Register(console, owner);
    std::function<void()> alert = &AlertEnemies;
    console.Register(owner, "AlertEnemies", alert, {}, "Sends every living enemy running to cover and shooting");
}

} // namespace Cheats

namespace Load {

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    // The screen is created and built first, whether or not the policy was confirmed; the dialog
    // follows only when confirmation is still needed.
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenVextrane>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogVextranePrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                       App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView([] {});
}

} // namespace Load

} // namespace Games::Vextrane
