/*
 * Turns a compiler's type name into dotted text: Engine::Di::Injector becomes Engine.Di.Injector.
 */
#include "engine/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string DemangledName(const std::type_info& info) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the deleter must be std::free.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    // When demangling fails, the raw compiler name is used instead.
    std::string name = status == 0 && text ? text.get() : info.name();
    // Present C++ scopes the way the system prints its own names.
    std::string dotted;
    dotted.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted.push_back('.');
            ++i;
        } else {
            dotted.push_back(name[i]);
        }
    }
    return dotted;
}

} // namespace Engine
