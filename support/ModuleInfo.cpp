#include "core/ModuleInfo.h"
#include "engine/modules/CodeModules.h"

// The support libraries are code modules of their own; the tween-sequence library carries no
// company value.
void GamehostRegisterCodeModules_support(Engine::Modules::CodeModuleRegistry& registry) {
    for (const char* name : {"AssemblyHelper", "DefinitionsCore", "LocalizationCore", "UserStateCore.Runtime", "Volumes"}) {
        registry.Register({name, Core::Runtime::CompanyValue, {}, {}});
    }
    registry.Register({"NodwickAnimations.Runtime", std::nullopt, {}, {}});
}
