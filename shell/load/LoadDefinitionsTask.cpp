/*
 * Runs the load in one go inside a coroutine that has nothing to wait for: a local loader fills
 * the holder, then publishes it in the game scope.
 */
#include "shell/load/LoadDefinitionsTask.h"

#include <utility>

#include "core/lifecycle/DependencyScope.h"
#include "shell/load/UniversalLocalizationManager.h"

namespace App::Runtime::Load {

LoadDefinitionsTask::LoadDefinitionsTask(const DefinitionsCore::Runtime::HolderType& definitionsType, std::string defsPath)
    : BaseLoadManagerTask(Localizations::UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadDefinitions),
      _definitionsType(definitionsType), _defsPath(std::move(defsPath)) {}

Engine::Tasks::Task LoadDefinitionsTask::LoadAsync(Engine::Tasks::CancellationToken) {
    DefinitionsCore::Runtime::ConfigLoaderUntyped loader(_definitionsType, _defsPath);
    // Loading comes before binding, so a failure here leaves the scope without a half-filled
    // holder.
    loader.LoadFromResources();
    loader.BindDefsHolder(DependencyInjection::DependencyScope::Game());
    co_return;
}

} // namespace App::Runtime::Load
