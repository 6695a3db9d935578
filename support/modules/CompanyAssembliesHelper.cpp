/*
 * Selects the modules that share this library's company value and turns those with game metadata
 * into CompanyGame values. The iterator does this lazily: each Advance scans forward to the next
 * game, and an empty _current marks the end. Modules are held by plain pointer throughout, so they
 * must outlive the games and iterators made from them.
 */
#include "support/modules/CompanyAssembliesHelper.h"

#include <optional>

#include "engine/base/Exceptions.h"

namespace AssemblyHelper::Runtime {

using Engine::Modules::CodeModule;
using Engine::Modules::CodeModuleRegistry;

// Advances at once so that begin() already stands on the first game; a malformed module ahead of
// it therefore throws here.
CompanyGames::Iterator::Iterator(std::vector<const CodeModule*> modules) : _modules(std::move(modules)) { Advance(); }

CompanyGames::Iterator& CompanyGames::Iterator::operator++() {
    Advance();
    return *this;
}

void CompanyGames::Iterator::Advance() {
    // Cleared before the scan, so running out of modules leaves the iterator equal to end().
    _current.clear();
    while (_next < _modules.size()) {
        const CodeModule* module = _modules[_next++];
        std::optional<std::string> id;
        std::optional<std::string> name;
        // If a key is repeated, its last value wins.
        for (const auto& [key, value] : module->Metadata) {
            if (key == "GameId") id = value;
            else if (key == "GameName") name = value;
        }
        // A company module with neither entry is no game and is skipped; having just one of the
        // two is an error.
        if (!id && !name) continue;
        if (id && !name) throw Engine::InvalidOperationException("GameName is unset but gameId exists " + *id);
        if (!id && name) throw Engine::InvalidOperationException("GameId is unset but gameName exists " + *name);
        _current.emplace_back(*id, *name, module);
        return;
    }
}

std::vector<CompanyGame> CompanyGames::ToVector() const {
    std::vector<CompanyGame> games;
    for (const auto& game : *this) games.push_back(game);
    return games;
}

std::vector<const CodeModule*> CompanyAssembliesHelper::GetCompanyAssemblies(const CodeModuleRegistry& registry) {
    const CodeModule* own = registry.Find(OwnModuleName);
    std::vector<const CodeModule*> modules;
    // Without a company value of its own there is nothing to compare, so the list is empty.
    if (!own || !own->Company) return modules;
    for (const auto& module : registry.Modules()) {
        if (module.Company && *module.Company == *own->Company) modules.push_back(&module);
    }
    return modules;
}

CompanyGames CompanyAssembliesHelper::GetCompanyGames(const CodeModuleRegistry& registry) {
    return CompanyGames(GetCompanyAssemblies(registry));
}

// Stops at the first match: a malformed module before it throws, one after it is never reached.
CompanyGame CompanyAssembliesHelper::GetCompanyGameById(const std::string& id, const CodeModuleRegistry& registry) {
    for (const auto& game : GetCompanyGames(registry)) {
        if (game.Id() == id) return game;
    }
    throw Engine::InvalidOperationException("Not found company game with id " + id);
}

} // namespace AssemblyHelper::Runtime
