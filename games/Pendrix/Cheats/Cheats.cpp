/*
 * Runs the module's debug commands and puts them into the debug console under one owner, the key
 * by which Unregister later removes them. ChangeLevel and ChangeStage call LevelChangingLogic,
 * while the functions whose names end in Command pass straight to the user state's
 * CommandExecutor. No service is kept between calls, so the game scope has to be able to supply
 * them at the moment a command is run.
 */
#include "games/Pendrix/Cheats/Cheats.h"

#include <functional>

#include "core/lifecycle/DependencyScope.h"
#include "engine/log/EngineLog.h"
#include "games/Pendrix/Analytics/Analytics.h"
#include "games/Pendrix/Logic/LevelChangingLogic.h"
#include "games/Pendrix/UserState/UserState.h"

namespace Games::Pendrix::Cheats {

using App::Runtime::DependencyInjection::DependencyScope;

namespace {
std::shared_ptr<UserState::CommandExecutor> Executor() { return DependencyScope::Game().Resolve<UserState::CommandExecutor>(); }

// Wraps the plain function pointer in a std::function before it reaches Register, with an empty
// list of argument names because these commands take none.
void Add(Engine::Console::DebugConsole& console, const void* owner, const char* name, void (*command)(), const char* description) {
    std::function<void()> function = command;
    console.Register(owner, name, function, {}, description);
}
} // namespace

void CheatConsoleCommands::ChangeLevel() {
    auto logic = DependencyScope::Game().Resolve<Logic::LevelChangingLogic>();
    // The check has to come before the call, as ChangeLevel on the logic is reached only when a
    // next level may be entered. ChangeStage below has no such check.
    if (!logic->CanChangeLevel()) {
        Engine::EngineLog::Warning("Can't change level");
        return;
    }
    logic->ChangeLevel();
}

void CheatConsoleCommands::ChangeStage() { DependencyScope::Game().Resolve<Logic::LevelChangingLogic>()->ChangeStage(); }
void CheatConsoleCommands::SendTestAnalytics() { DependencyScope::Game().Resolve<Analytics::AnalyticsEventManager>()->SendTest(); }
void CheatConsoleCommands::ChangeLevelCommand() { Executor()->ExecuteChangeLevelCommand(); }
void CheatConsoleCommands::ChangeStageCommand() { Executor()->ExecuteChangeStageCommand(); }
void CheatConsoleCommands::CheatCurrencyChangeAmountCommand(std::int32_t amount) { Executor()->ExecuteCheatCurrencyChangeAmountCommand(amount); }
void CheatConsoleCommands::CompleteSelectAndPlaceTutorialCommand() { Executor()->ExecuteCompleteSelectAndPlaceTutorialCommand(); }
void CheatConsoleCommands::ConfirmPrivacyPolicyCommand() { Executor()->ExecuteConfirmPrivacyPolicyCommand(); }

void CheatConsoleCommands::Register(Engine::Console::DebugConsole& console, const void* owner) {
    Add(console, owner, "ChangeLevel", &ChangeLevel, "Closes the current box and moves to the next level");
    Add(console, owner, "ChangeStage", &ChangeStage, "Completes the current stage and shows the win dialog");
    Add(console, owner, "SendTestAnalytics", &SendTestAnalytics, "Sends the analytics event Test");
    Add(console, owner, "ChangeLevelCommand", &ChangeLevelCommand, "Records the current level as completed");
    Add(console, owner, "ChangeStageCommand", &ChangeStageCommand, "Records the current stage as completed");
    // Registered without Add, which accepts only functions with no parameters. The list {"amount"}
    // names the single argument, in the order of the function's parameters.
    std::function<void(std::int32_t)> currency = [](std::int32_t amount) { CheatCurrencyChangeAmountCommand(amount); };
    console.Register(owner, "CheatCurrencyChangeAmountCommand", currency, {"amount"}, "Adds the amount to the coins");
    Add(console, owner, "CompleteSelectAndPlaceTutorialCommand", &CompleteSelectAndPlaceTutorialCommand,
        "Marks the select-and-place tutorial completed");
    Add(console, owner, "ConfirmPrivacyPolicyCommand", &ConfirmPrivacyPolicyCommand, "Stores the privacy-policy confirmation");
}

} // namespace Games::Pendrix::Cheats
