#pragma once
// Finds the game modules of the build: code modules that carry the maker's company value and the
// metadata entries "GameId" and "GameName".
#include <iterator>
#include <string>
#include <vector>

#include "engine/modules/CodeModules.h"

namespace AssemblyHelper::Runtime {

class CompanyGame {
public:
    CompanyGame(std::string id, std::string name, const Engine::Modules::CodeModule* assembly)
        : _id(std::move(id)), _name(std::move(name)), _assembly(assembly) {}
    const std::string& Id() const { return _id; }
    const std::string& Name() const { return _name; }
    const Engine::Modules::CodeModule& Assembly() const { return *_assembly; }

private:
    std::string _id;
    std::string _name;
    const Engine::Modules::CodeModule* _assembly;
};

// Walks the company's modules one at a time as the caller advances, so a malformed module fails
// only the walk that reaches it.
class CompanyGames {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = CompanyGame;
        using difference_type = std::ptrdiff_t;
        using pointer = const CompanyGame*;
        using reference = const CompanyGame&;

        Iterator() = default;
        Iterator(std::vector<const Engine::Modules::CodeModule*> modules);
        reference operator*() const { return _current.front(); }
        pointer operator->() const { return &_current.front(); }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return Ended() == other.Ended(); }

    private:
        bool Ended() const { return _current.empty(); }
        void Advance();
        std::vector<const Engine::Modules::CodeModule*> _modules;
        size_t _next = 0;
        std::vector<CompanyGame> _current; // holds at most the current game
    };

    explicit CompanyGames(std::vector<const Engine::Modules::CodeModule*> modules) : _modules(std::move(modules)) {}
    Iterator begin() const { return Iterator(_modules); }
    Iterator end() const { return {}; }
    std::vector<CompanyGame> ToVector() const;

private:
    std::vector<const Engine::Modules::CodeModule*> _modules;
};

class CompanyAssembliesHelper {
public:
    // The module that holds this library; its company value is the one games must carry.
    static constexpr const char* OwnModuleName = "AssemblyHelper";

    static std::vector<const Engine::Modules::CodeModule*> GetCompanyAssemblies(
        const Engine::Modules::CodeModuleRegistry& registry = Engine::Modules::CodeModuleRegistry::Current());
    static CompanyGames GetCompanyGames(
        const Engine::Modules::CodeModuleRegistry& registry = Engine::Modules::CodeModuleRegistry::Current());
    static CompanyGame GetCompanyGameById(
        const std::string& id,
        const Engine::Modules::CodeModuleRegistry& registry = Engine::Modules::CodeModuleRegistry::Current());
};

} // namespace AssemblyHelper::Runtime
