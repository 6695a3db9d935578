#pragma once
// A module's debug commands. Each resolves what it runs from DependencyScope::Game at the moment
// it runs, so it works on the module that is running then. The entry registers them with the
// console registry when it initializes and removes them when it terminates; the registry stays
// inert (refuses every line) while the settings make no console available.
#include <cstdint>
#include <functional>

#include "core/lifecycle/DependencyScope.h"
#include "engine/console/DebugConsole.h"
#include "games/skeleton/Skeleton/ModuleTraits.h"

namespace Games::Skeleton::Cheats {

template <class M>
struct CheatConsoleCommands {
    using DependencyScope = App::Runtime::DependencyInjection::DependencyScope;

    static void SendTestAnalytics() { DependencyScope::Game().Resolve<typename M::AnalyticsEventManager>()->SendTest(); }
    static void ChangeLevelCommand() { Executor()->ExecuteChangeLevelCommand(); }
    static void CompleteTutorialCommand() { Executor()->ExecuteCompleteTutorialCommand(); }
    static void ConfirmPrivacyPolicyCommand() { Executor()->ExecuteConfirmPrivacyPolicyCommand(); }
    static void SetLevelCommand(std::int32_t level)
        requires M::HasSetLevel
    {
        Executor()->ExecuteSetLevelCommand(level);
    }

    // Each command is named after its function. A module with commands of its own derives and
    // registers them after these, under the same owner.
    static void Register(Engine::Console::DebugConsole& console, const void* owner) {
        if constexpr (IsFull<M>) {
            Add(console, owner, "SendTestAnalytics", &SendTestAnalytics, "Sends the analytics event Test");
            Add(console, owner, "ChangeLevelCommand", &ChangeLevelCommand, "Completes the current level");
            Add(console, owner, "CompleteTutorialCommand", &CompleteTutorialCommand, "Marks the tutorial completed");
        }
        Add(console, owner, "ConfirmPrivacyPolicyCommand", &ConfirmPrivacyPolicyCommand, "Stores the privacy-policy confirmation");
        if constexpr (IsFull<M> && M::HasSetLevel) {
            std::function<void(std::int32_t)> setLevel = [](std::int32_t level) { SetLevelCommand(level); };
            console.Register(owner, "SetLevelCommand", setLevel, {"level"}, "Goes to the authored level of that index");
        }
    }

    static void Unregister(Engine::Console::DebugConsole& console, const void* owner) { console.UnregisterAll(owner); }

private:
    static std::shared_ptr<typename M::CommandExecutor> Executor() {
        return DependencyScope::Game().Resolve<typename M::CommandExecutor>();
    }
    static void Add(Engine::Console::DebugConsole& console, const void* owner, const char* name, void (*command)(),
                    const char* description) {
        std::function<void()> function = command;
        console.Register(owner, name, function, {}, description);
    }
};

} // namespace Games::Skeleton::Cheats
