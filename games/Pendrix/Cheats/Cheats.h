#pragma once
// The module's debug commands, each named after its function. Each resolves what it runs from
// DependencyScope::Game when it runs.
#include <cstdint>

#include "engine/console/DebugConsole.h"
#include "engine/base/TypeName.h"

namespace Games::Pendrix::Cheats {

struct CheatConsoleCommands {
    // The level transition when the stage has a next level; otherwise the warning "Can't
    // change level" in the engine log, and nothing else.
    static void ChangeLevel();
    // The stage transition from whatever level is current.
    static void ChangeStage();
    static void SendTestAnalytics();
    static void ChangeLevelCommand();
    static void ChangeStageCommand();
    static void CheatCurrencyChangeAmountCommand(std::int32_t amount);
    static void CompleteSelectAndPlaceTutorialCommand();
    static void ConfirmPrivacyPolicyCommand();

    static void Register(Engine::Console::DebugConsole& console, const void* owner);
    static void Unregister(Engine::Console::DebugConsole& console, const void* owner) { console.UnregisterAll(owner); }
};

} // namespace Games::Pendrix::Cheats

GAMEHOST_TYPE_NAME(Games::Pendrix::Cheats::CheatConsoleCommands, "Games.Pendrix.Cheats.CheatConsoleCommands", "Pendrix");
