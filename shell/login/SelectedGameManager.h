#pragma once
// Creates the chosen module's entry and drives its lifecycle for the rest of the run. An entry
// whose start never completed (its load failed, or was cut short by a quit or a restart) is
// dropped without being terminated, so the restart offered after a failed load runs through.
#include <memory>
#include <string>

#include "core/lifecycle/IInitializable.h"
#include "engine/base/TypeName.h"
#include "engine/modules/CodeModules.h"
#include "shell/load/IGameEntry.h"
#include "shell/login/StartSettings.h"

namespace App::Runtime::SelectedGame {

class SelectedGameManager : public Core::Runtime::Initializables::IInitializable {
public:
    // Finds the modules in the current code-module registry.
    SelectedGameManager() = default;
    // Over another registry (which must outlive the manager).
    explicit SelectedGameManager(const Engine::Modules::CodeModuleRegistry& registry) : _registry(&registry) {}

    void Initialize() override {}
    // Terminates the entry only when its start completed; drops it in every case.
    void Terminate() override;

    // Finds the module whose "GameId" is the id ("Not found company game with id <id>" when none
    // has it) and constructs its first exported type that implements IGameEntry with the id. The
    // entry replaces the previous one, which is dropped as Terminate drops it.
    void CreateGameEntry(const std::string& gameId);
    // The entry's steps for the launch; fails when no entry was created.
    LoadTasks GetLoadTasks(const Login::StartSettings& startSettings);
    // The entry's Initialize; the start counts as completed only once it has returned.
    void ManualStart();

    IGameEntry* Game() const { return _game.get(); }
    bool IsStarted() const { return _game && _started; }
    const std::string& CurrentGameId() const { return _currentGameId; }
    const std::string& CurrentGameName() const { return _currentGameName; }

private:
    IGameEntry& RequireGame(const char* operation) const;
    const Engine::Modules::CodeModuleRegistry& Registry() const;

    const Engine::Modules::CodeModuleRegistry* _registry = nullptr;
    std::shared_ptr<IGameEntry> _game;
    bool _started = false;
    std::string _currentGameId;
    std::string _currentGameName;
};

} // namespace App::Runtime::SelectedGame

GAMEHOST_TYPE_NAME(App::Runtime::SelectedGame::SelectedGameManager, "App.Runtime.SelectedGame.SelectedGameManager", "App");
