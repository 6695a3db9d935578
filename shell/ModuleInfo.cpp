/*
 * Registers the shell's code module as "App" with the company value from core.
 */
#include "core/ModuleInfo.h"
#include "engine/modules/CodeModules.h"

void GamehostRegisterCodeModules_shell(Engine::Modules::CodeModuleRegistry& registry) {
    registry.Register({"App", Core::Runtime::CompanyValue, {}, {}});
}
