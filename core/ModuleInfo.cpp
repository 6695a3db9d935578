/*
 * Registers the "Core" module under the shared company value.
 */
#include "core/ModuleInfo.h"

#include "engine/modules/CodeModules.h"

void GamehostRegisterCodeModules_core(Engine::Modules::CodeModuleRegistry& registry) {
    registry.Register({"Core", Core::Runtime::CompanyValue, {}, {}});
}
