/*
 * Holds at most one game entry and a flag telling whether its start completed. The calls are
 * expected in the order CreateGameEntry, GetLoadTasks, ManualStart, Terminate; the middle two
 * throw when there is no entry. Creating another entry runs Terminate on the previous one, so the
 * same manager can serve several games in turn.
 */
#include "shell/login/SelectedGameManager.h"

#include "engine/base/Exceptions.h"
#include "support/modules/CompanyAssembliesHelper.h"

namespace App::Runtime::SelectedGame {

using AssemblyHelper::Runtime::CompanyAssembliesHelper;

const Engine::Modules::CodeModuleRegistry& SelectedGameManager::Registry() const {
    // Without an explicit registry the current one is looked up at each call, not remembered.
    return _registry ? *_registry : Engine::Modules::CodeModuleRegistry::Current();
}

void SelectedGameManager::CreateGameEntry(const std::string& gameId) {
    auto game = CompanyAssembliesHelper::GetCompanyGameById(gameId, Registry());
    _currentGameId = gameId;
    _currentGameName = game.Name();

    const Engine::Modules::ExportedType* entryType = nullptr;
    // The first match in the module's type order wins; further implementations are ignored.
    for (const auto& type : game.Assembly().Types) {
        if (type.Implements<IGameEntry>()) {
            entryType = &type;
            break;
        }
    }
    // This check and the next one run before Terminate, so a module without a usable entry type
    // leaves the previous entry in place.
    if (!entryType) {
        throw Engine::InvalidOperationException("Game module " + game.Assembly().Name + " has no type implementing " +
                                                Engine::ShortTypeName<IGameEntry>());
    }
    if (!entryType->Construct) {
        throw Engine::InvalidOperationException("The type " + std::string(entryType->Identity.FullName) +
                                                " of game module " + game.Assembly().Name + " can't be constructed");
    }
    // The previous entry goes first, as at shutdown: a started one is terminated.
    Terminate();
    // The previous entry is already gone here. If construction fails, _game stays null and
    // RequireGame throws until another entry is created.
    auto entry = entryType->ConstructAs<IGameEntry>(gameId);
    if (!entry) {
        throw Engine::InvalidCastException("The type " + std::string(entryType->Identity.FullName) + " of game module " +
                                           game.Assembly().Name + " did not give an " + Engine::ShortTypeName<IGameEntry>());
    }
    _game = std::move(entry);
    _started = false;
}

LoadTasks SelectedGameManager::GetLoadTasks(const Login::StartSettings& startSettings) {
    return RequireGame("GetLoadTasks").GetLoadTasks(startSettings);
}

void SelectedGameManager::ManualStart() {
    auto& game = RequireGame("ManualStart");
    // Cleared first, so an Initialize that throws leaves the entry marked as not started, even if
    // an earlier start had completed.
    _started = false;
    game.Initialize();
    _started = true;
}

void SelectedGameManager::Terminate() {
    // The members are emptied before the entry is called, so a nested Terminate finds nothing to
    // do and the manager is already reset if the entry throws. The local pointer keeps the entry
    // alive through its own Terminate.
    auto game = std::move(_game);
    bool started = _started;
    _game.reset();
    _started = false;
    if (game && started) game->Terminate();
}

IGameEntry& SelectedGameManager::RequireGame(const char* operation) const {
    if (!_game) throw Engine::InvalidOperationException(std::string(operation) + ": no game entry was created");
    return *_game;
}

} // namespace App::Runtime::SelectedGame
