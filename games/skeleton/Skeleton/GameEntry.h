#pragma once
// A module's entry: the one object through which the shell reaches it. Built with the module id;
// hands out the seven load steps; starts the module's debug commands and managers, and ends them.
#include <memory>
#include <string>
#include <utility>

#include "core/lifecycle/InitializableContainer.h"
#include "engine/console/DebugConsole.h"
#include "games/skeleton/Skeleton/Load.h"
#include "games/skeleton/Skeleton/ModuleTraits.h"
#include "shell/load/IGameEntry.h"
#include "shell/load/LoadDefinitionsTask.h"
#include "shell/load/LoadLocalizationsTask.h"
#include "support/definitions/ConfigLoader.h"

namespace Games::Skeleton::EntryPoint {

template <class M>
class GameEntry : public App::Runtime::SelectedGame::IGameEntry {
public:
    explicit GameEntry(std::string gameId)
        : _gameId(std::move(gameId)),
          _initializableContainer(std::make_shared<Core::Runtime::Initializables::InitializableContainer>()) {}

    // An entry the shell drops without terminating it (its managers failed to start) takes its
    // debug commands along, so a later launch can register them again.
    ~GameEntry() override {
        try {
            UnregisterCommands();
        } catch (...) {
        }
    }

    GameEntry(const GameEntry&) = delete;
    GameEntry& operator=(const GameEntry&) = delete;

    // Resources, definitions, localizations, user state, scene, managers, views. The paths are
    // the module's own; only the user-state step takes the id the entry was built with.
    App::Runtime::SelectedGame::LoadTasks GetLoadTasks(const App::Runtime::Login::StartSettings& startSettings) override {
        return {std::make_shared<typename M::LoadResourcesTask>(),
                std::make_shared<App::Runtime::Load::LoadDefinitionsTask>(
                    DefinitionsCore::Runtime::HolderType::Of<typename M::DefinitionsHolder>(), Names::DefinitionsPath(M::Id)),
                std::make_shared<App::Runtime::Load::LoadLocalizationsTask>(Names::LocalizationsPath(M::Id)),
                std::make_shared<typename M::LoadUserStateTask>(_gameId, startSettings.UserId.value_or("")),
                std::make_shared<typename M::LoadSceneTask>(),
                std::make_shared<typename M::CreateManagersTask>(_initializableContainer),
                std::make_shared<typename M::LoadUiTask>()};
    }

    // The debug commands first, so they stay available when a manager fails to start.
    void Initialize() override {
        RegisterCommands();
        _initializableContainer->Initialize();
    }

    void Terminate() override {
        UnregisterCommands();
        _initializableContainer->Terminate();
    }

    const std::string& GameId() const { return _gameId; }
    const std::shared_ptr<Core::Runtime::Initializables::InitializableContainer>& Container() const {
        return _initializableContainer;
    }
    bool CommandsRegistered() const { return _commandsRegistered; }

private:
    void RegisterCommands() {
        if (_commandsRegistered) return;
        auto& console = Engine::Console::DebugConsole::Instance();
        _commandsRegistered = true;
        try {
            M::CheatConsoleCommands::Register(console, this);
        } catch (...) {
            UnregisterCommands();
            throw;
        }
    }

    void UnregisterCommands() {
        if (!_commandsRegistered) return;
        _commandsRegistered = false;
        M::CheatConsoleCommands::Unregister(Engine::Console::DebugConsole::Instance(), this);
    }

    std::string _gameId;
    std::shared_ptr<Core::Runtime::Initializables::InitializableContainer> _initializableContainer;
    bool _commandsRegistered = false;
};

} // namespace Games::Skeleton::EntryPoint
