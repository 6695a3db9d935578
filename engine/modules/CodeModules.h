#pragma once
// The code modules linked into the build, as the application sees them at run time: each with
// its company value, its metadata entries and the types it exports. Every module library
// registers itself through a function the build generates from the list of module folders, so
// the list is explicit and its order is the link order, with no static-initialiser tricks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/base/TypeName.h"

namespace Engine::Modules {

// A type a module exports, with the interfaces it implements and a way to build it from one
// text argument (a game entry takes its module id).
struct ExportedType {
    TypeIdentity Identity;
    std::vector<std::type_index> Interfaces;
    std::function<std::shared_ptr<void>(const std::string&)> Construct;

    template <class I>
    bool Implements() const {
        for (const auto& entry : Interfaces) {
            if (entry == std::type_index(typeid(I))) return true;
        }
        return false;
    }

    // Builds the type and hands it out through the interface it implements.
    template <class I>
    std::shared_ptr<I> ConstructAs(const std::string& argument) const {
        return std::static_pointer_cast<I>(Construct(argument));
    }
};

// Exports T under the interface I (T must derive from I and take one text argument).
template <class T, class I>
ExportedType ExportType() {
    return ExportedType{TypeIdentityOf<T>(),
                        {std::type_index(typeid(I))},
                        [](const std::string& argument) -> std::shared_ptr<void> {
                            std::shared_ptr<I> built = std::make_shared<T>(argument);
                            return built;
                        }};
}

struct CodeModule {
    std::string Name;
    std::optional<std::string> Company;
    std::vector<std::pair<std::string, std::string>> Metadata;
    std::vector<ExportedType> Types;
};

class CodeModuleRegistry {
public:
    void Register(CodeModule module) { _modules.push_back(std::move(module)); }
    const std::vector<CodeModule>& Modules() const { return _modules; }
    const CodeModule* Find(const std::string& name) const {
        for (const auto& module : _modules) {
            if (module.Name == name) return &module;
        }
        return nullptr;
    }
    void Clear() { _modules.clear(); }

    // The modules of the running application; filled once at start-up, replaced by tests.
    static CodeModuleRegistry& Current();

private:
    std::vector<CodeModule> _modules;
};

} // namespace Engine::Modules
