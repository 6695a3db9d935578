/*
 * Holds the single registry, built on the first call to Current.
 */
#include "engine/modules/CodeModules.h"

namespace Engine::Modules {

CodeModuleRegistry& CodeModuleRegistry::Current() {
    static CodeModuleRegistry registry;
    return registry;
}

} // namespace Engine::Modules
